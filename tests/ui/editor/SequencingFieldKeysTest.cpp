// The entry fields of the drum grid and the piano roll's keys after its menus, with real keys
// and pointer buttons on the test display: a field that opens has the keyboard with its text
// selected, nothing typed into it reaches the grid behind, and what it sets is one undo step.
#include "EditorRig.h"
#include "RealInput.h"
#include "ShownScreen.h"
#include "XTestKeys.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/kit/ViewIds.h"
#include "ui/mainview/MachineView.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
namespace realinput = ovra::test::realinput;
namespace xtest = ovra::test::xtest;
using ovra::ui::drumgrid::DrumGridEditorComponent;

// X key codes.
enum FieldKey : int
{
    // These are positions on the keyboard, not characters. 1 to 9 have consecutive codes and
    // digitKey counts on from fieldKey1, so only 1 and 0 of the digits need an entry.
    fieldKey0 = 19,
    fieldKey1 = 10,
    fieldKeyA = 38,
    fieldKeyZ = 52,
    fieldKeyBackspace = 22,
    fieldKeyReturn = 36,
    fieldKeyControl = 37,
    fieldKeyUp = 111,
};

// Takes '0' to '9' and checks nothing else. '6' gives 10 + 5 = 15. '0' comes after '9' on the
// keyboard and needs its own case, since the sum would give 9, which is Escape.
int digitKey(char digit)
{
    return digit == '0' ? fieldKey0 : fieldKey1 + (digit - '1');
}

// Takes a point in the target's own coordinates. The move, the press and the release each settle
// before the next is sent, so the press lands where the pointer has already arrived. The target is
// used only before the press, so a menu item may go away on its own click. The results are dropped
// because settle records its own failure.
void pointerClick(juce::Component& target, juce::Point<int> local)
{
    realinput::movePointer(target.localPointToGlobal(local));
    realinput::sendButton(1, true);
    realinput::sendButton(1, false);
}

// The item with that text of the pop-up menu (or sub-menu) that shows, once it takes a click:
// the menu lets a release within its first 250 ms go.
juce::Component* shownMenuItem(const juce::String& text)
{
    // Searches anew on each call, through the desktop windows that show and their direct children,
    // and matches the whole accessibility title. The pointer is good only as long as the menu
    // stands, so no caller should keep it past the click.
    const auto find = [&]() -> juce::Component*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent(i); window != nullptr && window->isShowing())
                for (auto* child : window->getChildren())
                    if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                        return child;
        return nullptr;
    };
    // A menu opens through messages, and waitFor delivers them while it looks. A plain loop around
    // find would never see the menu come up.
    if (!realinput::waitFor([&] { return find() != nullptr; }))
    {
        ADD_FAILURE() << "no menu item " << text;
        return nullptr;
    }
    // Counted from the moment the item was first seen, and 260 is a little over the 250 ms in
    // which a release is ignored. Messages run during the wait, so the item is looked up again
    // afterwards and may be null by then: callers check.
    const auto seen = juce::Time::getMillisecondCounter();
    realinput::waitFor([&] { return juce::Time::getMillisecondCounter() > seen + 260; });
    return find();
}

// The editor as a focused window with the drum grid open over a segment of three notes.
struct GridFieldBench
{
    GridFieldBench()
        : editor(openEditor(rig))
        , desktop(editor)
        , keys(editor)
    {
        auto& view = *editor.machineView();
        view.openView(ovra::ui::ViewId::drumGrid);
        grid = view.drumGridEditor();
        // A failure recorded here does not stop the constructor or the test, which is why the
        // tests assert on grid before they use it.
        if (grid == nullptr || !realinput::waitFor([&] { return grid->isShowing(); }))
            ADD_FAILURE() << "the drum grid did not open";
        auto& sequencer = rig.processor().getSequencerState();
        // A ValueTree is a handle to shared data, so notes appended through this local one are the
        // notes noteCount() counts.
        juce::ValueTree events = sequencer.segment(sequencer.getActiveSegment()).getEventsTree();
        for (const int tick : {0, 96, 192})
        {
            ovra::EventRecord e;
            // All three notes are on pad 0, which the piano roll test relies on when it picks A1
            // and expects Ctrl+A to select three.
            e.eventPad = 0;
            e.tick = tick;
            e.eventId = sequencer.takeNextEventId();
            juce::ValueTree node(ovra::ids::event);
            ovra::SegmentEvents::writeEvent(node, e);
            // The null undo manager keeps the append out of the history.
            events.appendChild(node, nullptr);
        }
        // Comes last, so that nothing the opening or the set-up recorded counts as a step in a
        // test.
        history().getUndoManager().clearUndoHistory();
    }
    // Releases what is still recorded as held, since a key left down on the display would stay
    // down for whoever uses it next. The body runs before the members are destroyed, so keys still
    // works. It calls keys.send and not up(), which would erase from the vector being walked.
    ~GridFieldBench()
    {
        for (const int key : held)
            keys.send(key, false);
    }

