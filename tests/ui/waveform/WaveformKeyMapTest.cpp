/*
 * Checks how the waveform editor reads key presses and which help text belongs to a point on its
 * canvas, without a window. Commands are looked up from the key and its modifiers alone, with no
 * state. Space and the digit keys do have state: a press counts once until a release or a clear,
 * so those checks depend on the order of their calls. The help checks change one scene step by
 * step, and each expectation builds on the flags set before it.
 */
#include "ui/waveform/WaveformCanvasHelp.h"
#include "ui/waveform/WaveformKeyMap.h"

#include <gtest/gtest.h>

using ovra::ui::waveform::WaveformDigitKeys;
using ovra::ui::waveform::WaveformKeyCommand;

TEST(WaveformKeyMap, PlainAndCommandKeysMeanTheirCommandsAndNothingElse)
{
    using K = WaveformKeyCommand;
    // Modifiers must match exactly for the plain keys: Shift with Escape or the right arrow means
    // nothing. With Cmd, Shift turns undo into redo but leaves copy as it is.
    const auto none = juce::ModifierKeys();
    const auto cmd = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    const auto cmdShift = juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const struct
    {
        int code;
        juce::ModifierKeys mods;
        K command;
    } cases[] = {
        {juce::KeyPress::escapeKey, none, K::close},
        {juce::KeyPress::escapeKey, shift, K::none},
        {juce::KeyPress::spaceKey, none, K::playStop},
        {juce::KeyPress::backspaceKey, none, K::deleteSelected},
        {juce::KeyPress::deleteKey, none, K::deleteSelected},
        {juce::KeyPress::leftKey, none, K::scrollBack},
        {juce::KeyPress::rightKey, none, K::scrollForward},
        {juce::KeyPress::rightKey, shift, K::none},
        {'z', cmd, K::undo},
        {'Z', cmdShift, K::redo},
        {'y', cmd, K::redo},
        {'c', cmd, K::copy},
        {'C', cmdShift, K::copy},
        {'x', cmd, K::cut},
        {'v', cmd, K::paste},
        {'m', cmd, K::move},
        {'l', cmd, K::setLoop},
        {'c', none, K::none},
        {'q', cmd, K::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::waveform::waveformKeyCommand(juce::KeyPress(c.code, c.mods, 0)), c.command)
            << c.code << " " << c.mods.getRawFlags();
}

TEST(WaveformKeyMap, HeldKeysActOncePerPress)
{
    WaveformDigitKeys keys;
    EXPECT_TRUE(keys.spacePressed());
    EXPECT_FALSE(keys.spacePressed()); // the key repeats while held
    // Reports that space and the digit keys are all up, which arms them again.
    keys.keysReleased(false, {});
    EXPECT_TRUE(keys.spacePressed());

    // The keys by their place, counted from 0: index 2 is the key of digit 3 and chooses chop 2.
    std::array<bool, 8> down{};
    down[2] = true;
    auto press = keys.digitPressed(down, '3');
    EXPECT_TRUE(press.taken);
    EXPECT_EQ(press.chop, 2);
    press = keys.digitPressed(down, '3');
    // A repeat is still taken, so it goes nowhere else, but it names no chop.
    EXPECT_TRUE(press.taken);
    EXPECT_FALSE(press.chop.has_value());
    down[5] = true; // a chord: the newly pressed key chooses
    EXPECT_EQ(keys.digitPressed(down, '6').chop, 5);
    // Forgets the held keys, so the next press counts as new.
    keys.clear();
    // Without the key positions the typed character counts, once.
    EXPECT_EQ(keys.digitPressed({}, '8').chop, 7);
    EXPECT_FALSE(keys.digitPressed({}, '8').taken);
    EXPECT_FALSE(keys.digitPressed({}, 'a').taken);
}

TEST(WaveformCanvasHelp, NamesTheLoopHandleChopsAndPlayRangeHandles)
{
    ovra::ui::waveform::WaveformCanvasHelpScene scene;
    // The canvas begins at x 30 and shows 1000 frames in 1000 pixels, so frame n lies at x 30 + n
    // and x 10 is outside.
    scene.canvas = {30, 100, 1000, 200};
    scene.view = {1000, 0, 1000};
    scene.sampleLength = 1000;
    const auto idAt = [&scene](int x, int y)
    { return ovra::ui::waveform::waveformCanvasHelpTarget(scene, {x, y}).id; };

    EXPECT_EQ(idAt(10, 150), "");
    EXPECT_EQ(idAt(500, 150), "waveform.canvas-empty");
    scene.loopShown = true;
    scene.loopPosition = 400;
    EXPECT_EQ(idAt(30 + 400, 200), "waveform.loop-clear");
    scene.loopShown = false;
    scene.sampleShown = true;
    // Set Loop mode answers for the whole canvas, so it is switched off again before chops and
    // handles are looked for.
    scene.setLoopMode = true;
    EXPECT_EQ(idAt(500, 150), "waveform.canvas-set-loop");
    scene.setLoopMode = false;
    scene.chopsShown = true;
    scene.chops = {{600, 800}};
    EXPECT_EQ(idAt(30 + 700, 150), "waveform.chop");
    // Frame 800 is the chop's end, and there the edge is named before the chop itself.
    EXPECT_EQ(idAt(30 + 800, 150), "waveform.chop-edge");
    // The handles stand at frames 100 and 110, close enough for both to be in reach; 101 and 109
    // show that the nearer one is named.
    scene.startFraction = 0.1f;
    scene.endFraction = 0.11f;
    EXPECT_EQ(idAt(30 + 101, 150), "waveform.start-handle");
    EXPECT_EQ(idAt(30 + 109, 150), "waveform.end-handle");
    EXPECT_EQ(idAt(30 + 400, 150), "waveform.canvas");
}
