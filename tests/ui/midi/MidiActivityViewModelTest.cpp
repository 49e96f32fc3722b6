/*
 * Checks the MIDI monitor's list by playing messages through a real processor's router and reading
 * back what the view model makes of them. A block played on the host input goes through the
 * router's process(), waits in the monitor channel and reaches rows() at the next poll(), which
 * also tells the listener when something changed. One model at a time holds the channel, and
 * setActive() on that holder switches the router's feed, so a test activates the model before
 * playing messages it expects to see. Row wording is checked through formatRow() directly, with no
 * message played.
 */
#include "ui/midi/MidiActivityViewModel.h"

#include "midi/MidiRouter.h"
#include "processor/PluginProcessor.h"
#include "support/ScriptedMidiDevices.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ovra::ui::MidiActivityViewModel;

struct ActivityRig
{
    ovra::PluginProcessor& processor() { return face.processor(); }
    ovra::MidiRouter& router() { return processor().getMidiRouter(); }
    // Plays the messages into the host input (slot 0) as one block.
    void playOnHost(const std::vector<juce::MidiMessage>& messages)
    {
        juce::MidiBuffer midi;
        // Positions rise by one from message to message, so the buffer keeps them in the order
        // given. Past 1024 messages they would wrap to 0 and be sorted in among the first ones;
        // the largest block here has 514.
        int position = 0;
        for (const auto& message : messages)
            midi.addEvent(message, position++ % 1024);
        router().process(midi, 1024);
    }
    // The value counts up with the message, so a row's value tells which message it came from:
    // message 130, counting from 0, carries 130 % 128 = 2.
    void controlChanges(int count)
    {
        std::vector<juce::MidiMessage> messages;
        for (int i = 0; i < count; ++i)
            messages.push_back(juce::MidiMessage::controllerEvent(1, 7, i % 128));
        playOnHost(messages);
    }

    // Declared before the controllers, which are built from this processor's router: members are
    // constructed in order of declaration and destroyed in reverse.
    ovra::test::FaceRig face;
    ovra::test::ScriptedControllers controllers{router().getDeviceManager()};
};

