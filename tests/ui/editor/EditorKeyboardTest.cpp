// The editor's keyboard with real key presses on the test display: the X server's test
// extension presses and releases physical keys, the server updates its key state and sends the
// events to the editor's window, as for a person at the keyboard.
#include "EditorRig.h"
#include "RealInput.h"
#include "ShownScreen.h"
#include "XTestKeys.h"

#include "app/StandaloneWindow.h"
#include "app/WindowSettings.h"
#include "engine/AudioEngine.h"
#include "engine/TurntableDeck.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "padedit/UndoableSampleLoader.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "support/ToneFile.h"
#include "support/MessagePump.h"
#include "support/ProgramWindowRig.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/kit/NativeKeyboardHelper.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mixer/MixerDeskComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
using ovra::test::EditorRig;
namespace realinput = ovra::test::realinput;
namespace xtest = ovra::test::xtest;

// X key codes of the keys the tests press.
enum TestKey : int
{
    keyZ = 52,
    keyX = 53,
    keyY = 29,
    keyQ = 24,
    keyA = 38,
    keyB = 56,
    keyC = 54,
    keyE = 26,
    keyG = 42,
    keyL = 46,
    keyM = 58,
    keyO = 32,
    keyP = 33,
    keyT = 28,
    keyK = 45,
    keyD = 40,
    keyF = 41,
    keyReturn = 36,
    keyEscape = 9,
    keyCapsLock = 66,
    keyShiftLeft = 50,
    keyControlLeft = 37,
    keyUp = 111,
    keyDown = 116,
    keySpace = 65,
    key1 = 10,
    key3 = 12,
};

// The editor of a processor under a wrapper, as a focused window, and a keyboard that
// presses real keys into it; each press and release returns once the editor has handled it.
// The help intro of a first start is taken as seen: it would show at the editor's first tick,
// whenever that comes, and take the next Escape (StandaloneWindowKeys tests that).
class KeyboardBench
{
public:
    explicit KeyboardBench(
        juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : rig(type)
        , editor(openWithTheIntroSeen(rig))
        , desktop(editor)
        , keys(editor)
    {
    }
    ~KeyboardBench()
    {
        // The releases go to the editor, whatever window a test left the focus in.
        if (!mHeld.empty())
            desktop.focus();
        for (const int key : mHeld)
            keys.send(key, false);
    }

    void down(int key)
    {
        desktop.focus();
        mHeld.push_back(key);
        keys.send(key, true);
    }
    void up(int key)
    {
        std::erase(mHeld, key);
        keys.send(key, false);
    }
    void tap(int key)
    {
        down(key);
        up(key);
    }

    static ovra::ui::PluginEditor& openWithTheIntroSeen(EditorRig& rig)
    {
        rig.settings().set(ovra::ids::helpIntroSeen, true);
        return rig.open();
    }

    ovra::ui::mainview::FaceplateComponent& face() { return editor.machineView()->faceplate(); }
    int heldPad(int position) { return face().bottom().padGrid().heldPad(position); }

    xtest::KeyboardTurn turn;
    EditorRig rig;
    ovra::ui::PluginEditor& editor;
    ovra::test::EditorOnDesktop desktop;
    realinput::Keyboard keys;

private:
    std::vector<int> mHeld;
};

class EditorKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!xtest::available())
            GTEST_SKIP() << "the display has no X test extension";
    }
};

TEST_F(EditorKeyboard, TwoPadKeysPlayTogetherAndReleaseOnTheirOwnKeyUps)
{
    KeyboardBench bench;
    ASSERT_TRUE(bench.desktop.hasFocus());
    bench.down(keyZ);
    bench.down(keyX);
    EXPECT_EQ(bench.heldPad(0), 0);
    EXPECT_EQ(bench.heldPad(1), 1);
    bench.up(keyZ);
    EXPECT_EQ(bench.heldPad(0), -1) << "Z let go";
    EXPECT_EQ(bench.heldPad(1), 1) << "X still held";
    bench.up(keyX);
    EXPECT_EQ(bench.heldPad(1), -1);
}

TEST_F(EditorKeyboard, APadKeyWithReturnHeldPlaysNothing)
{
    KeyboardBench bench;
    bench.down(keyReturn);
    EXPECT_TRUE(bench.face().top().masterControl().enterKey().isLit());
    bench.down(keyZ);
    EXPECT_EQ(bench.heldPad(0), -1);
    bench.up(keyZ);
    bench.up(keyReturn);
    EXPECT_FALSE(bench.face().top().masterControl().enterKey().isLit());
}

TEST_F(EditorKeyboard, TheFirstHeldMachineKeyWins)
{
    KeyboardBench bench;
    auto& setup = bench.face().top().menus().menuKey(0).button;
    auto& first = bench.face().top().programming().button(0);
    bench.down(keyQ);
    EXPECT_TRUE(setup.isLit());
    bench.down(keyA);
    EXPECT_FALSE(first.isLit()) << "Q is held and comes first";
    bench.up(keyA);
    bench.up(keyQ);
    EXPECT_FALSE(setup.isLit());
}

TEST_F(EditorKeyboard, CapsLockTapsSongSegmentForATenthOfASecond)
{
    KeyboardBench bench;
    auto& screen = bench.face().top().screenMode();
    auto& button = bench.face().top().programming().songSegmentButton();
    const int before = screen.mode;
    // The light lasts a tenth of a second from the key's edge: it is read the moment the key
    // monitor has read the keys for the press, before the message loop goes on.
    std::optional<bool> litOnTheEdge;
    bench.keys.onHeard = [&]
    {
        if (!litOnTheEdge)
            litOnTheEdge = button.isLit();
    };
    bench.down(keyCapsLock);
    bench.keys.onHeard = nullptr;
    EXPECT_TRUE(litOnTheEdge.value_or(false));
    bench.up(keyCapsLock);
    EXPECT_NE(screen.mode, before) << "one tap switches once";
    EXPECT_TRUE(realinput::waitFor([&] { return !button.isLit(); })) << "the light goes out";
    // The lock's second tap (unlock) taps again.
    bench.tap(keyCapsLock);
    EXPECT_EQ(screen.mode, before);
}

