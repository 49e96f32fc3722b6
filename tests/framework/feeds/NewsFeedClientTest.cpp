/*
 * Runs the news client with its real fetcher and store against a loopback server and a temporary
 * folder, then checks items, read marks, files and log lines. start() sets off a run that reads
 * the cache and marks and tries the download; the tests wait for its end before they look at the
 * results. Fetcher and store are handed over as pointers and declared before the client, so they
 * outlive it. The last test also calls the fetcher alone and destroys clients in the middle of a
 * download.
 */
#include "framework/feeds/NewsFeedClient.h"
#include "FeedTexts.h"
#include "framework/feeds/JuceNewsFetcher.h"
#include "framework/feeds/JuceNewsStore.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace
{
using ovra::test::cannedBody;
using ovra::test::LoopbackHttpServer;
using ovra::test::newsFeed;
using ovra::test::newsItem;
using Json = nlohmann::json;

// Gives a test a folder of its own and deletes it with its contents at the end. Declare it before
// the stores and clients that use it, so that it goes last. The folder member is set before the
// constructor's body runs, although it is declared below.
struct NewsFolder
{
    NewsFolder() { folder.createDirectory(); }
    ~NewsFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile("ovra-news-client");
};

// The address as text without query parameters, ready for a path to be appended.
std::string baseOf(const LoopbackHttpServer& server)
{
    return server.url("").toString(false).toStdString();
}

// Waits until the client's run has ended; false when it did not within a minute.
bool waitUntilDone(const qoru::news::NewsFeedClient& client)
{
    return ovra::test::waitUntil([&client] { return client.isDone(); });
}

// Reads the raw bytes, so the comparisons also catch a changed line ending or encoding.
std::string fileBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

TEST(NewsFeedClient, DownloadsCachesAndMarksThenShowsTheCacheOffline)
{
    NewsFolder dir;
    // The older item comes first in the feed, so finding "newer" at the front shows that the
    // client sorts by date and does not keep the feed's order.
    const std::string body =
        newsFeed(Json::array({newsItem("older", "2024-01-01"), newsItem("newer", "2024-03-01")}));
    {
        // The block ends the server and the first client before the second run, which then has
        // only the files in the folder to go by.
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", cannedBody(body));
        qoru::news::JuceNewsFetcher fetcher(qoru::news::JuceNewsFetcher::connectTimeoutMs,
                                            ovra::test::beyondAnyTestMs);
        qoru::news::JuceNewsStore store(dir.folder, "ovra");
        std::vector<std::string> log;
        // The two extra slashes must not reach the request, as the server only serves the plain
        // path. The logger copies each line, because a string_view does not own its text.
        qoru::news::NewsFeedClient client(&fetcher, &store, baseOf(server) + "//", "ovra",
                                          [&log](std::string_view line) { log.emplace_back(line); });
        client.start();
        // A second start must not begin a second download; the count of one request below checks
        // this.
        client.start();
        ASSERT_TRUE(waitUntilDone(client));
        EXPECT_TRUE(client.isOnline());
        EXPECT_EQ(ovra::test::servedAfterSettling(server), 1);
        ASSERT_EQ(client.items().size(), 2u);
        EXPECT_EQ(client.items().front().id, "newer");
        EXPECT_TRUE(client.hasUnread());
        // The cache holds the answer byte for byte, not a feed written anew from the parsed items.
        EXPECT_EQ(fileBytes(store.cacheFile()), body);

        const auto before = client.revision();
        client.markAllRead();
        EXPECT_EQ(client.revision(), before + 1);
        EXPECT_FALSE(client.hasUnread());
        EXPECT_EQ(fileBytes(store.readMarksFile()), "newer\nolder\n");
        // With nothing left to mark, the call must leave the revision alone, so a view that
        // watches it sees no change.
        client.markAllRead();
        EXPECT_EQ(client.revision(), before + 1);
        EXPECT_TRUE(log.empty());
    }

    // The next run finds no server: the cached items are there, all read.
    qoru::news::JuceNewsFetcher fetcher(qoru::news::JuceNewsFetcher::connectTimeoutMs,
                                        ovra::test::beyondAnyTestMs);
    qoru::news::JuceNewsStore store(dir.folder, "ovra");
    qoru::news::NewsFeedClient client(&fetcher, &store, "http://127.0.0.1:9", "ovra", {});
    client.start();
    ASSERT_TRUE(waitUntilDone(client));
    // A failed download still ends the run: the client is done but not online.
    EXPECT_FALSE(client.isOnline());
    EXPECT_EQ(client.items().size(), 2u);
    EXPECT_FALSE(client.hasUnread());
}

TEST(NewsFeedClient, MarkAllReadForgetsItemsThatLeftTheFeed)
{
    NewsFolder dir;
    qoru::news::JuceNewsStore store(dir.folder, "ovra");
    // The marks must be on disk before start(), since the run is what loads them.
    store.writeMarks({"b", "c"});
    // Without a fetcher and an address there is no download, but the run still comes to its end.
    qoru::news::NewsFeedClient client(nullptr, &store, "", "ovra", {});
    client.start();
    ASSERT_TRUE(waitUntilDone(client));
    EXPECT_EQ(client.readIds(), (std::vector<std::string>{"b", "c"}));
    // Puts the items in directly, in place of a feed: "a" is new, "b" is already read, and "c" is
    // no longer there.
    client.publishItems({qoru::news::NewsItem{"a", "2024-01-01", "t", "s", "b", ""},
                         qoru::news::NewsItem{"b", "2024-01-01", "t", "s", "b", ""}});
    client.markAllRead();
    // The marks become the ids of the current items, so {b, c} turns into {a, b} and old ids do
    // not pile up in the file.
    EXPECT_EQ(client.readIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fileBytes(store.readMarksFile()), "a\nb\n");
}

TEST(NewsFeedClient, BadAnswersLeaveTheCacheShownAndLogWhy)
{
    NewsFolder dir;
    // Writes the cache that the client of each case should show. The cases share the folder, so a
    // bad answer that overwrote the cache would also spoil the case after it.
    qoru::news::JuceNewsStore seed(dir.folder, "ovra");
    seed.writeCache(newsFeed(Json::array({newsItem("cached")})));

    LoopbackHttpServer::Response redirect;
    redirect.status = 302;
    // The target serves a valid feed with the item "moved". If the redirect were followed, that
    // item would appear instead of "cached".
    redirect.location = "/feeds/other.json";
    LoopbackHttpServer::Response failing = cannedBody("{}");
    failing.status = 500;
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
        // True for answers that arrive with status 200 but are refused for their content; only
        // these are logged. The oversized feed is valid JSON, and its 600000 spaces take it past
        // the limit of 524288 bytes.
        bool malformed;
    } cases[] = {
        {"redirect", redirect, false},
        {"server error", failing, false},
        {"malformed feed", cannedBody("{\"schemaVersion\":1}"), true},
        {"oversized feed", cannedBody(newsFeed(Json::array()) + std::string(600000, ' ')), true},
    };
    for (const auto& c : cases)
    {
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", c.response);
        server.serve("/feeds/other.json", cannedBody(newsFeed(Json::array({newsItem("moved")}))));
        // What the answers are, not how fast they come: no deadline cuts a slow machine's read
        // of the oversized feed short (it would end as offline).
        qoru::news::JuceNewsFetcher fetcher(qoru::news::JuceNewsFetcher::connectTimeoutMs,
                                            ovra::test::beyondAnyTestMs);
        qoru::news::JuceNewsStore store(dir.folder, "ovra");
        std::vector<std::string> log;
        qoru::news::NewsFeedClient client(&fetcher, &store, baseOf(server), "ovra",
                                          [&log](std::string_view line) { log.emplace_back(line); });
        client.start();
        ASSERT_TRUE(waitUntilDone(client)) << c.what;
        EXPECT_FALSE(client.isOnline()) << c.what;
        ASSERT_EQ(client.items().size(), 1u) << c.what;
        EXPECT_EQ(client.items().front().id, "cached") << c.what;
        // Compares the whole log, so a second line, or a complaint about the good cache, fails as
        // well.
        EXPECT_EQ(log, c.malformed ? std::vector<std::string>{"qoru::news: ignored a malformed feed"}
                                   : std::vector<std::string>{})
            << c.what;
    }

    seed.writeCache("not json");
    std::vector<std::string> log;
    qoru::news::NewsFeedClient client(nullptr, &seed, "not an address", "ovra",
                                      [&log](std::string_view line) { log.emplace_back(line); });
    client.start();
    ASSERT_TRUE(waitUntilDone(client));
    EXPECT_TRUE(client.items().empty());
    // The unusable address adds no line of its own: the cache is the only thing reported.
    EXPECT_EQ(log, std::vector<std::string>{"qoru::news: ignored an unreadable cache"});
}

