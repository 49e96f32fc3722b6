/*
 * Plays noise through a plug-in instance and, when it comes out unchanged, finds by elimination
 * whether the sample rate, the block size or the two together are the cause. cannotRunReason
 * probes the instance it is given, then has others made with one setting at a time swapped for its
 * reference value. The setting whose swap makes the noise change is named in the reason. Each such
 * instance is let go before the next is made.
 */
#include "hosting/RunCheck.h"

#include "hosting/GuardedCreation.h"

#include <algorithm>
#include <cmath>

namespace ovra::hosted
{
namespace
{
juce::String rateText(double sampleRate)
{
    // 44100.0 gives "44100", 22050.5 gives "22050.5".
    return std::abs(sampleRate - std::round(sampleRate)) < 1.0e-6 ? juce::String(juce::roundToInt(sampleRate))
                                                                   : juce::String(sampleRate, 1);
}

// Whether the plug-in changes noise at these settings: an instance that cannot be made, or that
// throws, says nothing.
bool changesNoiseAt(const ProbeInstanceMaker& makeInstance, double sampleRate, int blockSize)
{
    try
    {
        auto instance = makeInstance(sampleRate, blockSize);
        if (instance == nullptr)
            return false;
        const bool changes = !leavesNoiseUntouched(*instance, sampleRate, blockSize);
        letGoOfInstance(instance, true, nullptr);
        return changes;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

bool leavesNoiseUntouched(juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    if (blockSize < 1 || sampleRate <= 0.0)
        return false;
    // Noise is written to and compared in channels 0 and 1, so even a mono plug-in gets two; one
    // with 1 input and 6 outputs gets six.
    const int channels =
        std::max({2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()});
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::AudioBuffer<float> input(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(0x5ca1);
    // Rounded up so that the noise lasts at least probeSeconds: 48000 / 512 = 93.75 gives 94
    // blocks.
    const int blocks = std::max(1, static_cast<int>(std::ceil(probeSeconds * sampleRate / blockSize)));
    for (int b = 0; b < blocks; ++b)
    {
        // Channels past the second still hold the previous block's output.
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                input.setSample(ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, input, ch, 0, blockSize);
        midi.clear();
        instance.processBlock(buffer, midi);
        // The comparison is exact and the first difference settles it, so a plug-in that merely
        // delays its input counts as changing it.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (buffer.getSample(ch, i) != input.getSample(ch, i))
                    return false;
    }
    return true;
}

juce::String describeCannotRun(double sampleRate, int blockSize, bool rateIsTheCause, bool blockIsTheCause)
{
    if (rateIsTheCause && !blockIsTheCause)
        return "Cannot run at " + rateText(sampleRate) + " Hz";
    if (blockIsTheCause && !rateIsTheCause)
        return "Cannot run in blocks of " + juce::String(blockSize) + " samples";
    return "Cannot run at " + rateText(sampleRate) + " Hz in blocks of " + juce::String(blockSize) + " samples";
}

juce::String cannotRunReason(juce::AudioPluginInstance& atProgramSettings, double sampleRate, int blockSize,
                             const ProbeInstanceMaker& makeInstance)
{
    const bool rateDiffers = std::abs(sampleRate - referenceRate) > 0.5;
    const bool blockDiffers = blockSize != referenceBlock;
    // At the reference settings there is nothing to compare with.
    if ((!rateDiffers && !blockDiffers) || !makeInstance)
        return {};
    if (!leavesNoiseUntouched(atProgramSettings, sampleRate, blockSize))
        return {}; // it works here
    // Its input came through untouched: either it has nothing to do, or it cannot start here.
    const bool worksInReferenceBlocks = blockDiffers && changesNoiseAt(makeInstance, sampleRate, referenceBlock);
    // For 26040 Hz in blocks of 576, the probes are 26040/512 and then 48000/576.
    const bool worksAtReferenceRate = rateDiffers && changesNoiseAt(makeInstance, referenceRate, blockSize);
    // If either swap alone helps, neither setting is the sole cause: both flags are false and the
    // text names both.
    if (worksInReferenceBlocks || worksAtReferenceRate)
        return describeCannotRun(sampleRate, blockSize, worksAtReferenceRate && !worksInReferenceBlocks,
                                 worksInReferenceBlocks && !worksAtReferenceRate);
    // Neither swap alone helped, so the last try changes both settings.
    if (rateDiffers && blockDiffers && changesNoiseAt(makeInstance, referenceRate, referenceBlock))
        return describeCannotRun(sampleRate, blockSize, true, true);
    return {}; // the same everywhere: it has nothing to do with this input
}
} // namespace ovra::hosted
