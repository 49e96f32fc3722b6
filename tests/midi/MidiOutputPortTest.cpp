/*
 * Drives a `PluginBufferMidiOutputPort` directly and checks the exact bytes and sample positions
 * it puts into a `juce::MidiBuffer`. Pad events, thru messages and plain sends go in, and
 * `blockOf` renders one block and flattens it for comparison. Rendering empties what was queued,
 * so several tests render once just to clear the note-ons before they check the releases. Pad
 * tests need the `PadPortRig`, because the port reads channel, note and velocity settings from the
 * pad manager.
 */
#include "midi/PluginBufferMidiOutputPort.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::PluginBufferMidiOutputPort;

namespace
{
struct PortMessage
{
    int position;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    bool operator==(const PortMessage&) const = default;
};

// Renders with no delay and a ratio of 1.0, so positions equal the offsets passed in. Data bytes a
// short message lacks read as 0, so a lone 0xF8 compares as {position, 0xF8, 0, 0}.
std::vector<PortMessage> blockOf(PluginBufferMidiOutputPort& port, int numSamples = 256)
{
    juce::MidiBuffer out;
    port.renderBlock(out, numSamples, 0, 1.0);
    port.drainInto(out);
    std::vector<PortMessage> messages;
    for (const auto event : out)
        messages.push_back({event.samplePosition, event.data[0],
                            event.numBytes > 1 ? event.data[1] : uint8_t{0},
                            event.numBytes > 2 ? event.data[2] : uint8_t{0}});
    return messages;
}

// Member order matters: `pads` is built from `root` and `port` takes the address of `pads`, so
// each must be constructed before the next and destroyed after it.
struct PadPortRig
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    PluginBufferMidiOutputPort port{&pads};
};
} // namespace

TEST(MidiOutputPort, PadNotesFollowThePadsMidiSettings)
{
    struct Case
    {
        int pad;
        int mode;     // pad note mode: 1 absolute, 0 bank-relative
        int midiNote; // -1 none
        int channel;
        int fixedVelocity;
        float velocity;
        float pitch;
        PortMessage noteOn;
    };
    // Without a note of its own a pad sends 36 + pad, or 36 + pad % 8 when bank-relative, so pads
    // 3 and 11 both give 39. Pitch is added and the sum clamped: 126 + 3 becomes 127. Velocity 0.5
    // gives 64, 0.001 still gives 1 because 0 would mean note-off, and a fixed 200 is limited to
    // 127.
    const Case cases[] = {
        {3, 1, -1, 1, -1, 1.0f, 0.0f, {10, 0x90, 39, 127}},
        {11, 0, -1, 1, -1, 1.0f, 0.0f, {10, 0x90, 39, 127}},
        {5, 1, -1, 1, -1, 0.001f, 0.0f, {10, 0x90, 41, 1}},
        {5, 1, -1, 1, 0, 0.5f, 0.0f, {10, 0x90, 41, 64}},
        {5, 1, -1, 1, 200, 0.5f, 0.0f, {10, 0x90, 41, 127}},
        {0, 1, 126, 2, -1, 1.0f, 3.0f, {10, 0x91, 127, 127}},
        {0, 1, 60, 16, 90, 1.0f, -2.0f, {10, 0x9F, 58, 90}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pad);
        PadPortRig rig;
        auto& pad = rig.pads.padParameters(c.pad);
        pad.setMidiNote(c.midiNote);
        pad.setMidiVelocityFixed(c.fixedVelocity);
        pad.getTree().setProperty(ovra::ids::padMidiChannel, c.channel, nullptr);
        rig.port.padNoteMode = c.mode;
        rig.port.onPadEvent({10, c.pad, c.velocity, true, c.pitch});
        const auto sent = blockOf(rig.port);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], c.noteOn);
        // One-shot pads end their note 1 ms (26 samples at 26040 Hz) later.
        EXPECT_EQ(sent[1], (PortMessage{36, static_cast<uint8_t>(0x80 | (c.noteOn.status & 0x0F)),
                                        c.noteOn.data1, 0}));
        EXPECT_EQ(rig.port.heldNoteCount(), 0);
    }
}

TEST(MidiOutputPort, GatePadsHoldUpToEightTaggedNotes)
{
    PadPortRig rig;
    rig.pads.padParameters(2).setTriggerMode(1);
    // The loop value serves as both offset and pitch, so pad 2 plays notes 38 to 46. That makes
    // nine ons plus one forced off, ten messages in all.
    for (int tag = 0; tag < 9; ++tag)
        rig.port.onPadEvent({tag, 2, 1.0f, true, static_cast<float>(tag)});
    auto sent = blockOf(rig.port);
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[8], (PortMessage{8, 0x90, 46, 127}));
    EXPECT_EQ(sent[9], (PortMessage{8, 0x80, 38, 0})) << "the ninth ends the first record's note";
    EXPECT_EQ(rig.port.heldNoteCount(), 8);

    rig.port.onPadEvent({4, 2, 0.0f, false, 3.0f});
    sent = blockOf(rig.port);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (PortMessage{4, 0x80, 41, 0})) << "a release finds its note by the tag";
}