TEST_F(EditorKeyboard, LeftShiftCyclesTheFaderModeOncePerHold)
{
    KeyboardBench bench;
    auto& modes = bench.face().top().performanceMode();
    const int before = modes.getMode();
    bench.down(keyShiftLeft);
    const int after = modes.getMode();
    EXPECT_NE(after, before);
    // Held, the monitor reads the keys again (as its poll does every 10 ms): no second cycle.
    bench.keys.monitorLooksAgain();
    bench.keys.monitorLooksAgain();
    EXPECT_EQ(modes.getMode(), after);
    bench.up(keyShiftLeft);
    EXPECT_EQ(modes.getMode(), after);
}

TEST_F(EditorKeyboard, UpInMixIsOneMixStep)
{
    KeyboardBench bench;
    auto& modes = bench.face().top().performanceMode();
    modes.setFaderMode(ovra::frontpanel::PerformanceModeState::mixMode);
    bench.rig.processor().getPadManager().setSelectedPad(0);
    auto& undo = bench.rig.processor().getEditHistory().getUndoManager();
    const int stepsBefore = undo.getUndoDescriptions().size();
    const int before = modes.faderPosition(0);
    // Up, unless the fader already stands at its top.
    bench.tap(before < 127 ? keyUp : keyDown);
    EXPECT_EQ(modes.faderPosition(0), before < 127 ? before + 1 : before - 1);
    EXPECT_EQ(undo.getUndoDescriptions().size(), stepsBefore + 1);
    EXPECT_EQ(undo.getUndoDescription(), "Mix");
}

TEST_F(EditorKeyboard, EscapeMutesAtRestOncePerHoldAndAgainUnmutes)
{
    KeyboardBench bench;
    auto& sequencer = bench.rig.processor().getSequencerState();
    bench.rig.processor().getPadManager().setSelectedPad(3);
    bench.down(keyEscape);
    // What an auto-repeat delivers (the display repeats no key while a test holds the keyboard).
    bench.editor.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    bench.up(keyEscape);
    EXPECT_TRUE(sequencer.isPadMuted(3));
    bench.tap(keyEscape);
    EXPECT_FALSE(sequencer.isPadMuted(3));
}

// A click of a pointer button (1 left, 3 right) at a point of a component, with the display's
// real pointer, as a person clicks; each step returns once the framework has handled it.
void clickWithPointer(juce::Component& target, int button, std::optional<juce::Point<int>> local = {})
{
    const auto at = target.localPointToGlobal(local.value_or(target.getLocalBounds().getCentre()));
    realinput::movePointer(at);
    realinput::sendButton(button, true);
    realinput::sendButton(button, false);
}

