// The MIDI Ovra sends, as a host receives it through the framework's VST3 wrapper and host:
// every event inside the block it came with, in time order, at the block sizes hosts use (1 to
// 8192) and in split cycles of varying sizes, empty ones among them. The notes are those of the pads the host's MIDI
// plays.
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using ovra::test::HostedOvra;

struct SentMidi
{
    int events = 0;
    int noteOns = 0;
    int outside = 0;
    int outOfOrder = 0;
};

// Plays `total` samples in blocks of `lengthOf(n)`, with notes for pads 1..8 at random places.
SentMidi playBlocks(juce::AudioPluginInstance& ovra, int maxBlock, int total, const std::function<int(int)>& lengthOf)
{
    SentMidi sent;
    std::mt19937 random(5);
    juce::AudioBuffer<float> buffer(ovra.getTotalNumOutputChannels(), maxBlock);
    juce::MidiBuffer midi;
    int note = 0;
    for (int played = 0, block = 0; played < total; ++block)
    {
        const int n = std::min(lengthOf(block), total - played);
        midi.clear();
        for (int at = 0; at < n; ++at)
            if (random() % 400 == 0)
            {
                const int key = 36 + (note++ % 8);
                midi.addEvent(juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(110)), at);
                midi.addEvent(juce::MidiMessage::noteOff(1, key), std::min(at + 1 + static_cast<int>(random() % 32), n - 1));
            }
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        ovra.processBlock(view, midi);
        int last = 0;
        for (const auto event : midi)
        {
            ++sent.events;
            if (event.samplePosition < 0 || event.samplePosition >= n)
            {
                ADD_FAILURE() << "an event at " << event.samplePosition << " of a block of " << n;
                ++sent.outside;
            }
            sent.outOfOrder += event.samplePosition < last ? 1 : 0;
            last = event.samplePosition;
            sent.noteOns += event.numBytes == 3 && (event.data[0] & 0xF0) == 0x90 && event.data[2] > 0 ? 1 : 0;
        }
        played += n;
    }
    return sent;
}
} // namespace

TEST(OvraPluginMidiOut, EveryEventItSendsLiesInsideItsBlockInTimeOrder)
{
    auto ovra = HostedOvra::create();
    ASSERT_NE(ovra, nullptr);
    ASSERT_TRUE(ovra->producesMidi());
    // The kit on the pads first: a pad the host's note plays sends its note.
    ovra->prepareToPlay(HostedOvra::rate, 512);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return playBlocks(*ovra, 512, 24000, [](int) { return 512; }).noteOns > 0; }));
    ovra->releaseResources();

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
        {"cycles of 64 with empty parts", 64,
         [](int n)
         {
             static const int parts[] = {64, 0, 30, 0, 34, 1, 0, 63, 64, 0};
             return parts[n % 10];
         }},
        {"cycles of 1024 split anywhere", 1024,
         [](int n)
         {
             static const int parts[] = {1024, 100, 924, 1, 1023, 512, 512, 333, 691, 64};
             return parts[n % 10];
         }},
    };
    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE(scheme.what);
        ovra->prepareToPlay(HostedOvra::rate, scheme.maxBlock);
        const auto sent = playBlocks(*ovra, scheme.maxBlock, static_cast<int>(HostedOvra::rate) * 2, scheme.length);
        EXPECT_EQ(sent.outside, 0);
        EXPECT_EQ(sent.outOfOrder, 0);
        EXPECT_GT(sent.noteOns, 20) << "the pads' notes came out";
        ovra->releaseResources();
    }
}
