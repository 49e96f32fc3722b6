#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace ovra::test
{
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests that fetch URLs. It
// answers GET requests, one connection at a time, from a table of canned responses: a body,
// an optional announced Content-Length (which may lie), and zero bytes to stream after the
// body until the client hangs up. Unknown paths get 404 with an empty body. Every response
// closes its connection.
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Response
    {
        juce::MemoryBlock body;
        int64_t announcedLength = -1; // -1: no Content-Length; the body ends when the connection closes
        int64_t zerosAfterBody = 0;   // streamed after the body, in chunks, while the client reads
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isListening() const noexcept { return mPort > 0; }
    void serve(const juce::String& path, Response response);
    // "http://127.0.0.1:<port>" followed by the path.
    juce::URL url(const juce::String& path) const;
    int requestsServed() const noexcept { return mServed.load(); }

private:
    void run() override;
    void answer(juce::StreamingSocket& client);
    bool sendAll(juce::StreamingSocket& client, const void* data, size_t size);

    juce::StreamingSocket mListener;
    int mPort = 0;
    std::mutex mLock;
    std::map<juce::String, std::shared_ptr<const Response>> mResponses;
    std::atomic<int> mServed{0};
};
} // namespace ovra::test
