/*
 * Checks the pad context menu from three sides: which items a built menu offers, what a chosen id
 * does to the pad or the panel, and how the menu looks and opens on screen. The rigs put a
 * PadManager over a bare state tree, a recorder for the panel's actions and an edit history around
 * one PadContextMenu. Tests change the pad or the recorder first and build the menu afterwards,
 * because the items are read from the state at that moment. Choices mostly go straight to
 * handleResult, and the tests then read the pad's tree or mirror, the recorder's call list and the
 * undo stack. The table test at the end also fails when an enabled item it meets has no row that
 * chooses it.
 */
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/BuiltMenus.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/kit/PadMenuLookAndFeel.h"
#include "ui/pads/PadContextMenu.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadsTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using ovra::ui::PadContextMenu;
using ovra::test::deliverQueuedMessages;

namespace
{
// Members are built in the order they are declared, so the tree exists before the PadManager over
// it, and pads and actions exist before the menu that is given them. Keep this order when adding
// members.
struct MenuRig : ::testing::Test
{
    ovra::test::LoadedFaceAssets assets;
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::test::RecordingPadActions actions;
    ovra::EditHistory history;
    PadContextMenu menu{pads, actions};

    // The menu gets a plain pointer to the history. The history is declared before the menu and so
    // outlives it.
    MenuRig() { menu.mEditHistory = &history; }

    // Item text -> enabled, for the top level of the menu built for the pad.
    std::map<juce::String, bool> enablement(int pad)
    {
        // Reading a text that is not in this map with [] adds it as false. In the tests below
        // EXPECT_FALSE(items["..."]) therefore holds for a disabled item and for an absent one
        // alike; count() tells whether the item is there at all, and has to be asked before any []
        // on the same text.
        std::map<juce::String, bool> items;
        // The built menu is kept in a local because the iterator walks its items and does not own
        // them.
        auto built = menu.build(pad);
        for (juce::PopupMenu::MenuItemIterator it(built); it.next();)
            if (!it.getItem().isSeparator && it.getItem().text.isNotEmpty())
                items[it.getItem().text] = it.getItem().isEnabled;
        return items;
    }
    // Texts of the ticked channel items, in menu order. The iterator is told to descend into
    // submenus, since the channels sit one level down. Any id from firstChannelId upwards counts
    // as a channel, so an item of another kind must stay below that id.
    std::vector<juce::String> tickedChannels(int pad)
    {
        std::vector<juce::String> ticked;
        auto built = menu.build(pad);
        for (juce::PopupMenu::MenuItemIterator it(built, true); it.next();)
            if (it.getItem().itemID >= PadContextMenu::firstChannelId && it.getItem().isTicked)
                ticked.push_back(it.getItem().text);
        return ticked;
    }
    // Counts channel items by the same id rule as tickedChannels, whether they are enabled or not.
    int channelItems(int pad)
    {
        int count = 0;
        auto built = menu.build(pad);
        for (juce::PopupMenu::MenuItemIterator it(built, true); it.next();)
            if (it.getItem().itemID >= PadContextMenu::firstChannelId)
                ++count;
        return count;
    }
};
} // namespace