// Counts notifications, so a test can tell a poll that changed something from one that found
// nothing new.
struct ActivityCounter final : MidiActivityViewModel::Listener
{
    void midiActivityChanged() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST(MidiActivityViewModel, EveryStatusIsWordedInItsFiveColumns)
{
    ActivityRig rig;
    // The name holds an unprintable character, which the source column has to show as "?". This
    // device takes slot 1, the slot the CC case below refers to.
    rig.controllers.plug(juce::String("Pad\x01Unit"), "30-0");
    MidiActivityViewModel model(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    struct Case
    {
        int slot;
        uint8_t status, data1, data2;
        const char* source;
        const char* channel;
        const char* type;
        const char* number;
        const char* value;
    };
    // The channel is the low half of the status plus one: 0x99 gives 9 + 1 = 10. A note on with
    // velocity 0 is worded as a note off. Two data bytes join as data2 * 128 + data1, so the pitch
    // bend 0, 64 is 8192 and the song position 5, 1 is 133. Slot 3 has no device, so its number
    // stands in for a name. 0x45 has no status bit: it is "Unknown", yet still gets a channel.
    for (const auto& c : {
             Case{0, 0x99, 36, 0, "Host", "10", "Note Off", "36", "0"},
             Case{0, 0x90, 60, 100, "Host", "1", "Note On", "60", "100"},
             Case{0, 0x85, 61, 30, "Host", "6", "Note Off", "61", "30"},
             Case{0, 0xA1, 62, 5, "Host", "2", "Poly Touch", "62", "5"},
             Case{1, 0xB0, 7, 99, "Pad?Unit", "1", "CC", "7", "99"},
             Case{0, 0xC3, 12, 0, "Host", "4", "Program", "-", "12"},
             Case{0, 0xDF, 77, 0, "Host", "16", "Pressure", "-", "77"},
             Case{0, 0xE0, 0, 64, "Host", "1", "Pitch Bend", "-", "8192"},
             Case{0, 0xE0, 127, 127, "Host", "1", "Pitch Bend", "-", "16383"},
             Case{3, 0xF2, 5, 1, "Slot 3", "-", "Song Pos", "-", "133"},
             Case{0, 0xF0, 0, 0, "Host", "-", "SysEx", "-", "-"},
             Case{0, 0xF1, 3, 0, "Host", "-", "MTC Frame", "-", "-"},
             Case{0, 0xF3, 2, 0, "Host", "-", "Song Select", "-", "-"},
             Case{0, 0xF6, 0, 0, "Host", "-", "Tune Req", "-", "-"},
             Case{0, 0xF7, 0, 0, "Host", "-", "SysEx End", "-", "-"},
             Case{0, 0xF8, 0, 0, "Host", "-", "Clock", "-", "-"},
             Case{0, 0xFA, 0, 0, "Host", "-", "Start", "-", "-"},
             Case{0, 0xFB, 0, 0, "Host", "-", "Continue", "-", "-"},
             Case{0, 0xFC, 0, 0, "Host", "-", "Stop", "-", "-"},
             Case{0, 0xFE, 0, 0, "Host", "-", "Active Sense", "-", "-"},
             Case{0, 0xFF, 0, 0, "Host", "-", "Reset", "-", "-"},
             Case{0, 0xF4, 0, 0, "Host", "-", "System F4", "-", "-"},
             Case{0, 0xF5, 0, 0, "Host", "-", "System F5", "-", "-"},
             Case{0, 0xF9, 0, 0, "Host", "-", "System F9", "-", "-"},
             Case{0, 0xFD, 0, 0, "Host", "-", "System FD", "-", "-"},
             Case{0, 0x45, 1, 2, "Host", "6", "Unknown", "-", "-"},
         })
    {
        const auto row = model.formatRow({c.slot, c.status, c.data1, c.data2});
        // The status in hex tells which case failed, since the loop itself leaves no trace in the
        // message.
        const auto what = juce::String::toHexString(static_cast<int>(c.status));
        EXPECT_EQ(row.source, c.source) << what;
        EXPECT_EQ(row.channel, c.channel) << what;
        EXPECT_EQ(row.type, c.type) << what;
        EXPECT_EQ(row.number, c.number) << what;
        EXPECT_EQ(row.value, c.value) << what;
    }
}

// 300 messages between two polls: the channel keeps 255, counts 45 as skipped, and the list
// shows the newest 48 of those taken, newest first.
TEST(MidiActivityViewModel, ABurstBetweenPollsShowsTheNewestRowsAndCountsWhatTheListSkipped)
{
    ActivityRig rig;
    MidiActivityViewModel model(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    ActivityCounter listener;
    model.addListener(&listener);
    // Without the channel the list would stay empty, and the counts below would fail for the wrong
    // reason.
    ASSERT_TRUE(model.holdsChannel());
    model.setActive(true);
    EXPECT_EQ(model.diagnostics(), "");
    rig.controlChanges(300);
    model.poll();
    // One notification covers the whole poll, however many messages it took in.
    EXPECT_EQ(listener.calls, 1);
    ASSERT_EQ(model.rows().size(), 48u);
    // The 255 kept are values 0..254 (mod 128): the newest is 254 % 128.
    EXPECT_EQ(model.rows().front().value, juce::String(254 % 128));
    // The last of 48 rows is 47 messages older than the newest: 254 - 47 = 207, shown as 207 % 128
    // = 79, while the front row shows 126.
    EXPECT_EQ(model.rows().back().value, juce::String((254 - 47) % 128));
    EXPECT_EQ(model.statusLine(), "");
    EXPECT_EQ(model.diagnostics(), "Diagnostics since launch: This list skipped 45 messages (display only)");

    // Nothing new and the same counters: nobody is told.
    model.poll();
    EXPECT_EQ(listener.calls, 1);
    // The listener is declared after the model and so is destroyed first; removing it keeps the
    // model from holding a pointer to something gone.
    model.removeListener(&listener);
}

TEST(MidiActivityViewModel, OnlyOneModelHoldsTheChannelUntilItGoes)
{
    ActivityRig rig;
    // Held by pointer so that the holder can be destroyed in the middle of the test, while the
    // second model and the router live on.
    auto first = std::make_unique<MidiActivityViewModel>(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    MidiActivityViewModel second(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    EXPECT_TRUE(first->holdsChannel());
    EXPECT_FALSE(second.holdsChannel());
    second.setActive(true);
    first->setActive(true);
    rig.controlChanges(3);
    // The model without the channel polls first on purpose: had it drained the messages, the
    // holder would not find all three afterwards.
    second.poll();
    EXPECT_TRUE(second.rows().empty());
    EXPECT_EQ(second.statusLine(), "The MIDI monitor is already open somewhere else.");
    second.setActive(false);
    EXPECT_TRUE(rig.router().monitorEnabled.load()) << "only the holder switches the feed";
    first->poll();
    EXPECT_EQ(first->rows().size(), 3u);

    // The holder's going switches the feed off, although it was never set inactive, and frees the
    // channel for a model made later.
    first.reset();
    EXPECT_FALSE(rig.router().monitorEnabled.load());
    MidiActivityViewModel third(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    EXPECT_TRUE(third.holdsChannel());
}

TEST(MidiActivityViewModel, SwitchingOffAndOnEmptiesTheListAndDropsWhatWaited)
{
    ActivityRig rig;
    MidiActivityViewModel model(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    // The status line goes through its reasons for an empty list in turn: switched off, no device
    // connected, then connected but silent. Plugging the device in changes the line without a
    // poll.
    EXPECT_EQ(model.statusLine(), "Monitoring is off.");
    model.setActive(true);
    EXPECT_EQ(model.statusLine(), "No MIDI device is connected (\"Host\" is this app's own input, not a device).")
        << "the host input does not count, and the line says why";
    rig.controllers.plug("Pad Unit", "30-0");
    EXPECT_EQ(model.statusLine(),
              "Connected, but nothing has arrived yet - check the device is sending, and on which channel.");
    rig.controlChanges(2);
    model.poll();
    ASSERT_EQ(model.rows().size(), 2u);
    // These five are left unpolled, so they are still waiting in the channel when the model is
    // switched off. Switching on again must not bring them up as new rows.
    rig.controlChanges(5);
    model.setActive(false);
    EXPECT_TRUE(model.rows().empty());
    model.setActive(true);
    model.poll();
    EXPECT_TRUE(model.rows().empty()) << "what waited was dropped";

    // While off, the audio thread writes nothing.
    model.setActive(false);
    rig.controlChanges(5);
    model.setActive(true);
    EXPECT_EQ(rig.router().droppedMonitorEvents(), 0);
}

TEST(MidiActivityViewModel, ACounterThatChangesWithoutEventsNotifiesOnceAndIsWorded)
{
    ActivityRig rig;
    MidiActivityViewModel model(rig.processor().getMidiRouter(), rig.processor().getMidiOutputPort());
    ActivityCounter listener;
    model.addListener(&listener);
    // Notes on a route that is off play nothing but each still takes an intent: 514 in one
    // block are two over the limit.
    ovra::MidiRouter::TableEdit edit;
    // The route is off, so the notes make no sound, but they still count towards the block's
    // limit. With 514 notes and two over, that limit is 512.
    edit.routes.push_back({0, 1, static_cast<uint8_t>(ovra::RouteKind::off), 0xFF, 0});
    ASSERT_TRUE(rig.router().editTable(edit));
    std::vector<juce::MidiMessage> notes;
    for (int i = 0; i < 514; ++i)
        notes.push_back(juce::MidiMessage::noteOn(1, 40, static_cast<uint8_t>(90)));
    rig.playOnHost(notes);
    // The model was never set active, so no row can cause this notification: the changed counter
    // alone does. The second poll finds the same counter and stays quiet.
    model.poll();
    EXPECT_EQ(listener.calls, 1);
    model.poll();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(model.diagnostics(), "Diagnostics since launch: Too many events in one audio block 2x");
    model.removeListener(&listener);
}