    // Static because it runs in the initializer list, where only turn and rig exist yet. The
    // setting has to be in place before the editor opens.
    static ovra::ui::PluginEditor& openEditor(ovra::test::EditorRig& r)
    {
        r.settings().set(ovra::ids::helpIntroSeen, true);
        return r.open();
    }

    ovra::EditHistory& history() { return rig.processor().getEditHistory(); }
    int noteCount()
    {
        auto& sequencer = rig.processor().getSequencerState();
        return sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getNumChildren();
    }
    double swing() { return grid->activeSegmentSwing(); }
    // Empty when there is nothing to undo, which is how the cases that must record no step are
    // checked.
    juce::String lastStep() { return history().getUndoManager().getUndoDescription(); }

    void down(int key)
    {
        // Recorded before it is sent, so the key is still released if the wait for its press
        // fails.
        held.push_back(key);
        keys.send(key, true);
    }
    void up(int key)
    {
        std::erase(held, key);
        keys.send(key, false);
    }
    void tap(int key)
    {
        down(key);
        up(key);
    }
    // Control is down before the key's press and goes up after its release, and each step waits
    // until the framework has handled it, so the key is seen with the modifier.
    void control(int key)
    {
        down(fieldKeyControl);
        tap(key);
        up(fieldKeyControl);
    }
    // Digits only, as digitKey knows no others: "120" taps the codes 10, 11 and 19. An empty text
    // taps nothing.
    void type(const std::string& text)
    {
        for (const char c : text)
            tap(digitKey(c));
    }

    // Opens the swing field from the read-out's menu, as a hand does.
    bool openSwingField()
    {
        if (!desktop.focus())
            return false;
        pointerClick(*grid, grid->areas().swingReadout.getCentre());
        // The title must match to the last character, ellipsis included. It goes through fromUTF8
        // because juce::String's plain constructor is meant for ASCII.
        auto* manual = shownMenuItem(juce::String::fromUTF8("Manual\xe2\x80\xa6"));
        if (manual == nullptr)
            return false;
        pointerClick(*manual, manual->getLocalBounds().getCentre());
        // The menu's choice arrives after the click has been handled, so the field may not be
        // there yet when pointerClick returns.
        return realinput::waitFor([&] { return grid->swingEditor().isVisible(); });
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. turn spans everything else, rig must exist before openEditor uses it, and keys
    // stops listening before the editor's window goes.
    xtest::KeyboardTurn turn;
    ovra::test::EditorRig rig;
    ovra::ui::PluginEditor& editor;
    ovra::test::EditorOnDesktop desktop;
    realinput::Keyboard keys;
    DrumGridEditorComponent* grid = nullptr;
    std::vector<int> held;
};

struct SequencingFieldKeys : ::testing::Test
{
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no bench is built on a display that
        // cannot send keys.
        if (!xtest::available())
            GTEST_SKIP() << "the display has no X test extension";
    }
};
} // namespace

