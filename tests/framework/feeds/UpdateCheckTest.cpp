/*
 * Covers the update check from the feed text to the published result. The first tests judge texts
 * and addresses alone; the later ones run checkForUpdateOnce or its worker against a loopback
 * server. A check claims the result, downloads, decides and publishes a state: 1 for nothing to
 * offer, 2 for an offer, while 0 means nothing was published. A stopped or skipped check must
 * leave state 0 and no claim. Inputs hold a pointer to the fetcher, so each test keeps the fetcher
 * alive for as long as the check runs.
 */
#include "framework/feeds/UpdateCheck.h"
#include "FeedTexts.h"
#include "support/FuzzSeeds.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
using ovra::test::cannedBody;
using ovra::test::servedAfterSettling;
using ovra::test::LoopbackHttpServer;
using ovra::test::updateFeed;
using Json = nlohmann::json;

// Decides for a fixed setup: product "ovra", platform "linux_deb", installed version 3.0.0. The
// offer is copied out even when the answer is no, so callers look at it only after a true result.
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
    // resize would cut the JSON if size were below its length, so size must be at least that of
    // the dumped feed.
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
    // The build part stays in the offered version text.
    EXPECT_EQ(offer.version, "3.0.1+build.7");

    using Change = std::function<void(Json&)>;
    // Each change is applied to a fresh 3.0.1 feed that is accepted unchanged, so the refusal
    // comes from the change.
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
             // This entry is for another platform, yet its http address voids the whole document,
             // including the good linux_deb entry.
             f["platforms"]["android"] = {{"version", "1.0.0"}, {"url", "http://x.com/a"}};
         }},
        {"windows without url",
         [](Json& f) {
             f["platforms"]["windows"] = {{"version", "1.0.0"}};
         }},
        {"no entry for us",
         [](Json& f) {
             // The document stays well formed: the linux_deb entry is copied under "windows"
             // before the old platforms object is replaced.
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

    // Trailing blanks are valid after JSON, so only the size differs between these two: 16384
    // bytes pass and 16385 do not.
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
    // Without a scheme the address comes back empty instead of being completed.
    EXPECT_EQ(qoru::update::updateFeedAddress("u.example.com", "ovra"), "");
}

// The program's fetcher without a deadline a loaded machine could miss: the tests of what the
// check makes of an answer do not race the clock.
qoru::update::JuceUpdateFetcher patientFetcher()
{
    // The connect limit stays the program's own; just the second limit, the overall deadline, is
    // moved out of reach.
    return qoru::update::JuceUpdateFetcher(qoru::update::JuceUpdateFetcher::connectTimeoutMs, ovra::test::beyondAnyTestMs);
}

qoru::update::UpdateCheckInputs inputsFor(const LoopbackHttpServer& server,
                                          qoru::update::IUpdateFetcher& fetcher)
{
    qoru::update::UpdateCheckInputs inputs;
    inputs.baseUrl = server.url("/").toString(false).toStdString();
    // The root address may end in a slash; the feed address drops it, so the path served by the
    // tests still matches.
    inputs.fetcher = &fetcher;
    inputs.platformKey = "linux_deb";
    inputs.installedVersion = "3.0.0";
    return inputs;
}

TEST(UpdateCheck, PublishesOnceAndOnlyForTheFirstCheck)
{
    LoopbackHttpServer server;
    server.serve("/feeds/ovra/platforms.json", cannedBody(updateFeed("3.0.1").dump()));
    qoru::update::JuceUpdateFetcher fetcher = patientFetcher();
    const auto inputs = inputsFor(server, fetcher);
    qoru::update::UpdateCheckResult result;

    qoru::update::checkForUpdateOnce(inputs, result, {});
    auto published = qoru::update::readPublishedUpdate(result);
    EXPECT_EQ(published.state, 2);
    EXPECT_EQ(published.offer.version, "3.0.1");
    EXPECT_EQ(published.offer.link, "https://example.com/get");

    // The server now offers 4.0.0. Were the second check to run, both the request count and the
    // published version would change.
    server.serve("/feeds/ovra/platforms.json", cannedBody(updateFeed("4.0.0").dump()));
    qoru::update::checkForUpdateOnce(inputs, result, {});
    EXPECT_EQ(servedAfterSettling(server), 1);
    EXPECT_EQ(qoru::update::readPublishedUpdate(result).offer.version, "3.0.1");
}

TEST(UpdateCheck, NothingToOfferForBadAnswersAndNoCheckWhenSkipped)
{
    LoopbackHttpServer server;
    qoru::update::JuceUpdateFetcher fetcher = patientFetcher();
    // The redirect carries a valid feed with a newer version in its body, so state 1 shows that
    // the status counts and the body is not used.
    auto redirect = cannedBody(updateFeed("3.0.1").dump());
    redirect.status = 302;
    redirect.location = "/elsewhere";
    server.serve("/feeds/ovra/platforms.json", redirect);
    qoru::update::UpdateCheckResult result;
    qoru::update::checkForUpdateOnce(inputsFor(server, fetcher), result, {});
    EXPECT_EQ(qoru::update::readPublishedUpdate(result).state, 1);

    qoru::update::UpdateCheckResult badBase;
    auto inputs = inputsFor(server, fetcher);
    // An unusable address is a finished check with nothing to offer, not a skipped one.
    inputs.baseUrl = "not an address";
    qoru::update::checkForUpdateOnce(inputs, badBase, {});
    EXPECT_EQ(qoru::update::readPublishedUpdate(badBase).state, 1);

    qoru::update::UpdateCheckResult skipped;
    // These inputs still hold the bad address. Had the check run, it would end in state 1, so
    // state 0 shows that skip is honoured first.
    inputs.skip = true;
    qoru::update::checkForUpdateOnce(inputs, skipped, {});
    EXPECT_EQ(skipped.state.load(), 0);
    EXPECT_FALSE(skipped.claimed.load());
    // One request in total: the redirect was not followed, and the other two checks did not reach
    // the server.
    EXPECT_EQ(servedAfterSettling(server), 1);
}

TEST(UpdateCheck, StoppedCheckPublishesNothingAndReleasesTheClaim)
{
    LoopbackHttpServer server;
    server.serve("/feeds/ovra/platforms.json", cannedBody(updateFeed("3.0.1").dump()));
    qoru::update::JuceUpdateFetcher fetcher = patientFetcher();
    qoru::update::UpdateCheckResult result;
    // The stop question is asked more than once. The first call makes polls 1 and answers no, the
    // second makes it 2 and answers yes, after the download.
    int polls = 0;
    // Not stopped before the check, stopped before publishing.
    qoru::update::checkForUpdateOnce(inputsFor(server, fetcher), result, [&polls] { return ++polls > 1; });
    // A good offer was at hand, yet the state stays 0, not 1. With the claim released, a later
    // check can take the result.
    EXPECT_EQ(result.state.load(), 0);
    EXPECT_FALSE(result.claimed.load());
}

TEST(UpdateCheck, WorkerStopsAtOnceWhileItsDownloadHangs)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Response silent;
    silent.silentAfterAccept = true;
    server.serve("/feeds/ovra/platforms.json", silent);
    // No time-out of its own ends this download within the test: only the stop can.
    qoru::update::JuceUpdateFetcher fetcher(ovra::test::beyondAnyTestMs, ovra::test::beyondAnyTestMs);
    const auto inputs = inputsFor(server, fetcher);
    qoru::update::UpdateCheckResult result;
    // The worker works on result and, through its inputs, on the fetcher, so it is created after
    // them and destroyed before them.
    auto worker = std::make_unique<qoru::update::UpdateOnlyWorker>(inputs, result, 0);
    worker->startThread();
    // Waiting for the request makes sure the stop hits a running download and not a thread that
    // has yet to begin.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return server.requestsReceived() == 1; }))
        << "the download is running and the server holds it";
    // Destroying the worker is the stop: it has to break off the download and end the thread.
    EXPECT_TRUE(ovra::test::endsWithoutHanging([&] { worker.reset(); }))
        << "the stop waited for the download";
    EXPECT_EQ(result.state.load(), 0);
    EXPECT_FALSE(result.claimed.load());

    // A trickling answer ends at the 5 s deadline with nothing to offer: whole, the valid feed
    // would take 20 s and more, and no other limit of this fetcher cuts it short.
    LoopbackHttpServer slow;
    const auto body = paddedTo(updateFeed("3.0.1"), 400);
    // Proves that the padded body would be offered if it arrived whole, so the state 1 below is
    // due to the deadline.
    ASSERT_TRUE(offers(body));
    auto trickle = cannedBody(body);
    // At 10 bytes a second the 400 bytes need 40 s, far more than the deadline.
    trickle.trickleBytesPerSecond = 10;
    slow.serve("/feeds/ovra/platforms.json", trickle);
    qoru::update::JuceUpdateFetcher slowFetcher(ovra::test::beyondAnyTestMs, qoru::update::JuceUpdateFetcher::deadlineMs);
    qoru::update::UpdateCheckResult slowResult;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ovra::test::endsWithoutHanging(
        [&] { qoru::update::checkForUpdateOnce(inputsFor(slow, slowFetcher), slowResult, {}); }));
    // Only the lower bound is exact. The upper one is left to endsWithoutHanging, so a slow
    // machine does not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(qoru::update::JuceUpdateFetcher::deadlineMs))
        << "not before the deadline";
    // Unlike a stop, a missed deadline counts as a completed check and publishes "nothing to
    // offer".
    EXPECT_EQ(slowResult.state.load(), 1);
}
} // namespace
