// The editor as it is drawn, at the program's default size, at 1x and at 2x: the pad selector,
// dimmed buttons, the read-outs with the key's colour, the status bubble, the confirmation's
// panel and answers, and the inner shadow that the editors share. The snapshots are written as
// PNG files for a person to look at.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/Identifiers.h"
#include "ui/kit/KeyColours.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/EditorPanelShading.h"

#include <gtest/gtest.h>

#include <algorithm>

using ovra::ui::drawEditorPanel;
using ovra::ui::parseKeyName;

namespace ovra::test
{
namespace
{
const juce::Colour selectorFill{0xff459a90};
const juce::Colour dimming{0x8cbdc3c7};

struct Painting : ::testing::TestWithParam<float>
{
    WaveformEditorRig rig;
    float scale() const { return GetParam(); }

    juce::Image render(const juce::String& name)
    {
        return ComponentSnapshot::renderAndWrite(rig.editor, name + (scale() > 1.0f ? "-2x" : ""), scale());
    }
    juce::Colour at(const juce::Image& image, juce::Point<int> p)
    {
        return ComponentSnapshot::colourAt(image, p, scale());
    }

    // A pad with a name, a tempo and a key, shown in the editor.
    void showNamedPad()
    {
        rig.loadSound(9, 2, 26040,
                      [](int c, int i)
                      {
                          return 0.6f * std::sin(0.02f * static_cast<float>(i) + c) *
                                 std::exp(-0.0002f * static_cast<float>(i % 6510));
                      });
        rig.pad(9).setPadName("Break");
        rig.pad(9).setPadBpm(120.0);
        rig.pad(9).setPadBpmManual(true);
        rig.pad(9).setPadKey("A");
        rig.pad(9).getTree().setProperty(ids::pitch, 3.0, nullptr);
        rig.show(9);
    }
};
} // namespace

TEST_P(Painting, TheShownPadWithItsSelectorButtonsAndReadOuts)
{
    showNamedPad();
    const auto image = render("waveform-editor-whole");
    const auto& c = rig.editor.mControls;
    EXPECT_EQ(rig.editor.padTitle(), "B2 - Break");
    EXPECT_EQ(at(image, c.padSelector.getTopLeft() + juce::Point<int>(3, 3)), selectorFill);

    // Undo is disabled (nothing to undo) and dimmed; Zero-X beside it is not.
    const juce::Point<int> face(2, 15);
    const auto enabled = at(image, c.zeroCross.getTopLeft() + face);
    const auto disabled = at(image, c.undo.getTopLeft() + face);
    EXPECT_TRUE(closeColour(disabled, enabled.overlaidWith(dimming), 3)) << disabled.toDisplayString(true);

    // BPM: 120 at +3 semitones with the manual mark; KEY: A up 3 semitones is C, on its colour.
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM " + juce::String(120.0 * std::pow(2.0, 3.0 / 12.0), 1) + "*");
    EXPECT_EQ(rig.editor.keyReadoutText(), "KEY C");
    EXPECT_EQ(at(image, c.bpmReadout.getTopLeft() + juce::Point<int>(3, 3)), selectorFill);
    EXPECT_EQ(at(image, c.keyReadout.getTopLeft() + juce::Point<int>(2, 2)), parseKeyName("C"));
}

TEST_P(Painting, AnotherPadSelectedDimsTheReadOutsAndThePlayIcon)
{
    showNamedPad();
    rig.pad(9).setPadKey("");
    rig.loadBusy(20, 300);
    rig.pads.processor.getPadManager().setSelectedPad(20);
    const auto image = render("waveform-editor-other-pad");
    const auto& c = rig.editor.mControls;
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM --");
    EXPECT_NE(at(image, c.bpmReadout.getTopLeft() + juce::Point<int>(3, 3)), selectorFill)
        << "drawn disabled";
    // The grey KEY box at 40 %.
    const auto key = at(image, c.keyReadout.getTopLeft() + juce::Point<int>(2, 2));
    EXPECT_LT(key.getBrightness(), 0.5f);

    // Normalize, Reverse and Delete Pad are dimmed alike: each face whole under the same veil,
    // none taken as faint as the icon drawn before it.
    const juce::Point<int> face(2, 15);
    const auto normalize = at(image, c.normalize.getTopLeft() + face);
    for (const auto* area : {&c.reverse, &c.deletePad})
    {
        ASSERT_EQ(area->withZeroOrigin(), c.normalize.withZeroOrigin());
        const auto colour = at(image, area->getTopLeft() + face);
        EXPECT_TRUE(closeColour(colour, normalize, 3))
            << colour.toDisplayString(true) << " against " << normalize.toDisplayString(true);
    }
}

TEST_P(Painting, TheStatusBubbleAndTheConfirmationOverTheCanvas)
{
    showNamedPad();
    const auto& c = rig.editor.mControls;
    const auto canvas = rig.editor.display().getBounds();
    const auto centre = canvas.getCentre();
    rig.pad(9).clearPadBpm();
    const auto before = render("waveform-editor-before-bubble");
    rig.editor.requestBpmDetection(); // without a tempo or an analysis: says so
    ASSERT_EQ(rig.editor.statusText(), "No BPM detected");
    const auto bubble = render("waveform-editor-bubble");
    const juce::Point<int> inBubble(centre.x - 130, centre.y - 15);
    EXPECT_TRUE(
        closeColour(at(bubble, inBubble), at(before, inBubble).overlaidWith(juce::Colour(0xeb484848)), 2));
    rig.editor.timerCallback();
    for (int i = 0; i < 120; ++i)
        rig.editor.timerCallback();

    rig.editor.confirmDeletePad();
    EXPECT_EQ(rig.editor.confirmationText(), "Delete pad B2?\nClears its sample, settings and effects.");
    const auto overlay = render("waveform-editor-confirm-delete");
    const juce::Point<int> dimmed(canvas.getX() + 5, canvas.getY() + 5);
    EXPECT_TRUE(
        closeColour(at(overlay, dimmed), at(before, dimmed).overlaidWith(juce::Colour(0x8c000000)), 2));
    EXPECT_EQ(at(overlay, {centre.x - 200, centre.y + 100}), juce::Colour(0xff454545));
    EXPECT_EQ(at(overlay, c.confirmYes.getTopLeft() + juce::Point<int>(5, 5)), juce::Colour(0xff27ae60));
    EXPECT_EQ(at(overlay, c.confirmNo.getTopLeft() + juce::Point<int>(5, 5)), juce::Colour(0xffc0392b));
    rig.editor.dismissConfirmation();

    rig.pad(9).replaceRegions(
        {{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}, {0.6f, 0.9f, 2, "Chop 3"}});
    rig.editor.applyExportBankResult(3);
    EXPECT_EQ(rig.editor.confirmationText(), "Export 3 chops to Bank C?\nOverwrites pads C1-C3.");
    render("waveform-editor-confirm-export");
}

INSTANTIATE_TEST_SUITE_P(Scales, Painting, ::testing::Values(1.0f, 2.0f));

TEST(WaveformEditorTexts, TheConfirmationsNameWhatTheyOverwrite)
{
    WaveformEditorRig rig;
    rig.loadBusy(17, 3000);
    rig.show(17);
    rig.editor.confirmDeletePad();
    EXPECT_EQ(rig.editor.confirmationText(), "Delete pad C2?\nClears its sample, settings and effects.");
    rig.editor.dismissConfirmation();
    EXPECT_EQ(rig.editor.confirmationText(), "");

    rig.editor.openConfirmation(false, 17, 2);
    rig.pad(17).replaceRegions({{0.0f, 0.5f, 0, "Chop 1"}});
    EXPECT_EQ(rig.editor.confirmationText(), "Export 1 chop to Bank C?\nOverwrites pad C1.");
    std::vector<PadRegion> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i) + 0.05f, i, {}});
    rig.pad(17).replaceRegions(eight);
    rig.editor.dismissConfirmation();
    rig.editor.openConfirmation(false, 17, 0);
    EXPECT_EQ(rig.editor.confirmationText(), "Export 8 chops to Bank A?\nOverwrites pads A1-A8.");
}

