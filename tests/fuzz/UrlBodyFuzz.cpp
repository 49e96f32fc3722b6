// Fuzz target: the body of a dropped URL as the reader fetches it. A server of this harness on
// 127.0.0.1 answers every request with the bytes (status line, headers and body as a hostile
// server would send them) and closes the connection; a Location header is pointed back at the
// same server, so that redirects are followed here and nowhere else. The reader must come back
// with either the body (never more than its limit) or one of its errors.
#include "FuzzSupport.h"

#include "engine/UrlBodyReader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

namespace
{
class FuzzHttpServer final : private juce::Thread
{
public:
    FuzzHttpServer()
        : juce::Thread("fuzz-http")
    {
        if (mListener.createListener(0, "127.0.0.1"))
            mPort = mListener.getBoundPort();
        startThread();
    }

    int port() const noexcept { return mPort; }

    void setResponse(std::string response)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mResponse = std::move(response);
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client(mListener.waitForNextConnection());
            if (client == nullptr)
                continue;
            // The request head, or what comes within a second.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
            {
                if (client->waitUntilReady(true, 1000) != 1)
                    break;
                const int got = client->read(buffer, sizeof(buffer), false);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            std::string response;
            {
                const std::lock_guard<std::mutex> lock(mMutex);
                response = mResponse;
            }
            size_t sent = 0;
            while (sent < response.size())
            {
                const int wrote = client->write(response.data() + sent, static_cast<int>(response.size() - sent));
                if (wrote <= 0)
                    break;
                sent += static_cast<size_t>(wrote);
            }
            client->close();
        }
    }

    juce::StreamingSocket mListener;
    int mPort = 0;
    std::mutex mMutex;
    std::string mResponse;
};

// The response with the value of every Location header replaced by this server's address.
std::string pointedHere(const uint8_t* data, size_t size, int port)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        headEnd = bytes.size();
    std::string out;
    size_t at = 0;
    while (at < headEnd)
    {
        auto lineEnd = bytes.find('\n', at);
        if (lineEnd == std::string::npos || lineEnd > headEnd)
            lineEnd = headEnd;
        std::string line = bytes.substr(at, lineEnd - at);
        std::string lower = line;
        for (auto& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower.rfind("location", 0) == 0)
            line = "Location: http://127.0.0.1:" + std::to_string(port) + "/again\r";
        out += line;
        if (lineEnd < headEnd)
            out += '\n';
        at = lineEnd + 1;
    }
    out += bytes.substr(headEnd);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    static const bool direct = []
    {
        // The server is asked directly, never through a proxy of the environment.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::unsetenv("http_proxy");
        ::unsetenv("HTTP_PROXY");
        ::unsetenv("all_proxy");
        ::unsetenv("ALL_PROXY");
        return true;
    }();
    (void)direct;
    static auto* server = new FuzzHttpServer(); // runs for the whole run
    if (server->port() <= 0)
        return 0;
    server->setResponse(pointedHere(data, size, server->port()));

    const auto result = ovra::readUrlBody(juce::URL("http://127.0.0.1:" + juce::String(server->port()) + "/sound.wav"));
    if (result.error.isEmpty() == result.bytes.isEmpty())
        std::abort(); // either a body or an error
    if (static_cast<int64_t>(result.bytes.getSize()) >= ovra::kMaxUrlBodyBytes)
        std::abort();
    if (result.error.isNotEmpty() && !result.error.startsWith("Could not open URL: ") &&
        !result.error.startsWith("Empty URL stream: ") && !result.error.startsWith("File too large (>256 MB): "))
        std::abort();
    return 0;
}
