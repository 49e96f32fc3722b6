// The editor's drawn controls worked with real mouse and key events through its window: each
// control acts only while its test holds, the pointing hand only over a usable control, the
// confirmation takes only its answers, the tempo field typed in, the overview clicked, the wheel
// and the pinch through the window, and assign mode arming an action from its button.
#include "ui/waveform/WaveformEditorRig.h"

#include "controls/assign/MidiAssignController.h"
#include "model/Identifiers.h"
#include "model/MultiModeSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/editor/RealInput.h"
#include "ui/help/HelpModeViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace ovra::test
{
namespace
{
// Gives the editor a parent window that also answers as the help mode's host. The tests reach the
// help mode through the public member, so they can switch it on directly and then check that a key
// sent through the window has left it.
class EditorWindow : public FaceStage, public ui::help::HelpModeHost
{
public:
    EditorWindow()
        : FaceStage(894, 671)
    {
    }
    ui::help::HelpModeViewModel& getHelpModeViewModel() override { return helpMode; }
    ui::help::HelpModeViewModel helpMode;
};

// The editor in a window of its own, worked through that window.
struct Screen
{
    // The window's help mode outlives the editor whose help button listens to it.
    EditorWindow window;
    // Members are destroyed in reverse order: first the driver, which was built on the window,
    // then the rig with its editor, then the window. Moving one of them up or down changes which
    // of them can outlive the others.
    WaveformEditorRig rig;
    std::unique_ptr<UiDriver> driver;

    // The editor is a laid-out child of the window before the driver is built on that window and
    // the window settles, so the control rectangles exist by the time a test asks for them.
    Screen()
    {
        window.addAndMakeVisible(rig.editor);
        // The editor fills the window from its top left corner, so a point in the editor is the
        // same point in the window. The tests depend on this: they hand the editor's control
        // rectangles to a driver that works in the window. An offset here would send the clicks
        // beside their controls.
        rig.editor.setBounds(window.getLocalBounds());
        driver = std::make_unique<UiDriver>(window);
        window.settle();
    }

    // Shows the pad and then gets the keyboard to the editor. The window must own the system's
    // focus before a component in it can really hold it, so the wait comes before
    // grabKeyboardFocus. The wait's result is not checked: if focus never arrives, the key
    // assertions of the test fail instead.
    void open(int pad)
    {
        rig.show(pad);
        window.toFront(true);
        pumpMessagesUntil([this] { return window.getPeer()->isFocused(); }, 3.0);
        rig.editor.grabKeyboardFocus();
        deliverQueuedMessages();
    }

    // Returns a reference to the live layout, so a call after a resize or a change of pad reads
    // the new rectangles. Copy a rectangle that has to stay as it was.
    const ui::waveform::WaveformEditorComponent::ControlBounds& c() const { return rig.editor.mControls; }

    void click(const juce::Rectangle<int>& area) { driver->click(area.getCentre()); }

    // The result says whether the key was taken, and tests assert it for Escape, Return and the
    // shortcuts. Printable keys need the character too, because a text field inserts the character
    // and not the key code.
    bool key(int code, int modifiers = 0, juce::juce_wchar character = 0)
    {
        return driver->key(juce::KeyPress(code, juce::ModifierKeys(modifiers), character));
    }

    // Sends one key press per character with the same value as code and character. That fits
    // digits and the decimal point, which is all the tempo tests type.
    void type(const juce::String& text)
    {
        for (const auto character : text)
            key(static_cast<int>(character), 0, character);
    }

    // Puts bank B in Multi-Pitch with B1 as its source and shows B1.
    void openMultiBank()
    {
        // Pads are counted from 0 across the banks: B1 is pad 8 and bank B is index 1. The
        // source's sound is loaded before the mode is applied, and the pad is shown last, so the
        // editor opens on a bank that is already in Multi-Pitch.
        rig.loadBusy(8, 3000);
        auto& multi = *rig.pads.processor.getPadManager().bankMultiMode(1);
        multi.ensureMultiModeTree();
        MultiModeSnapshot snapshot;
        snapshot.mode = 1;
        multi.applySnapshot(snapshot);
        open(8);
    }

    // Whether the pointer shows the pointing hand: the cursor of the component under it.
    static bool pointerShowsHand()
    {
        // Reads the main mouse source, so the answer depends on the last move the driver made.
        // With no component under the pointer the answer is false.
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return under != nullptr &&
               under->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::PointingHandCursor);
    }

    // Whether a menu was open; it is closed now, and its modal state is over: until then the
    // next click would only end the menu (a slow build ends it well after the dismissal).
    static bool closedAMenu()
    {
        // A menu may still be on its way in the message queue after the click. Delivering the
        // messages first lets it open, so that it is counted and closed here and does not come up
        // over the next step.
        deliverQueuedMessages();
        const bool closed = juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(ovra::test::waitUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
            << "a dismissed menu is still modal";
        return closed;
    }
};

// Five loud clicks in silence, 2000 samples apart.
float clicks(int, int index)
{
    // The phase restarts every 2000 samples, so 10000 samples hold clicks at 0, 2000, 4000, 6000
    // and 8000. Each rings for 40 samples under a falling line: at phase 20 the envelope is 1 -
    // 20/40 = 0.5, and from phase 40 on there is silence.
    const int phase = index % 2000;
    return phase < 40 ? 0.8f * std::sin(0.5f * static_cast<float>(phase)) * (1.0f - phase / 40.0f) : 0.0f;
}

// One row of the table that drives the first test. The area is a pointer to member and not a
// rectangle, because the layout is known only once prepare has opened a pad. The test calls acted
// after the click in both runs and polls it in the usable one, so it must bear repeated calls, and
// prepare must not leave it true already.
struct ControlCase
{
    const char* name;
    juce::Rectangle<int> ui::waveform::WaveformEditorComponent::ControlBounds::*area;
    // Brings the editor to where the control's test fails (false) or holds (true).
    std::function<void(Screen&, bool usable)> prepare;
    // Whether the click did the control's action.
    std::function<bool(Screen&)> acted;
};

// Ranges here include both ends: 100 to 999 is 900 samples. From a sample of 3000, cutting it
// leaves 2100, trimming to it leaves 900, and copying it reports 900. A row that calls
// openMultiBank for its unusable run shows a pad that does have sound, so it is the bank's mode
// that blocks the control.
const ControlCase controlCases[] = {
    {"zoom in", &ui::waveform::WaveformEditorComponent::ControlBounds::zoomIn,
     [](Screen& s, bool usable)
     {
         // Without a sound there is nothing to zoom. With 10000 samples one step in leaves 10000 *
         // 0.8 = 8000 in view, which is the number acted looks for.
         if (usable)
             s.rig.loadBusy(0, 10000);
         s.open(0);
     },
     [](Screen& s) { return s.rig.editor.view().end - s.rig.editor.view().start == 8000; }},
    {"undo", &ui::waveform::WaveformEditorComponent::ControlBounds::undo,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         // The history is cleared after the load, so the chop added below is the one step there is
         // to undo, and without it there is none. The count of regions is 0 in the unusable run
         // too; the redo that becomes possible is what proves that an undo ran.
         s.rig.history().getUndoManager().clearUndoHistory();
         s.open(0);
         if (usable)
             s.rig.editor.addChop();
     },
     [](Screen& s) { return s.rig.pad(0).regionCount() == 0 && s.rig.editor.canRedoNow(); }},
    {"redo", &ui::waveform::WaveformEditorComponent::ControlBounds::redo,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.rig.history().getUndoManager().clearUndoHistory();
         s.open(0);
         s.rig.editor.addChop();
         // Both runs have made a chop. Only the usable one takes it back, which leaves something
         // to redo.
         if (usable)
             s.rig.editor.undo();
         deliverQueuedMessages();
     },
     [](Screen& s)
     {
         // One step and nothing left to redo is also the state of the unusable run, where the chop
         // was never undone. The notice that starts with "Redo" tells the two apart.
         return s.rig.stepCount() == 1 && !s.rig.editor.canRedoNow() && !s.rig.notices.empty() &&
                s.rig.notices.back().startsWith("Redo");
     }},
    {"move", &ui::waveform::WaveformEditorComponent::ControlBounds::move,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(0);
         // Move mode is on when the pad opens, so the action looked for is the click switching it
         // off. In the unusable run it has to stay on.
         if (usable)
             s.rig.setPlayRange(0, 100, 999);
     },
     [](Screen& s) { return !s.rig.editor.isMoveMode(); }},
    {"cut", &ui::waveform::WaveformEditorComponent::ControlBounds::cut,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(0);
         if (usable)
             s.rig.setPlayRange(0, 100, 999);
     },
     [](Screen& s) { return s.rig.soundOf(0)->getNumSamples() == 2100; }},
    {"copy", &ui::waveform::WaveformEditorComponent::ControlBounds::copy,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(0);
         if (usable)
             s.rig.setPlayRange(0, 100, 999);
     },
     [](Screen& s) { return s.rig.editor.statusText() == "Copied 900 samples"; }},
    {"paste", &ui::waveform::WaveformEditorComponent::ControlBounds::paste,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(0);
         s.rig.setPlayRange(0, 100, 999);
         if (usable)
             s.rig.editor.copySelection();
         // The range pasted over is 100 samples long while the copied audio is 900. Replacing 100
         // by 900 gives 3800 samples; with ranges of equal length the total would stay at 3000 and
         // acted could not see the paste.
         s.rig.setPlayRange(0, 100, 199);
     },
     [](Screen& s) { return s.rig.soundOf(0)->getNumSamples() != 3000; }},
    {"add", &ui::waveform::WaveformEditorComponent::ControlBounds::add,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         std::vector<PadRegion> eight;
         // Eight chops fill the pad, and the add control is then unusable. They run from 0.0-0.05
         // to 0.7-0.75 with gaps between them. Looking for a count of exactly 1 separates the pad
         // that went from 0 to 1 from the one that stays at 8.
         for (int i = 0; i < (usable ? 0 : 8); ++i)
             eight.push_back({0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i) + 0.05f, i, {}});
         s.rig.pad(0).replaceRegions(eight);
         s.open(0);
     },
     [](Screen& s) { return s.rig.pad(0).regionCount() == 1; }},
    {"remove", &ui::waveform::WaveformEditorComponent::ControlBounds::remove,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.rig.pad(0).replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}});
         s.open(0);
         // The chop is there in both runs. What makes the control usable is that it is selected,
         // not that it exists.
         if (usable)
             s.rig.editor.selectChop(0);
     },
     [](Screen& s) { return s.rig.pad(0).regionCount() == 0; }},
    {"trim", &ui::waveform::WaveformEditorComponent::ControlBounds::trim,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(0);
         if (usable)
             s.rig.setPlayRange(0, 100, 999);
     },
     [](Screen& s) { return s.rig.soundOf(0)->getNumSamples() == 900; }},
    {"trim silence", &ui::waveform::WaveformEditorComponent::ControlBounds::trimSilence,
     [](Screen& s, bool usable)
     {
         if (!usable)
             return s.openMultiBank();
         s.rig.cleanImports();
         // The first 500 of the 3000 samples are silent, so the trim has something to take off and
         // leaves a step. On a sample that is loud from its first to its last sample there could
         // be no step to find.
         s.rig.loadSound(0, 1, 3000,
                         [](int c, int i) { return i < 500 ? 0.0f : WaveformEditorRig::busy(c, i); });
         s.open(0);
     },
     [](Screen& s) { return s.rig.lastStepName() == "Trim Silence"; }},
    {"set loop", &ui::waveform::WaveformEditorComponent::ControlBounds::setLoop,
     [](Screen& s, bool usable)
     {
         if (usable)
             s.rig.loadBusy(0, 3000);
         s.open(0);
     },
     [](Screen& s) { return s.rig.editor.isSetLoopMode(); }},
    {"auto-chop", &ui::waveform::WaveformEditorComponent::ControlBounds::autoChop,
     [](Screen& s, bool usable)
     {
         if (!usable)
             return s.openMultiBank();
         // The clicks give the analysis clear onsets to cut at. It may still be running or already
         // be done when acted looks, so the row accepts the "Analyzing..." status as well as the
         // finished step.
         s.rig.loadSound(0, 1, 10000, &clicks);
         s.open(0);
     },
     [](Screen& s)
     { return s.rig.editor.statusText() == "Analyzing..." || s.rig.lastStepName() == "Auto-Chop"; }},
    {"export to bank", &ui::waveform::WaveformEditorComponent::ControlBounds::exportToBank,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         // Export needs chops to send. The usable click opens a menu, and acted both detects and
         // closes it, so nothing is exported by this row.
         if (usable)
             s.rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}});
         s.open(0);
     },
     [](Screen&) { return Screen::closedAMenu(); }},
    {"grid division", &ui::waveform::WaveformEditorComponent::ControlBounds::gridDivision,
     [](Screen& s, bool usable)
     {
         if (!usable)
             return s.openMultiBank();
         s.rig.loadBusy(0, 3000);
         s.open(0);
     },
     [](Screen&) { return Screen::closedAMenu(); }},
    {"grid chop", &ui::waveform::WaveformEditorComponent::ControlBounds::gridChop,
     [](Screen& s, bool usable)
     {
         if (!usable)
             return s.openMultiBank();
         // The grid needs a tempo and room for its lines. At 120 BPM a beat lasts half a second;
         // at 44.1 kHz, say, 60000 samples are about 1.36 s or 2.7 beats, while the 3000 used in
         // other rows would be far less than one.
         s.rig.loadBusy(0, 60000);
         s.rig.pad(0).setPadBpm(120.0);
         s.open(0);
     },
     [](Screen& s) { return s.rig.lastStepName() == "Grid-Chop"; }},
    {"make-up gain", &ui::waveform::WaveformEditorComponent::ControlBounds::makeupGain,
     [](Screen& s, bool usable)
     {
         // The flag is captured by value, since the editor keeps calling this after prepare has
         // returned. Make-up gain starts switched on, so the usable click is seen by its going
         // off.
         s.rig.editor.services.isInputStageEnabled = [usable] { return usable; };
         s.rig.loadBusy(0, 3000);
         s.open(0);
     },
     [](Screen& s) { return !s.rig.pads.processor.getPadManager().isMakeupGainEnabled(); }},
    {"normalize", &ui::waveform::WaveformEditorComponent::ControlBounds::normalize,
     [](Screen& s, bool usable)
     {
         if (!usable)
             return s.openMultiBank();
         // The signal is scaled down to 0.3 so that normalizing has a level to raise and makes a
         // step.
         s.rig.loadSound(0, 2, 3000, [](int c, int i) { return 0.3f * WaveformEditorRig::busy(c, i); });
         s.open(0);
     },
     [](Screen& s) { return s.rig.lastStepName() == "Normalize"; }},
    {"reverse", &ui::waveform::WaveformEditorComponent::ControlBounds::reverse,
     [](Screen& s, bool usable)
     {
         if (!usable)
             return s.openMultiBank();
         s.rig.loadBusy(0, 3000);
         s.open(0);
     },
     [](Screen& s) { return s.rig.lastStepName() == "Reverse"; }},
    {"delete pad", &ui::waveform::WaveformEditorComponent::ControlBounds::deletePad,
     [](Screen& s, bool usable)
     {
         // Without this service the editor has no way to delete, and the control is unusable. When
         // it is there, the click deletes nothing yet: it opens the confirmation, and
         // isConfirmDelete tells that question from the export's.
         if (!usable)
             s.rig.editor.services.deletePad = nullptr;
         s.rig.loadBusy(0, 3000);
         s.open(0);
     },
     [](Screen& s) { return s.rig.editor.isConfirmationOpen() && s.rig.editor.isConfirmDelete(); }},
    {"play", &ui::waveform::WaveformEditorComponent::ControlBounds::play,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         // Pad 5 has no sound while pad 0 has one, so the unusable run also shows that the control
         // goes by the pad shown and not by whether some pad is loaded. The BPM and KEY rows use
         // the same pair of pads.
         s.open(usable ? 0 : 5);
     },
     [](Screen& s) { return s.rig.editor.isPlaying(); }},
    {"BPM read-out", &ui::waveform::WaveformEditorComponent::ControlBounds::bpmReadout,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(usable ? 0 : 5);
     },
     [](Screen& s) { return s.rig.editor.isBpmEditing(); }},
    {"KEY read-out", &ui::waveform::WaveformEditorComponent::ControlBounds::keyReadout,
     [](Screen& s, bool usable)
     {
         s.rig.loadBusy(0, 3000);
         s.open(usable ? 0 : 5);
     },
     [](Screen&) { return Screen::closedAMenu(); }},
};
} // namespace