TEST(NewsFeedClient, FeedAddressHasOneSlashAndNeedsAWebAddress)
{
    using qoru::news::NewsFeedClient;
    EXPECT_EQ(NewsFeedClient::feedAddress("https://example.com///"), "https://example.com/feeds/news.json");
    EXPECT_EQ(NewsFeedClient::feedAddress("https://example.com"), "https://example.com/feeds/news.json");
    // An address that is not a web address gives an empty string, not an error.
    EXPECT_EQ(NewsFeedClient::feedAddress("ftp://example.com"), "");
    EXPECT_EQ(NewsFeedClient::feedAddress(""), "");
}

// Servers that stall: each fetch gives nothing once its deadline is out, and stopping the
// client while its download hangs returns at once instead of waiting for any time-out.
TEST(NewsFeedClient, StallingServersGiveNothingInTimeAndNeverHoldTheQuit)
{
    const std::string body = newsFeed(Json::array({newsItem("late")}));
    // Each answer would come whole, and valid, only long after the 1.5 s deadline.
    auto trickle = cannedBody(body + std::string(4000, ' '));
    // More than 4000 bytes at 200 bytes per second take over 20 seconds.
    trickle.trickleBytesPerSecond = 200;
    LoopbackHttpServer::Response silent;
    silent.silentAfterAccept = true;
    auto lateHeaders = cannedBody(body);
    lateHeaders.delayBeforeHeadersMs = 30000;
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
    } cases[] = {
        {"200 B/s trickle", trickle}, {"silence after accept", silent}, {"headers after 30 s", lateHeaders}};

    for (const auto& c : cases)
    {
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", c.response);
        // The deadline alone ends these fetches: the connection's own time-out is out of reach.
        qoru::news::JuceNewsFetcher fetcher(ovra::test::beyondAnyTestMs,
                                            qoru::news::JuceNewsFetcher::deadlineMs);
        // Starts with a value, so the check below passes only if fetch() really returned nothing;
        // an untouched variable would fail it.
        std::optional<std::string> fetched{"not fetched"};
        // The lambda may refer to locals: the future from std::async waits for its work when it is
        // destroyed, so the fetch has ended before they go away.
        EXPECT_TRUE(ovra::test::endsWithoutHanging(
            [&] { fetched = fetcher.fetch(baseOf(server) + "/feeds/news.json"); }))
            << c.what;
        EXPECT_FALSE(fetched.has_value()) << c.what;
    }

    for (const auto& c : cases)
    {
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", c.response);
        // No time-out ends this download within the test: only the stop can.
        qoru::news::JuceNewsFetcher fetcher(ovra::test::beyondAnyTestMs, ovra::test::beyondAnyTestMs);
        NewsFolder dir;
        qoru::news::JuceNewsStore store(dir.folder, "ovra");
        // Held by pointer so that its destruction can be run and timed as a piece of work of its
        // own.
        auto client = std::make_unique<qoru::news::NewsFeedClient>(&fetcher, &store, baseOf(server), "ovra",
                                                                   qoru::news::NewsLogger{});
        client->start();
        // Without this wait the client could be destroyed before its download began, and the test
        // would show nothing about a stop in the middle of one.
        ASSERT_TRUE(ovra::test::waitUntil([&] { return server.requestsReceived() == 1; }))
            << "the server holds the download: " << c.what;
        // Destroying the client is the stop. It has to end the fetch early, as the fetcher's own
        // limits are 120 seconds and the wait here is 60.
        EXPECT_TRUE(ovra::test::endsWithoutHanging([&] { client.reset(); })) << "the quit waited: " << c.what;
    }
}
} // namespace
