#include "framework/feeds/UpdateCheck.h"
#include "FeedTexts.h"
#include "support/FuzzSeeds.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using ovra::test::cannedBody;
using ovra::test::servedAfterSettling;
using ovra::test::LoopbackHttpServer;
using ovra::test::updateFeed;
using Json = nlohmann::json;

bool offers(const std::string& body, qoru::update::UpdateOffer* offer = nullptr)
{
    ovra::test::writeFuzzSeed("UpdateFeed", body);
    qoru::update::UpdateOffer found;
    const bool offered = qoru::update::decideUpdateOffer(body, "ovra", "linux_deb", "3.0.0", found);
    if (offer != nullptr)
        *offer = found;
    return offered;
}

// A body of exactly `size` bytes: the feed followed by blanks.
std::string paddedTo(const Json& feed, std::size_t size)
{
    auto text = feed.dump();
    text.resize(size, ' ');
    return text;
}

TEST(UpdateFeed, OffersOnlyANewerReleaseFromAValidDocument)
{
    qoru::update::UpdateOffer offer;
    ASSERT_TRUE(offers(updateFeed("3.0.1").dump(), &offer));
    EXPECT_EQ(offer.version, "3.0.1");
    EXPECT_EQ(offer.link, "https://example.com/get");
    ASSERT_TRUE(offers(updateFeed("3.0.1+build.7").dump(), &offer));
    EXPECT_EQ(offer.version, "3.0.1+build.7");

    using Change = std::function<void(Json&)>;
    const struct
    {
        const char* what;
        Change change;
    } refused[] = {
        {"same version", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "3.0.0"; }},
        {"older version", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "2.9.9"; }},
        {"pre-release", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "3.1.0-beta.1"; }},
        {"leading zero", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "03.1.0"; }},
        {"two numbers", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "3.1"; }},
        {"four numbers", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "3.1.0.0"; }},
        {"bare dash", [](Json& f) { f["platforms"]["linux_deb"]["version"] = "3.1.0-"; }},
        {"http android",
         [](Json& f) {
             f["platforms"]["android"] = {{"version", "1.0.0"}, {"url", "http://x.com/a"}};
         }},
        {"windows without url",
         [](Json& f) {
             f["platforms"]["windows"] = {{"version", "1.0.0"}};
         }},
        {"no entry for us",
         [](Json& f) {
             f["platforms"] = {{"windows", f["platforms"]["linux_deb"]}};
         }},
        {"other product", [](Json& f) { f["sku"] = "other"; }},
        {"extra root member", [](Json& f) { f["extra"] = 1; }},
        {"unknown platform", [](Json& f) { f["platforms"]["beos"] = f["platforms"]["linux_deb"]; }},
        {"extra entry member", [](Json& f) { f["platforms"]["linux_deb"]["notes"] = "x"; }},
        {"upper-case scheme",
         [](Json& f) { f["platforms"]["linux_deb"]["url"] = "HTTPS://example.com/get"; }},
        {"user in link", [](Json& f) { f["platforms"]["linux_deb"]["url"] = "https://me@example.com/get"; }},
    };
    for (const auto& c : refused)
    {
        auto feed = updateFeed("3.0.1");
        c.change(feed);
        EXPECT_FALSE(offers(feed.dump())) << c.what;
    }

    EXPECT_TRUE(offers(paddedTo(updateFeed("3.0.1"), 16384)));
    EXPECT_FALSE(offers(paddedTo(updateFeed("3.0.1"), 16385)));
    EXPECT_FALSE(offers(""));
}

TEST(UpdateFeed, AddressDropsTrailingSlashesAndNeedsAWebAddress)
{
    EXPECT_EQ(qoru::update::updateFeedAddress("https://u.example.com//", "ovra"),
              "https://u.example.com/feeds/ovra/platforms.json");
    EXPECT_EQ(qoru::update::updateFeedAddress("https://u.example.com", "ovra"),
              "https://u.example.com/feeds/ovra/platforms.json");
    EXPECT_EQ(qoru::update::updateFeedAddress("u.example.com", "ovra"), "");
}

qoru::update::UpdateCheckInputs inputsFor(const LoopbackHttpServer& server,
                                          qoru::update::IUpdateFetcher& fetcher)
{
    qoru::update::UpdateCheckInputs inputs;
    inputs.baseUrl = server.url("/").toString(false).toStdString();
    inputs.fetcher = &fetcher;
    inputs.platformKey = "linux_deb";
    inputs.installedVersion = "3.0.0";
    return inputs;
}

