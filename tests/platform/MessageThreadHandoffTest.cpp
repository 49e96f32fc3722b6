#include "platform/MessageThreadHandoff.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace
{
using ovra::platform::MessageThreadHandoff;
using Clock = std::chrono::steady_clock;

// The test thread is the message thread: it delivers messages until the worker's call ends.
MessageThreadHandoff::Result runFromWorkerWhilePumping(const std::function<void()>& fn)
{
    auto future = std::async(std::launch::async, [&fn] { return MessageThreadHandoff::run(fn); });
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        ovra::test::deliverQueuedMessages();
    return future.get();
}

// Returns the handoff to normal after a test that left it counting time-outs.
void resetToResponsive()
{
    for (int i = 0; i < 5 && MessageThreadHandoff::consecutiveTimeOuts() != 0; ++i)
    {
        ovra::platform::postLivenessPing();
        ovra::test::deliverQueuedMessages();
    }
}

TEST(MessageThreadHandoff, OnTheMessageThreadRunsInlineAndLeavesTheCountAlone)
{
    bool ran = false;
    EXPECT_EQ(MessageThreadHandoff::run([&] { ran = true; }), MessageThreadHandoff::ranInline);
    EXPECT_TRUE(ran);
    EXPECT_EQ(MessageThreadHandoff::consecutiveTimeOuts(), 0);
}

TEST(MessageThreadHandoff, FromAWorkerRunsOnTheMessageThreadAndWaitsForTheEnd)
{
    std::atomic<bool> onMessageThread{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> finishedWhenTheCallReturned{false};
    auto worker = std::async(std::launch::async,
                             [&]
                             {
                                 const auto result = MessageThreadHandoff::run(
                                     [&]
                                     {
                                         onMessageThread =
                                             juce::MessageManager::getInstance()->isThisTheMessageThread();
                                         // Still working a while after it started: a call that
                                         // returned at the start would show here. A call that
                                         // waits passes however long this takes.
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         finished = true;
                                     });
                                 finishedWhenTheCallReturned = finished.load();
                                 return result;
                             });
    while (worker.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        ovra::test::deliverQueuedMessages();
    EXPECT_EQ(worker.get(), MessageThreadHandoff::ranOnMessageThread);
    EXPECT_TRUE(onMessageThread.load());
    EXPECT_TRUE(finishedWhenTheCallReturned.load()) << "the worker's call returned before the function ended";
    EXPECT_EQ(MessageThreadHandoff::consecutiveTimeOuts(), 0);
}

TEST(MessageThreadHandoff, AThrowingFunctionIsReportedAndTheCallerGoesOn)
{
    const auto result = runFromWorkerWhilePumping([] { throw std::runtime_error("broken"); });
    EXPECT_EQ(result, MessageThreadHandoff::threw);
    EXPECT_EQ(MessageThreadHandoff::run([] { throw 7; }), MessageThreadHandoff::threw);
}

// The message thread stays blocked (this test thread does not deliver): three calls wait out
// the deadline, later ones give up at once, abandoned work never runs, and one ping brings
// the handoff back.
TEST(MessageThreadHandoff, ABlockedMessageThreadTimesOutThreeTimesThenIsSkippedUntilThePing)
{
    std::atomic<int> runs{0};
    std::vector<MessageThreadHandoff::Result> results;
    std::vector<double> seconds;
    std::vector<int> timeOutsAfter;
    std::thread worker([&] {
        for (int call = 0; call < 5; ++call)
        {
            const auto start = Clock::now();
            results.push_back(MessageThreadHandoff::run([&] { ++runs; }));
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            timeOutsAfter.push_back(MessageThreadHandoff::consecutiveTimeOuts());
        }
    });
    worker.join();

    ASSERT_EQ(results.size(), 5u);
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_EQ(results[(size_t) call], MessageThreadHandoff::timedOut) << call;
        EXPECT_GE(seconds[(size_t) call], MessageThreadHandoff::startDeadlineMs / 1000.0 - 0.1) << call;
        EXPECT_EQ(timeOutsAfter[(size_t) call], call + 1) << call;
    }
    // Given up at once: a call that waited for the blocked thread would have timed out too
    // and been counted.
    for (int call = 3; call < 5; ++call)
    {
        EXPECT_EQ(results[(size_t) call], MessageThreadHandoff::notRun) << call;
        EXPECT_EQ(timeOutsAfter[(size_t) call], MessageThreadHandoff::timeOutsBeforeUnresponsive) << call;
    }

    // The message thread catches up: the abandoned jobs do nothing; the one ping resets.
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(MessageThreadHandoff::consecutiveTimeOuts(), 0);

    EXPECT_EQ(runFromWorkerWhilePumping([&] { ++runs; }), MessageThreadHandoff::ranOnMessageThread);
    EXPECT_EQ(runs.load(), 1);
    resetToResponsive();
}
} // namespace
