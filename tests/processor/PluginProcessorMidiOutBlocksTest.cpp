// Inside a host, everything Ovra writes into a block's MIDI buffer lies inside that block (from
// sample 0 to one before its length) and in time order: at every block size a host uses, 1 to
// 8192, and in split cycles, where one host cycle comes as blocks of varying sizes, some of them
// empty (a block of no samples holds no event). The stream
// is busy: MIDI clock at a fast tempo and the notes of pads the host's MIDI plays, at the
// machine's own rate and at a host rate the output converter retimes to.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "processor/ProcessorTestRig.h"
#include "support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using ovra::PluginProcessor;

struct MidiOutTally
{
    int events = 0;
    int noteOns = 0;
    int clocks = 0;
    int outside = 0;
    int outOfOrder = 0;
};

// Plays `totalSamples` through the processor in blocks of `blockLength(n)` (n counts the
// blocks), with notes for pads 1..8 at random places of the blocks, and checks every event the
// processor writes against the block it wrote it in.
MidiOutTally playAndCheck(PluginProcessor& processor, int maxBlock, int totalSamples,
                          const std::function<int(int)>& blockLength)
{
    MidiOutTally tally;
    std::mt19937 random(11);
    juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    int note = 0;
    for (int played = 0, block = 0; played < totalSamples; ++block)
    {
        const int n = std::min(blockLength(block), totalSamples - played);
        midi.clear();
        // About one note every 300 samples, on and off (an empty block gets none).
        for (int at = 0; at < n; ++at)
            if (random() % 300 == 0)
            {
                const int pad = 36 + (note++ % 8);
                midi.addEvent(juce::MidiMessage::noteOn(1, pad, static_cast<juce::uint8>(100)), at);
                midi.addEvent(juce::MidiMessage::noteOff(1, pad), std::min(at + 1 + static_cast<int>(random() % 64), n - 1));
            }
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        processor.processBlock(view, midi);

        int last = 0;
        for (const auto event : midi)
        {
            ++tally.events;
            if (event.samplePosition < 0 || event.samplePosition >= n)
            {
                ADD_FAILURE() << "an event at " << event.samplePosition << " of a block of " << n << " (block "
                              << block << ")";
                ++tally.outside;
            }
            if (event.samplePosition < last)
                ++tally.outOfOrder;
            last = event.samplePosition;
            const auto status = event.data[0];
            tally.noteOns += (status & 0xF0) == 0x90 && event.numBytes == 3 && event.data[2] > 0 ? 1 : 0;
            tally.clocks += status == 0xF8 ? 1 : 0;
        }
        played += n;
    }
    return tally;
}
} // namespace

TEST(PluginProcessorMidiOutBlocks, EveryEventLiesInsideItsBlockInTimeOrder)
{
    const struct
    {
        const char* what;
        int maxBlock;
        std::function<int(int)> length;
    } schemes[] = {
        {"blocks of 1", 1, [](int) { return 1; }},
        {"blocks of 48", 48, [](int) { return 48; }},
        {"blocks of 64", 64, [](int) { return 64; }},
        {"blocks of 512", 512, [](int) { return 512; }},
        {"blocks of 8192", 8192, [](int) { return 8192; }},
        {"cycles of 48 split anywhere", 48,
         [](int n)
         {
             static const int parts[] = {48, 17, 31, 1, 47, 24, 24, 48, 5, 43};
             return parts[n % 10];
         }},
        {"cycles of 512 split at varying places, prepared for 512", 512,
         [](int n)
         {
             static const int parts[] = {512, 100, 412, 1, 511, 256, 256, 333, 179, 64};
             return parts[n % 10];
         }},
        {"cycles of 64 with empty parts (a host flushing its parameters)", 64,
         [](int n)
         {
             static const int parts[] = {64, 0, 30, 0, 34, 1, 0, 63, 64, 0};
             return parts[n % 10];
         }},
        {"blocks larger than prepared (chunked)", 256,
         [](int n)
         {
             static const int parts[] = {1000, 256, 257, 3, 700, 512};
             return parts[n % 6];
         }},
    };
    for (const double rate : {48000.0, 26040.0})
        for (const auto& scheme : schemes)
        {
            SCOPED_TRACE(juce::String(scheme.what) + " at " + juce::String(rate) + " Hz");
            const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
            PluginProcessor processor;
            processor.prepareToPlay(rate, scheme.maxBlock);
            for (int pad = 0; pad < 8; ++pad)
                ovra::test::giveConstantSound(processor, pad, "sound:" + juce::String(pad), 0.5f, 2000);
            processor.getMidiClockSender().setEnabled(true);
            auto& transport = processor.getEngine().getInternalTransport();
            transport.bpm.store(300.0);
            transport.playing.store(true);

            // The larger blocks the larger the run, so that each scheme sees many blocks.
            const int total = static_cast<int>(rate) * (scheme.maxBlock >= 512 ? 4 : 1);
            const auto tally = playAndCheck(processor, std::max(scheme.maxBlock, 1000), total, scheme.length);
            EXPECT_EQ(tally.outside, 0);
            EXPECT_EQ(tally.outOfOrder, 0);
            EXPECT_GT(tally.clocks, 20) << "a busy stream: the clock";
            EXPECT_GT(tally.noteOns, 20) << "a busy stream: the pads' notes";
            processor.releaseResources();
        }
}