TEST(UpdateCheck, PublishesOnceAndOnlyForTheFirstCheck)
{
    LoopbackHttpServer server;
    server.serve("/feeds/ovra/platforms.json", cannedBody(updateFeed("3.0.1").dump()));
    qorm::JuceUpdateFetcher fetcher;
    const auto inputs = inputsFor(server, fetcher);
    qoru::update::UpdateCheckResult result;

    qorm::checkForUpdateOnce(inputs, result, {});
    auto published = qoru::update::readPublishedUpdate(result);
    EXPECT_EQ(published.state, 2);
    EXPECT_EQ(published.offer.version, "3.0.1");
    EXPECT_EQ(published.offer.link, "https://example.com/get");

    server.serve("/feeds/ovra/platforms.json", cannedBody(updateFeed("4.0.0").dump()));
    qorm::checkForUpdateOnce(inputs, result, {});
    EXPECT_EQ(servedAfterSettling(server), 1);
    EXPECT_EQ(qoru::update::readPublishedUpdate(result).offer.version, "3.0.1");
}

TEST(UpdateCheck, NothingToOfferForBadAnswersAndNoCheckWhenSkipped)
{
    LoopbackHttpServer server;
    qorm::JuceUpdateFetcher fetcher;
    auto redirect = cannedBody(updateFeed("3.0.1").dump());
    redirect.status = 302;
    redirect.location = "/elsewhere";
    server.serve("/feeds/ovra/platforms.json", redirect);
    qoru::update::UpdateCheckResult result;
    qorm::checkForUpdateOnce(inputsFor(server, fetcher), result, {});
    EXPECT_EQ(qoru::update::readPublishedUpdate(result).state, 1);

    qoru::update::UpdateCheckResult badBase;
    auto inputs = inputsFor(server, fetcher);
    inputs.baseUrl = "not an address";
    qorm::checkForUpdateOnce(inputs, badBase, {});
    EXPECT_EQ(qoru::update::readPublishedUpdate(badBase).state, 1);

    qoru::update::UpdateCheckResult skipped;
    inputs.skip = true;
    qorm::checkForUpdateOnce(inputs, skipped, {});
    EXPECT_EQ(skipped.state.load(), 0);
    EXPECT_FALSE(skipped.claimed.load());
    EXPECT_EQ(servedAfterSettling(server), 1);
}

TEST(UpdateCheck, StoppedCheckPublishesNothingAndReleasesTheClaim)
{
    LoopbackHttpServer server;
    server.serve("/feeds/ovra/platforms.json", cannedBody(updateFeed("3.0.1").dump()));
    qorm::JuceUpdateFetcher fetcher;
    qoru::update::UpdateCheckResult result;
    int polls = 0;
    // Not stopped before the check, stopped before publishing.
    qorm::checkForUpdateOnce(inputsFor(server, fetcher), result, [&polls] { return ++polls > 1; });
    EXPECT_EQ(result.state.load(), 0);
    EXPECT_FALSE(result.claimed.load());
}

TEST(UpdateCheck, WorkerStopsAtOnceWhileItsDownloadHangs)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Response silent;
    silent.silentAfterAccept = true;
    server.serve("/feeds/ovra/platforms.json", silent);
    qorm::JuceUpdateFetcher fetcher;
    const auto inputs = inputsFor(server, fetcher);
    qoru::update::UpdateCheckResult result;
    auto worker = std::make_unique<qorm::UpdateOnlyWorker>(inputs, result, 0);
    worker->startThread();
    std::this_thread::sleep_for(400ms);
    const auto quit = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, 1200ms);
    EXPECT_EQ(result.state.load(), 0);
    EXPECT_FALSE(result.claimed.load());

    // A trickling answer ends at the 5 s deadline with nothing to offer.
    LoopbackHttpServer slow;
    auto trickle = cannedBody(updateFeed("3.0.1").dump());
    trickle.trickleBytesPerSecond = 10;
    slow.serve("/feeds/ovra/platforms.json", trickle);
    qorm::JuceUpdateFetcher slowFetcher;
    qoru::update::UpdateCheckResult slowResult;
    const auto start = std::chrono::steady_clock::now();
    qorm::checkForUpdateOnce(inputsFor(slow, slowFetcher), slowResult, {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
    EXPECT_EQ(slowResult.state.load(), 1);
}
} // namespace