// Runs each row of the table twice, first unusable and then usable, through hover, click and
// effect. The hover is checked before the click because the click can open a menu or dialog that
// then lies under the pointer.
TEST(WaveformEditorControls, EachControlActsOnlyWhileItsTestHolds)
{
    for (const auto& c : controlCases)
        for (const bool usable : {false, true})
        {
            SCOPED_TRACE(juce::String(c.name) + (usable ? ", usable" : ", not usable"));
            // A new window, rig and editor for each run keep a mode, a step or a loaded pad of one
            // row from deciding the next.
            Screen screen;
            c.prepare(screen, usable);
            deliverQueuedMessages();
            // Taken after prepare, because showing a pad can change the layout, and by value, so
            // that the hover and the click use the same rectangle. An empty rectangle means the
            // control is not laid out and could not be clicked.
            const auto area = screen.c().*c.area;
            ASSERT_FALSE(area.isEmpty());
            const auto hovered = [&screen, &area]
            {
                // The pointer goes to a neighbouring pixel first, so the second move is a real
                // change of position even if the pointer already stood on the centre.
                screen.driver->move(area.getCentre() + juce::Point<int>(1, 1));
                screen.driver->move(area.getCentre());
                return Screen::pointerShowsHand();
            };
            EXPECT_EQ(hovered(), usable) << "the pointing hand only over a usable control";
            screen.click(area);
            deliverQueuedMessages();
            // An action may finish a little later, so the usable run waits for it. The other run
            // has nothing to wait for: it looks once, after the queued messages have been
            // delivered.
            if (usable)
                EXPECT_TRUE(ovra::test::waitUntil([&] { return c.acted(screen); })) << "the control acted";
            else
                EXPECT_FALSE(c.acted(screen)) << "the control did nothing";
            // Closes a menu that is still open after a failed expectation, so it does not catch
            // the next run's click.
            Screen::closedAMenu();
        }
}