// The item of the open pop-up menu with that text (its accessible title), or none.
juce::Component* openMenuItem(const juce::String& text)
{
    auto* menu = juce::Component::getCurrentlyModalComponent();
    if (menu == nullptr)
        return nullptr;
    for (auto* child : menu->getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return child;
    return nullptr;
}

// The item of the pop-up menu with that text once the menu shows it and takes a click on it, or
// none. The framework's menu lets a button's release within its first 250 ms go (the release of
// the click that opened it): the click waits out that time of the menu's own clock, counted
// from when the item was first seen.
juce::Component* menuItemToClick(const juce::String& text)
{
    if (!realinput::waitFor([&] { return openMenuItem(text) != nullptr; }))
    {
        ADD_FAILURE() << "no menu item " << text;
        return nullptr;
    }
    const auto seen = juce::Time::getMillisecondCounter();
    realinput::waitFor([&] { return juce::Time::getMillisecondCounter() > seen + 260; });
    return openMenuItem(text);
}

// A tone as a WAV file in the folder (a short one unless told).
juce::File writeTone(const ovra::test::TempFolder& folder, int samples = 4000)
{
    return ovra::test::writeToneFile(folder.file("tone.wav"), samples);
}

TEST_F(EditorKeyboard, TheRenameDialogOpensWithTheTypedTextGoingToItsField)
{
    KeyboardBench bench;
    auto& view = *bench.editor.machineView();
    ASSERT_TRUE(bench.rig.processor().getSampleLoader().loadSampleFile(2, writeTone(bench.rig.folder)).ok);
    clickWithPointer(*bench.face().bottom().padGrid().pad(2), 3);
    auto* rename = menuItemToClick("Rename Pad...");
    ASSERT_NE(rename, nullptr);
    clickWithPointer(*rename, 1);
    ASSERT_TRUE(realinput::waitFor([&] { return view.renamePadDialog().isVisible(); }));
    for (const int key : {keyB, keyA, keyC})
        bench.tap(key);
    bench.tap(keyReturn);
    EXPECT_TRUE(realinput::waitFor([&] { return !view.renamePadDialog().isVisible(); }))
        << "Return closes it";
    EXPECT_EQ(bench.rig.processor().getPadManager().padParameters(2).getPadName(), "bac");
    EXPECT_FALSE(view.getHelpModeViewModel().isHelpMode());
    EXPECT_FALSE(bench.face().top().programming().button(0).isLit()) << "A pressed no machine key";
}

TEST_F(EditorKeyboard, ControlGShowsTheDrumGridAndInAPluginControlEPressesMidi)
{
    KeyboardBench bench(juce::AudioProcessor::wrapperType_VST3);
    bench.down(keyControlLeft);
    bench.tap(keyG);
    EXPECT_EQ(ovra::ui::editorseam::requestedViewId(*bench.editor.machineView()), 0);
    auto* grid = bench.editor.machineView()->drumGridEditor();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    // The face's keys are the face's again once the grid is closed.
    grid->close();
    auto& midi = bench.face().top().menus().menuKey(2).button;
    bench.down(keyE);
    EXPECT_TRUE(midi.isLit());
    bench.up(keyE);
    bench.up(keyControlLeft);
    EXPECT_FALSE(midi.isLit());
}

// M is a pad's key, and Control+M types a carriage return here: with Control it is still the
// Mixer item's key, neither a pad nor Enter.
TEST_F(EditorKeyboard, ControlMShowsTheMixerDeskAndPressesNoEnter)
{
    KeyboardBench bench;
    auto* desk = bench.editor.machineView()->mixerDesk();
    ASSERT_NE(desk, nullptr);
    bench.down(keyControlLeft);
    bench.down(keyM);
    EXPECT_FALSE(bench.face().top().masterControl().enterKey().isLit());
    for (int position = 0; position < 8; ++position)
        EXPECT_EQ(bench.heldPad(position), -1) << "M plays no pad";
    bench.up(keyM);
    bench.up(keyControlLeft);
    EXPECT_EQ(ovra::ui::editorseam::requestedViewId(*bench.editor.machineView()), 6);
    EXPECT_TRUE(desk->isVisible());
}

TEST_F(EditorKeyboard, LosingFocusLetsGoOfHeldPadsAndButtons)
{
    KeyboardBench bench;
    bench.down(keyZ);
    bench.down(keyQ);
    ASSERT_EQ(bench.heldPad(0), 0);
    ASSERT_TRUE(bench.face().top().menus().menuKey(0).button.isLit());
    // Another window takes the keyboard while the keys are still down.
    juce::Component other;
    other.setBounds(1700, 900, 100, 100);
    other.setWantsKeyboardFocus(true);
    other.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    other.setVisible(true);
    ASSERT_TRUE(realinput::takeFocus(other, other));
    ASSERT_FALSE(bench.editor.hasKeyboardFocus(true));
    EXPECT_EQ(bench.heldPad(0), -1) << "the pad stops sounding";
    EXPECT_FALSE(bench.face().top().menus().menuKey(0).button.isLit());
    other.removeFromDesktop();
}

// Space on the LCD's yes/no question keeps the question and plays nothing; 9 then answers it.
TEST_F(EditorKeyboard, SpaceOnTheLcdsQuestionKeepsItAndPlaysNothing)
{
    KeyboardBench bench;
    auto* panel = bench.editor.machineView()->programmingPanel();
    ASSERT_NE(panel, nullptr);
    int yes = 0;
    panel->showConfirmPrompt("Overwrite?", "Beat", [&yes] { ++yes; }, nullptr);
    ASSERT_TRUE(panel->isConfirmPromptOpen());
    bench.tap(keySpace);
    EXPECT_TRUE(panel->isConfirmPromptOpen()) << "the question stays";
    EXPECT_FALSE(bench.rig.processor().isPlaying()) << "nothing plays behind it";
    EXPECT_EQ(yes, 0);
    panel->answerConfirmPrompt(true);
    EXPECT_EQ(yes, 1);
    bench.tap(keySpace);
    EXPECT_TRUE(realinput::waitFor([&] { return bench.rig.processor().isPlaying(); })) << "Space plays again";
    bench.tap(keySpace);
}

TEST_F(EditorKeyboard, WithTheTurntableOpenSpaceStartsAndStopsTheDeckOncePerHoldAndNotTheSequencer)
{
    KeyboardBench bench;
    auto& view = *bench.editor.machineView();
    view.openView(ovra::ui::ViewId::turntable);
    ASSERT_TRUE(realinput::waitFor([&] { return view.isTurntableShowing(); }));
    auto& deck = *view.turntableModel();
    ASSERT_FALSE(deck.isRunning());
    bench.down(keySpace);
    // What an auto-repeat delivers (the display repeats no key while a test holds the keyboard).
    bench.editor.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_TRUE(deck.isRunning()) << "one start for the whole hold";
    bench.up(keySpace);
    EXPECT_TRUE(deck.isRunning());
    EXPECT_FALSE(bench.rig.processor().isPlaying()) << "the sequencer stays stopped";
    bench.tap(keySpace);
    EXPECT_FALSE(deck.isRunning());
    EXPECT_FALSE(bench.rig.processor().isPlaying());
    view.turntable()->close();
}

// A window that takes the keyboard back (after a menu, say) hands it to the component that had it
// before, which may be one the turntable covers: the deck takes it on from there.
TEST_F(EditorKeyboard, TheKeyboardComingBackUnderTheTurntableGoesOnToTheDeck)
{
    KeyboardBench bench;
    auto& view = *bench.editor.machineView();
    ASSERT_TRUE(bench.desktop.focus());
    view.openView(ovra::ui::ViewId::turntable);
    ASSERT_TRUE(realinput::waitFor([&] { return view.isTurntableShowing(); }));
    ASSERT_TRUE(bench.desktop.focus());
    view.grabKeyboardFocus();
    ASSERT_TRUE(view.hasKeyboardFocus(false));
    // The framework tells who has the keyboard in a message of its own; the deck takes it then.
    EXPECT_TRUE(realinput::waitFor([&] { return view.turntable()->hasKeyboardFocus(false); }));
    bench.editor.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(view.isTurntableShowing()) << "Escape reaches the deck, which closes";

    // Closed, it leaves the keyboard where it goes: once that message and every event the display
    // had sent are handled.
    view.grabKeyboardFocus();
    realinput::settle();
    EXPECT_TRUE(view.hasKeyboardFocus(false));
}

// The same for the song views: opened from a menu, their keys and Escape work without a click.
TEST_F(EditorKeyboard, TheKeyboardComingBackUnderASongViewGoesOnToIt)
{
    KeyboardBench bench;
    auto& view = *bench.editor.machineView();
    for (const auto number :
         {ovra::ui::ViewId::songTimeline, ovra::ui::ViewId::songTracker})
    {
        ASSERT_TRUE(bench.desktop.focus());
        view.openView(number);
        const auto song = [&]
        {
            return number == ovra::ui::ViewId::songTimeline ? static_cast<juce::Component*>(view.songTimeline())
                               : static_cast<juce::Component*>(view.songTracker());
        };
        ASSERT_TRUE(realinput::waitFor([&] { return song() != nullptr && song()->isVisible(); }))
            << static_cast<int>(number);
        ASSERT_TRUE(bench.desktop.focus());
        view.grabKeyboardFocus();
        // The view takes the keyboard on when the framework tells who has it, in a message.
        EXPECT_TRUE(realinput::waitFor([&] { return song()->hasKeyboardFocus(false); })) << static_cast<int>(number);
        bench.editor.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_FALSE(song()->isVisible()) << "Escape reaches view " << static_cast<int>(number) << ", which closes";
        view.grabKeyboardFocus();
        realinput::settle();
        EXPECT_TRUE(view.hasKeyboardFocus(false));
    }
}

// The number keys 1 to 8 are the hot cues of the turntable's deck pad, read by their physical
// state so that several can be held; each press is judged on its own release.
TEST_F(EditorKeyboard, HotCueKeysOnASpinningDeckStoreJumpAndClearEachJudgedOnItsOwn)
{
    KeyboardBench bench;
    auto& processor = bench.rig.processor();
    bench.rig.settings().set(ovra::ids::loadStockSamplesOnStartup, false);
    processor.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(processor.getSampleLoader().loadSampleFile(0, writeTone(bench.rig.folder, 4 * 44100)).ok);
    processor.getPadManager().setSelectedPad(0);
    auto& view = *bench.editor.machineView();
    ASSERT_TRUE(bench.desktop.focus());
    view.openView(ovra::ui::ViewId::turntable);
    ASSERT_TRUE(realinput::waitFor([&] { return view.isTurntableShowing(); }));
    // The deck judges how long a key is held by its clock, which the test moves.
    const auto cueClockMs = std::make_shared<double>(1000.0);
    view.turntable()->clock = [cueClockMs] { return *cueClockMs; };
    auto& model = *view.turntableModel();
    ASSERT_EQ(model.selectedPad(), 0);
    auto& deck = processor.getEngine().getTurntableDeck();
    const auto render = [&](int blocks)
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            midi.clear();
            processor.processBlock(audio, midi);
        }
    };
    // The keys go to the deck, which holds the keyboard focus of the window that has it (the
    // focus events the display sent the window handled first: one handled late would hand the
    // keyboard to another component).
    const auto cueKey = [](int code) { return code == key1 ? 0 : 2; };
    const auto key = [&](bool down, int code)
    {
        if (down)
        {
            ASSERT_TRUE(bench.desktop.focus());
            view.turntable()->grabKeyboardFocus();
            realinput::settle();
            ASSERT_TRUE(view.turntable()->hasKeyboardFocus(false));
        }
        bench.keys.send(code, down);
        EXPECT_TRUE(!down || view.turntable()->isCueKeyDown(cueKey(code))) << "the deck has the key";
    };
    auto& pad = processor.getPadManager().padParameters(0);
    model.start();
    render(60);
    const auto stored = deck.getPlayPosition();
    ASSERT_GT(stored, 0);
    // Fractions of the sound the deck plays (kept at the machine's converter rate).
    const auto played = model.services().boundPadSample().length;
    ASSERT_GT(played, 0);

    // A tap of 300 ms stores where the record stands, through the key's repeat.
    key(true, key3);
    EXPECT_TRUE(view.turntable()->isCueKeyDown(2));
    bench.editor.getPeer()->handleKeyPress(juce::KeyPress('3', {}, '3'));
    *cueClockMs += 300.0;
    key(false, key3);
    ASSERT_TRUE(pad.effectiveCuePosition(2).has_value());
    EXPECT_NEAR(*pad.effectiveCuePosition(2), static_cast<double>(stored) / static_cast<double>(played), 1e-6);

    // Again: the deck jumps there.
    render(60);
    ASSERT_GT(deck.getPlayPosition(), stored + 10000);
    key(true, key3);
    key(false, key3);
    render(1);
    EXPECT_NEAR(static_cast<double>(deck.getPlayPosition()), static_cast<double>(stored), 2048.0);

    // Held 600 ms: cleared (by the deck's timer, at its next tick); its release stores nothing.
    key(true, key3);
    *cueClockMs += 600.0;
    EXPECT_TRUE(realinput::waitFor([&] { return !pad.effectiveCuePosition(2).has_value(); }));
    key(false, key3);
    EXPECT_FALSE(pad.effectiveCuePosition(2).has_value());

    // Two keys held together: each stores its own cue on its own release.
    render(20);
    key(true, key1);
    key(true, key3);
    key(false, key3);
    key(false, key1);
    EXPECT_TRUE(pad.effectiveCuePosition(0).has_value());
    EXPECT_TRUE(pad.effectiveCuePosition(2).has_value());
    EXPECT_FALSE(bench.face().top().programming().button(0).isLit()) << "no machine key was pressed";

    model.stop();
    view.turntable()->close();
    processor.releaseResources();
}