// Each case starts from a swing of 50 and an empty history. It checks the field's text before
// Return, the swing and the step's name after it, and the swing once more when everything is
// undone.
TEST_F(SequencingFieldKeys, TheSwingFieldHasTheKeysAndEachValueItSetsIsOneStep)
{
    GridFieldBench bench;
    ASSERT_NE(bench.grid, nullptr);
    auto& field = bench.grid->swingEditor();

    enum class Keys
    {
        digits,          // the text, then Return
        selectAllDelete, // Ctrl+A, Backspace, then the text and Return
        undo,            // Ctrl+Z, then Return
    };
    struct Case
    {
        const char* what;
        bool clickFirst;
        Keys keys;
        std::string text;
        // After the keys, before Return:
        const char* fieldText;
        // After Return:
        bool fieldOpen;
        double swing;
        const char* lastStep;
        // How many undos it takes to empty the history after Return.
        int steps;
    };
    // The expected text also tells whether the selection survived: 57 typed after a click must
    // read "57", where typing beside the old value would leave both numbers in the field. Return
    // on an emptied field, or on an unchanged 50, closes it without a step. 150 leaves the field
    // open and the swing at 50.
    const Case cases[] = {
        {"60 typed over the value", false, Keys::digits, "60", "60", false, 60.0, "Set Swing", 1},
        {"57 typed after a click into the field", true, Keys::digits, "57", "57", false, 57.0, "Set Swing", 1},
        {"Ctrl+A and Backspace clear the field, 63 typed", false, Keys::selectAllDelete, "63", "63", false, 63.0,
         "Set Swing", 1},
        {"Ctrl+A and Backspace after a click", true, Keys::selectAllDelete, "", "", false, 50.0, "", 0},
        {"Ctrl+Z in the field", false, Keys::undo, "", "50", false, 50.0, "", 0},
        {"150 is refused and stays in the field", false, Keys::digits, "150", "150", true, 50.0, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh segment swing and history for each case.
        bench.grid->setSwingFromUi(50.0);
        // After the reset of the swing, so that whatever the reset records is not counted as the
        // case's step.
        bench.history().getUndoManager().clearUndoHistory();
        // A case that ends with the field open must not hand it on to the next, whose wait for a
        // visible field would then prove nothing.
        field.setVisible(false);
        ASSERT_TRUE(bench.openSwingField());
        EXPECT_EQ(field.getText(), "50");
        EXPECT_EQ(field.getHighlightedText(), "50") << "the field opens with its text selected";
        // Three quarters of the way across the field, away from its centre.
        if (c.clickFirst)
            pointerClick(field, field.getLocalBounds().getCentre().translated(field.getWidth() / 4, 0));
        if (c.keys == Keys::selectAllDelete)
        {
            bench.control(fieldKeyA);
            bench.tap(fieldKeyBackspace);
        }
        if (c.keys == Keys::undo)
            bench.control(fieldKeyZ);
        bench.type(c.text);
        EXPECT_TRUE(field.isVisible());
        EXPECT_EQ(field.getText(), c.fieldText);
        EXPECT_EQ(bench.noteCount(), 3) << "no key reached the grid";
        EXPECT_TRUE(bench.grid->selectedEventIds().empty()) << "no key reached the grid";
        bench.tap(fieldKeyReturn);
        EXPECT_EQ(field.isVisible(), c.fieldOpen);
        EXPECT_DOUBLE_EQ(bench.swing(), c.swing);
        // Read before the loop below, which empties the history and the description with it.
        EXPECT_EQ(bench.lastStep(), c.lastStep);
        int steps = 0;
        // Undoes until nothing is left and counts as it goes: typing 60 gives one undo and a swing
        // of 50 again. The bound of 10 ends the loop should the history never run out, and the
        // count then fails the check.
        for (auto& undo = bench.history().getUndoManager(); undo.canUndo() && steps < 10; ++steps)
            undo.undo();
        EXPECT_EQ(steps, c.steps);
        EXPECT_DOUBLE_EQ(bench.swing(), 50.0) << "the step undoes the value";
        EXPECT_EQ(bench.noteCount(), 3);
        if (c.fieldOpen)
        {
            EXPECT_NE(bench.editor.machineView()->toast().text().indexOf("0-100"), -1)
                << bench.editor.machineView()->toast().text();
        }
    }
}

// Same plan as the swing test, but a click on the read-out opens this field directly, without a
// menu, and the value to return to is 90.
TEST_F(SequencingFieldKeys, TheTempoFieldHasTheKeysAndATypedTempoIsOneStep)
{
    GridFieldBench bench;
    ASSERT_NE(bench.grid, nullptr);
    auto& field = bench.grid->tempoEditor();
    auto& processor = bench.rig.processor();
    struct Case
    {
        const char* what;
        bool clickFirst;
        bool selectAllDelete;
        std::string text;
        const char* fieldText; // before Return
        bool fieldOpen;        // after Return
        double tempo;
        const char* lastStep;
    };
    const Case cases[] = {
        {"120 typed over the value", false, false, "120", "120", false, 120.0, "Tempo"},
        {"95 after a click into the field", true, false, "95", "95", false, 95.0, "Tempo"},
        {"Ctrl+A and Backspace, then 100", false, true, "100", "100", false, 100.0, "Tempo"},
        {"20 is refused", false, false, "20", "20", true, 90.0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        processor.setProjectBpm(90.0);
        bench.history().getUndoManager().clearUndoHistory();
        field.setVisible(false);
        ASSERT_TRUE(bench.desktop.focus());
        pointerClick(*bench.grid, bench.grid->areas().tempoReadout.getCentre());
        ASSERT_TRUE(realinput::waitFor([&] { return field.isVisible(); }));
        // The field shows the tempo with one decimal. All of "90.0" has to be selected for a typed
        // 120 to replace it whole.
        EXPECT_EQ(field.getHighlightedText(), "90.0") << "the field opens with its text selected";
        if (c.clickFirst)
            pointerClick(field, field.getLocalBounds().getCentre().translated(field.getWidth() / 4, 0));
        if (c.selectAllDelete)
        {
            bench.control(fieldKeyA);
            bench.tap(fieldKeyBackspace);
        }
        bench.type(c.text);
        EXPECT_EQ(field.getText(), c.fieldText);
        EXPECT_EQ(bench.noteCount(), 3) << "no key reached the grid";
        EXPECT_TRUE(bench.grid->selectedEventIds().empty()) << "no key reached the grid";
        bench.tap(fieldKeyReturn);
        EXPECT_EQ(field.isVisible(), c.fieldOpen);
        EXPECT_DOUBLE_EQ(processor.getProjectBpm(), c.tempo);
        EXPECT_EQ(bench.lastStep(), c.lastStep);
        if (c.fieldOpen)
        {
            EXPECT_NE(bench.editor.machineView()->toast().text().indexOf("30-400"), -1);
            bench.tap(9); // Escape: the field closes, nothing set
            EXPECT_FALSE(field.isVisible());
            EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 90.0);
        }
        else
        {
            // A single undo on purpose: had the change been split over several steps, one would
            // not bring back 90.
            bench.history().getUndoManager().undo();
            EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 90.0) << "the step undoes the tempo";
        }
    }
}