// The state builds up through this test: pad 2 first gets a sample and later an instrument on top
// of it, so the order of the blocks matters. A fresh menu is built after each change.
TEST_F(MenuRig, ItemsAreOfferedForWhatThePadHolds)
{
    // Empty pad.
    auto empty = enablement(1);
    EXPECT_TRUE(empty["Load Sound..."]);
    EXPECT_FALSE(empty["Rename Pad..."]);
    EXPECT_FALSE(empty["Resample Pad..."]);
    EXPECT_FALSE(empty["Normalize Sound"]);
    EXPECT_FALSE(empty["Reverse Sound"]);
    EXPECT_FALSE(empty["Edit Waveform..."]);
    EXPECT_FALSE(empty["Delete Sound"]);
    // Asked with count() because the point is that the item is present; whether it is enabled is
    // left open here.
    EXPECT_TRUE(empty.count("Load Instrument..."));
    EXPECT_TRUE(empty.count("Open Instrument..."));
    EXPECT_FALSE(empty.count("MIDI Velocity"));

    // A pad with a sample.
    pads.padParameters(2).resetSampleInfo("file:///kick.wav");
    auto sample = enablement(2);
    EXPECT_TRUE(sample["Rename Pad..."]);
    EXPECT_TRUE(sample["Resample Pad..."]);
    EXPECT_TRUE(sample["Delete Sound"]);
    // With a sample on the pad the instrument loader is not merely disabled but left out of the
    // menu.
    EXPECT_FALSE(sample.count("Load Instrument..."));
    EXPECT_FALSE(sample["Clear Instrument"]);

    // A sample and an instrument.
    pads.padParameters(2).getTree().getOrCreateChildWithName(ovra::ids::padInstrument, nullptr);
    // The sample is still on pad 2. Once an instrument is there too, the items that load or
    // process the sample are expected to be off, while the instrument can be cleared.
    auto both = enablement(2);
    EXPECT_FALSE(both["Load Sound..."]);
    EXPECT_FALSE(both["Resample Pad..."]);
    EXPECT_FALSE(both["Normalize Sound"]);
    EXPECT_FALSE(both["Reverse Sound"]);
    EXPECT_FALSE(both["Edit Waveform..."]);
    EXPECT_TRUE(both["Clear Instrument"]);

    // A bank in multi mode whose source holds a sample.
    auto& multi = *pads.bankMultiMode(1);
    multi.ensureMultiModeTree();
    ovra::MultiModeSnapshot snapshot;
    snapshot.mode = 1;
    multi.applySnapshot(snapshot);
    // Bank 1 starts at pad 8, so a source pad of 0 would put the sample on pad 8 and a source pad
    // of 3 on pad 11. The menu is then read for pad 12 of the same bank: editing the waveform and
    // renaming stay on, while loading, resampling and deleting are off.
    pads.padParameters(8 + multi.getSourcePad()).resetSampleInfo("file:///snare.wav");
    auto multiPad = enablement(12);
    EXPECT_FALSE(multiPad["Load Sound..."]);
    EXPECT_FALSE(multiPad["Resample Pad..."]);
    EXPECT_FALSE(multiPad["Delete Sound"]);
    EXPECT_TRUE(multiPad["Edit Waveform..."]);
    EXPECT_TRUE(multiPad["Rename Pad..."]);
}

TEST_F(MenuRig, InstrumentsThatAreNotReadySayWhy)
{
    pads.padParameters(4).getTree().getOrCreateChildWithName(ovra::ids::padInstrument, nullptr);
    // The recorder's status text becomes part of the item's label, in brackets, as long as the
    // instrument is not ready.
    actions.status = "plugin not found";
    auto items = enablement(4);
    EXPECT_FALSE(items["Open Instrument (plugin not found)"]);
    actions.ready = true;
    // enablement builds the menu again, so the new ready flag is seen: the same item now has its
    // plain label and is enabled.
    EXPECT_TRUE(enablement(4)["Open Instrument..."]);
    // A muted pad changes the label of the mute item; the check is for the text being present.
    actions.muted[4] = true;
    EXPECT_TRUE(enablement(4).count("Un-mute"));
}

TEST_F(MenuRig, ChannelsFollowTheMachineMode)
{
    EXPECT_EQ(channelItems(0), 32);
    // Channel numbers start at 1 and are also the item texts, so assignment 20 ticks the item
    // "20".
    pads.padParameters(0).setChannelAssignment(20);
    EXPECT_EQ(tickedChannels(0), std::vector<juce::String>{"20"});
    // The mode is asked for through a callback when the menu is built, so setting it here is
    // enough for the next build.
    menu.mSp1200Mode = [] { return 1; };
    EXPECT_EQ(channelItems(0), 8);
    // The pad was assigned channel 20, which is beyond the eight channels now offered. The tick
    // goes to the last one, 8; it does not wrap round to 4.
    EXPECT_EQ(tickedChannels(0), std::vector<juce::String>{"8"});
}

