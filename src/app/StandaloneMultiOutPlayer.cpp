/*
 * Feeds an audio device's output blocks straight into one processor's render, with no copy in
 * between. Start-up sizes a buffer view and prepares the processor; each block then points that
 * view at the device's own channel memory and calls processBlock. Start, stop and the preparation
 * without a device share a mutex, which the block callback does not take.
 */
#include "app/StandaloneMultiOutPlayer.h"

#include "processor/PluginProcessor.h"

#include <cstring>

namespace ovra::app
{
namespace
{
// Room for the MIDI the processor may write into its buffer during one block.
constexpr size_t midiBytesReserved = 4096;
} // namespace

// The first two functions are called unchecked, so they must not be empty; setDeviceRunning may
// be.
StandaloneMultiOutPlayer::StandaloneMultiOutPlayer(juce::AudioProcessor& processor,
                                                   std::function<int()> mainOutputChannel,
                                                   std::function<void(int)> setDeviceOutputCount,
                                                   std::function<void(bool)> setDeviceRunning)
    : mProcessor(processor)
    , mMainOutputChannel(std::move(mainOutputChannel))
    , mSetDeviceOutputCount(std::move(setDeviceOutputCount))
    , mSetDeviceRunning(std::move(setDeviceRunning))
{
    mMidi.ensureSize(midiBytesReserved);
}

StandaloneMultiOutPlayer::StandaloneMultiOutPlayer(PluginProcessor& processor)
    : StandaloneMultiOutPlayer(
          processor, [&processor] { return processor.getMainOutputChannel(); },
          [&processor](int count) { processor.setDeviceOutputChannelCount(count); },
          [&processor](bool running) { processor.setAudioDeviceRunning(running); })
{
    // Lets the block callback ask the processor directly instead of through the std::function.
    mProgram = &processor;
}

StandaloneMultiOutPlayer::~StandaloneMultiOutPlayer() = default;

void StandaloneMultiOutPlayer::rebuildView(int channels, int samples)
{
    // The view refers to the table's memory; its own pointer list is rewritten every block.
    mView = std::make_unique<juce::AudioBuffer<float>>(mChannelTable.data(), channels, samples);
    mViewChannels = channels;
    mViewSamples = samples;
}

void StandaloneMultiOutPlayer::prepareViews(int outputs, int blockSize)
{
    // A placeholder one sample long, whatever length the view announces: the view must not be read
    // or written until a block has put the device's pointers in.
    static float silence[1] = {0.0f};
    mChannelTable.fill(silence);
    rebuildView(juce::jlimit(0, maxOutputs, outputs), juce::jmax(0, blockSize));
    mMidi.clear();
    mMidi.ensureSize(midiBytesReserved);
}

void StandaloneMultiOutPlayer::audioDeviceIOCallbackWithContext(const float* const*, int,
                                                                float* const* outputChannelData, int numOutputChannels,
                                                                int numSamples,
                                                                const juce::AudioIODeviceCallbackContext&)
{
    const int n = juce::jlimit(0, maxOutputs, numOutputChannels);
    int m = mProgram != nullptr ? mProgram->PluginProcessor::getMainOutputChannel() : mMainOutputChannel();
    // The main output must be the even start of a pair that fits. With 8 outputs, 6 is kept, while
    // 3 and 8 fall back to 0.
    if (m < 0 || (m % 2) != 0 || m + 1 >= n)
        m = 0;

    for (int k = 0; k < n; ++k)
        mChannelTable[(size_t) k] = outputChannelData[k];
    if (m > 0)
    {
        // The processor's first pair trades places with the chosen one: for m = 4, its channels 0
        // and 1 sound on device outputs 4 and 5, and its 4 and 5 on outputs 0 and 1.
        std::swap(mChannelTable[0], mChannelTable[(size_t) m]);
        std::swap(mChannelTable[1], mChannelTable[(size_t) m + 1]);
    }

    // The processor never sees outputs beyond the table, so they are silenced here.
    for (int k = maxOutputs; k < numOutputChannels; ++k)
        if (outputChannelData[k] != nullptr)
            std::memset(outputChannelData[k], 0, sizeof(float) * (size_t) juce::jmax(0, numSamples));

    if (mView == nullptr || mViewChannels != n || mViewSamples != numSamples)
    {
        // Only a device that changes its block length unannounced gets here.
        mViewRebuilds.fetch_add(1, std::memory_order_relaxed);
        rebuildView(n, numSamples);
    }
    auto** pointers = const_cast<float**>(mView->getArrayOfWritePointers());
    for (int k = 0; k < n; ++k)
        pointers[k] = mChannelTable[(size_t) k];

    mMidi.clear();
    mProcessor.processBlock(*mView, mMidi);
    // Drops what the processor wrote; no MIDI leaves through this player.
    mMidi.clear();
}

void StandaloneMultiOutPlayer::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    const std::lock_guard<std::mutex> serialised(mStartStopMutex);
    const double rate = device->getCurrentSampleRate();
    const int blockSize = device->getCurrentBufferSizeSamples();
    // Capped as in the callback, so that the first block normally finds a view of matching size.
    const int outputs = juce::jmin(maxOutputs, device->getActiveOutputChannels().countNumberOfSetBits());

    prepareViews(outputs, blockSize);
    mSetDeviceOutputCount(outputs);
    mProcessor.setRateAndBufferSizeDetails(rate, blockSize);
    mProcessor.prepareToPlay(rate, blockSize);
    if (mSetDeviceRunning)
        mSetDeviceRunning(true);
}

void StandaloneMultiOutPlayer::prepareWithoutDevice(double rate, int blockSize)
{
    const std::lock_guard<std::mutex> serialised(mStartStopMutex);
    // One stereo pair stands in for the missing device.
    constexpr int outputs = 2;
    prepareViews(outputs, blockSize);
    mSetDeviceOutputCount(outputs);
    mProcessor.setRateAndBufferSizeDetails(rate, blockSize);
    mProcessor.prepareToPlay(rate, blockSize);
    if (mSetDeviceRunning)
        mSetDeviceRunning(false);
}

void StandaloneMultiOutPlayer::audioDeviceStopped()
{
    const std::lock_guard<std::mutex> serialised(mStartStopMutex);
    // Reported as stopped before the resources go, the reverse of the order at start.
    if (mSetDeviceRunning)
        mSetDeviceRunning(false);
    mProcessor.releaseResources();
}
} // namespace ovra::app
