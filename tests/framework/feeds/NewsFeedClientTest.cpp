#include "framework/feeds/NewsFeedClient.h"
#include "FeedTexts.h"
#include "framework/feeds/JuceNewsFetcher.h"
#include "framework/feeds/JuceNewsStore.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using ovra::test::cannedBody;
using ovra::test::LoopbackHttpServer;
using ovra::test::newsFeed;
using ovra::test::newsItem;
using Json = nlohmann::json;

struct NewsFolder
{
    NewsFolder() { folder.createDirectory(); }
    ~NewsFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile("ovra-news-client");
};

std::string baseOf(const LoopbackHttpServer& server)
{
    return server.url("").toString(false).toStdString();
}

// Waits until the client's run has ended; false after the timeout.
bool waitUntilDone(const qoru::news::NewsFeedClient& client, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!client.isDone())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string fileBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

TEST(NewsFeedClient, DownloadsCachesAndMarksThenShowsTheCacheOffline)
{
    NewsFolder dir;
    const std::string body =
        newsFeed(Json::array({newsItem("older", "2024-01-01"), newsItem("newer", "2024-03-01")}));
    {
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", cannedBody(body));
        qoru::news::JuceNewsFetcher fetcher;
        qoru::news::JuceNewsStore store(dir.folder, "ovra");
        std::vector<std::string> log;
        qoru::news::NewsFeedClient client(&fetcher, &store, baseOf(server) + "//", "ovra",
                                          [&log](std::string_view line) { log.emplace_back(line); });
        client.start();
        client.start();
        ASSERT_TRUE(waitUntilDone(client, 5s));
        EXPECT_TRUE(client.isOnline());
        EXPECT_EQ(ovra::test::servedAfterSettling(server), 1);
        ASSERT_EQ(client.items().size(), 2u);
        EXPECT_EQ(client.items().front().id, "newer");
        EXPECT_TRUE(client.hasUnread());
        EXPECT_EQ(fileBytes(store.cacheFile()), body);

        const auto before = client.revision();
        client.markAllRead();
        EXPECT_EQ(client.revision(), before + 1);
        EXPECT_FALSE(client.hasUnread());
        EXPECT_EQ(fileBytes(store.readMarksFile()), "newer\nolder\n");
        client.markAllRead();
        EXPECT_EQ(client.revision(), before + 1);
        EXPECT_TRUE(log.empty());
    }

    // The next run finds no server: the cached items are there, all read.
    qoru::news::JuceNewsFetcher fetcher;
    qoru::news::JuceNewsStore store(dir.folder, "ovra");
    qoru::news::NewsFeedClient client(&fetcher, &store, "http://127.0.0.1:9", "ovra", {});
    client.start();
    ASSERT_TRUE(waitUntilDone(client, 5s));
    EXPECT_FALSE(client.isOnline());
    EXPECT_EQ(client.items().size(), 2u);
    EXPECT_FALSE(client.hasUnread());
}

TEST(NewsFeedClient, MarkAllReadForgetsItemsThatLeftTheFeed)
{
    NewsFolder dir;
    qoru::news::JuceNewsStore store(dir.folder, "ovra");
    store.writeMarks({"b", "c"});
    qoru::news::NewsFeedClient client(nullptr, &store, "", "ovra", {});
    client.start();
    ASSERT_TRUE(waitUntilDone(client, 5s));
    EXPECT_EQ(client.readIds(), (std::vector<std::string>{"b", "c"}));
    client.publishItems({qoru::news::NewsItem{"a", "2024-01-01", "t", "s", "b", ""},
                         qoru::news::NewsItem{"b", "2024-01-01", "t", "s", "b", ""}});
    client.markAllRead();
    EXPECT_EQ(client.readIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fileBytes(store.readMarksFile()), "a\nb\n");
}