TEST(EditorPanelShading, BandsFadeFromTheEdgesAndNarrowAreasGetNarrowerBands)
{
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        drawEditorPanel(g, {0, 0, 100, 20}, 14.0f, 0.58f);
    }
    // 30 % of 20 is 6: the band reaches 6 pixels in, not 14.
    EXPECT_LT(image.getPixelAt(50, 0).getBrightness(), 0.6f);
    EXPECT_LT(image.getPixelAt(50, 3).getBrightness(), 0.9f);
    EXPECT_EQ(image.getPixelAt(50, 7), juce::Colours::white) << "past the band";
    EXPECT_EQ(image.getPixelAt(50, 12), juce::Colours::white);
    EXPECT_LT(image.getPixelAt(0, 10).getBrightness(), 0.6f);
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::white);

    // Nothing at all for an empty area.
    juce::Image untouched(juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g(untouched);
        drawEditorPanel(g, {}, 14.0f, 0.58f);
    }
    EXPECT_EQ(untouched.getPixelAt(5, 5), juce::Colour(0x00000000));
}
} // namespace ovra::test

namespace ovra::test
{
// A status longer than the bubble's least width is shown whole: the bubble grows to its text.
TEST(WaveformEditorTexts, ALongStatusIsShownWhole)
{
    WaveformEditorRig rig;
    rig.loadBusy(0, 3000);
    rig.show(0);
    rig.pad(0).replaceRegions({{0.0f, 0.5f, 0, "Chop 1"}, {0.5f, 1.0f, 1, "Chop 2"}});
    rig.editor.reloadFromPad();
    rig.editor.applyExportBankResult(2);
    rig.editor.acceptConfirmation();
    const auto text = rig.editor.statusText();
    ASSERT_EQ(text, "Exported 2 chops to Bank B, now selected");
    const auto image = ComponentSnapshot::renderAndWrite(rig.editor, "waveform-editor-long-status");
    const auto canvas = rig.editor.display().getBounds();
    int left = image.getWidth();
    int right = -1;
    for (int y = canvas.getCentreY() - 12; y <= canvas.getCentreY() + 12; ++y)
        for (int x = canvas.getX(); x < canvas.getRight(); ++x)
            if (closeColour(image.getPixelAt(x, y), juce::Colour(0xffcccccc), 24))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left);
    const int wanted = juce::roundToInt(ui::MachineAssets::regularFont(18.0f).getStringWidthFloat(text));
    EXPECT_NEAR(right - left, wanted, 6) << "the whole of " << text;
}
} // namespace ovra::test
