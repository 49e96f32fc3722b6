/*
 * Checks the timing side of `PluginBufferMidiOutputPort`: how a send offset becomes a position in
 * the output buffer, what is carried into later blocks, and what is lost. Each test queues
 * messages with `send` and then calls `renderBlock`, whose repeated calls stand for consecutive
 * blocks.
 */
#include "midi/PluginBufferMidiOutputPort.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::PluginBufferMidiOutputPort;

namespace
{
struct Sent
{
    int position;
    uint8_t status;
    uint8_t data1;
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> contentsOf(const juce::MidiBuffer& midi)
{
    std::vector<Sent> sent;
    for (const auto event : midi)
        sent.push_back({event.samplePosition, event.data[0], event.numBytes > 1 ? event.data[1] : uint8_t{0}});
    return sent;
}
} // namespace

TEST(PluginBufferMidiOutputPort, EngineOffsetsBecomeDevicePositionsAndLateOnesWaitForTheirBlock)
{
    struct Case
    {
        int offset;
        double ratio;
        double delay;                    // output samples, a fraction included
        std::vector<int> blockPositions; // position in each of three 100-sample blocks, -1 none
    };
    // The position is offset * ratio + delay, rounded once: rounding 1.2 and 0.4 separately would
    // give 1, not 2. A ratio of 0 acts as 1.0 and a negative delay as none. For 10 + 250 = 260,
    // each unfinished block takes off 100, leaving 160 and then 60; the delay is not added again.
    const std::vector<Case> cases{{10, 1.0, 0, {10, -1, -1}}, {10, 2.0, 0, {20, -1, -1}},
                                  {60, 2.0, 0, {-1, 20, -1}}, {10, 1.0, 250, {-1, -1, 60}},
                                  {10, 0.0, 5, {15, -1, -1}}, {10, 1.0, -7, {10, -1, -1}},
                                  {1, 1.2, 0.4, {2, -1, -1}}}; // 1.2 + 0.4 rounds once, to 2
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.offset) + " x " + juce::String(c.ratio) + " + " + juce::String(c.delay));
        PluginBufferMidiOutputPort port;
        port.send(c.offset, 0xF8, 0, 0, false);
        for (int block = 0; block < 3; ++block)
        {
            juce::MidiBuffer out;
            port.renderBlock(out, 100, c.delay, c.ratio);
            const auto sent = contentsOf(out);
            if (c.blockPositions[static_cast<size_t>(block)] < 0)
                EXPECT_TRUE(sent.empty()) << block;
            else
                EXPECT_EQ(sent, (std::vector<Sent>{{c.blockPositions[static_cast<size_t>(block)], 0xF8, 0}})) << block;
        }
    }
}

TEST(PluginBufferMidiOutputPort, AnUnrenderedBlockPassesOnlyTheCarriedNoteOffs)
{
    PluginBufferMidiOutputPort port;
    // Both messages lie past the 100-sample block and are carried, but a block of 0 samples treats
    // them differently. The note-off comes out at position 0 so that no note hangs, while the
    // clock is discarded.
    port.send(150, 0x80, 40, 0, false);
    port.send(160, 0xF8, 0, 0, false);
    juce::MidiBuffer first;
    port.renderBlock(first, 100, 0, 1.0);
    EXPECT_TRUE(first.isEmpty());

    port.send(10, 0x90, 41, 100, false); // queued for a block that is never rendered
    juce::MidiBuffer silent;
    port.renderBlock(silent, 0, 0, 1.0);
    EXPECT_EQ(contentsOf(silent), (std::vector<Sent>{{0, 0x80, 40}}));

    juce::MidiBuffer after;
    port.renderBlock(after, 100, 0, 1.0);
    EXPECT_TRUE(after.isEmpty()) << "everything timed was dropped";
}

TEST(PluginBufferMidiOutputPort, AFullQueueRefusesAndCountsInsteadOfGrowing)
{
    PluginBufferMidiOutputPort port;
    int accepted = 0;
    // Own messages may use the whole queue. The ten refused sends return false and leave the
    // accepted ones in place.
    for (int i = 0; i < PluginBufferMidiOutputPort::queueCapacity + 10; ++i)
        accepted += port.send(i % 50, 0xF8, 0, 0, false) ? 1 : 0;
    EXPECT_EQ(accepted, PluginBufferMidiOutputPort::queueCapacity);
    EXPECT_EQ(port.droppedMessages(), 10);
}
