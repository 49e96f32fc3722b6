/*
 * Drives the pad MIDI dialog in a real window with mouse and key events and checks its labels, the
 * values it reports, its layout and the ways to close it. A rig hosts the dialog over its own pad
 * manager, opens it for a pad and records the save and close callbacks. Field changes and focus
 * arrive as queued messages, so the rig's helpers deliver those before a test reads a label.
 */
#include "ui/midi/PadMidiDialog.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Values = ovra::ui::PadMidiDialog::Values;

// The dialog on a window of the test display, over a pad manager of its own, driven by real
// mouse and key events.
struct DialogRig
{
    // The dialog is added hidden and fills the host; open() makes it appear. The anchor is a small
    // component outside the dialog that can also hold the keyboard focus.
    DialogRig()
    {
        host.setSize(700, 560);
        host.addAndMakeVisible(anchor);
        anchor.setBounds(0, 0, 10, 10);
        anchor.setWantsKeyboardFocus(true);
        host.addChildComponent(dialog);
        dialog.setBounds(host.getLocalBounds());
        dialog.onSave = [this](Values values) { saved.push_back(values); };
        dialog.onClosed = [this] { ++closed; };
        driver = std::make_unique<ovra::test::UiDriver>(host);
        host.toFront(true);
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([this] { return host.getPeer()->isFocused(); }, 30.0));
        // The window system's focus events for the window (each gives the keyboard to the field
        // that had it, selecting its text) come through before a test types.
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
    }

    // The defaults describe a pad without settings of its own: -1 for the note means it is derived
    // from the pad, and -1 for the velocity means none is fixed.
    void open(int pad, int mapping = 0, int note = -1, int channel = 1, int velocity = -1)
    {
        dialog.setPad(pad, &pads, mapping, note, channel, velocity);
        ovra::test::deliverQueuedMessages();
    }
    void type(const juce::String& text)
    {
        for (auto c : text)
            driver->key(juce::KeyPress(static_cast<int>(c), {}, c));
    }
    void clickOn(juce::Component& component) { driver->click(driver->centreOf(component)); }
    // The field's change is told a message later, as typing tells it.
    void setField(juce::TextEditor& field, const juce::String& text)
    {
        field.setText(text, true);
        ovra::test::deliverQueuedMessages();
    }

    ovra::test::LoadedFaceAssets assets;
    juce::ValueTree root{ovra::ids::projectState};
    // Declared before the dialog, which receives a pointer to it in open(), so the manager
    // outlives its user.
    ovra::PadManager pads{root};
    struct Host final : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    };
    Host host;
    juce::Component anchor;
    ovra::ui::PadMidiDialog dialog;
    std::unique_ptr<ovra::test::UiDriver> driver;
    std::vector<Values> saved;
    int closed = 0;
};
} // namespace

TEST(PadMidiDialog, TheSendsLineNamesTheDerivedNoteByTheMappingAndATypedOneClamped)
{
    DialogRig rig;
    rig.open(10, 0);
    EXPECT_EQ(rig.dialog.title().text, "MIDI Note: Pad B3");
    // Mapping 0 repeats the notes in each bank of eight: pad 10 is the third pad of bank B, so 36
    // + 2 = 38. Mapping 1 counts straight on, 36 + 10 = 46.
    EXPECT_EQ(rig.dialog.sendsLabel().getText(), "Sends note 38 ch 1 (derived)");
    rig.open(10, 1);
    EXPECT_EQ(rig.dialog.sendsLabel().getText(), "Sends note 46 ch 1 (derived)");
    rig.open(0, 1);
    EXPECT_EQ(rig.dialog.sendsLabel().getText(), "Sends note 36 ch 1 (derived)");

    // Typed with the keyboard into the focused, selected note field: a fourth digit does not go in.
    ASSERT_TRUE(rig.dialog.noteEditor().hasKeyboardFocus(false));
    rig.type("2000");
    EXPECT_EQ(rig.dialog.noteEditor().getText(), "200");
    // The field keeps the typed 200 while the label shows the clamped 127, the same value that
    // Return saves below.
    EXPECT_EQ(rig.dialog.sendsLabel().getText(), "Sends note 127 ch 1 (override)");
    rig.type("x");
    EXPECT_EQ(rig.dialog.noteEditor().getText(), "200") << "digits only";
    rig.driver->key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_EQ(rig.saved.size(), 1u);
    EXPECT_EQ(rig.saved[0].note, 127);
    EXPECT_FALSE(rig.dialog.isVisible());
    EXPECT_EQ(rig.closed, 1);
}

TEST(PadMidiDialog, TypedValuesAreReadWithinTheirRanges)
{
    DialogRig rig;
    struct Case
    {
        const char* channel;
        const char* velocity;
        int readChannel;
        int readVelocity;
    };
    // Channels are clamped to 1 to 16 and velocities to 1 to 127. An empty field is not clamped
    // but read as its default, channel 1 or velocity -1, and not as the 4 and 90 the dialog was
    // opened with.
    for (const auto& c : {Case{"", "", 1, -1}, Case{"17", "0", 16, 1}, Case{"0", "128", 1, 127},
                          Case{"16", "999", 16, 127}, Case{"5", "64", 5, 64}})
    {
        rig.open(3, 1, 12, 4, 90);
        rig.dialog.channelEditor().setText(c.channel, true);
        rig.dialog.velocityEditor().setText(c.velocity, true);
        const auto values = rig.dialog.readValues();
        EXPECT_EQ(values.note, 12);
        EXPECT_EQ(values.channel, c.readChannel) << c.channel;
        EXPECT_EQ(values.velocity, c.readVelocity) << c.velocity;
    }
    rig.dialog.noteEditor().setText("", true);
    // An empty note goes back to the derived one.
    EXPECT_EQ(rig.dialog.readValues().note, -1);
}