// Feeds ids to handleResult with no menu on screen. Mode and velocity choices write the pad's
// tree, where the modes are stored as words, while mute and rename are passed on to the panel.
TEST_F(MenuRig, ChoicesWriteThePadOrAskThePanel)
{
    menu.handleResult(3, PadContextMenu::gateId);
    EXPECT_EQ(pads.padParameters(3).getTree().getProperty(ovra::ids::triggerMode).toString(), "gate");
    menu.handleResult(3, PadContextMenu::monoLeftId);
    EXPECT_EQ(pads.padParameters(3).getTree().getProperty(ovra::ids::audioMode).toString(), "monoL");
    menu.handleResult(3, PadContextMenu::velocityEnabledId);
    EXPECT_TRUE(pads.padParameters(3).getTree().hasProperty(ovra::ids::padMidiVelocityIn));
    menu.handleResult(3, PadContextMenu::velocityFullId);
    // Full level is stored as the absence of the property, so choosing it removes what the enabled
    // choice wrote instead of setting a value.
    EXPECT_FALSE(pads.padParameters(3).getTree().hasProperty(ovra::ids::padMidiVelocityIn));
    menu.handleResult(3, PadContextMenu::muteId);
    menu.handleResult(3, PadContextMenu::renameId);
    // Zero is what a JUCE popup menu reports when it is closed without a choice. This result, the
    // id of a submenu's own row and a verb for pad 40 must all pass without a call, so the
    // recorder ends up with just the mute and the rename.
    menu.handleResult(3, 0);
    menu.handleResult(3, PadContextMenu::submenuRowId);
    menu.handleResult(40, PadContextMenu::deleteSoundId);
    EXPECT_EQ(actions.calls, juce::StringArray("mute 3", "rename 3"));
    EXPECT_FALSE(history.getUndoManager().canUndo()) << "mode writes are no undo steps";
}

namespace
{
// The grid with its menu on screen, chosen from with the mouse.
struct MenuOnScreen : MenuRig
{
    ovra::test::RecordingPadTrigger trigger;
    // The stage is 712 wide and the grid 672, which with the grid's x of 20 leaves 20 free on
    // either side. The stage and the trigger are declared before the grid and so are still there
    // when it is destroyed.
    ovra::test::FaceStage stage{8 * 80 + 32 + 40, 500};
    ovra::ui::PadGridComponent grid{pads, nullptr, trigger};
    std::unique_ptr<ovra::test::UiDriver> driver;

    MenuOnScreen()
    {
        grid.setEditHistory(&history);
        grid.attachContextActions(&actions);
        stage.addAndMakeVisible(grid);
        grid.setBounds(20, 360, 8 * 80 + 32, 120);
        // setBounds has already laid out the pads by the time the pad size is set, and assigning
        // the member moves nothing, so resized() is called again to apply it.
        grid.mPadSize = 72.0f;
        grid.resized();
        driver = std::make_unique<ovra::test::UiDriver>(stage);
        stage.settle();
    }
    // Runs before any member is destroyed, so an open menu is told to close while the grid and the
    // stage behind it still exist.
    ~MenuOnScreen() override { juce::PopupMenu::dismissAllActiveMenus(); }