TEST(WaveformEditorControls, TheAlwaysUsableControlsActAtOnce)
{
    Screen s;
    s.rig.loadBusy(0, 10000);
    s.open(0);
    // At the full view, zooming out or fitting would change nothing. One step in leaves 8000
    // samples, and the click has to bring back start 0 and end 10000 of the 10000.
    s.rig.editor.zoomIn();
    s.click(s.c().zoomOut);
    EXPECT_EQ(s.rig.editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));
    s.rig.editor.zoomIn();
    s.click(s.c().fit);
    EXPECT_EQ(s.rig.editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));
    // The setting is read first and compared for a change, so the test does not depend on its
    // default.
    const bool snap = s.rig.editor.isZeroCrossingSnap();
    s.click(s.c().zeroCross);
    EXPECT_NE(s.rig.editor.isZeroCrossingSnap(), snap);
    s.click(s.c().loop);
    EXPECT_TRUE(s.rig.editor.isLoopPlayback());
    // The menu has to be closed before the next click, which would otherwise end the menu and not
    // reach the close button. The close button comes last because it hides the editor.
    s.click(s.c().padSelector);
    EXPECT_TRUE(Screen::closedAMenu());
    s.click(s.c().close);
    EXPECT_FALSE(s.rig.editor.isVisible());
}