TEST(PadMidiDialog, TheConflictLineListsThePadsThatSendTheSameNoteOnTheSameChannel)
{
    DialogRig rig;
    rig.open(0, 0);
    // With mapping 0, pads 0, 8, 16 and 24 all derive note 36; the dialog's own pad is left out of
    // the list.
    EXPECT_EQ(rig.dialog.conflictLabel().getText(), "Also on pad B1, C1, D1 - both send note 36 ch 1");
    // A stored channel of 0 counts as channel 1; a pad moved elsewhere leaves the list.
    rig.pads.padParameters(8).getTree().setProperty(ovra::ids::padMidiChannel, 0, nullptr);
    rig.pads.padParameters(16).setMidiChannel(2);
    // Pad 5 would derive 36 + 5 = 41; the explicit note brings it into the conflict, listed first
    // because the list follows pad order.
    rig.pads.padParameters(5).setMidiNote(36);
    rig.open(0, 0);
    EXPECT_EQ(rig.dialog.conflictLabel().getText(), "Also on pad A6, B1, D1 - both send note 36 ch 1");
    // Channel 2 is not saved yet: the line compares the typed values with the other pads, and only
    // pad 16 was moved there.
    rig.setField(rig.dialog.channelEditor(), "2");
    EXPECT_EQ(rig.dialog.conflictLabel().getText(), "Also on pad C1 - both send note 36 ch 2");
    rig.setField(rig.dialog.noteEditor(), "99");
    EXPECT_EQ(rig.dialog.conflictLabel().getText(), "");

    rig.open(0, 0);
    const auto image = ovra::test::ComponentSnapshot::renderAndWrite(rig.host, "pad_midi_dialog_a1");
    const auto card = rig.dialog.cardBounds();
    // The card is centred in the 700 by 560 host, whose middle is (350, 280).
    EXPECT_EQ(card, juce::Rectangle<int>(350 - 190, 280 - 160, 380, 320));
    EXPECT_EQ(ovra::test::ComponentSnapshot::colourAt(image, card.getTopLeft() + juce::Point<int>(4, 4)),
              juce::Colour(0xFF2A2A2A));
    // The button ends at (520, 420) and the card at (540, 440), which leaves a margin of 20 on
    // both sides.
    EXPECT_EQ(rig.dialog.saveButton().getBounds(), juce::Rectangle<int>(350 + 70, 280 + 108, 100, 32));
    EXPECT_GT(rig.dialog.saveButton().getX(), rig.dialog.cancelButton().getRight()) << "Save rightmost";
}

TEST(PadMidiDialog, EveryWayOutClosesAndOnlySaveReportsValues)
{
    DialogRig rig;
    const auto backdrop = juce::Point<int>(5, 500);
    int opened = 0;
    for (const int way : {0, 1, 2, 3, 4})
    {
        rig.open(way, 1);
        ++opened;
        ASSERT_TRUE(rig.dialog.isVisible());
        // A press on the card beside the children does nothing.
        rig.driver->click(rig.dialog.cardBounds().getTopLeft() + juce::Point<int>(6, 300));
        ASSERT_TRUE(rig.dialog.isVisible());
        switch (way)
        {
            case 0:
                rig.driver->key(juce::KeyPress(juce::KeyPress::escapeKey));
                break;
            case 1:
                rig.driver->click(rig.dialog.cardBounds().getTopRight() + juce::Point<int>(-19, 19));
                break;
            case 2:
                rig.driver->click(backdrop);
                break;
            case 3:
                rig.clickOn(rig.dialog.cancelButton());
                break;
            case 4:
                rig.clickOn(rig.dialog.saveButton());
                break;
        }
        EXPECT_FALSE(rig.dialog.isVisible()) << way;
        // Checked after each way out, so a close that was reported twice or not at all fails at
        // once.
        EXPECT_EQ(rig.closed, opened) << way;
    }
    ASSERT_EQ(rig.saved.size(), 1u);
    // Pad 4 would send 36 + 4 = 40, but an untouched note is saved as -1 and so stays derived.
    EXPECT_EQ(rig.saved[0].note, -1);
    EXPECT_EQ(rig.saved[0].channel, 1);
    EXPECT_EQ(rig.saved[0].velocity, -1);
}

TEST(PadMidiDialog, ReopeningForAnotherPadStartsFromItsValuesWithTheNoteSelected)
{
    DialogRig rig;
    rig.open(1, 1, 50, 3, 100);
    rig.dialog.noteEditor().setText("70", true);
    // Escape drops the typed 70, so nothing of it may show when the dialog opens for the next pad.
    rig.driver->key(juce::KeyPress(juce::KeyPress::escapeKey));
    rig.open(20, 1, 61, 16, 0);
    EXPECT_EQ(rig.dialog.noteEditor().getText(), "61");
    EXPECT_EQ(rig.dialog.channelEditor().getText(), "16");
    EXPECT_EQ(rig.dialog.velocityEditor().getText(), "") << "0 is no fixed velocity";
    EXPECT_EQ(rig.dialog.noteEditor().getHighlightedText(), "61");
    rig.type("4");
    EXPECT_EQ(rig.dialog.noteEditor().getText(), "4") << "typing replaces the selected note";
    EXPECT_EQ(rig.dialog.sendsLabel().getText(), "Sends note 4 ch 16 (override)");
}