    // Right-clicks a pad and returns the menu window that opens; null when none does. Menus
    // close at once while no window of the program has the focus.
    juce::Component* openMenuOn(int pad)
    {
        stage.toFront(true);
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns a pointer. A failed wait is recorded and the right-click is
        // still tried.
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([this] { return stage.getPeer()->isFocused(); }, 30.0));
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
        driver->rightClick(driver->centreOf(*grid.pad(pad)));
        // The menu's window can take seconds to come up in a sanitizer build on a loaded machine.
        juce::Component* window = nullptr;
        // The condition also stores what it finds: when the wait ends, window holds the menu's
        // window, or null if the limit ran out first. Callers have to check it before use.
        ovra::test::waitUntil([this, &window] { return (window = newestMenuWindow(&stage)) != nullptr; },
                              ovra::test::uiWaitLimitMs);
        return window;
    }
    // The desktop lists its windows from back to front, so counting down from the end gives the
    // frontmost visible one. Every window other than the excepted one qualifies, so a leftover
    // window of another kind would be taken for the menu.
    static juce::Component* newestMenuWindow(juce::Component* except)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent(i); c != nullptr && c != except && c->isVisible())
                return c;
        return nullptr;
    }
    static void mouseTo(juce::Component& window, juce::Point<int> at, bool down)
    {
        window.getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
            down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::Time::currentTimeMillis());
        deliverQueuedMessages();
    }
};
} // namespace

TEST_F(MenuOnScreen, AChannelChosenWithTheMouseIsOneUndoStep)
{
    // Another pad is selected first, so that finding pad 2 selected afterwards proves the
    // right-click selected it.
    pads.setSelectedPad(0);
    auto* top = openMenuOn(2);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(pads.getSelectedPad(), 2);
    EXPECT_TRUE(trigger.log.empty()) << "a context click plays nothing";
    ovra::test::ComponentSnapshot::renderAndWrite(*top, "pad_menu_top");
    // The menu is centred on the pad.
    const auto padCentre = grid.pad(2)->getScreenBounds().getCentreX();
    EXPECT_NEAR(top->getScreenBounds().getCentreX(), padCentre, 2);

    // The fifth channel of the "Channel" submenu, as the menu reports a choice.
    ASSERT_NE(grid.contextMenu(), nullptr);
    // The real menu is closed before the choice is handed over by id. The first channel id stands
    // for channel 1, so adding 4 means channel 5.
    juce::PopupMenu::dismissAllActiveMenus();
    grid.contextMenu()->handleResult(2, PadContextMenu::firstChannelId + 4);

    EXPECT_EQ((int)pads.padParameters(2).getTree().getProperty(ovra::ids::channelAssignment), 5);
    ASSERT_TRUE(history.getUndoManager().canUndo());
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Channel Assign");
    // One action in the transaction means that a single undo takes back the whole choice.
    EXPECT_EQ(history.getUndoManager().getNumActionsInCurrentTransaction(), 1);
    history.undo();
    // Pad 2 goes back to channel 3, the one it had before the choice.
    EXPECT_EQ((int)pads.padParameters(2).getTree().getProperty(ovra::ids::channelAssignment), 3);

    // The channel already assigned makes no step.
    PadContextMenu::assignPadChannel(pads, &history, {}, 2, 3, false, 32);
    // The only step was undone above, so the stack has nothing left to undo unless assigning
    // channel 3 over channel 3 had added a step.
    EXPECT_FALSE(history.getUndoManager().canUndo());
}