// The program's window over the real processor and editor: the window's shortcuts (undo,
// redo, quit) reach it through the editor, whose own keys share their letters.
// One step of the history that counts up when done and down when undone.
struct CountingStep : juce::UndoableAction
{
    explicit CountingStep(int& value)
        : mValue(value)
    {
    }
    bool perform() override { return ++mValue > 0; }
    bool undo() override { return --mValue >= 0; }
    int& mValue;
};

struct StandaloneWindowKeys : ::testing::Test, ovra::test::ProgramWindowRig
{
    StandaloneWindowKeys()
        : ProgramWindowRig("WindowKeys")
        , keys(*window)
    {
        window->quitApplication = [this] { ++quits; };
        window->setBounds(40, 40, 1000, 760);
    }

    ~StandaloneWindowKeys() override
    {
        // The releases go to the window, whatever window a test left the focus in.
        if (!held.empty())
            focus();
        for (const int key : held)
            keys.send(key, false);
    }

    void SetUp() override
    {
        if (!xtest::available())
            GTEST_SKIP() << "the display has no X test extension";
    }

    ovra::ui::PluginEditor& editor()
    {
        return *dynamic_cast<ovra::ui::PluginEditor*>(window->getContentComponent());
    }

    // The window in front with the keyboard focus in its editor.
    bool focus() { return realinput::takeFocus(*window, editor()); }

