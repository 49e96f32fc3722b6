// Inside a host, what the processor tells the host of itself (its latency, its parameters'
// names, an edit to save) reaches the host on the host's own thread, the message thread here,
// also when the host restores a state from another thread: the framework's wrapper passes each
// notice on to the host (restartComponent, setDirty) on the thread it hears it on.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/MessagePump.h"
#include "support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The host's side: each notice it hears, with the thread it heard it on.
struct ThreadRecordingHost final : juce::AudioProcessorListener
{
    struct Heard
    {
        std::thread::id thread;
        bool latency = false;
        bool parameterInfo = false;
        bool session = false;
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        const std::scoped_lock guard(lock);
        heard.push_back({std::this_thread::get_id(), details.latencyChanged, details.parameterInfoChanged,
                         details.nonParameterStateChanged});
    }

    std::vector<Heard> snapshot()
    {
        const std::scoped_lock guard(lock);
        return heard;
    }

    std::mutex lock;
    std::vector<Heard> heard;
};

// The state of a project made at another machine rate: restored, it prepares the audio path
// again at that rate, whose converter has another latency (none at the device's own rate).
juce::MemoryBlock stateAtMachineRate(int rate)
{
    ovra::PluginProcessor source;
    source.prepareToPlay(48000.0, 512);
    source.getEngine().applyEngineSetting(ovra::ids::sp1200SampleRate, rate);
    source.requestReprepare();
    source.applyPendingPrepareNow();
    ovra::test::deliverQueuedMessages();
    juce::MemoryBlock state;
    source.getStateInformation(state);
    return state;
}
} // namespace

TEST(PluginProcessorHostThread, ARestoreOnAnotherThreadTellsTheHostItsNewLatencyOnTheHostsThread)
{
    const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    const auto state = stateAtMachineRate(48000);
    ASSERT_GT(state.getSize(), 0u);

    ovra::PluginProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    ovra::test::deliverQueuedMessages();
    const int latencyBefore = processor.getLatencySamples();
    ASSERT_GT(latencyBefore, 0);
    ThreadRecordingHost host;
    processor.addListener(&host);

    // The host restores on a thread of its own; the message thread keeps running meanwhile.
    std::atomic<bool> restored{false};
    std::thread restore(
        [&]
        {
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            restored = true;
        });
    const bool finished = ovra::test::pumpMessagesUntil([&] { return restored.load(); }, 60.0);
    restore.join();
    ASSERT_TRUE(finished) << "the restore did not end";
    EXPECT_DOUBLE_EQ(processor.getEngine().getEngineRate(), 48000.0);

    const auto heardLatency = [&]
    {
        for (const auto& heard : host.snapshot())
            if (heard.latency)
                return true;
        return false;
    };
    EXPECT_TRUE(ovra::test::pumpMessagesUntil(heardLatency, 30.0)) << "the host never heard of the new latency";
    EXPECT_NE(processor.getLatencySamples(), latencyBefore);
    const auto hostThread = std::this_thread::get_id();
    const auto heard = host.snapshot();
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i].thread, hostThread)
            << "notice " << i << " (latency " << heard[i].latency << ", names " << heard[i].parameterInfo
            << ", session " << heard[i].session << ") came from another thread";
    processor.removeListener(&host);
}