TEST(WaveformEditorControls, TheConfirmationTakesOnlyItsAnswersAndItsKeys)
{
    Screen s;
    s.rig.loadBusy(0, 3000);
    s.rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}});
    s.open(0);
    // Calls what an answer of the export menu leads to, without opening the menu. Result 2 is bank
    // B, as the status text further down shows.
    s.rig.editor.applyExportBankResult(2);
    ASSERT_TRUE(s.rig.editor.isConfirmationOpen());

    // The canvas, the overview, the toolbar and the pointer's hover ignore the clicks.
    const auto view = s.rig.editor.view();
    s.driver->click(s.rig.editor.display().getBounds().getCentre() + juce::Point<int>(-300, -100));
    s.driver->click(s.rig.editor.overview().getBounds().getCentre());
    s.click(s.c().zoomIn);
    EXPECT_EQ(s.rig.editor.view(), view);
    // No step was added either, so the clicks on the canvas and toolbar changed neither the view
    // nor the pad.
    EXPECT_EQ(s.rig.stepCount(), 0);
    s.driver->move(s.c().zoomIn.getCentre() + juce::Point<int>(1, 1));
    s.driver->move(s.c().zoomIn.getCentre());
    EXPECT_FALSE(Screen::pointerShowsHand());
    // The counterpart of the hover check above: the answers still react to the pointer, so
    // hovering is limited to them and not switched off altogether.
    s.driver->move(s.c().confirmYes.getCentre());
    EXPECT_TRUE(s.rig.editor.isHovered(ui::waveform::WaveformEditorComponent::Hover::confirmYes));

    // The box flips; Escape and Return close (the export writes over the bank's pads: Return is
    // no); YES confirms.
    s.click(s.c().sameChannel);
    EXPECT_TRUE(s.rig.editor.isExportSameChannel());
    EXPECT_TRUE(s.key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(s.rig.editor.isConfirmationOpen());
    EXPECT_TRUE(s.rig.editor.isVisible());
    s.rig.editor.applyExportBankResult(2);
    EXPECT_TRUE(s.key(juce::KeyPress::returnKey));
    // Had Return started an export, its messages are worked off here, before the status text is
    // read. Without this the check could pass merely because the export had not arrived yet.
    deliverQueuedMessages();
    EXPECT_FALSE(s.rig.editor.isConfirmationOpen());
    EXPECT_NE(s.rig.editor.statusText(), "Exported 2 chops to Bank B, now selected")
        << "Return exports nothing";
    // The two keys closed the question without an answer, so it has to be opened a third time
    // before YES can confirm it.
    s.rig.editor.applyExportBankResult(2);
    s.click(s.c().confirmYes);
    deliverQueuedMessages();
    EXPECT_EQ(s.rig.editor.statusText(), "Exported 2 chops to Bank B, now selected");

    // Help mode first: Escape leaves it and the editor stays.
    s.window.helpMode.setHelpMode(true);
    EXPECT_TRUE(s.key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(s.window.helpMode.isHelpMode());
    EXPECT_TRUE(s.rig.editor.isVisible());
}

// The newest visible window on the desktop other than the editor's own (an open menu), waiting
// a while for it; null when none comes up.
juce::Component* openedMenuWindow(const juce::Component& except)
{
    auto& desktop = juce::Desktop::getInstance();
    // Gives up after 100 rounds, and the callers assert on the null. runFor keeps messages moving
    // between two looks, without which an asynchronous menu would never open.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The desktop keeps its components from back to front, so counting down meets the newest
        // window first.
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent(i); c != nullptr && c != &except && c->isVisible())
                return c;
        UiDriver::runFor(50);
    }
    return nullptr;
}