    // Each press and release returns once the window has handled it.
    void down(int key)
    {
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

    xtest::KeyboardTurn turn;
    ovra::test::LoadedFaceAssets assets;
    realinput::Keyboard keys;
    std::vector<int> held;
    int quits = 0;
};
TEST_F(StandaloneWindowKeys, ControlZUndoesAndControlShiftZAndControlYRedo)
{
    ASSERT_TRUE(focus());
    int value = 0;
    auto& history = owner.processor->getEditHistory();
    ASSERT_TRUE(history.perform(new CountingStep(value), -1, "One"));
    ASSERT_TRUE(history.perform(new CountingStep(value), -1, "Two"));
    auto& grid = editor().machineView()->faceplate().bottom().padGrid();

    struct Chord
    {
        const char* keys;
        std::vector<int> modifiers;
        int key;
        int valueAfter;
    };
    const Chord chords[] = {
        {"Ctrl+Z", {keyControlLeft}, keyZ, 1},
        {"Ctrl+Z again", {keyControlLeft}, keyZ, 0},
        {"Ctrl+Shift+Z", {keyControlLeft, keyShiftLeft}, keyZ, 1},
        {"Ctrl+Y", {keyControlLeft}, keyY, 2},
    };
    for (const auto& chord : chords)
    {
        for (const int modifier : chord.modifiers)
            down(modifier);
        down(chord.key);
        EXPECT_EQ(grid.heldPad(0), -1) << chord.keys << " plays no pad";
        up(chord.key);
        for (const int modifier : chord.modifiers)
            up(modifier);
        EXPECT_TRUE(realinput::waitFor([&] { return value == chord.valueAfter; }))
            << chord.keys << ": " << value << " instead of " << chord.valueAfter;
    }
}

TEST_F(StandaloneWindowKeys, ControlQAsksAboutUnsavedChangesAsClosingTheWindowDoes)
{
    ASSERT_TRUE(focus());
    owner.processor->getProjectDocument().markExternalEdit();
    ASSERT_TRUE(owner.processor->getProjectDocument().isDirty());
    down(keyControlLeft);
    tap(keyQ);
    up(keyControlLeft);
    ASSERT_TRUE(realinput::waitFor([&] { return !dialogs->shown.empty(); })) << "Ctrl+Q asks";
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Unsaved changes");
    EXPECT_EQ(dialogs->last()->text, "Save changes to \"Untitled\" before quitting?");
    EXPECT_FALSE(editor().machineView()->faceplate().top().menus().menuKey(0).button.isLit())
        << "Q held with Ctrl opens no machine menu";
    EXPECT_EQ(quits, 0);
    dialogs->answer(1); // Don't Save
    EXPECT_EQ(quits, 1);
}

// What each pad's mute is, and how many steps the history holds.
struct MuteState
{
    std::vector<bool> muted;
    int steps = 0;
    bool operator==(const MuteState&) const = default;
};

MuteState muteStateOf(ovra::PluginProcessor& processor)
{
    MuteState state;
    for (int pad = 0; pad < 32; ++pad)
        state.muted.push_back(processor.getSequencerState().isPadMuted(pad));
    state.steps = processor.getEditHistory().getUndoManager().getUndoDescriptions().size();
    return state;
}

TEST_F(StandaloneWindowKeys, AnEscapeThatClosesAMenuADialogOrHelpMutesNothingAndAtRestMutes)
{
    ASSERT_TRUE(focus());
    auto& processor = *owner.processor;
    auto& view = *editor().machineView();
    // A pad with a sound: its menu offers every verb.
    ASSERT_TRUE(processor.getSampleLoader().loadSampleFile(2, writeTone(temp)).ok);
    processor.getEditHistory().getUndoManager().clearUndoHistory();
    processor.getPadManager().setSelectedPad(2);
    auto& pad = *view.faceplate().bottom().padGrid().pad(2);
    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE(menuBar, nullptr);

    struct Case
    {
        const char* what;
        std::function<void()> open;
        std::function<bool()> isOpen;
        // Whether what opened has the keyboard, as a person sees a dialog ready for keys.
        std::function<bool()> hasKeys;
    };
    const auto menuOpen = [] { return juce::Component::getCurrentlyModalComponent() != nullptr; };
    const auto windowHasKeys = [this] { return window->getPeer() != nullptr && window->getPeer()->isFocused(); };
    const Case cases[] = {
        // The first start shows the help intro by itself.
        {"the help intro", [] {}, [&] { return editor().overlays().isHelpIntroShowing(); }, windowHasKeys},
        {"the pad menu", [&] { clickWithPointer(pad, 3); }, menuOpen, menuOpen},
        {"the File menu",
         [&] { clickWithPointer(*menuBar, 1, juce::Point<int>(14, menuBar->getHeight() / 2)); }, menuOpen,
         menuOpen},
        {"the rename dialog",
         [&]
         {
             clickWithPointer(pad, 3);
             auto* rename = menuItemToClick("Rename Pad...");
             ASSERT_NE(rename, nullptr);
             clickWithPointer(*rename, 1);
         },
         [&] { return view.renamePadDialog().isVisible(); },
         [&] { return windowHasKeys() && view.renamePadDialog().nameField().hasKeyboardFocus(false); }},
        {"the confirm dialog",
         [&]
         {
             view.confirmDialog().show("Overwrite?", "Replace it?", "Replace",
                                       ovra::ui::ConfirmDialog::Confirming::destroysWork);
         },
         [&] { return view.confirmDialog().isVisible(); },
         [&] { return view.confirmDialog().hasKeyboardFocus(true); }},
        {"the copy or swap dialog", [&] { view.askCopyOrSwap(0, 1); },
         [&] { return view.copySwapDialog().isVisible(); },
         [&] { return view.copySwapDialog().hasKeyboardFocus(true); }},
        {"help", [&] { clickWithPointer(view.header().helpButton, 1); },
         [&] { return view.getHelpModeViewModel().isHelpMode(); }, windowHasKeys},
    };
    for (const auto& c : cases)
    {
        const auto before = muteStateOf(processor);
        c.open();
        ASSERT_TRUE(realinput::waitFor(c.isOpen)) << c.what;
        EXPECT_TRUE(realinput::waitFor(c.hasKeys)) << c.what << " has the keyboard";
        // The Escape is handled whole when the tap returns: a mute would have come with it.
        tap(keyEscape);
        EXPECT_TRUE(realinput::waitFor([&] { return !c.isOpen(); })) << c.what << " closes";
        EXPECT_TRUE(muteStateOf(processor) == before) << c.what << " mutes nothing";
    }

    // At rest Escape mutes the selected pad, and again unmutes it, one step each.
    ASSERT_TRUE(focus());
    const int steps = muteStateOf(processor).steps;
    tap(keyEscape);
    EXPECT_TRUE(processor.getSequencerState().isPadMuted(2));
    tap(keyEscape);
    EXPECT_FALSE(processor.getSequencerState().isPadMuted(2));
    const auto names = processor.getEditHistory().getUndoManager().getUndoDescriptions();
    ASSERT_EQ(names.size(), steps + 2);
    EXPECT_EQ(names[1], "Mute Pad");
    EXPECT_EQ(names[0], "Unmute Pad");
}

// Escape, Ctrl+L, Ctrl+Z and Ctrl+Y with each view or mode open, through the window: Escape
// closes the innermost thing open and mutes only at rest; Ctrl+L is MIDI assign in every view;
// where a view records no steps and hides the project, Ctrl+Z and Ctrl+Y do nothing.
TEST_F(StandaloneWindowKeys, EachKeyDoesWhatItsViewShows)
{
    ASSERT_TRUE(focus());
    auto& processor = *owner.processor;
    auto& view = *editor().machineView();
    auto& assign = processor.getMidiAssignController();
    auto& undo = processor.getEditHistory().getUndoManager();
    processor.getPadManager().setSelectedPad(2);
    ASSERT_NE(view.libraryBrowser(), nullptr);
    ASSERT_NE(view.mixerDesk(), nullptr);
    // The first start's help intro, which takes the first Escape, is seen.
    ASSERT_TRUE(realinput::waitFor([&] { return editor().overlays().isHelpIntroShowing(); }));
    editor().overlays().dismissIntro();

    const auto libraryShown = [&] { return view.libraryBrowser()->isVisible(); };
    const auto browserShown = [&] { return view.pluginBrowser() != nullptr && view.pluginBrowser()->isVisible(); };
    // What shows: a side panel or a full view, "" at rest.
    const auto shown = [&]() -> std::string
    {
        if (libraryShown())
            return view.libraryBrowser()->searchBox().hasKeyboardFocus(false) ? "library search" : "library";
        if (browserShown())
            return "plug-in browser";
        if (view.mixerDesk()->isVisible())
            return "mixer";
        if (view.isSettingsViewVisible())
            return "settings";
        return "";
    };
    // What the keys posted (the window's shortcuts run from a message) is delivered.
    const auto delivered = []
    {
        auto done = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([done] { *done = true; });
        return realinput::waitFor([done] { return *done; });
    };

    // Two steps, the second undone: Ctrl+Z takes the value to 0, Ctrl+Y to 2.
    int value = 0;
    const auto freshHistory = [&]
    {
        undo.clearUndoHistory();
        value = 0;
        ASSERT_TRUE(processor.getEditHistory().perform(new CountingStep(value), -1, "One"));
        ASSERT_TRUE(processor.getEditHistory().perform(new CountingStep(value), -1, "Two"));
        ASSERT_TRUE(undo.undo());
        ASSERT_EQ(value, 1);
    };
    enum class Open
    {
        rest,
        learn,
        library,
        librarySearch,
        browser,
        learnWithLibrary,
        mixer,
        settings,
    };
    const auto open = [&](Open what)
    {
        if (what == Open::learn || what == Open::learnWithLibrary)
            assign.setAssignMode(true);
        if (what == Open::library || what == Open::librarySearch || what == Open::learnWithLibrary)
            view.showLibraryBrowser();
        if (what == Open::browser)
            view.openView(ovra::ui::ViewId::pluginBrowser);
        if (what == Open::mixer)
            view.openView(ovra::ui::ViewId::mixerDesk);
        if (what == Open::settings)
            view.showSettings();
        // What opening posted (the library hands the keys to its list once it shows) comes first.
        ASSERT_TRUE(delivered());
        if (what == Open::librarySearch)
        {
            view.libraryBrowser()->searchBox().grabKeyboardFocus();
            ASSERT_TRUE(realinput::waitFor([&] { return view.libraryBrowser()->searchBox().hasKeyboardFocus(false); }));
        }
    };
    const auto closeAll = [&]
    {
        assign.setAssignMode(false);
        view.hideLibraryBrowser();
        view.hidePluginBrowser();
        view.closeFullScreenViews(nullptr);
        ASSERT_TRUE(realinput::waitFor([&] { return shown().empty(); })) << shown();
    };

    struct Case
    {
        const char* what;
        Open opened;
        bool control;
        int key;
        // After the key:
        bool learn;        // MIDI assign mode on
        const char* shows; // what is still open
        bool mutes;        // the selected pad's mute toggled
        int value;         // 0 undone, 1 untouched, 2 redone
    };
    const Case cases[] = {
        {"Escape at rest", Open::rest, false, keyEscape, false, "", true, 1},
        {"Escape in MIDI learn", Open::learn, false, keyEscape, false, "", false, 1},
        {"Escape with the library", Open::library, false, keyEscape, false, "", false, 1},
        {"Escape in the library's search field", Open::librarySearch, false, keyEscape, false, "library", false, 1},
        {"Escape with the plug-in browser", Open::browser, false, keyEscape, false, "", false, 1},
        {"Escape with the library in MIDI learn", Open::learnWithLibrary, false, keyEscape, true, "", false, 1},
        {"Ctrl+L at rest", Open::rest, true, keyL, true, "", false, 1},
        {"Ctrl+L in MIDI learn", Open::learn, true, keyL, false, "", false, 1},
        {"Ctrl+L in the mixer", Open::mixer, true, keyL, true, "mixer", false, 1},
        {"Ctrl+L with the library", Open::library, true, keyL, true, "library", false, 1},
        {"Ctrl+L in settings", Open::settings, true, keyL, true, "settings", false, 1},
        {"Ctrl+Z at rest", Open::rest, true, keyZ, false, "", false, 0},
        {"Ctrl+Z in settings", Open::settings, true, keyZ, false, "settings", false, 1},
        {"Ctrl+Z with the library", Open::library, true, keyZ, false, "library", false, 1},
        {"Ctrl+Z with the plug-in browser", Open::browser, true, keyZ, false, "plug-in browser", false, 1},
        {"Ctrl+Y at rest", Open::rest, true, keyY, false, "", false, 2},
        {"Ctrl+Y in settings", Open::settings, true, keyY, false, "settings", false, 1},
        {"Ctrl+Y with the library", Open::library, true, keyY, false, "library", false, 1},
        {"Ctrl+Y with the plug-in browser", Open::browser, true, keyY, false, "plug-in browser", false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        closeAll();
        freshHistory();
        ASSERT_TRUE(focus());
        open(c.opened);
        const bool mutedBefore = processor.getSequencerState().isPadMuted(2);
        if (c.control)
            down(keyControlLeft);
        tap(c.key);
        if (c.control)
            up(keyControlLeft);
        ASSERT_TRUE(delivered());
        EXPECT_EQ(assign.isAssignMode(), c.learn);
        EXPECT_EQ(shown(), c.shows);
        EXPECT_EQ(processor.getSequencerState().isPadMuted(2) != mutedBefore, c.mutes);
        EXPECT_EQ(value, c.value);
    }
    closeAll();

    // The View menu shows what the keys do: the library has no key, MIDI assign has Ctrl+L.
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window->getMenuBarComponent());
    auto* model = bar != nullptr ? bar->getModel() : nullptr;
    ASSERT_NE(model, nullptr);
    const auto names = model->getMenuBarNames();
    const auto viewMenu = model->getMenuForIndex(names.indexOf("View"), "View");
    std::map<std::string, std::string> keysOf;
    for (juce::PopupMenu::MenuItemIterator it(viewMenu); it.next();)
        keysOf[it.getItem().text.toStdString()] = it.getItem().shortcutKeyDescription.toStdString();
    EXPECT_EQ(keysOf["Sample Library"], "");
    EXPECT_EQ(keysOf["MIDI Assign"], "Ctrl+L");
    std::map<std::string, int> uses;
    for (const auto& [item, key] : keysOf)
    {
        if (key.empty())
            continue;
        EXPECT_EQ(++uses[key], 1) << key << " twice, again on " << item;
    }
}

// The report of an opened project is a modal box: it takes every key while it is up. Return
// presses its default button and Escape cancels it, either closing it; a machine key (a pad's
// key) plays nothing behind it, and Help mode stays as it was.
TEST_F(StandaloneWindowKeys, TheReportOfAnOpenedProjectTakesEveryKeyWhileItIsUp)
{
    ASSERT_TRUE(focus());
    auto& view = *editor().machineView();
    auto& document = owner.processor->getProjectDocument();
    auto& help = view.getHelpModeViewModel();
    auto& grid = view.faceplate().bottom().padGrid();
    auto& report = view.projectLoadDialog();
    ASSERT_TRUE(realinput::waitFor([&] { return editor().overlays().isHelpIntroShowing(); }));
    editor().overlays().dismissIntro();
    const auto file = temp.file("docs/Keys.ovra");
    ASSERT_TRUE(document.saveAs(file, "Keys").ok);
    ASSERT_TRUE(realinput::waitFor([&] { return !document.isSaving(); }));

    struct Case
    {
        const char* what;
        int key;
        bool closes;
    };
    const Case cases[] = {
        {"Return presses OK", keyReturn, true},
        {"Escape cancels", keyEscape, true},
        {"a pad's key", keyZ, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(focus());
        // File > Open through its key, as a person opens a project.
        const auto requests = dialogs->fileRequests.size();
        down(keyControlLeft);
        tap(keyO);
        up(keyControlLeft);
        ASSERT_TRUE(realinput::waitFor([&] { return dialogs->fileRequests.size() == requests + 1; }));
        dialogs->choose(file);
        ASSERT_TRUE(realinput::waitFor([&] { return report.isVisible() && report.state().phase == 2; }));
        // Wherever the keyboard went meanwhile (the window that gets it back from a chooser hands
        // it to a control of its choice: here the header's help button, which Return toggles),
        // the box takes it back.
        ASSERT_TRUE(realinput::takeFocus(*window, report));
        view.header().helpButton.grabKeyboardFocus();
        ASSERT_TRUE(realinput::waitFor([&] { return report.hasKeyboardFocus(true); }));
        ASSERT_EQ(report.state().resultTitle, "Project loaded");
        ASSERT_TRUE(realinput::settle());
        const bool helpBefore = help.isHelpMode();
        const auto steps = owner.processor->getEditHistory().getUndoManager().getUndoDescriptions().size();

        down(c.key);
        EXPECT_EQ(grid.heldPad(0), -1) << "no pad plays behind the box";
        up(c.key);
        ASSERT_TRUE(realinput::settle());
        EXPECT_EQ(report.isVisible(), !c.closes);
        EXPECT_EQ(help.isHelpMode(), helpBefore) << "Help mode is left alone";
        EXPECT_EQ(owner.processor->getEditHistory().getUndoManager().getUndoDescriptions().size(), steps);
        if (report.isVisible())
        {
            tap(keyReturn);
            EXPECT_TRUE(realinput::waitFor([&] { return !report.isVisible(); })) << "Return closes it then";
        }
        if (report.isVisible())
            report.dismiss();
        EXPECT_FALSE(help.isHelpMode());
    }
}

// Every View item and every view key does the same from every screen in front, and what it
// shows comes to the front: the window's real View menu, item by item, and the real keys. The
// drum grid's key closes the grid (its own toggle); the library's item shows and hides it
// beside the machine; the waveform editor keeps Ctrl+M for itself.
TEST_F(StandaloneWindowKeys, EveryViewItemAndKeyBringsItsScreenToTheFrontFromEveryScreen)
{
    using ovra::ui::ViewId;
    ASSERT_TRUE(focus());
    auto& view = *editor().machineView();
    ASSERT_TRUE(realinput::waitFor([&] { return editor().overlays().isHelpIntroShowing(); }));
    editor().overlays().dismissIntro();
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window->getMenuBarComponent());
    auto* model = bar != nullptr ? bar->getModel() : nullptr;
    ASSERT_NE(model, nullptr);
    const auto names = model->getMenuBarNames();
    const int viewMenuIndex = names.indexOf("View");

    struct Screen
    {
        ViewId view;
        const char* shows;
        const char* item;
        int key; // the X key of its letter with Ctrl, 0 for none
    };
    const Screen screens[] = {
        {ViewId::drumGrid, "grid", "Drum Grid", keyG},
        {ViewId::pianoRoll, "piano roll", "Piano Roll", keyP},
        {ViewId::waveformEditor, "waveform", "Waveform Editor", keyE},
        {ViewId::songTimeline, "timeline", "Song Timeline", keyT},
        {ViewId::songTracker, "tracker", "Tracker", keyK},
        {ViewId::turntable, "turntable", "Turntable", keyD},
        {ViewId::effectsRack, "effects", "Effects Rack", keyF},
        {ViewId::pluginBrowser, "plugins", "Plugin Browser", keyB},
        {ViewId::mixerDesk, "mixer", "Mixer", keyM},
        {ViewId::libraryBrowser, "library", "Sample Library", 0},
    };
    const auto closeAll = [&]
    {
        view.closeFullScreenViews(nullptr);
        view.hidePluginBrowser();
        view.hideLibraryBrowser();
        ASSERT_TRUE(realinput::waitFor([&] { return ovra::test::shownScreenOf(view) == "machine"; }))
            << ovra::test::shownScreenOf(view);
    };
    // The screen in front, opened as its own item opens it, with the keys where a click in it
    // would put them.
    const auto bringToFront = [&](const Screen& front)
    {
        closeAll();
        view.openView(front.view);
        ASSERT_TRUE(realinput::waitFor([&] { return ovra::test::shownScreenOf(view) == front.shows; }))
            << ovra::test::shownScreenOf(view);
        juce::Component* keys = &editor();
        if (auto* grid = view.drumGridEditor(); grid != nullptr && grid->isVisible())
            keys = grid;
        else if (auto* wave = view.waveformEditor(); wave != nullptr && wave->isVisible())
            keys = wave;
        ASSERT_TRUE(realinput::takeFocus(*window, *keys));
    };
    // What a screen's item or key shows from a screen in front.
    const auto expected = [](const Screen& front, const Screen& asked, bool byKey) -> std::string
    {
        if (byKey && front.view == ViewId::drumGrid && asked.view == ViewId::drumGrid)
            return "machine";
        if (!byKey && front.view == ViewId::libraryBrowser && asked.view == ViewId::libraryBrowser)
            return "machine";
        if (byKey && front.view == ViewId::waveformEditor && asked.view == ViewId::mixerDesk)
            return "waveform";
        return asked.shows;
    };

    for (const auto& front : screens)
        for (const auto& asked : screens)
        {
            SCOPED_TRACE(std::string("from ") + front.shows + ", " + asked.item);
            bringToFront(front);
            const auto menu = model->getMenuForIndex(viewMenuIndex, "View");
            int itemId = 0;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                if (it.getItem().text == asked.item)
                {
                    EXPECT_TRUE(it.getItem().isEnabled);
                    itemId = it.getItem().itemID;
                }
            ASSERT_NE(itemId, 0) << "the View menu has the item";
            model->menuItemSelected(itemId, viewMenuIndex);
            EXPECT_TRUE(realinput::waitFor([&] { return ovra::test::shownScreenOf(view) == expected(front, asked, false); }))
                << "the View item shows " << ovra::test::shownScreenOf(view);

            if (asked.key == 0)
                continue;
            bringToFront(front);
            down(keyControlLeft);
            tap(asked.key);
            up(keyControlLeft);
            EXPECT_TRUE(realinput::waitFor([&] { return ovra::test::shownScreenOf(view) == expected(front, asked, true); }))
                << "Ctrl+ its key shows " << ovra::test::shownScreenOf(view);
        }
    closeAll();
}

} // namespace
