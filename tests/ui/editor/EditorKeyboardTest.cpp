// The editor's keyboard with real key presses on the test display: the X server's test
// extension presses and releases physical keys, the server updates its key state and sends the
// events to the editor's window, as for a person at the keyboard.
#include "EditorRig.h"
#include "XTestKeys.h"

#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/editor/NativeKeyboardHelper.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::EditorRig;
using ovra::test::UiDriver;
namespace xtest = ovra::test::xtest;

// X key codes of the keys the tests press.
enum TestKey : int
{
    keyZ = 52,
    keyX = 53,
    keyQ = 24,
    keyA = 38,
    keyE = 26,
    keyG = 42,
    keyReturn = 36,
    keyEscape = 9,
    keyCapsLock = 66,
    keyShiftLeft = 50,
    keyControlLeft = 37,
    keyUp = 111,
    keyDown = 116,
};

// The editor of a processor under a wrapper, as a focused window, and a keyboard that
// presses real keys into it.
class KeyboardBench
{
public:
    explicit KeyboardBench(
        juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : rig(type)
        , editor(rig.open())
        , desktop(editor)
    {
    }
    ~KeyboardBench()
    {
        for (const int key : mHeld)
            xtest::sendKey(key, false);
        UiDriver::runFor(60);
    }

    void down(int key)
    {
        desktop.focus();
        xtest::sendKey(key, true);
        mHeld.push_back(key);
        UiDriver::runFor(60);
    }
    void up(int key)
    {
        xtest::sendKey(key, false);
        std::erase(mHeld, key);
        UiDriver::runFor(60);
    }
    void tap(int key)
    {
        down(key);
        up(key);
    }

    FaceplateComponent& face() { return editor.machineView()->faceplate(); }
    int heldPad(int position) { return face().bottom().padGrid().heldPad(position); }

    xtest::KeyboardTurn turn;
    EditorRig rig;
    PluginEditor& editor;
    ovra::test::EditorOnDesktop desktop;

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
    bench.desktop.focus();
    // The light lasts a tenth of a second from the key's edge: watch for it in small steps, as
    // a loaded machine may deliver the edge late. A step that stalled for most of that tenth
    // (the machine busy elsewhere) may have begun and ended the light unseen.
    xtest::sendKey(keyCapsLock, true);
    bool sawLit = false;
    bool stalled = false;
    for (int waited = 0; waited < 2000 && !sawLit && screen.mode == before; ++waited)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        UiDriver::runFor(1);
        stalled = stalled || juce::Time::getMillisecondCounterHiRes() - start > 80.0;
        sawLit = button.isLit();
    }
    if (!sawLit && screen.mode != before)
    {
        // The tap was taken: the light began with it.
        sawLit = button.isLit();
    }
    xtest::sendKey(keyCapsLock, false);
    UiDriver::runFor(20);
    EXPECT_TRUE(sawLit || stalled);
    EXPECT_NE(screen.mode, before) << "one tap switches once";
    UiDriver::runFor(200);
    EXPECT_FALSE(button.isLit());
    // The lock's second tap (unlock) taps again.
    bench.tap(keyCapsLock);
    UiDriver::runFor(200);
    EXPECT_EQ(screen.mode, before);
}

TEST_F(EditorKeyboard, LeftShiftCyclesTheFaderModeOncePerHold)
{
    KeyboardBench bench;
    auto& modes = bench.face().top().performanceMode();
    const int before = modes.getMode();
    bench.down(keyShiftLeft);
    UiDriver::runFor(100);
    const int after = modes.getMode();
    EXPECT_NE(after, before);
    bench.up(keyShiftLeft);
    EXPECT_EQ(modes.getMode(), after);
}

TEST_F(EditorKeyboard, UpInMixIsOneMixStep)
{
    KeyboardBench bench;
    auto& modes = bench.face().top().performanceMode();
    modes.setFaderMode(PerformanceModeState::mixMode);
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
    UiDriver::runFor(900); // long enough for the key to repeat
    // What an auto-repeat delivers, whether or not the display repeats keys itself.
    bench.editor.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    bench.up(keyEscape);
    EXPECT_TRUE(sequencer.isPadMuted(3));
    bench.tap(keyEscape);
    EXPECT_FALSE(sequencer.isPadMuted(3));
}

TEST_F(EditorKeyboard, ControlGShowsTheDrumGridAndInAPluginControlEPressesMidi)
{
    KeyboardBench bench(juce::AudioProcessor::wrapperType_VST3);
    bench.down(keyControlLeft);
    bench.tap(keyG);
    EXPECT_EQ(ovra::editorseam::requestedViewId(*bench.editor.machineView()), 0);
    auto& midi = bench.face().top().menus().menuKey(2).button;
    bench.down(keyE);
    EXPECT_TRUE(midi.isLit());
    bench.up(keyE);
    bench.up(keyControlLeft);
    EXPECT_FALSE(midi.isLit());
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
    for (int i = 0; i < 20 && bench.editor.hasKeyboardFocus(true); ++i)
    {
        other.toFront(true);
        other.grabKeyboardFocus();
        UiDriver::runFor(25);
    }
    EXPECT_EQ(bench.heldPad(0), -1) << "the pad stops sounding";
    EXPECT_FALSE(bench.face().top().menus().menuKey(0).button.isLit());
    other.removeFromDesktop();
}

} // namespace
