#include "platform/MessageThreadAlarm.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

using ovra::platform::MessageThreadAlarm;

// It goes off once, on the message thread, woken by the message loop itself.
TEST(MessageThreadAlarm, GoesOffOnceOnTheMessageThread)
{
    int calls = 0;
    bool onMessageThread = false;
    MessageThreadAlarm alarm(
        [&]
        {
            ++calls;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
#if JUCE_LINUX
    EXPECT_TRUE(alarm.wakesTheLoopItself());
#endif
    alarm.setIn(2.0);
    EXPECT_TRUE(alarm.isSet());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return calls > 0; }, 10.0));
    EXPECT_TRUE(onMessageThread);
    EXPECT_FALSE(alarm.isSet());

    // A second alarm set later goes off after the first one's time: by then the first has not
    // gone off again.
    int laterCalls = 0;
    MessageThreadAlarm later([&] { ++laterCalls; });
    later.setIn(20.0);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return laterCalls > 0; }, 10.0));
    EXPECT_EQ(calls, 1);
}

// Set again, only the new delay counts; a cancelled alarm stays quiet past its time.
TEST(MessageThreadAlarm, SetAgainOnlyTheNewDelayCountsAndACancelledOneStaysQuiet)
{
    int calls = 0;
    MessageThreadAlarm alarm([&] { ++calls; });
    alarm.setIn(60'000.0);
    alarm.setIn(1.0);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return calls > 0; }, 10.0)) << "the minute still counted";

    int cancelledCalls = 0;
    MessageThreadAlarm cancelled([&] { ++cancelledCalls; });
    cancelled.setIn(1.0);
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isSet());
    int witnessCalls = 0;
    MessageThreadAlarm witness([&] { ++witnessCalls; });
    witness.setIn(30.0);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return witnessCalls > 0; }, 10.0));
    EXPECT_EQ(cancelledCalls, 0);
}

// Two alarms due in one round of the loop: the first deletes the second, which is then not
// called (nor reached through its freed memory).
TEST(MessageThreadAlarm, OneDeletedByAnotherInTheSameRoundIsNotCalled)
{
    // The loop calls the alarms of one round in the order they were made.
    int firstCalls = 0;
    std::unique_ptr<MessageThreadAlarm> second;
    MessageThreadAlarm first(
        [&]
        {
            ++firstCalls;
            second.reset();
        });
    int secondCalls = 0;
    second = std::make_unique<MessageThreadAlarm>([&] { ++secondCalls; });
    first.setIn(1.0);
    second->setIn(1.0);
    // Both are due before the loop looks at either. Nothing below depends on this pause: had the
    // two come in separate rounds, the first would still delete the second before its turn.
    juce::Thread::sleep(20);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return firstCalls > 0; }, 10.0));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondCalls, 0);
}
