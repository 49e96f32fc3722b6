// Where the editor puts its bands, drawn controls and children: the program's default window,
// narrower windows that drop buttons in order, a window inset for its close corner, and the
// layout without the machine's assets.
#include "ui/waveform/WaveformEditorRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using Bounds = ui::waveform::WaveformEditorComponent::ControlBounds;

std::vector<std::pair<const char*, juce::Rectangle<int>>> drawnControls(const Bounds& c)
{
    return {{"close", c.close},
            {"pad selector", c.padSelector},
            {"zoom in", c.zoomIn},
            {"zoom out", c.zoomOut},
            {"fit", c.fit},
            {"undo", c.undo},
            {"redo", c.redo},
            {"move", c.move},
            {"cut", c.cut},
            {"copy", c.copy},
            {"paste", c.paste},
            {"zero-x", c.zeroCross},
            {"add", c.add},
            {"remove", c.remove},
            {"trim", c.trim},
            {"trim silence", c.trimSilence},
            {"set loop", c.setLoop},
            {"auto-chop", c.autoChop},
            {"time stretch", c.timeStretch},
            {"fine pitch", c.finePitch},
            {"export", c.exportToBank},
            {"input gain", c.inputGainReadout},
            {"make-up", c.makeupGain},
            {"normalize", c.normalize},
            {"reverse", c.reverse},
            {"delete pad", c.deletePad},
            {"play", c.play},
            {"grid division", c.gridDivision},
            {"grid step", c.gridStep},
            {"grid chop", c.gridChop},
            {"loop", c.loop},
            {"bpm", c.bpmReadout},
            {"key", c.keyReadout}};
}

struct Layout : ::testing::Test
{
    WaveformEditorRig rig;
    const Bounds& controls() { return rig.editor.mControls; }
    void size(int width, int height = 671) { rig.editor.setSize(width, height); }
};
} // namespace

