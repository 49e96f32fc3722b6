/*
 * Runs readUrlBody against a loopback HTTP server and checks the bytes and error text it returns.
 * Each test registers its responses by path, reads one or more of the resulting URLs, and compares
 * the outcome. The cases cover complete bodies, an empty one, an unreachable port, bodies at the
 * size limit and a read stopped by its callback.
 */
#include "engine/UrlBodyReader.h"

#include "support/LoopbackHttpServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Byte i is i * 7 + 3 cut to eight bits: 3, 10, 17 and so on. As 7 is odd, the sequence repeats
// only after 256 bytes, so most lost or misplaced chunks show up in the comparison.
juce::MemoryBlock pattern(size_t size)
{
    juce::MemoryBlock bytes(size);
    for (size_t i = 0; i < size; ++i)
        static_cast<char*>(bytes.getData())[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}
} // namespace

TEST(UrlBodyReader, ReadsBodiesAndRefusesEmptyAndOversizedOnes)
{
    // Keeps requests to the loopback address direct on machines whose environment names a proxy.
    ovra::test::ScopedEnvironment noProxy("no_proxy", "127.0.0.1");
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());

    const auto body = pattern(300000);
    ovra::test::LoopbackHttpServer::Response announced;
    announced.body = body;
    announced.announcedLength = static_cast<int64_t>(body.getSize());
    server.serve("/announced", announced);
    ovra::test::LoopbackHttpServer::Response unannounced;
    unannounced.body = body;
    server.serve("/unannounced", unannounced);
    server.serve("/empty", {});
    // The announced length equals the limit exactly, so the expected refusal pins the limit as
    // exclusive.
    ovra::test::LoopbackHttpServer::Response claimsTheLimit;
    claimsTheLimit.announcedLength = ovra::kMaxUrlBodyBytes;
    claimsTheLimit.zerosAfterBody = ovra::kMaxUrlBodyBytes;
    server.serve("/claims-the-limit", claimsTheLimit);

    // Port 0 lets the system pick a free port. The number has to be read before close(), after
    // which connections to it should be refused.
    juce::StreamingSocket closed;
    ASSERT_TRUE(closed.createListener(0, "127.0.0.1"));
    const juce::URL dead("http://127.0.0.1:" + juce::String(closed.getBoundPort()) + "/gone");
    closed.close();

    struct Case
    {
        juce::URL url;
        // nullopt marks a case that must fail and return no bytes.
        std::optional<juce::MemoryBlock> bytes;
        juce::String error;
    };
    const auto text = [](const juce::URL& url) { return url.toString(false); };
    const Case cases[] = {
        {server.url("/announced"), body, {}},
        {server.url("/unannounced"), body, {}},
        {server.url("/empty"), std::nullopt, "Empty URL stream: " + text(server.url("/empty"))},
        {server.url("/claims-the-limit"), std::nullopt,
         "File too large (>256 MB): " + text(server.url("/claims-the-limit"))},
        {dead, std::nullopt, "Could not open URL: " + text(dead)},
    };
    for (const auto& c : cases)
    {
        const auto result = ovra::readUrlBody(c.url);
        EXPECT_EQ(result.error, c.error) << text(c.url);
        if (c.bytes)
            EXPECT_TRUE(result.bytes == *c.bytes) << text(c.url);
        else
            EXPECT_EQ(result.bytes.getSize(), 0u) << text(c.url);
    }
}

// Exactly the limit, with no length announced: read up to it, then refused.
TEST(UrlBodyReader, ABodyThatStreamsTheLimitIsRefused)
{
    if constexpr (ovra::test::threadSanitized)
    {
        GTEST_SKIP() << "256 MB through the thread checker's instrumented copies outlasts the test time limit";
    }
    ovra::test::ScopedEnvironment noProxy("no_proxy", "127.0.0.1");
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    // Leaves announcedLength unset, so the refusal has to come from the bytes received.
    ovra::test::LoopbackHttpServer::Response streamsTheLimit;
    streamsTheLimit.zerosAfterBody = ovra::kMaxUrlBodyBytes;
    server.serve("/streams-the-limit", streamsTheLimit);

    const auto result = ovra::readUrlBody(server.url("/streams-the-limit"));
    EXPECT_EQ(result.error, "File too large (>256 MB): " + server.url("/streams-the-limit").toString(false));
    EXPECT_EQ(result.bytes.getSize(), 0u);
}

TEST(UrlBodyReader, AStopRequestEndsTheRead)
{
    ovra::test::ScopedEnvironment noProxy("no_proxy", "127.0.0.1");
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    ovra::test::LoopbackHttpServer::Response endless;
    endless.zerosAfterBody = ovra::kMaxUrlBodyBytes;
    server.serve("/endless", endless);

    int polls = 0;
    // The callback returns false three times and true from the fourth poll on. Reading on to the
    // limit would give the size error instead of "Cancelled".
    const auto result = ovra::readUrlBody(server.url("/endless"), [&] { return ++polls > 3; });
    EXPECT_EQ(result.error, "Cancelled");
}
