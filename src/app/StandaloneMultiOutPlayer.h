#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <atomic>
#include <memory>
#include <mutex>

namespace ovra
{
class PluginProcessor;
} // namespace ovra

namespace ovra::app
{
// The audio device callback of the standalone program: runs the processor once per device
// block on up to 64 device outputs at once. The processor always writes its main pair to its
// channels 0 and 1; the player swaps that pair with the device outputs chosen as main output,
// by arranging channel addresses, never by copying samples. MIDI does not pass through here:
// the processor gets an empty MIDI buffer each block, and what it writes there is dropped.
//
// The audio view of the channels and the MIDI buffer are built when the device starts, so a
// block allocates nothing. Start and stop are serialised: a device may be stopped on its own
// thread (a dying server) while the message thread opens it again.
class StandaloneMultiOutPlayer : public juce::AudioIODeviceCallback
{
public:
    static constexpr int maxOutputs = 64;

    // `mainOutputChannel` is asked once per block (on the audio thread: it must neither lock
    // nor allocate); `setDeviceOutputCount` is told the active outputs before each prepare;
    // `setDeviceRunning` (may be empty) whether a device runs the processor.
    StandaloneMultiOutPlayer(juce::AudioProcessor& processor, std::function<int()> mainOutputChannel,
                             std::function<void(int)> setDeviceOutputCount,
                             std::function<void(bool)> setDeviceRunning = {});
    // The program's processor: its main output channel, device output count and whether a
    // device runs it.
    explicit StandaloneMultiOutPlayer(PluginProcessor& processor);
    ~StandaloneMultiOutPlayer() override;

    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    // Prepares the processor as a device of two outputs at `rate` with blocks of `blockSize`
    // samples would, for a program with no output device open: the project, the stock kit,
    // exports and the face work, without sound. A device that opens later prepares it again.
    void prepareWithoutDevice(double rate, int blockSize);

    // Prepares the views for a device of `outputs` outputs and blocks of `blockSize` samples
    // (called by audioDeviceAboutToStart; tests drive it directly).
    void prepareViews(int outputs, int blockSize);

    // How often a block had to rebuild its view because its length differed from the one the
    // device announced (never for the framework's JACK and ALSA devices).
    int viewRebuilds() const { return mViewRebuilds.load(); }

private:
    void rebuildView(int channels, int samples);

    juce::AudioProcessor& mProcessor;
    // The program's processor, whose main output channel each block reads straight from it
    // (one load) rather than through a function object; null for a plain audio processor.
    const PluginProcessor* mProgram = nullptr;
    std::function<int()> mMainOutputChannel;
    std::function<void(int)> mSetDeviceOutputCount;
    std::function<void(bool)> mSetDeviceRunning;

    std::mutex mStartStopMutex;
    // Audio thread (and the start, while no block runs).
    std::array<float*, maxOutputs> mChannelTable{};
    std::unique_ptr<juce::AudioBuffer<float>> mView;
    int mViewChannels = -1;
    int mViewSamples = -1;
    juce::MidiBuffer mMidi;
    std::atomic<int> mViewRebuilds{0};

    JUCE_DECLARE_NON_COPYABLE(StandaloneMultiOutPlayer)
};
} // namespace ovra::app