TEST(WaveformEditorControls, MenusOpenAtTheControlThatOpensThem)
{
    Screen s;
    s.rig.loadBusy(0, 3000);
    s.rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}});
    s.open(0);
    for (const auto area : {&ui::waveform::WaveformEditorComponent::ControlBounds::padSelector,
                            &ui::waveform::WaveformEditorComponent::ControlBounds::exportToBank,
                            &ui::waveform::WaveformEditorComponent::ControlBounds::keyReadout})
    {
        // The menu is a window of its own, so both rectangles are compared in screen coordinates.
        // The control's is taken before the click.
        const auto control = s.rig.editor.localAreaToGlobal(s.c().*area);
        s.click(s.c().*area);
        auto* menu = openedMenuWindow(s.window);
        ASSERT_NE(menu, nullptr) << control.toString();
        const auto at = menu->getScreenBounds();
        // Its left edge at the control's (not at the editor's), and below or above the control
        // when the screen has room for it there.
        EXPECT_NEAR(at.getX(), control.getX(), 8) << control.toString() << " opened " << at.toString();
        const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect(control)->userArea;
        // The larger of the spaces below and above decides. With a usable area from 0 to 1040 and
        // a control from 600 to 630 there are 410 below and 600 above: a menu 500 high must end at
        // 602 or higher, or start at 628 or lower. One 700 high fits on neither side, and only its
        // left edge is checked.
        if (at.getHeight() <=
            std::max(screen.getBottom() - control.getBottom(), control.getY() - screen.getY()))
        {
            EXPECT_TRUE(at.getY() >= control.getBottom() - 2 || at.getBottom() <= control.getY() + 2)
                << control.toString() << " opened " << at.toString();
        }
        EXPECT_TRUE(Screen::closedAMenu());
        // Gives the closed menu's window time to go. If it were still visible, openedMenuWindow
        // would find it on the next round and measure it against the wrong control.
        UiDriver::runFor(100);
    }
}

// The tempo field through the window: it opens with the keyboard and its text selected, every key
// typed goes into it (none reaches the canvas behind), a tempo outside 30..400 is refused with a
// word and the field stays for another try, and every change is one step of the pad it names.
TEST(WaveformEditorControls, TheTempoFieldTakesTheKeysRefusesWhatThePadCannotTakeAndIsAStep)
{
    Screen s;
    s.rig.editor.setAnalysisController(&s.rig.analysis);
    s.rig.loadBusy(1, 3000);
    s.rig.loadBusy(0, 3000);
    // An older step of another pad, which no undo here may reach.
    s.open(1);
    // Gives pad 1 a step of its own that is older than all the tempo steps. It must still be in
    // the history after the undos at the end.
    s.rig.setPlayRange(1, 100, 2000);
    s.rig.editor.reverse();
    ASSERT_GE(s.rig.stepCount(), 1);
    const auto padOneId = s.rig.idOf(1);
    s.open(0);
    // With only part of the sample selected, a Delete or Backspace that got past the field would
    // change the pad. The play range and the step count, checked in each row, would then show it.
    s.rig.setPlayRange(0, 200, 1800);
    const auto playRange = [&s]
    {
        const auto& tree = s.rig.pad(0).getTree();
        return std::make_pair(static_cast<double>(tree[ids::startPoint]),
                              static_cast<double>(tree[ids::endPoint]));
    };
    const auto rangeBefore = playRange();
    // The baseline for the running count in the loop, and the number the undos must come back to.
    const int steps = s.rig.stepCount();

    const struct
    {
        // The rows run in order on the same pad and build on each other. A refused row therefore
        // expects the tempo the row before it left: 120.5 after "1", and 90 after the row with the
        // lone "1" near the end.
        const char* name;
        bool clickIntoField; // after the field opened
        std::function<void(Screen&)> keys;
        const char* fieldText; // after the keys, before Return
        bool staysOpen;        // after Return
        double bpm;            // 0: none
        int newSteps;
    } cases[] = {
        {"120.5", false, [](Screen& x) { x.type("120.5"); }, "120.5", false, 120.5, 1},
        {"1 is refused", false, [](Screen& x) { x.type("1"); }, "1", true, 120.5, 0},
        {"12 is refused", false, [](Screen& x) { x.type("12"); }, "12", true, 120.5, 0},
        {"999 is refused", false, [](Screen& x) { x.type("999"); }, "999", true, 120.5, 0},
        {"1.2.3 is refused", false, [](Screen& x) { x.type("1.2.3"); }, "1.2.3", true, 120.5, 0},
        {"Ctrl+A and 90 after a click", true,
         [](Screen& x)
         {
             // The click before these keys drops the selection the field opened with. Ctrl+A
             // selects the text again, so that 90 replaces the 120.5 and is not inserted into it.
             x.key('a', juce::ModifierKeys::ctrlModifier);
             x.type("90");
         },
         "90", false, 90.0, 1},
        {"Backspace, Delete and Space stay in the field", false,
         [](Screen& x)
         {
             // Backspace empties the field, Delete then has nothing to take, and the Space leaves
             // no character, so after the 1 the text is exactly "1". That is below 30, so the
             // tempo stays at 90 and no step is made.
             x.key(juce::KeyPress::backspaceKey);
             x.key(juce::KeyPress::deleteKey);
             x.key(juce::KeyPress::spaceKey, 0, ' ');
             x.type("1");
         },
         "1", true, 90.0, 0},
        {"an emptied field clears the tempo", false, [](Screen& x) { x.key(juce::KeyPress::backspaceKey); },
         "", false, 0.0, 1},
    };
    int expectedSteps = steps;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& field = s.rig.editor.bpmEditor();
        s.click(s.c().bpmReadout);
        ASSERT_TRUE(field.isVisible());
        ASSERT_TRUE(field.hasKeyboardFocus(true)) << "the field takes the keyboard";
        EXPECT_EQ(field.getHighlightedText(), field.getText()) << "with its text selected";
        if (c.clickIntoField)
        {
            // Turns the centre of the field into the editor's coordinates, which are also the
            // window's that the driver clicks in.
            s.driver->click(s.rig.editor.getLocalPoint(&field, field.getLocalBounds().getCentre()));
            ASSERT_TRUE(field.hasKeyboardFocus(true));
        }
        c.keys(s);
        EXPECT_EQ(field.getText(), juce::String(c.fieldText));
        EXPECT_EQ(playRange(), rangeBefore) << "no key reached the canvas";
        EXPECT_EQ(s.rig.stepCount(), expectedSteps) << "nothing happened behind the field";
        // The hold must be in place before Return. Clearing the tempo asks for an analysis, and if
        // it finished at once it could set a tempo before the checks that expect none.
        s.rig.analysis.setHoldRequests(true); // an emptied field's request waits where the test sees it
        s.key(juce::KeyPress::returnKey);
        expectedSteps += c.newSteps;
        EXPECT_EQ(s.rig.editor.isBpmEditing(), c.staysOpen);
        EXPECT_EQ(s.rig.pad(0).hasPadBpm(), c.bpm > 0.0);
        if (c.bpm > 0.0)
        {
            EXPECT_DOUBLE_EQ(s.rig.pad(0).getPadBpm(), c.bpm);
            EXPECT_TRUE(s.rig.pad(0).isPadBpmManual());
        }
        // A refused tempo adds no step, an accepted or cleared one adds exactly one. The count
        // runs on over all the rows, so an extra step would show from here on.
        EXPECT_EQ(s.rig.stepCount(), expectedSteps);
        if (c.staysOpen)
        {
            EXPECT_TRUE(field.hasKeyboardFocus(true)) << "refused, the field is there for another try";
            EXPECT_EQ(field.getHighlightedText(), juce::String(c.fieldText));
            EXPECT_TRUE(s.rig.editor.statusText().contains("30 to 400")) << s.rig.editor.statusText();
            // Escape puts the refused text away without a step, so the next row can open the field
            // afresh by clicking the read-out.
            s.key(juce::KeyPress::escapeKey);
            EXPECT_FALSE(s.rig.editor.isBpmEditing());
        }
        else if (c.newSteps > 0)
        {
            EXPECT_EQ(s.rig.lastStepName(), c.bpm > 0.0 ? "Set BPM" : "Clear BPM");
            EXPECT_EQ(s.rig.history().getLastPad(), 0) << "a step of the pad the field names";
        }
        // The false leaves children out: the editor itself must have the keyboard back, not its
        // field. The Ctrl+Z presses after the loop depend on that.
        EXPECT_TRUE(s.rig.editor.hasKeyboardFocus(false));
        // The held request is let go and then waited out, so an analysis of this row cannot end in
        // the middle of the next one or during the undos.
        s.rig.analysis.setHoldRequests(false);
        ASSERT_TRUE(PadEditRig::pumpUntil([&s] { return !s.rig.analysis.isInFlight(0); }));
        // A tempo that is not manual can only come from the analysis. It is removed without a
        // step, so that the first undo below starts from a pad with no tempo.
        if (!s.rig.pad(0).hasPadBpm() || s.rig.pad(0).isPadBpmManual())
            continue;
        // The analysis found a tempo for the emptied field: it is no step of the field's.
        s.rig.pad(0).clearPadBpm();
    }

    // Ctrl+Z takes the field's steps back one by one on this pad, and the editor stays on it.
    const struct
    {
        // The loop made three steps: 120.5, 90 and the clearing. Taken back in reverse, the first
        // undo restores 90, the second 120.5, and the third leaves the pad without a tempo. The
        // refused rows have no part in it.
        bool hasBpm;
        double bpm;
    } undone[] = {{true, 90.0}, {true, 120.5}, {false, 0.0}};
    for (const auto& u : undone)
    {
        EXPECT_TRUE(s.key('z', juce::ModifierKeys::ctrlModifier));
        // The next older step belongs to pad 1, so an undo that went too far would show up as a
        // change of the shown or selected pad.
        EXPECT_EQ(s.rig.editor.shownPad(), 0);
        EXPECT_EQ(s.rig.pads.processor.getPadManager().getSelectedPad(), 0);
        ASSERT_EQ(s.rig.pad(0).hasPadBpm(), u.hasBpm);
        if (u.hasBpm)
        {
            EXPECT_DOUBLE_EQ(s.rig.pad(0).getPadBpm(), u.bpm);
        }
    }
    EXPECT_EQ(s.rig.stepCount(), steps) << "the steps from before the field are all there";
    EXPECT_EQ(s.rig.idOf(1), padOneId);
}