TEST_F(Layout, TheDefaultWindowHasItsBandsWhereTheyBelong)
{
    size(894);
    const auto& c = controls();
    // The header band 10..54 carries the close cross and the pad selector in its middle.
    EXPECT_EQ(c.close, juce::Rectangle<int>(852, 8, 34, 32));
    EXPECT_EQ(rig.editor.helpButton().getBounds(), juce::Rectangle<int>(812, 8, 32, 32));
    EXPECT_EQ(c.padSelector, juce::Rectangle<int>(297, 17, 300, 30));
    EXPECT_EQ(c.padSelector.getCentreY(), (10 + 54) / 2);
    // Toolbar buttons from 96 to 126.
    for (const auto& r :
         {c.zeroCross, c.move, c.setLoop, c.undo, c.redo, c.cut, c.copy, c.paste, c.add, c.remove, c.trim,
          c.trimSilence, c.autoChop, c.zoomIn, c.zoomOut, c.fit, c.exportToBank})
    {
        EXPECT_EQ(r.getY(), 96);
        EXPECT_EQ(r.getBottom(), 126);
    }
    EXPECT_EQ(c.zeroCrossLamp, juce::Rectangle<int>(24, 104, 14, 14));
    EXPECT_EQ(c.zoomIn, juce::Rectangle<int>(840, 96, 30, 30));
    EXPECT_EQ(rig.editor.display().getBounds(), juce::Rectangle<int>(30, 138, 834, 381));
    EXPECT_EQ(rig.editor.overview().getBounds(), juce::Rectangle<int>(24, 531, 846, 56));
    // The bottom row from 615 to 663: its 30-pixel items at 624, its lamps at 632.
    EXPECT_EQ(rig.editor.inputGainKnob().getBounds(), juce::Rectangle<int>(28, 619, 40, 40));
    EXPECT_EQ(c.inputGainReadout, juce::Rectangle<int>(76, 624, 56, 30));
    for (const auto& r : {c.makeupGain, c.normalize, c.reverse, c.gridDivision, c.gridChop, c.loop,
                          c.bpmReadout, c.keyReadout})
        EXPECT_EQ(r.getY(), 624);
    for (const auto& r : {c.makeupLamp, c.loopLamp})
        EXPECT_EQ(r.getY(), 632);
    EXPECT_EQ(c.makeupLamp.getX(), 140);
    EXPECT_EQ(c.play, juce::Rectangle<int>(428, 620, 38, 38));
    EXPECT_EQ(c.playingLamp, juce::Rectangle<int>(441, 606, 12, 12));
    EXPECT_EQ(c.keyReadout, juce::Rectangle<int>(816, 624, 54, 30));
    EXPECT_EQ(c.bpmReadout, juce::Rectangle<int>(736, 624, 72, 30));
    EXPECT_EQ(rig.editor.bpmEditor().getBounds(), c.bpmReadout);
    EXPECT_EQ(c.gridChop, juce::Rectangle<int>(698, 624, 30, 30));
    EXPECT_EQ(c.gridStep, juce::Rectangle<int>(672, 624, 18, 30));
    EXPECT_EQ(c.gridDivision, juce::Rectangle<int>(608, 624, 56, 30));
    EXPECT_EQ(c.loop, juce::Rectangle<int>(570, 624, 30, 30));
    EXPECT_EQ(c.loopLamp, juce::Rectangle<int>(552, 632, 14, 14));
    // The dialogs and the chrome cover the editor.
    EXPECT_EQ(rig.editor.timestretchDialog().getBounds(), rig.editor.getLocalBounds());
    EXPECT_EQ(rig.editor.finePitchDialog().getBounds(), rig.editor.getLocalBounds());

    // Every drawn control but Time Stretch and Fine Pitch has its whole place (Export to Bank and
    // Delete Pad too), and no two overlap; the lamps stand at the same distance before Zero-X and
    // Set Loop.
    const auto all = drawnControls(c);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const juce::String name = all[i].first;
        if (name == "time stretch" || name == "fine pitch")
            EXPECT_TRUE(all[i].second.isEmpty());
        else
            EXPECT_FALSE(all[i].second.isEmpty()) << name;
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].second.intersects(all[j].second)) << all[i].first << " and " << all[j].first;
    }
    EXPECT_EQ(c.exportToBank.getWidth(), 30);
    EXPECT_EQ(c.deletePad.getWidth(), 30);
    // Time Stretch and Fine Pitch are reached through the overflow button in their place.
    EXPECT_EQ(c.more.getWidth(), 30);
    EXPECT_EQ(c.more.getY(), 96);
    for (const auto& [name, r] : all)
        EXPECT_FALSE(c.more.intersects(r)) << name;
    EXPECT_EQ(c.zeroCross.getX() - c.zeroCrossLamp.getRight(), c.setLoop.getX() - c.setLoopLamp.getRight());

    // A wider window has room for every control, none overlapping.
    size(1317, 839);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto wide = drawnControls(controls());
        EXPECT_FALSE(wide[i].second.isEmpty()) << wide[i].first;
        EXPECT_TRUE(controls().more.isEmpty()) << "nothing waits in an overflow menu";
        for (size_t j = i + 1; j < wide.size(); ++j)
            EXPECT_FALSE(wide[i].second.intersects(wide[j].second))
                << wide[i].first << " and " << wide[j].first;
    }
}

TEST_F(Layout, TheChopNameFieldCoversNeitherThePlayPadNorTheGridTools)
{
    // The field stands where the right group leaves room, at the default width and wider.
    for (const int width : {894, 1317, 1920})
    {
        size(width, 900);
        const auto field = rig.editor.chopNameEditor().getBounds();
        SCOPED_TRACE(width);
        EXPECT_GT(field.getWidth(), 60);
        for (const auto& [name, area] : drawnControls(controls()))
            EXPECT_FALSE(field.intersects(area)) << name;
        EXPECT_FALSE(field.intersects(controls().loopLamp));
    }
    size(1920, 900);
    EXPECT_EQ(rig.editor.chopNameEditor().getWidth(), 200);
}

