#include "platform/MessageThreadHandoff.h"

#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace ovra
{
namespace
{
using util::MessageThreadHandoff;

// Runs `job` through the hand-off from another thread while this (the message) thread either
// handles messages or stays busy; returns the status.
int runFromWorker(const std::function<void()>& job, bool pump, int timeoutMs, std::exception_ptr* error = nullptr)
{
    std::atomic<int> status{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try
        {
            status = MessageThreadHandoff::run(job, timeoutMs);
        }
        catch (...)
        {
            if (error != nullptr)
                *error = std::current_exception();
        }
        done = true;
    });
    while (!done.load())
    {
        if (pump)
            test::deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    return status.load();
}

TEST(MessageThreadHandoffTest, RunsInlineOnTheMessageThreadAndWaitsOtherwise)
{
    bool ran = false;
    EXPECT_EQ(MessageThreadHandoff::run([&] { ran = true; }), MessageThreadHandoff::ranInline);
    EXPECT_TRUE(ran);

    std::atomic<bool> onMessageThread{false};
    EXPECT_EQ(runFromWorker([&] { onMessageThread = juce::MessageManager::existsAndIsCurrentThread(); }, true, 2000),
              MessageThreadHandoff::ranOnMessageThread);
    EXPECT_TRUE(onMessageThread.load());

    std::exception_ptr error;
    runFromWorker([] { throw std::runtime_error("job failed"); }, true, 2000, &error);
    EXPECT_NE(error, nullptr);
}

TEST(MessageThreadHandoffTest, ABusyMessageThreadWithdrawsTheJobAndIsThenSkippedUntilItAnswersAgain)
{
    std::atomic<int> runs{0};
    const auto job = [&] { ++runs; };
    for (int i = 0; i < MessageThreadHandoff::timeOutsBeforeUnresponsive; ++i)
        EXPECT_EQ(runFromWorker(job, false, 20), MessageThreadHandoff::timedOut);

    // Unresponsive: the next caller does not wait at all.
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_EQ(runFromWorker(job, false, 20000), MessageThreadHandoff::notPosted);
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 5000u);

    // The message thread handles its queue again: withdrawn jobs never run, and the next
    // job is handed over as usual.
    test::deliverQueuedMessages();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(runFromWorker(job, true, 2000), MessageThreadHandoff::ranOnMessageThread);
    EXPECT_EQ(runs.load(), 1);
}
} // namespace
} // namespace ovra