TEST_F(SequencingFieldKeys, KeysTypedAsTheMenuClosesAreTheFieldsItOpens)
{
    // A busy program reads the click on Manual... and the keys typed straight after it in one go,
    // before the menu's choice has come through and the field has opened: the keys wait for the
    // field and are its, wherever the keyboard focus is when they arrive.
    GridFieldBench bench;
    ASSERT_NE(bench.grid, nullptr);
    auto& field = bench.grid->swingEditor();
    struct Case
    {
        const char* what;
        bool noFocusedComponent;
    };
    const Case cases[] = {
        {"the grid has the keyboard focus", false},
        {"no component has the keyboard focus", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        field.setVisible(false);
        bench.grid->setSwingFromUi(50.0);
        bench.history().getUndoManager().clearUndoHistory();
        ASSERT_TRUE(bench.desktop.focus());
        pointerClick(*bench.grid, bench.grid->areas().swingReadout.getCentre());
        auto* manual = shownMenuItem(juce::String::fromUTF8("Manual\xe2\x80\xa6"));
        ASSERT_NE(manual, nullptr);
        // The pointer is put on the item and settled beforehand, so that the burst below starts
        // with the press itself.
        ASSERT_TRUE(realinput::movePointer(manual->localPointToGlobal(manual->getLocalBounds().getCentre())));
        if (c.noFocusedComponent)
            juce::Component::unfocusAllComponents();
        // The click, Ctrl+A and Backspace all reach the display before the program reads any.
        xtest::sendButton(1, true);
        // These go straight to xtest because the bench's own helpers wait after each event and
        // deliver messages, which would let the field open between two keys. They bypass the held
        // list as well, so each press needs its release here.
        xtest::sendButton(1, false);
        xtest::sendKey(fieldKeyControl, true);
        xtest::sendKey(fieldKeyA, true);
        xtest::sendKey(fieldKeyA, false);
        xtest::sendKey(fieldKeyControl, false);
        xtest::sendKey(fieldKeyBackspace, true);
        xtest::sendKey(fieldKeyBackspace, false);
        ASSERT_TRUE(realinput::settle());
        ASSERT_TRUE(realinput::waitFor([&] { return field.isVisible(); }));
        // A visible field does not yet mean that the keys kept for it have gone in. This delivers
        // what is still queued before the text is read.
        realinput::settle();
        EXPECT_EQ(bench.noteCount(), 3) << "Backspace deleted no note";
        EXPECT_TRUE(bench.grid->selectedEventIds().empty()) << "Ctrl+A selected no note";
        EXPECT_EQ(bench.lastStep(), "") << "no key edited the grid";
        // A field still showing "50" here would mean that the keys were lost on the way.
        EXPECT_EQ(field.getText(), "") << "Ctrl+A and Backspace cleared the field";
        bench.type("60");
        EXPECT_EQ(field.getText(), "60");
        bench.tap(fieldKeyReturn);
        EXPECT_FALSE(field.isVisible());
        EXPECT_DOUBLE_EQ(bench.swing(), 60.0);
        EXPECT_EQ(bench.lastStep(), "Set Swing");
        EXPECT_EQ(bench.noteCount(), 3);
    }
}

TEST_F(SequencingFieldKeys, ThePianoRollKeepsItsKeysAfterAChoiceFromItsPadMenu)
{
    GridFieldBench bench;
    ASSERT_NE(bench.grid, nullptr);
    auto& view = *bench.editor.machineView();
    view.openView(ovra::ui::ViewId::pianoRoll);
    // The piano roll is a mode of the same grid component, so bench.grid stays valid and only its
    // view() changes.
    ASSERT_TRUE(realinput::waitFor([&] { return bench.grid->view() == DrumGridEditorComponent::ViewMode::PianoRoll; }));
    ASSERT_TRUE(bench.desktop.focus());
    pointerClick(*bench.grid, bench.grid->areas().bankReadout.getCentre());
    auto* bank = shownMenuItem("Bank A");
    ASSERT_NE(bank, nullptr);
    pointerClick(*bank, bank->getLocalBounds().getCentre());
    // A1 is in the sub-menu that Bank A opens. shownMenuItem looks through every window that
    // shows, so it finds the item there too.
    auto* pad = shownMenuItem("A1");
    ASSERT_NE(pad, nullptr);
    pointerClick(*pad, pad->getLocalBounds().getCentre());
    // An open menu is modal and would take the keys. No click or focus call follows this wait: the
    // keys below must find the piano roll without help.
    ASSERT_TRUE(realinput::waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ(bench.rig.processor().getPadManager().getSelectedPad(), 0);

    // Ctrl+A selects every lane and note of the pad; Up raises them, one step.
    bench.control(fieldKeyA);
    EXPECT_TRUE(bench.grid->isLaneSelected(0));
    EXPECT_EQ(bench.grid->selectedEventIds().size(), 3u);
    bench.tap(fieldKeyUp);
    EXPECT_FALSE(bench.lastStep().isEmpty()) << "Up shifted the notes";
}

// Tries every key from every starting view, nine keys by four views, each round from a fresh
// start.
TEST_F(SequencingFieldKeys, EachViewKeyOfTheMenuShowsItsViewFromEveryView)
{
    GridFieldBench bench;
    auto& view = *bench.editor.machineView();
    using ovra::ui::ViewId;
    // What shows: the full view, or "machine".
    const auto shown = [&] { return ovra::test::shownScreenOf(view); };
    struct Key
    {
        int x11;
        const char* shows;
    };
    // E G P T K F M D: the view of the item; B the plug-in browser, a side panel, which comes to
    // the front as the views do (the full view closes).
    const Key keys[] = {{26, "waveform"}, {42, "grid"},    {33, "piano roll"}, {28, "timeline"}, {45, "tracker"},
                        {41, "effects"},  {58, "mixer"},   {40, "turntable"},  {56, "plugins"}};
    struct From
    {
        ViewId id;
        // Must be the very text shownScreenOf gives for that view, as the wait for the starting
        // view compares the two.
        const char* name;
    };
    const From froms[] = {{ViewId::drumGrid, "grid"},
                          {ViewId::waveformEditor, "waveform"},
                          {ViewId::songTimeline, "timeline"},
                          {ViewId::songTracker, "tracker"}};
    for (const auto& from : froms)
        for (const auto& key : keys)
        {
            // A copy, as two pairs differ from the key's usual view. A view's own key otherwise
            // leaves it open: key 28 from the timeline still expects "timeline".
            std::string expected = key.shows;
            // The views' own keys: Ctrl+G in the grid closes it, Ctrl+M in the waveform editor
            // is its move mode.
            if (from.id == ViewId::drumGrid && key.x11 == 42)
                expected = "machine";
            if (from.id == ViewId::waveformEditor && key.x11 == 58)
                expected = "waveform";
            SCOPED_TRACE(std::string("from the ") + from.name + ", X key " + std::to_string(key.x11) + " -> " +
                         expected);
            // The round before may have left a full view or the browser panel open, so both are
            // closed before the starting view opens.
            view.closeFullScreenViews(nullptr);
            view.hidePluginBrowser();
            view.openView(from.id);
            ASSERT_TRUE(realinput::waitFor([&] { return shown() == from.name; })) << shown();
            ASSERT_TRUE(bench.desktop.focus());
            // Where the view takes the key, the View menu shows none for its item.
            EXPECT_EQ(view.isViewKeyTaken(ViewId::mixerDesk), from.id == ViewId::waveformEditor);
            bench.control(key.x11);
            // Passes at once where the expected screen is the starting one. By then control() has
            // already waited for the framework to handle the key.
            EXPECT_TRUE(realinput::waitFor([&] { return shown() == expected; })) << shown();
            if (key.x11 == 56)
            {
                EXPECT_EQ(ovra::ui::editorseam::requestedViewId(view), static_cast<int>(ViewId::pluginBrowser));
            }
        }
}
