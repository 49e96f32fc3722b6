// The waveform editor reads at the default size and upright: every label over a tool, every
// caption over a read-out and the pad selector's text stand out from what lies behind them by at
// least 4.5 to 1, measured on the drawn image, and each label lies whole inside the editor without
// running into its neighbour's.
#include "ui/waveform/WaveformEditorRig.h"

#include "ui/SnapshotContrast.h"
#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ovra::test
{
namespace
{
using Bounds = ui::waveform::WaveformEditorComponent::ControlBounds;

struct Legend
{
    juce::String text;
    juce::Rectangle<int> box;
};

// Where each label is drawn: its text's width, centred over its control, in the 18 pixels above it.
std::vector<Legend> legendsOf(const ui::waveform::WaveformEditorComponent& editor)
{
    const auto& c = editor.mControls;
    const std::pair<juce::Rectangle<int> Bounds::*, const char*> labelled[] = {
        {&Bounds::zeroCross, "Zero-X"},     {&Bounds::move, "Move"},
        {&Bounds::setLoop, "Set Loop"},     {&Bounds::undo, "Undo"},
        {&Bounds::redo, "Redo"},            {&Bounds::cut, "Cut"},
        {&Bounds::copy, "Copy"},            {&Bounds::paste, "Paste"},
        {&Bounds::add, "Add"},              {&Bounds::remove, "Remove"},
        {&Bounds::trim, "Trim"},            {&Bounds::trimSilence, "Trim Silence"},
        {&Bounds::autoChop, "Auto-Chop"},   {&Bounds::exportToBank, "Export to Bank"},
        {&Bounds::more, "More"},            {&Bounds::timeStretch, "Time Stretch"},
        {&Bounds::finePitch, "Fine Pitch"}, {&Bounds::loop, "Loop"},
        {&Bounds::normalize, "Normalize"},  {&Bounds::reverse, "Reverse"},
        {&Bounds::deletePad, "Delete Pad"}, {&Bounds::gridDivision, "Grid"},
        {&Bounds::gridChop, "Grid Chop"},   {&Bounds::bpmReadout, "BPM"},
        {&Bounds::keyReadout, "Key"},       {&Bounds::makeupGain, "Make-up Gain"},
        {&Bounds::inputGainReadout, "SP Input Gain"}};
    const auto font = ui::waveform::WaveformEditorComponent::labelFont();
    std::vector<Legend> legends;
    for (const auto& [member, text] : labelled)
    {
        const auto& area = c.*member;
        if (area.isEmpty())
            continue;
        const int w = juce::roundToInt(font.getStringWidthFloat(text));
        legends.push_back({text, {area.getCentreX() - w / 2, area.getY() - 20, w, 18}});
    }
    return legends;
}
} // namespace

TEST(WaveformEditorLegibility, EveryLabelAndThePadSelectorStandOutWholeAtEachSize)
{
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{700, 1000}})
    {
        const juce::String where = juce::String(size.x) + "x" + juce::String(size.y);
        SCOPED_TRACE(where);
        WaveformEditorRig rig;
        rig.editor.setSize(size.x, size.y);
        rig.loadBusy(9, 26040);
        rig.pad(9).setPadName("Break");
        rig.pad(9).setPadBpm(120.0);
        rig.pad(9).replaceRegions({{0.0f, 0.5f, 0, "Chop 1"}, {0.5f, 1.0f, 1, "Chop 2"}});
        rig.show(9);
        const auto image = ComponentSnapshot::renderAndWrite(rig.editor, "waveform-editor-legibility-" + where);

        const auto legends = legendsOf(rig.editor);
        ASSERT_GE(legends.size(), 15u);
        for (size_t i = 0; i < legends.size(); ++i)
        {
            const auto& legend = legends[i];
            EXPECT_TRUE(rig.editor.getLocalBounds().contains(legend.box)) << legend.text << " " << legend.box.toString();
            EXPECT_GE(inkContrastAgainstMedian(image, legend.box), 4.5) << legend.text << " " << legend.box.toString();
            for (size_t j = i + 1; j < legends.size(); ++j)
                EXPECT_FALSE(legend.box.intersects(legends[j].box)) << legend.text << " runs into " << legends[j].text;
        }

        // The read-outs' values on their fill.
        for (const auto& [area, name] : {std::pair{rig.editor.mControls.bpmReadout, "BPM"},
                                         std::pair{rig.editor.mControls.gridDivision, "grid"},
                                         std::pair{rig.editor.mControls.inputGainReadout, "input gain"}})
        {
            if (!area.isEmpty())
            {
                EXPECT_GE(inkContrastAgainstMedian(image, area.reduced(6, 4)), 4.5) << name << " read-out";
            }
        }

        // The pad selector: its text taller than the read-outs' and as dark against its fill.
        const auto& selector = rig.editor.mControls.padSelector;
        ASSERT_FALSE(selector.isEmpty());
        const auto text = selector.withTrimmedLeft(8).withWidth(
            juce::roundToInt(ui::MachineAssets::monoFont(16.0f).getStringWidthFloat(rig.editor.padTitle())));
        EXPECT_GE(inkContrastAgainstMedian(image, text.reduced(0, 6)), 4.5) << rig.editor.padTitle();
        int inkRows = 0;
        for (int y = selector.getY() + 2; y < selector.getBottom() - 2; ++y)
        {
            bool ink = false;
            for (int x = text.getX(); x < text.getRight() && !ink; ++x)
                ink = ui::contrastRatio(image.getPixelAt(x, y), image.getPixelAt(selector.getX() + 3, y)) > 2.0;
            inkRows += ink ? 1 : 0;
        }
        EXPECT_GE(inkRows, 10) << "rows of the pad selector's text, which must be readable";
    }
}
} // namespace ovra::test
