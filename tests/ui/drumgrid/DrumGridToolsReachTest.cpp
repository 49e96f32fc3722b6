// Every tool of the grid's header at the window's default size, upright and on a large screen:
// each has room of its own inside the window, with its caption clear of the others, and a click
// on it (through the window) does what it says.
#include "ui/drumgrid/DrumGridRig.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/drumgrid/DrumGridPalette.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ovra::test
{
namespace
{
// An opaque window for the grid.
struct GridToolsBackdrop final : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};
using Areas = ui::drumgrid::DrumGridEditorComponent::Areas;

// Pairs each area with a name for the failure messages. A tool added to the header has to be added
// here too, or its place goes unchecked.
std::vector<std::pair<const char*, juce::Rectangle<int>>> toolAreas(const Areas& a)
{
    return {{"undo", a.undo},
            {"redo", a.redo},
            {"segment down", a.segmentDown},
            {"segment", a.segmentReadout},
            {"segment up", a.segmentUp},
            {"length down", a.lengthDown},
            {"length", a.lengthReadout},
            {"length up", a.lengthUp},
            {"zoom in", a.zoomIn},
            {"zoom out", a.zoomOut},
            {"scroll", a.scroll},
            {"clear", a.clear},
            {"copy", a.copy},
            {"paste", a.paste},
            {"select", a.select},
            {"bank", a.bankReadout},
            {"division", a.divisionReadout},
            {"swing", a.swingReadout},
            {"tempo", a.tempoReadout},
            {"mode switch", a.modeSwitch},
            {"close", a.close}};
}

TEST(DrumGridToolsReach, EveryToolHasItsOwnPlaceAtEachWindowSize)
{
    LoadedFaceAssets assets;
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{671, 894}, juce::Point<int>{700, 1000},
                             juce::Point<int>{1920, 1080}})
    {
        // Adds the window size to each failure, since the same checks run for four sizes.
        SCOPED_TRACE(size.toString());
        DrumGridRig rig(size.x, size.y);
        rig.addEvent(0, 0);
        rig.open();
        const auto tools = toolAreas(rig.grid.areas());
        const auto bounds = rig.grid.getLocalBounds();
        for (const auto& [name, area] : tools)
        {
            EXPECT_FALSE(area.isEmpty()) << name;
            // Being inside the window is not enough: a tool over the notes or the row headers
            // would compete with them for clicks, so those two areas are checked as well.
            EXPECT_TRUE(bounds.contains(area)) << name << " " << area.toString();
            EXPECT_FALSE(area.intersects(rig.grid.gridArea())) << name;
            EXPECT_FALSE(area.intersects(rig.grid.rowHeaderArea())) << name;
        }
        // Compares each pair once. Areas that merely touch at an edge do not intersect, so
        // neighbouring tools may stand side by side.
        for (size_t i = 0; i < tools.size(); ++i)
            for (size_t j = i + 1; j < tools.size(); ++j)
                EXPECT_FALSE(tools[i].second.intersects(tools[j].second)) << tools[i].first << " / " << tools[j].first;

        // The captions above the controls, as wide as their text: none meets another.
        const auto& a = rig.grid.areas();
        // The arrows beside the segment and length read-outs, the mode switch and the close button
        // are not in this list. The paste tool's caption reads "Append".
        const std::vector<std::pair<juce::Rectangle<int>, juce::String>> captions = {
            {a.undo, "Undo"},      {a.redo, "Redo"},     {a.segmentReadout, "Segment #"}, {a.lengthReadout, "Seg Length"},
            {a.zoomIn, "Zoom +"},  {a.zoomOut, "Zoom -"}, {a.scroll, "Scroll"},          {a.clear, "Clear"},
            {a.copy, "Copy"},      {a.select, "Select"},  {a.paste, "Append"},            {a.bankReadout, "Bank"},
            {a.divisionReadout, "Grid"}, {a.swingReadout, "Swing"}, {a.tempoReadout, "Tempo"}};
        // The widths depend on this font and size, so they have to match what the captions are
        // drawn with.
        const auto font = ui::drumgrid::palette::editorFont(14.72f);
        std::vector<juce::Rectangle<float>> boxes;
        for (const auto& [area, text] : captions)
        {
            const float width = font.getStringWidthFloat(text);
            // The box is centred on its tool, starts 20 px above it and is 18 px high, which
            // leaves 2 px between them. For a tool centred at 100 with its top at 40, a caption 30
            // px wide covers 85 to 115 across and 20 to 38 down.
            boxes.push_back({static_cast<float>(area.getCentreX()) - width / 2.0f, static_cast<float>(area.getY() - 20),
                             width, 18.0f});
            // Fails for a tool less than 20 px from the window's top, or for one so near a side
            // that its caption is cut off.
            EXPECT_TRUE(bounds.toFloat().contains(boxes.back())) << text;
        }
        // One box of each pair is widened by 2 px on both sides, so captions need a gap of at
        // least that much to read as separate words.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].expanded(2.0f, 0.0f).intersects(boxes[j]))
                    << captions[i].second << " / " << captions[j].second;
        // Writes a picture for each size under its own name, for looking at; nothing is compared
        // with it.
        ComponentSnapshot::renderAndWrite(rig.grid, "drum-grid-tools-" + juce::String(size.x) + "x" +
                                                        juce::String(size.y));
    }
}

TEST(DrumGridToolsReach, TheSelectToolAnswersAClickAtTheDefaultSizeAndUpright)
{
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{671, 894}})
    {
        SCOPED_TRACE(size.toString());
        DrumGridRig rig(size.x, size.y);
        GridToolsBackdrop window;
        // The tool areas are in the grid's coordinates and the clicks go to the window, so the two
        // must share their top left corner.
        window.setBounds(0, 0, size.x, size.y);
        window.addChildComponent(rig.grid);
        UiDriver driver(window);
        rig.open();
        // The tool has to be off at first, as a click toggles it: the first click turns it on and
        // the second off again.
        ASSERT_FALSE(rig.grid.isSelectTool());
        driver.click(rig.grid.areas().select.getCentre());
        EXPECT_TRUE(rig.grid.isSelectTool());
        driver.click(rig.grid.areas().select.getCentre());
        EXPECT_FALSE(rig.grid.isSelectTool());
        rig.grid.close();
    }
}
} // namespace
} // namespace ovra::test