TEST_F(MenuOnScreen, AMenuOpenWhenTheGridGoesIsDismissedFirst)
{
    ASSERT_NE(openMenuOn(1), nullptr);
    // The grid itself stays alive in this test; taking its actions away is the one thing that can
    // close the menu, as nothing here dismisses it directly.
    grid.attachContextActions(nullptr);
    // Dismissed, the menu's window goes by a message.
    EXPECT_TRUE(ovra::test::waitUntil([this] { return newestMenuWindow(&stage) == nullptr; }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(newestMenuWindow(&stage), nullptr);
}

TEST(PadMenuLook, TheTopLevelPanelHasItsBandAndPointer)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::ui::PadMenuLookAndFeel look(true);
    look.mHeaderHeight = 32;
    const int w = 200;
    const int h = 300;
    // The image starts out cleared to transparent. The alpha checks below depend on it: a pixel
    // with alpha 0 is one the look did not paint.
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        // The graphics context lives in its own block, so that drawing is finished before pixels
        // are read from the image.
        juce::Graphics g(image);
        look.drawPopupMenuBackgroundWithOptions(
            g, w, h, juce::PopupMenu::Options().withTargetScreenArea({100, 100, 1, 72}));
    }
    ovra::test::ComponentSnapshot::write(image, "pad_menu_background");
    // With a header height of 32 the band still covers row 41 and the body colour starts at row
    // 42, ten pixels further down than the header height alone.
    EXPECT_EQ(image.getPixelAt(w / 2, 41).getARGB(), 0xff185e88u);
    EXPECT_EQ(image.getPixelAt(w / 2, 42).getARGB(), 0xff333333u);
    EXPECT_EQ(image.getPixelAt(w / 2, h - 10).getARGB(), 0xff333333u);
    // The pointer hangs from the middle of the lower edge. Two rows above the bottom the centre
    // column is opaque while the column 10 to its left is clear, so the pointer is narrower than
    // that at its tip.
    EXPECT_EQ(image.getPixelAt(w / 2, h - 2).getAlpha(), 0xff) << "the pointer's tip region";
    EXPECT_EQ(image.getPixelAt(w / 2 - 10, h - 2).getAlpha(), 0) << "beside the pointer";
    EXPECT_EQ(image.getPixelAt(w / 2 + 10, h - 4).getAlpha(), 0);

    // A submenu (its target area is its parent row) has neither band nor pointer.
    juce::Image sub(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(sub);
        look.drawPopupMenuBackgroundWithOptions(
            g, w, h, juce::PopupMenu::Options().withTargetScreenArea({100, 100, 180, 34}));
    }
    // Row 20 lies inside the band of a top-level panel, and the last rows hold its pointer. Here
    // both places must show the plain body colour.
    EXPECT_EQ(sub.getPixelAt(w / 2, 20).getARGB(), 0xff333333u);
    EXPECT_EQ(sub.getPixelAt(w / 2, h - 2).getARGB(), 0xff333333u);

    int idealWidth = 0;
    int idealHeight = 0;
    look.getIdealPopupMenuItemSize("Mute", false, 0, idealWidth, idealHeight);
    EXPECT_EQ(idealHeight, 34);
    // A separator comes out 10 high although 20 is passed as the standard height, just as the text
    // item above is 34 high with 0 passed.
    look.getIdealPopupMenuItemSize({}, true, 20, idealWidth, idealHeight);
    EXPECT_EQ(idealHeight, 10);
    // The alpha of 0x80 is kept and red is already full. Green rises from 159 to 172 and blue from
    // 67 to 92, about 13 percent of the way to 255 in both.
    EXPECT_EQ(ovra::ui::PadMenuLookAndFeel::brighterRow(juce::Colour(0x80ff9f43)).getARGB(), 0x80ffac5cu);
}

namespace
{
// A grid's menu over its pads, built afresh for one row of the table below.
struct PadMenuTableBench
{
    ovra::test::LoadedFaceAssets assets;
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::test::RecordingPadActions actions;
    ovra::EditHistory history;
    PadContextMenu menu{pads, actions};

    PadMenuTableBench() { menu.mEditHistory = &history; }

    void sound(int pad) { pads.padParameters(pad).resetSampleInfo("file:///kick.wav"); }
    // Also sets the recorder's ready flag, without which the item that opens the instrument would
    // be disabled. The flag is not tied to a pad.
    void instrument(int pad)
    {
        pads.padParameters(pad).getTree().getOrCreateChildWithName(ovra::ids::padInstrument, nullptr);
        actions.ready = true;
    }
    int field(int pad, ovra::PadMirrorField f) { return pads.padParameters(pad).mirror().getInt(f); }
};

// An item of the pad menu as a row names it: by its id, the channels one item.
juce::String padMenuKey(const ovra::test::BuiltMenuItem& item)
{
    // All 32 channel ids share one key, so a row that chooses one channel covers the rest. Other
    // items are keyed by id and need a row for each id.
    if (item.id >= PadContextMenu::firstChannelId && item.id < PadContextMenu::firstChannelId + 32)
        return "a channel";
    return "id " + juce::String(item.id);
}
} // namespace

