#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>

namespace ovra::test
{
// Runs `body` as the framework's own message thread runs a plug-in's messages while no host
// lends it its event loop (a thread of the framework's, no editor open), then gives the message
// thread's part back to the calling thread, the host's.
inline void runOnFrameworksOwnThread(const std::function<void()>& body)
{
    struct FrameworkThread final : juce::Thread
    {
        explicit FrameworkThread(const std::function<void()>& work)
            : juce::Thread("framework messages")
            , mWork(work)
        {
        }
        void run() override
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            mWork();
        }
        const std::function<void()>& mWork;
    };
    FrameworkThread thread(body);
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(thread.waitForThreadToExit(30000)) << "the framework's thread did not finish";
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}
} // namespace ovra::test
