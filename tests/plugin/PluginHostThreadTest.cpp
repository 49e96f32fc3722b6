// The built plug-in tells its host of a new latency on the host's own thread, also before the
// host has lent it its event loop (no editor open), while the framework inside the plug-in runs
// the plug-in's messages on a thread of its own. The framework's VST3 host checks the thread of
// every restartComponent it receives and says so when it is not its message thread; hosts may
// crash or wait for ever on such a call.
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <vector>

namespace
{
using ovra::test::HostedOvra;

// The host's framework reports what its checks find through the current logger: while this one
// is current, the complaints about a restart from another thread are kept, and any other failed
// check fails the test as the test program's own logger does.
class RestartThreadRecorder final : public juce::Logger
{
public:
    RestartThreadRecorder()
        : mPrevious(juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger(this);
    }
    ~RestartThreadRecorder() override { juce::Logger::setCurrentLogger(mPrevious); }
    RestartThreadRecorder(const RestartThreadRecorder&) = delete;
    RestartThreadRecorder& operator=(const RestartThreadRecorder&) = delete;

    std::vector<juce::String> restartsFromAnotherThread()
    {
        const std::scoped_lock guard(mLock);
        return mRestarts;
    }

protected:
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        static const juce::String prefix("JUCE Assertion failure in ");
        if (!message.startsWith(prefix))
            return;
        if (message.substring(prefix.length()).startsWith("juce_VST3PluginFormat.cpp:3635"))
        {
            const std::scoped_lock guard(mLock);
            mRestarts.push_back(message);
            return;
        }
        ADD_FAILURE() << message;
    }

private:
    juce::Logger* mPrevious;
    std::mutex mLock;
    std::vector<juce::String> mRestarts;
};
} // namespace

TEST(OvraPluginHostThread, ItsLatencyReachesTheHostOnTheHostsThreadWithNoEditorOpen)
{
    RestartThreadRecorder recorder;
    auto instance = HostedOvra::create();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->getActiveEditor(), nullptr);

    // Prepared at a rate other than the machine's, the plug-in's converter delays its output.
    instance->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return instance->getLatencySamples() > 0; }, 30.0))
        << "the host never heard of the plug-in's latency";
    // Prepared again at the machine's own rate: no delay at all.
    instance->releaseResources();
    instance->prepareToPlay(26040.0, HostedOvra::block);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return instance->getLatencySamples() == 0; }, 30.0))
        << "the host never heard of the plug-in's new latency";
    // Anything that went to the plug-in's message thread has been delivered there by now.
    ovra::test::pumpMessagesUntil([] { return false; }, 0.5);

    instance->releaseResources();
    instance.reset();
    ovra::test::deliverQueuedMessages();
    const auto restarts = recorder.restartsFromAnotherThread();
    EXPECT_TRUE(restarts.empty()) << restarts.size() << " restarts reached the host from another thread";
}