// Every enabled item of the pad's menu, as built for what the pad holds (nothing, a sound, a
// sound that takes MIDI notes, an instrument, the SP-1200 mode's channels), chosen as the open
// menu answers it: the pad is written or the panel asked for the verb. The menu is read in every
// state a row arranges, and every enabled item met must be one a row chose.
TEST(PadContextMenuTable, EveryEnabledItemOfTheBuiltMenuActsForWhatThePadHolds)
{
    using Bench = PadMenuTableBench;
    using F = ovra::PadMirrorField;
    // The item text is just the label in failure messages; the menu item is found by id. arrange
    // runs before the menu is built and effect after the choice was handled.
    struct Row
    {
        const char* item;
        int pad;
        int id;
        std::function<void(Bench&)> arrange;
        std::function<void(Bench&)> effect;
    };
    const auto nothing = [](Bench&) {};
    // Puts the sound on pad 2, so a row that uses this has to name pad 2 as its pad.
    const auto withSound = [](Bench& bench) { bench.sound(2); };
    // Compares the whole call list, so an additional request to the panel fails the row as well.
    // The text is captured as a pointer, which is fine for the string literals passed here.
    const auto asksPanel = [](const char* call)
    { return [=](Bench& bench) { EXPECT_EQ(bench.actions.calls, juce::StringArray(call)); }; };
    const auto fieldIs = [](int pad, ovra::PadMirrorField f, int value)
    { return [=](Bench& bench) { EXPECT_EQ(bench.field(pad, f), value); }; };

    // Rows whose expected value is 0 or false first set something else. Stereo, for example,
    // starts from audio mode 2 and must end at 0; without that, the check could pass with nothing
    // written.
    const Row rows[] = {
        {"Audio Mode > Stereo", 1, PadContextMenu::stereoId,
         [](Bench& bench) { bench.pads.padParameters(1).setAudioMode(2); }, fieldIs(1, F::audioMode, 0)},
        {"Audio Mode > Mono Sum", 1, PadContextMenu::monoSumId, nothing, fieldIs(1, F::audioMode, 1)},
        {"Audio Mode > Mono L", 1, PadContextMenu::monoLeftId, nothing, fieldIs(1, F::audioMode, 2)},
        {"Audio Mode > Mono R", 1, PadContextMenu::monoRightId, nothing, fieldIs(1, F::audioMode, 3)},
        {"Trigger Mode > One-Shot", 1, PadContextMenu::oneShotId,
         [](Bench& bench) { bench.pads.padParameters(1).setTriggerMode(1); }, fieldIs(1, F::triggerMode, 0)},
        {"Trigger Mode > Gate", 1, PadContextMenu::gateId, nothing, fieldIs(1, F::triggerMode, 1)},
        {"Pitch > SP 1200", 1, PadContextMenu::sp1200PitchId,
         [](Bench& bench) { bench.pads.padParameters(1).setPitchMode(1); }, fieldIs(1, F::pitchMode, 0)},
        {"Pitch > Clean", 1, PadContextMenu::cleanPitchId, nothing, fieldIs(1, F::pitchMode, 1)},
        {"Channel > 5", 1, PadContextMenu::firstChannelId + 4, nothing,
         [](Bench& bench)
         {
             // A channel choice is checked for its undo step too, unlike the mode rows.
             EXPECT_EQ(bench.field(1, F::channelAssignment), 5);
             EXPECT_EQ(bench.history.getUndoManager().getUndoDescription(), "Channel Assign");
         }},
        {"Channel > 8 (SP-1200 mode)", 1, PadContextMenu::firstChannelId + 7,
         [](Bench& bench) { bench.menu.mSp1200Mode = [] { return 1; }; },
         [](Bench& bench) { EXPECT_EQ(bench.field(1, F::channelAssignment), 8); }},
        {"Mute", 2, PadContextMenu::muteId, withSound, asksPanel("mute 2")},
        {"Un-mute", 2, PadContextMenu::muteId, [](Bench& bench) { bench.actions.muted[2] = true; },
         asksPanel("mute 2")},
        {"Solo", 2, PadContextMenu::soloId, withSound, asksPanel("solo 2")},
        {"Load Sound...", 1, PadContextMenu::loadSoundId, nothing, asksPanel("load 1")},
        {"Rename Pad...", 2, PadContextMenu::renameId, withSound, asksPanel("rename 2")},
        {"Assign MIDI...", 2, PadContextMenu::assignMidiId, withSound, asksPanel("assign 2")},
        {"MIDI Note...", 1, PadContextMenu::midiNoteId, nothing, asksPanel("note 1")},
        {"MIDI Velocity > Enabled", 2, PadContextMenu::velocityEnabledId,
         [](Bench& bench)
         {
             bench.sound(2);
             // The velocity items are offered to a pad that takes MIDI notes, which the menu asks
             // through this callback.
             bench.menu.mPadReceivesMidiNotes = [](int) { return true; };
         },
         [](Bench& bench) { EXPECT_TRUE(bench.pads.padParameters(2).mirror().getBool(F::padMidiVelocityIn)); }},
        {"MIDI Velocity > Full-Level", 2, PadContextMenu::velocityFullId,
         [](Bench& bench)
         {
             bench.sound(2);
             // Starts from velocity switched on, so that the false read afterwards shows a write.
             bench.pads.padParameters(2).setMidiVelocityIn(true);
             bench.menu.mPadReceivesMidiNotes = [](int) { return true; };
         },
         [](Bench& bench) { EXPECT_FALSE(bench.pads.padParameters(2).mirror().getBool(F::padMidiVelocityIn)); }},
        {"Resample Pad...", 2, PadContextMenu::resampleId, withSound, asksPanel("resample 2")},
        {"Normalize Sound", 2, PadContextMenu::normalizeId, withSound, asksPanel("normalize 2")},
        {"Reverse Sound", 2, PadContextMenu::reverseId, withSound, asksPanel("reverse 2")},
        {"Edit Waveform...", 2, PadContextMenu::editWaveformId, withSound, asksPanel("waveform 2")},
        {"Load Instrument...", 1, PadContextMenu::loadInstrumentId, nothing, asksPanel("loadInstrument 1")},
        {"Open Instrument...", 4, PadContextMenu::openInstrumentId, [](Bench& bench) { bench.instrument(4); },
         asksPanel("openInstrument 4")},
        {"Clear Instrument", 4, PadContextMenu::clearInstrumentId, [](Bench& bench) { bench.instrument(4); },
         asksPanel("clearInstrument 4")},
        {"Delete Sound", 2, PadContextMenu::deleteSoundId, withSound, asksPanel("delete 2")},
    };

    ovra::test::MenuTableCoverage coverage(padMenuKey);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.item);
        // Each row gets its own bench, so no earlier row's pad contents, recorded calls or undo
        // steps can affect it.
        Bench bench;
        row.arrange(bench);
        // Every pad's menu in this state, as a right-click builds it.
        for (const int pad : {1, 2, 4})
            coverage.offered(ovra::test::enabledItemsOf(bench.menu.build(pad), "Pad " + juce::String(pad)),
                             juce::String("arranging ") + row.item);
        // Built once more for the row's own pad, this time to find the item that will be chosen.
        const auto offered = ovra::test::enabledItemsOf(bench.menu.build(row.pad), "Pad");
        const auto item = ovra::test::findEnabledItem(offered, row.id);
        // Has to be an ASSERT because the item is dereferenced next. It ends the whole test, so
        // later rows are not run.
        ASSERT_TRUE(item.has_value()) << "the menu does not offer it enabled";
        coverage.chosen(padMenuKey(*item));
        bench.menu.handleResult(row.pad, row.id);
        // Whatever the choice posted to the message queue is delivered before the effect is
        // checked.
        deliverQueuedMessages();
        row.effect(bench);
    }
    // Compares what was offered with what was chosen, so it has to come after the loop. A new menu
    // item that is enabled in one of these states needs a row of its own.
    coverage.expectEveryItemHasARow();
}
