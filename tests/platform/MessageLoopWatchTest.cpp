// The watch that sees someone runs the message thread's work once a host takes its event loop
// back: the test's own thread is the message thread here, and runs messages only while the test
// pumps them.
#include "platform/MessageLoopWatch.h"

#include "support/MessagePump.h"
#include "support/PolledWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ovra::platform::MessageLoopWatch;

namespace
{
enum class Loop
{
    runByNoOne,
    runByTheHost,
    editorAttached,
};
} // namespace

// After an editor goes, a runner is started exactly when no one runs the messages and no editor
// is attached; a second editor gone later asks again.
TEST(MessageLoopWatch, StartsARunnerOnlyWhenNoOneRunsTheMessages)
{
    const struct
    {
        Loop loop;
        const char* name;
        int starts;
    } cases[] = {{Loop::runByNoOne, "messages run by no one", 1},
                 {Loop::runByTheHost, "messages run by a host's loop", 0},
                 {Loop::editorAttached, "another editor still attached", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<int> starts{0};
        std::atomic<bool> startedOffTheMessageThread{false};
        MessageLoopWatch watch({[&] { return c.loop == Loop::editorAttached; },
                                [&]
                                {
                                    startedOffTheMessageThread =
                                        !juce::MessageManager::getInstance()->isThisTheMessageThread();
                                    ++starts;
                                }});
        for (int editorGone = 1; editorGone <= 2; ++editorGone)
        {
            watch.check();
            const auto done = [&] { return watch.checksDone() == editorGone; };
            if (c.loop == Loop::runByTheHost)
                ASSERT_TRUE(ovra::test::pumpMessagesUntil(done, 30.0));
            else
                ASSERT_TRUE(ovra::test::waitWithoutMessages(done));
            EXPECT_EQ(starts.load(), c.starts * editorGone);
            EXPECT_EQ(watch.startsDone(), c.starts * editorGone);
        }
        if (c.starts > 0)
        {
            EXPECT_TRUE(startedOffTheMessageThread.load());
        }
        // The probes posted meanwhile are harmless when a runner comes later.
        ovra::test::deliverQueuedMessages();
    }
}

// A watch that goes while a check waits ends its thread at once and starts nothing.
TEST(MessageLoopWatch, GoingWhileACheckWaitsStartsNothing)
{
    std::atomic<int> starts{0};
    {
        MessageLoopWatch watch({[] { return false; }, [&] { ++starts; }});
        watch.check();
    }
    EXPECT_EQ(starts.load(), 0);
    ovra::test::deliverQueuedMessages();
}