TEST(WaveformEditorControls, TheOverviewTheWheelAndThePinchMoveTheView)
{
    Screen s;
    s.rig.loadBusy(0, 10000);
    s.open(0);
    auto& editor = s.rig.editor;
    const int width = editor.display().getWidth();
    // Both zooms hold the sample at x = 0 in place: 10000 * 0.2 is 2000, and 2000 * 0.5 is 1000,
    // still starting at 0. The view is then small enough to be centred anywhere but near the ends.
    editor.zoomAround(width, 0.0, 0.2);
    editor.zoomAround(width, 0.0, 0.5);
    ASSERT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 0, 1000}));

    // A click on the overview centres the view there.
    const auto strip = editor.overview().getBounds();
    // Three quarters along the strip is sample 7500 of 10000. The tolerance of 20 is for whole
    // pixels: on a strip 800 pixels wide, for instance, one pixel is 12.5 samples.
    s.driver->click({strip.getX() + strip.getWidth() * 3 / 4, strip.getCentreY()});
    const auto centre = (editor.view().start + editor.view().end) / 2;
    EXPECT_NEAR(static_cast<double>(centre), 7500.0, 20.0);
    EXPECT_EQ(editor.view().end - editor.view().start, 1000);

    // The wheel through the window: a sideways turn of 1.0 scrolls by 250.
    const auto before = editor.view();
    const auto over = editor.display().getBounds().getCentre().toFloat();
    // Goes in through the window's peer, so the event finds the editor the way a system event
    // does. The view is about 7000 to 8000 here, and a quarter of its 1000 samples is the 250
    // expected; there is room for it before the end at 10000.
    s.driver->peer().handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, over,
                                      juce::Time::currentTimeMillis(), {-1.0f, 0.0f, false, false, false});
    deliverQueuedMessages();
    EXPECT_EQ(editor.view().start, before.start + 250);

    // A pinch (the window's magnify gesture) of 2 zooms in to half around the pointer.
    s.driver->peer().handleMagnifyGesture(juce::MouseInputSource::InputSourceType::mouse, over,
                                          juce::Time::currentTimeMillis(), 2.0f);
    deliverQueuedMessages();
    EXPECT_EQ(editor.view().end - editor.view().start, 500);
}