TEST(NewsFeedClient, BadAnswersLeaveTheCacheShownAndLogWhy)
{
    NewsFolder dir;
    qoru::news::JuceNewsStore seed(dir.folder, "ovra");
    seed.writeCache(newsFeed(Json::array({newsItem("cached")})));

    LoopbackHttpServer::Response redirect;
    redirect.status = 302;
    redirect.location = "/feeds/other.json";
    LoopbackHttpServer::Response failing = cannedBody("{}");
    failing.status = 500;
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
        bool malformed;
    } cases[] = {
        {"redirect", redirect, false},
        {"server error", failing, false},
        {"malformed feed", cannedBody("{\"schemaVersion\":1}"), true},
        {"oversized feed", cannedBody(newsFeed(Json::array()) + std::string(600000, ' ')), true},
    };
    for (const auto& c : cases)
    {
#if defined(__SANITIZE_THREAD__)
        // Reading over half a megabyte within the feed's 1.5 s is more than a thread-checking
        // build manages; the fetch then ends as offline, not as an oversized feed.
        if (std::string_view(c.what) == "oversized feed")
            continue;
#endif
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", c.response);
        server.serve("/feeds/other.json", cannedBody(newsFeed(Json::array({newsItem("moved")}))));
        qoru::news::JuceNewsFetcher fetcher;
        qoru::news::JuceNewsStore store(dir.folder, "ovra");
        std::vector<std::string> log;
        qoru::news::NewsFeedClient client(&fetcher, &store, baseOf(server), "ovra",
                                          [&log](std::string_view line) { log.emplace_back(line); });
        client.start();
        ASSERT_TRUE(waitUntilDone(client, 5s)) << c.what;
        EXPECT_FALSE(client.isOnline()) << c.what;
        ASSERT_EQ(client.items().size(), 1u) << c.what;
        EXPECT_EQ(client.items().front().id, "cached") << c.what;
        EXPECT_EQ(log, c.malformed ? std::vector<std::string>{"qoru::news: ignored a malformed feed"}
                                   : std::vector<std::string>{})
            << c.what;
    }

    seed.writeCache("not json");
    std::vector<std::string> log;
    qoru::news::NewsFeedClient client(nullptr, &seed, "not an address", "ovra",
                                      [&log](std::string_view line) { log.emplace_back(line); });
    client.start();
    ASSERT_TRUE(waitUntilDone(client, 5s));
    EXPECT_TRUE(client.items().empty());
    EXPECT_EQ(log, std::vector<std::string>{"qoru::news: ignored an unreadable cache"});
}

TEST(NewsFeedClient, FeedAddressHasOneSlashAndNeedsAWebAddress)
{
    using qoru::news::NewsFeedClient;
    EXPECT_EQ(NewsFeedClient::feedAddress("https://example.com///"), "https://example.com/feeds/news.json");
    EXPECT_EQ(NewsFeedClient::feedAddress("https://example.com"), "https://example.com/feeds/news.json");
    EXPECT_EQ(NewsFeedClient::feedAddress("ftp://example.com"), "");
    EXPECT_EQ(NewsFeedClient::feedAddress(""), "");
}

// Servers that stall: each fetch gives nothing within its deadline, and stopping the client
// while its download hangs returns at once instead of waiting for the deadline.
TEST(NewsFeedClient, StallingServersGiveNothingInTimeAndNeverHoldTheQuit)
{
    const std::string body = newsFeed(Json::array({newsItem("late")}));
    auto trickle = cannedBody(body + std::string(4000, ' '));
    trickle.trickleBytesPerSecond = 200;
    LoopbackHttpServer::Response silent;
    silent.silentAfterAccept = true;
    auto lateHeaders = cannedBody(body);
    lateHeaders.delayBeforeHeadersMs = 1600;
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
    } cases[] = {{"200 B/s trickle", trickle},
                 {"silence after accept", silent},
                 {"headers after 1600 ms", lateHeaders}};

    for (const auto& c : cases)
    {
#if defined(__SANITIZE_THREAD__)
        // Reading over half a megabyte within the feed's 1.5 s is more than a thread-checking
        // build manages; the fetch then ends as offline, not as an oversized feed.
        if (std::string_view(c.what) == "oversized feed")
            continue;
#endif
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", c.response);
        qoru::news::JuceNewsFetcher fetcher;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(fetcher.fetch(baseOf(server) + "/feeds/news.json").has_value()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << c.what;
    }

    for (const auto& c : cases)
    {
#if defined(__SANITIZE_THREAD__)
        // Reading over half a megabyte within the feed's 1.5 s is more than a thread-checking
        // build manages; the fetch then ends as offline, not as an oversized feed.
        if (std::string_view(c.what) == "oversized feed")
            continue;
#endif
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", c.response);
        qoru::news::JuceNewsFetcher fetcher;
        NewsFolder dir;
        qoru::news::JuceNewsStore store(dir.folder, "ovra");
        auto client = std::make_unique<qoru::news::NewsFeedClient>(&fetcher, &store, baseOf(server), "ovra",
                                                                   qoru::news::NewsLogger{});
        client->start();
        std::this_thread::sleep_for(300ms);
        const auto quit = std::chrono::steady_clock::now();
        client.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - quit, 1200ms) << c.what;
    }
}
} // namespace
