#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace ovra::test
{
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests that fetch URLs. It
// answers GET requests, one connection at a time, from a table of canned responses: a status
// (with a Location), a body, an optional announced Content-Length (which may lie), zero bytes
// to stream after the body until the client hangs up, and the ways of slow or hostile servers:
// a delay before the headers, a body that trickles, or silence after the request. Unknown
// paths get 404 with an empty body. Every response closes its connection. A slow answer holds
// the server, so give each fetcher a server of its own.
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Response
    {
        juce::MemoryBlock body;
        int64_t announcedLength = -1; // -1: no Content-Length; the body ends when the connection closes
        int64_t zerosAfterBody = 0;   // streamed after the body, in chunks, while the client reads
        int status = 200;             // 302 with location, 500, ...
        juce::String location{};      // a Location header when not empty
        int delayBeforeHeadersMs = 0; // the server says nothing for this long after the request
        int trickleBytesPerSecond = 0;  // > 0: the body goes out this slowly
        bool silentAfterAccept = false; // reads the request, then never answers
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isListening() const noexcept { return mPort > 0; }
    void serve(const juce::String& path, Response response);
    // "http://127.0.0.1:<port>" followed by the path.
    juce::URL url(const juce::String& path) const;
    // Connections answered and closed so far.
    int requestsServed() const noexcept { return mServed.load(); }
    // Requests whose head the server has read: counted before it starts to answer, so a test
    // can tell that a client's request is being held (a silent or slow answer) right now.
    int requestsReceived() const noexcept { return mReceived.load(); }

private:
    void run() override;
    void answer(juce::StreamingSocket& client);
    bool sendAll(juce::StreamingSocket& client, const void* data, size_t size);
    bool sendSlowly(juce::StreamingSocket& client, const char* data, size_t size, int bytesPerSecond);
    // Sleeps in small steps; false when the server is being destroyed meanwhile.
    bool pause(int milliseconds);

    juce::StreamingSocket mListener;
    int mPort = 0;
    std::mutex mLock;
    std::map<juce::String, std::shared_ptr<const Response>> mResponses;
    std::atomic<int> mServed{0};
    std::atomic<int> mReceived{0};
};
} // namespace ovra::test