TEST(WaveformEditorControls, InAssignModeAButtonArmsItsAction)
{
    Screen s;
    auto& assign = s.rig.pads.processor.getMidiAssignController();
    // The editor gets the registry and the controller before it opens the pad and before assign
    // mode goes on, so it knows its controls' addresses when the click comes.
    s.rig.editor.services.controlRegistry = &s.rig.pads.processor.getControlRegistry();
    s.rig.editor.setMidiAssignController(&assign);
    s.rig.loadBusy(0, 3000);
    s.open(0);
    assign.setAssignMode(true);
    // With a chop to take back, the undo button would really do something outside assign mode. The
    // unchanged step count below means something only because of that.
    s.rig.editor.addChop();
    const int steps = s.rig.stepCount();
    s.click(s.c().undo);
    deliverQueuedMessages();
    EXPECT_TRUE(assign.isArmed(ControlAddress::stable("app", "wfmUndo")));
    EXPECT_EQ(s.rig.stepCount(), steps) << "the click arms, it does not undo";
    const auto badges = ComponentSnapshot::renderAndWrite(s.rig.editor, "waveform-editor-assign-mode");
    // The second picture differs from the first only in the mode, with the chop still there and
    // the button still usable. A different colour at the button's centre therefore comes from the
    // badge.
    assign.setAssignMode(false);
    const auto plain = ComponentSnapshot::render(s.rig.editor);
    EXPECT_NE(ComponentSnapshot::colourAt(badges, s.c().undo.getCentre()),
              ComponentSnapshot::colourAt(plain, s.c().undo.getCentre()))
        << "the armed button shows its badge";
}

TEST(WaveformEditorControls, DeleteAndBackspaceTakeADraggedSelectionOutAsOneStep)
{
    for (const int code : {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey})
    {
        Screen s;
        s.rig.loadBusy(0, 10000);
        s.open(0);
        auto& editor = s.rig.editor;
        // The clipboard is one instance shared by everything in the process. Emptying it first
        // makes the check below about this delete and not about audio an earlier test copied.
        ui::waveform::WaveformClipboard::instance().store({}, 0.0);
        const auto canvas = s.window.getLocalArea(&editor.display(), editor.display().getLocalBounds());
        const int y = canvas.getCentreY();
        // The drag runs from 30 to 60 percent of the canvas, about samples 3000 to 6000, so some
        // 7000 of the 10000 should remain. The limits of 6000 and 8000 leave room for pixel
        // rounding and for snapping of the ends.
        s.driver->press({canvas.getX() + canvas.getWidth() * 3 / 10, y});
        s.driver->dragTo({canvas.getX() + canvas.getWidth() * 45 / 100, y});
        s.driver->dragTo({canvas.getX() + canvas.getWidth() * 6 / 10, y});
        s.driver->release({canvas.getX() + canvas.getWidth() * 6 / 10, y});
        deliverQueuedMessages();
        ASSERT_TRUE(editor.canCutOrCopy()) << "the drag selects part of the sample";
        const int steps = s.rig.stepCount();
        const auto drawnBefore = ComponentSnapshot::render(s.window);

        EXPECT_TRUE(s.key(code));
        deliverQueuedMessages();
        const int64_t length = editor.sampleLength();
        EXPECT_GT(length, 6000) << code;
        EXPECT_LT(length, 8000) << code;
        ASSERT_NE(s.rig.soundOf(0), nullptr);
        EXPECT_EQ(s.rig.soundOf(0)->getNumSamples(), length);
        EXPECT_EQ(s.rig.stepCount(), steps + 1);
        EXPECT_EQ(s.rig.lastStepName(), "Delete");
        // The number in the message is worked out from the length that really remained, so message
        // and sound have to agree to the sample.
        EXPECT_EQ(editor.statusText(), "Deleted " + juce::String(10000 - length) + " samples");
        EXPECT_FALSE(ui::waveform::WaveformClipboard::instance().hasAudio()) << "a delete leaves the clipboard alone";
        const auto drawnAfter = ComponentSnapshot::render(s.window);
        int changed = 0;
        // Compares every second pixel along the middle row of the canvas before and after the
        // delete. More than ten must differ, so a canvas that was not redrawn fails even if the
        // sample is right.
        for (int x = canvas.getX(); x < canvas.getRight(); x += 2)
            if (drawnBefore.getPixelAt(x, y) != drawnAfter.getPixelAt(x, y))
                ++changed;
        EXPECT_GT(changed, 10) << "the canvas shows the shorter sample";

        // One undo brings the whole sample back.
        editor.undo();
        deliverQueuedMessages();
        EXPECT_EQ(editor.sampleLength(), 10000);
    }
}

namespace
{
// The open pop-up menu's item with that text, or none.
juce::Component* waveformMenuItem(const juce::String& text)
{
    // An open menu is the current modal component and its items are its children. They are told
    // apart by their accessibility title, which is the item's text; a child without a handler is
    // passed over.
    auto* menu = juce::Component::getCurrentlyModalComponent();
    if (menu == nullptr)
        return nullptr;
    for (auto* child : menu->getChildren())
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getTitle() == text)
            return child;
    return nullptr;
}
} // namespace

