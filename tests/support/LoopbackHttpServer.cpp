/*
 * Accepts loopback connections on one thread and answers each from a table of responses keyed by
 * request path. run() takes a connection and hands it to answer(), which reads the request head,
 * looks up the path and sends headers, body and trailing zeros through sendAll() or sendSlowly().
 * Tests fill the table from their own thread under mLock, and the two counters are atomic for the
 * same reason. The long waits are cut into steps that check the thread's exit flag, so that
 * destruction can end an answer under way.
 */
#include "support/LoopbackHttpServer.h"

#include <sys/socket.h>

#include <cerrno>

#include <algorithm>

namespace ovra::test
{
LoopbackHttpServer::LoopbackHttpServer()
    : juce::Thread("Loopback HTTP")
{
    // Port 0 lets the system pick a free port, which getBoundPort() then reads back. If the
    // listener cannot be made, no thread starts and mPort stays 0, which is what isListening()
    // tests.
    if (mListener.createListener(0, "127.0.0.1"))
    {
        mPort = mListener.getBoundPort();
        startThread();
    }
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag goes up before the listener closes, so that run() finds it set when its wait ends
    // and leaves the loop.
    signalThreadShouldExit();
    mListener.close();
    stopThread(10000);
}

void LoopbackHttpServer::serve(const juce::String& path, Response response)
{
    const std::lock_guard<std::mutex> lock(mLock);
    // Puts a new object in the table instead of changing the old one: an answer that already holds
    // the previous response finishes with it unchanged.
    mResponses[path] = std::make_shared<const Response>(std::move(response));
}

juce::URL LoopbackHttpServer::url(const juce::String& path) const
{
    return juce::URL("http://127.0.0.1:" + juce::String(mPort) + path);
}

void LoopbackHttpServer::run()
{
    while (!threadShouldExit())
    {
        // The 50 ms limit is how often an idle server looks at the exit flag again.
        if (mListener.waitUntilReady(true, 50) <= 0)
            continue;
        std::unique_ptr<juce::StreamingSocket> client(mListener.waitForNextConnection());
        if (client == nullptr)
            continue;
        answer(*client);
        client->close();
        // Counts a connection even when answer() gave up early, for example because the client
        // left before its head was complete; mReceived does not count that one.
        ++mServed;
    }
}

bool LoopbackHttpServer::sendAll(juce::StreamingSocket& client, const void* data, size_t size)
{
    // MSG_NOSIGNAL: a client that hangs up makes the send fail instead of raising SIGPIPE.
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        if (threadShouldExit())
            return false;
        // send() may take fewer bytes than offered, so the loop moves on by what was sent and
        // offers the rest.
        const auto sent = ::send(client.getRawSocketHandle(), bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            // The socket may be non-blocking: wait until the client has read some.
            if (client.waitUntilReady(false, 10000) <= 0)
                return false;
            continue;
        }
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool LoopbackHttpServer::pause(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 10)
    {
        if (threadShouldExit())
            return false;
        // The last step is cut to what is left: 25 ms is slept as 10, 10 and 5.
        juce::Thread::sleep(std::min(10, milliseconds - waited));
    }
    return !threadShouldExit();
}

// Sends a twentieth of the rate, then waits 50 ms: 1000 bytes a second go out as 50 bytes at a
// time. The step is at least 1 byte, so rates below 20 all come out at about 20 bytes a second.
bool LoopbackHttpServer::sendSlowly(juce::StreamingSocket& client, const char* data, size_t size,
                                    int bytesPerSecond)
{
    // Twenty small sends a second.
    const auto step = static_cast<size_t>(std::max(1, bytesPerSecond / 20));
    while (size > 0)
    {
        const auto count = std::min(step, size);
        if (!sendAll(client, data, count) || !pause(50))
            return false;
        data += count;
        size -= count;
    }
    return true;
}

void LoopbackHttpServer::answer(juce::StreamingSocket& client)
{
    // The request head, up to its blank line.
    juce::MemoryOutputStream head;
    char c = 0;
    // Reads byte by byte to stop exactly at the blank line. The 2 s limit is for each byte, not
    // for the whole head, and a head that reaches 16384 bytes is answered from what has come so
    // far.
    while (!head.toString().endsWith("\r\n\r\n") && head.getDataSize() < 16384)
    {
        if (client.waitUntilReady(true, 2000) <= 0 || client.read(&c, 1, false) != 1)
            return;
        head.writeByte(c);
    }
    ++mReceived;
    const auto requestLine = head.toString().upToFirstOccurrenceOf("\r\n", false, false);
    // "GET /a.wav HTTP/1.1" gives "/a.wav". The method is not looked at, and a query string stays
    // part of the key, so serve() must be given the same text.
    const auto path =
        requestLine.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false);

    // The shared pointer keeps the response alive after the lock is dropped, so a slow answer does
    // not block serve().
    std::shared_ptr<const Response> response;
    {
        const std::lock_guard<std::mutex> lock(mLock);
        if (auto it = mResponses.find(path); it != mResponses.end())
            response = it->second;
    }

    juce::String header;
    if (response == nullptr)
    {
        header << "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(client, header.toRawUTF8(), header.getNumBytesAsUTF8());
        return;
    }

    if (response->silentAfterAccept)
    {
        // Hold the connection open without a word until the client gives up.
        for (;;)
        {
            if (threadShouldExit())
                return;
            // 0 means nothing came within 20 ms, and the loop goes round to check the exit flag.
            // Bytes that do arrive are thrown away; a read that yields none means the client has
            // closed.
            const int ready = client.waitUntilReady(true, 20);
            if (ready < 0 || (ready > 0 && client.read(&c, 1, false) <= 0))
                return;
        }
    }
    if (!pause(response->delayBeforeHeadersMs))
        return;

    header << "HTTP/1.1 " << juce::String(response->status) << (response->status == 200 ? " OK" : " Status")
           << "\r\nContent-Type: application/octet-stream\r\n";
    if (response->location.isNotEmpty())
        header << "Location: " << response->location << "\r\n";
    if (response->announcedLength >= 0)
        header << "Content-Length: " << juce::String(response->announcedLength) << "\r\n";
    header << "Connection: close\r\n\r\n";
    if (!sendAll(client, header.toRawUTF8(), header.getNumBytesAsUTF8()))
        return;
    if (response->trickleBytesPerSecond > 0)
    {
        if (!sendSlowly(client, static_cast<const char*>(response->body.getData()), response->body.getSize(),
                        response->trickleBytesPerSecond))
            return;
    }
    else if (response->body.getSize() > 0 &&
             !sendAll(client, response->body.getData(), response->body.getSize()))
    {
        return;
    }

    // One block of 65536 zeros is sent again and again: 100000 zeros go out as 65536 and then
    // 34464.
    std::vector<char> zeros(1 << 16, 0);
    for (int64_t left = response->zerosAfterBody; left > 0;)
    {
        const auto count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(zeros.size())));
        if (!sendAll(client, zeros.data(), count))
            return;
        left -= static_cast<int64_t>(count);
    }
}
} // namespace ovra::test