TEST_F(Layout, NarrowWindowsDropTimeStretchFirstThenDeletePadAndShrinkTheRest)
{
    int stretchGone = 0;
    int deleteGone = 0;
    for (int width = 1317; width >= 200 && (stretchGone == 0 || deleteGone == 0); --width)
    {
        size(width);
        const auto& c = controls();
        EXPECT_EQ(c.timeStretch.isEmpty(), c.finePitch.isEmpty()) << width;
        if (stretchGone == 0 && c.timeStretch.isEmpty())
            stretchGone = width;
        if (deleteGone == 0 && c.deletePad.isEmpty())
            deleteGone = width;
    }
    ASSERT_GT(stretchGone, 0);
    ASSERT_GT(deleteGone, 0);
    EXPECT_GT(stretchGone, deleteGone) << "Time Stretch and Fine Pitch go before Delete Pad";

    // Where they have gone, the other toolbar buttons are still whole.
    size(stretchGone);
    const auto& c = controls();
    for (const auto& r : {c.zeroCross, c.move, c.setLoop, c.undo, c.redo, c.cut, c.copy, c.paste, c.add,
                          c.remove, c.trim, c.trimSilence, c.autoChop, c.zoomIn, c.zoomOut, c.fit})
        EXPECT_EQ(r.getWidth(), 30);
    EXPECT_FALSE(c.deletePad.isEmpty());

    // Far too narrow, buttons shrink to nothing rather than overlap; the canvas is 0 wide once
    // less than 13 pixels are left.
    size(60);
    EXPECT_EQ(rig.editor.display().getWidth(), 0);
    size(61);
    EXPECT_EQ(rig.editor.display().getWidth(), 1);
    size(200);
    for (const auto& [name, area] : drawnControls(controls()))
        EXPECT_LE(area.getWidth(), 300) << name;
}

TEST_F(Layout, TheCloseCornerInsetMovesTheCloseCrossAndTheHelpToggle)
{
    juce::Component window;
    window.getProperties().set("ovraCloseCornerInset", 20);
    juce::Component frame;
    window.addAndMakeVisible(frame);
    frame.addAndMakeVisible(rig.editor);
    size(900);
    EXPECT_EQ(controls().close, juce::Rectangle<int>(838, 8, 34, 32));
    EXPECT_EQ(rig.editor.helpButton().getX(), 798);
    EXPECT_EQ(controls().padSelector.getX(), 300);

    // The pad selector gives way to the help toggle but never starts left of the content.
    size(420);
    const int help = rig.editor.helpButton().getX();
    EXPECT_EQ(help, 420 - 20 - 82);
    EXPECT_EQ(controls().padSelector.getX(), 24);
    EXPECT_EQ(controls().padSelector.getRight(), help - 8);
    frame.removeChildComponent(&rig.editor);
}

TEST(WaveformEditorLayoutWithoutAssets, EveryLabelledSlotWants48Pixels)
{
    ASSERT_FALSE(ui::MachineAssets::isLoaded());
    ui::waveform::WaveformEditorComponent editor;
    editor.setSize(894, 671);
    const auto& c = editor.mControls;
    // From x = 42, slots of 48 and gaps of 8: the 30-pixel buttons stand 9 pixels into theirs.
    EXPECT_EQ(c.zeroCross.getX(), 42 + 9);
    EXPECT_EQ(c.move.getX(), 42 + 56 + 9);
    // Set Loop follows a spacer that puts its lamp as far before it as Zero-X's.
    EXPECT_EQ(c.setLoop.getX() - c.setLoopLamp.getRight(), c.zeroCross.getX() - c.zeroCrossLamp.getRight());
    EXPECT_EQ(c.redo.getX() - c.undo.getX(), 56);
    EXPECT_EQ(c.normalize.getX() - c.makeupGain.getX(), 56);
    EXPECT_EQ(c.reverse.getX() - c.normalize.getX(), 56);
    // The check box of an export measures its text in the default font.
    editor.openConfirmation(false, -1, 2);
    EXPECT_EQ(editor.mControls.sameChannel.getPosition(), juce::Point<int>(447 - 208, 328 + 92));
    EXPECT_GT(editor.mControls.sameChannel.getWidth(), 28);
    editor.dismissConfirmation();
    editor.openConfirmation(true, 0, -1);
    EXPECT_TRUE(editor.mControls.sameChannel.isEmpty());
    EXPECT_EQ(editor.mControls.confirmYes, juce::Rectangle<int>(447 - 80, 328 + 36, 72, 32));
    EXPECT_EQ(editor.mControls.confirmNo, juce::Rectangle<int>(447 + 8, 328 + 36, 72, 32));
}
} // namespace ovra::test