TEST(WaveformEditorControls, EveryToolIsReachableAtTheDefaultSizeAndUpright)
{
    for (const auto size :
         {juce::Point<int>(894, 671), juce::Point<int>(671, 894), juce::Point<int>(1920, 1080)})
    {
        SCOPED_TRACE(size.toString());
        Screen s;
        // The constructor laid the editor out for its first size. The window and the editor are
        // both resized here, before the pad is opened and the rectangles are read.
        s.window.setSize(size.x, size.y);
        s.rig.editor.setBounds(s.window.getLocalBounds());
        s.rig.loadBusy(0, 3000);
        s.rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}});
        s.open(0);
        auto& editor = s.rig.editor;
        const auto& tools = ui::waveform::WaveformEditorComponent::overflowTools();

        // A tool shown has its whole button, inside the editor, over no other; the others wait
        // in the overflow menu.
        juce::StringArray overflowed;
        for (const auto& tool : tools)
        {
            const auto r = s.c().*(tool.bounds);
            // An empty rectangle is how the layout marks a tool that has no button of its own at
            // this size.
            if (r.isEmpty())
            {
                overflowed.add(tool.name);
                continue;
            }
            EXPECT_GE(r.getWidth(), 30) << tool.name;
            EXPECT_GE(r.getHeight(), 30) << tool.name;
            EXPECT_TRUE(editor.getLocalBounds().contains(r)) << tool.name << " " << r.toString();
            for (const auto& other : tools)
            {
                if (&other != &tool)
                {
                    EXPECT_FALSE(r.intersects(s.c().*(other.bounds))) << tool.name << " over " << other.name;
                }
            }
            // When there is no overflow button its rectangle is empty, and an empty rectangle
            // intersects nothing, so this also holds where every tool fits.
            EXPECT_FALSE(r.intersects(s.c().more)) << tool.name << " under the overflow button";
        }
        if (size.x >= 1920)
        {
            EXPECT_TRUE(overflowed.isEmpty()) << overflowed.joinIntoString(", ");
            EXPECT_TRUE(s.c().more.isEmpty());
        }
        // With all tools on the toolbar there is no menu to work, so the dialogs are opened only
        // at sizes where something has overflowed.
        if (overflowed.isEmpty())
            continue;
        ASSERT_FALSE(s.c().more.isEmpty());
        EXPECT_TRUE(editor.getLocalBounds().contains(s.c().more));

        // The overflow button opens the menu of those tools; Time Stretch and Fine Pitch open
        // their dialogs from wherever they stand.
        for (const juce::String name : {"Time Stretch", "Fine Pitch"})
        {
            // Which of the two tools has a button depends on the size, so each is opened the way a
            // user would have to at that size: directly, or through the menu.
            if (!overflowed.contains(name))
            {
                s.click(name == "Time Stretch" ? s.c().timeStretch : s.c().finePitch);
            }
            else
            {
                s.click(s.c().more);
                ASSERT_TRUE(ovra::test::waitUntil(
                    [] {
                        return waveformMenuItem("Time Stretch") != nullptr ||
                               waveformMenuItem("Fine Pitch") != nullptr;
                    },
                    ovra::test::uiWaitLimitMs));
                for (const auto& missing : overflowed)
                    EXPECT_NE(waveformMenuItem(missing), nullptr) << missing << " is in the menu";
                // A JUCE menu disregards a button release during roughly its first 250 ms, so that
                // the click that opened it does not also choose an item. The 260 ms are counted
                // from when the menu was seen; clicking sooner could be ignored.
                const auto seen = juce::Time::getMillisecondCounter();
                ovra::test::waitUntil([&] { return juce::Time::getMillisecondCounter() > seen + 260; },
                                      ovra::test::uiWaitLimitMs);
                auto* item = waveformMenuItem(name);
                ASSERT_NE(item, nullptr) << name;
                // A real click of the pointer on the item: the menu is a window of its own.
                const auto at = item->localPointToGlobal(item->getLocalBounds().getCentre());
                // The driver's events go to the editor's window, so the system's pointer is used
                // for the menu.
                ASSERT_TRUE(realinput::movePointer(at));
                realinput::sendButton(1, true);
                realinput::sendButton(1, false);
                ASSERT_TRUE(ovra::test::waitForMenusClosed());
            }
            if (name == "Time Stretch")
            {
                ASSERT_TRUE(ovra::test::waitUntil([&] { return editor.timestretchDialog().isVisible(); },
                                                  ovra::test::uiWaitLimitMs));
                // Escape closes this dialog so that the next name in the loop can be clicked on
                // the toolbar or in the menu. Fine Pitch is last and may stay open.
                s.key(juce::KeyPress::escapeKey);
                ASSERT_TRUE(ovra::test::waitUntil([&] { return !editor.timestretchDialog().isVisible(); },
                                                  ovra::test::uiWaitLimitMs));
            }
            else
            {
                ASSERT_TRUE(ovra::test::waitUntil([&] { return editor.finePitchDialog().isVisible(); },
                                                  ovra::test::uiWaitLimitMs));
            }
        }
    }
}
} // namespace ovra::test

namespace ovra::test
{
TEST(WaveformEditorControls, EveryControlIsAChildThatTakesThePointerOverItsRectangle)
{
    Screen s;
    s.rig.loadBusy(0, 3000);
    s.rig.pad(0).replaceRegions({{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}});
    s.open(0);
    using C = ui::waveform::WaveformEditorComponent::ControlBounds;
    // Pointers to members again, so that the rectangles are read from the layout after the pad has
    // been opened. The pad has sound and two chops, and the loop asserts that none of these
    // controls is without a rectangle.
    const std::pair<juce::Rectangle<int> C::*, const char*> controls[] = {{&C::close, "close"},
                                                                          {&C::padSelector, "pad selector"},
                                                                          {&C::zoomIn, "zoom in"},
                                                                          {&C::undo, "undo"},
                                                                          {&C::exportToBank, "export"},
                                                                          {&C::makeupGain, "make-up gain"},
                                                                          {&C::normalize, "normalize"},
                                                                          {&C::reverse, "reverse"},
                                                                          {&C::deletePad, "delete pad"},
                                                                          {&C::play, "play"},
                                                                          {&C::loop, "loop"},
                                                                          {&C::gridDivision, "grid division"},
                                                                          {&C::gridChop, "grid chop"},
                                                                          {&C::bpmReadout, "BPM"},
                                                                          {&C::keyReadout, "KEY"}};
    for (const auto& [bounds, name] : controls)
    {
        SCOPED_TRACE(name);
        const auto area = s.c().*bounds;
        ASSERT_FALSE(area.isEmpty());
        // getComponentAt finds the deepest component at the point. Requiring its parent to be the
        // editor shows that the control is a direct child and that nothing inside or over it takes
        // the pointer.
        auto* under = s.rig.editor.getComponentAt(area.getCentre());
        ASSERT_NE(under, nullptr);
        EXPECT_NE(under, &s.rig.editor);
        EXPECT_EQ(under->getParentComponent(), &s.rig.editor);
        // Just outside its rectangle the pointer is the editor's again (or another control's).
        EXPECT_NE(s.rig.editor.getComponentAt(area.getTopLeft() - juce::Point<int>(1, 1)), under);
    }
    // While the confirmation is open, the editor takes every click.
    s.rig.editor.applyExportBankResult(2);
    ASSERT_TRUE(s.rig.editor.isConfirmationOpen());
    // Play had a child of its own at this point in the loop above. With the question open the same
    // point belongs to the editor, so a click there cannot start playback behind the confirmation.
    EXPECT_EQ(s.rig.editor.getComponentAt(s.c().play.getCentre()), &s.rig.editor);
}
} // namespace ovra::test