TEST(MidiOutputPort, AReservedPairSilencesThePadNoteUntilReleased)
{
    PadPortRig rig;
    // Pad 0 sends note 36 by default, so channel 10 makes it collide exactly with the pair
    // reserved next.
    rig.pads.padParameters(0).getTree().setProperty(ovra::ids::padMidiChannel, 10, nullptr);
    rig.port.reserveFeedbackNote(10, 36);
    rig.port.onPadEvent({0, 0, 1.0f, true, 0.0f});
    EXPECT_TRUE(blockOf(rig.port).empty());
    rig.port.releaseFeedbackNote(10, 36);
    rig.port.reserveFeedbackNote(17, 36); // out of range: nothing
    rig.port.onPadEvent({0, 0, 1.0f, true, 0.0f});
    EXPECT_EQ(blockOf(rig.port).size(), 2u);
}

TEST(MidiOutputPort, ThruNotesAreRememberedAndReleasedOnRequest)
{
    PluginBufferMidiOutputPort port;
    port.thru(1, 0x93, 60, 100);
    port.thru(2, 0x93, 61, 100);
    port.thru(3, 0x93, 61, 0); // velocity 0 ends it
    port.thru(4, 0xB3, 7, 100);
    EXPECT_TRUE(port.isSentNote(4, 60));
    EXPECT_FALSE(port.isSentNote(4, 61));
    // Clears the thru messages already queued, so the next block shows only what the release
    // request produces. Note 61 is absent there because its velocity 0 already ended it.
    blockOf(port);
    port.requestReleaseAll();
    port.flushPendingNoteOffs(64);
    EXPECT_EQ(blockOf(port), (std::vector<PortMessage>{{0, 0x83, 60, 0}}));
    EXPECT_FALSE(port.isSentNote(4, 60));
}

TEST(MidiOutputPort, AllNotesOffEndsPadNotesThenEachChannelThenThruNotes)
{
    PadPortRig rig;
    for (const auto& [pad, channel] : {std::pair{1, 10}, std::pair{4, 2}})
    {
        rig.pads.padParameters(pad).setTriggerMode(1);
        rig.pads.padParameters(pad).getTree().setProperty(ovra::ids::padMidiChannel, channel, nullptr);
        rig.port.onPadEvent({0, pad, 1.0f, true, 0.0f});
    }
    rig.port.thru(0, 0x90, 70, 1);
    blockOf(rig.port);
    rig.port.sendAllNotesOff();
    // Controller 123 goes out in ascending channel order, 2 before 10, although the pad on channel
    // 10 played first. Channel 1 carried only a thru note, so it gets a plain note-off and no
    // controller 123.
    EXPECT_EQ(
        blockOf(rig.port),
        (std::vector<PortMessage>{
            {0, 0x89, 37, 0}, {0, 0x81, 40, 0}, {0, 0xB1, 123, 0}, {0, 0xB9, 123, 0}, {0, 0x80, 70, 0}}));
}

TEST(PluginBufferMidiOutputPort, ForwardedMessagesMeetAReserveAndComeAfterTheOwnAtEqualPositions)
{
    PluginBufferMidiOutputPort port;
    // Own messages fill 384 of the 512 places, and the last 128 are closed to ordinary forwarded
    // messages. The forwarded note-off takes place 385, which leaves 127 for own notes; the send
    // that ends the loop below is the one counted by `droppedFull`.
    for (int i = 0; i < 384; ++i)
        ASSERT_TRUE(port.send(0, 0xF8, 0, 0, false));
    EXPECT_FALSE(port.send(0, 0xB0, 7, 1, true));
    EXPECT_EQ(port.droppedForwarded(), 1);
    EXPECT_TRUE(port.send(0, 0x80, 40, 0, true)) << "a forwarded note-off passes the reserve";
    int own = 0;
    while (port.send(0, 0x90, 36, 1, false))
        ++own;
    EXPECT_EQ(own, 512 - 385);
    EXPECT_EQ(port.droppedFull(), 1);
    port.reset();

    port.send(5, 0x90, 50, 1, true);
    port.send(5, 0x90, 36, 1, false);
    // Position 100 lies beyond a 64-sample block, so it is kept and comes out at 100 - 64 = 36 in
    // the second one.
    port.send(100, 0xF8, 0, 0, false);
    juce::MidiBuffer first;
    port.renderBlock(first, 64, 0, 1.0);
    std::vector<uint8_t> order;
    for (const auto event : first)
        order.push_back(event.data[1]);
    EXPECT_EQ(order, (std::vector<uint8_t>{36, 50}));
    juce::MidiBuffer second;
    port.renderBlock(second, 64, 0, 1.0);
    ASSERT_EQ(second.getNumEvents(), 1);
    EXPECT_EQ(second.getFirstEventTime(), 36) << "carried with position 36";
}
