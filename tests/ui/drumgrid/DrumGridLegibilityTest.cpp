// The grid and the piano roll read at the default size, on a large screen and upright: every
// text of the header (title, mode labels, captions, read-outs, transport labels) and the close
// cross stand out from what lies behind them by at least 4.5 to 1, measured on the drawn image.
#include "ui/drumgrid/DrumGridRig.h"
#include "ui/kit/ColourContrast.h"

#include "processor/ProcessorTestRig.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/drumgrid/DrumGridPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace ovra::test
{
namespace
{
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

// In a box of the image: the ground is its commonest colour, the ink the pixel that stands out
// from it most (a glyph's core); their contrast.
double inkContrastIn(const juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection(image.getBounds());
    std::map<juce::uint32, int> counts;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB()];
    if (counts.empty())
        return 0.0;
    juce::uint32 ground = counts.begin()->first;
    for (const auto& [argb, n] : counts)
        if (n > counts[ground])
            ground = argb;
    double best = 1.0;
    for (const auto& [argb, n] : counts)
        best = std::max(best, ui::contrastRatio(juce::Colour(argb), juce::Colour(ground)));
    return best;
}

struct GridLegibilityWindow final : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

struct Text
{
    juce::String name;
    juce::Rectangle<int> box;
};

std::vector<Text> headerTexts(ui::drumgrid::DrumGridEditorComponent& grid)
{
    const auto& a = grid.areas();
    const bool piano = grid.view() == View::PianoRoll;
    std::vector<Text> texts;
    const auto bold = ui::drumgrid::palette::editorBoldFont(27.0f);
    const int titleWidth = static_cast<int>(bold.getStringWidthFloat(piano ? "Piano Roll" : "Sequencer Grid"));
    texts.push_back({"title", {16, 23 - static_cast<int>(bold.getHeight() / 2), titleWidth, static_cast<int>(bold.getHeight())}});
    const int labelY = a.modeSwitch.getY() + a.modeSwitch.getHeight() / 2 - 13;
    texts.push_back({"Grid label", {a.modeSwitch.getX() - 58, labelY, 46, 16}});
    texts.push_back({"Piano label", {a.modeSwitch.getRight() + 12, labelY, 46, 16}});
    texts.push_back({"close cross", a.close});
    const std::pair<juce::Rectangle<int>, juce::String> captions[] = {
        {a.undo, "Undo"},          {a.redo, "Redo"},         {a.segmentReadout, "Segment #"},
        {a.lengthReadout, "Seg Length"}, {a.zoomIn, "Zoom +"}, {a.zoomOut, "Zoom -"},
        {a.scroll, "Scroll"},      {a.clear, "Clear"},       {a.copy, "Copy"},
        {a.select, "Select"},      {a.paste, "Append"},       {a.bankReadout, piano ? "Pad" : "Bank"},
        {a.divisionReadout, "Grid"}, {a.swingReadout, "Swing"}, {a.tempoReadout, "Tempo"}};
    const auto font = ui::drumgrid::palette::editorFont(14.72f);
    for (const auto& [area, text] : captions)
    {
        const int w = static_cast<int>(font.getStringWidthFloat(text));
        texts.push_back({"caption " + text, {area.getCentreX() - w / 2, area.getY() - 20, w, 18}});
    }
    for (const auto& [area, name] : std::vector<std::pair<juce::Rectangle<int>, juce::String>>{
             {a.segmentReadout, "segment"}, {a.lengthReadout, "length"}, {a.bankReadout, "bank"},
             {a.divisionReadout, "division"}, {a.swingReadout, "swing"}, {a.tempoReadout, "tempo"}})
        texts.push_back({"read-out " + name, area.reduced(3, 6)});
    texts.push_back({"Run/Stop", {a.play.getCentreX() - 30, a.play.getBottom() + 2, 60, 14}});
    texts.push_back({"Rec", {a.record.getX(), a.play.getBottom() + 2, a.record.getWidth(), 14}});
    return texts;
}

TEST(DrumGridLegibility, EveryHeaderTextStandsOutAtEachSize)
{
    LoadedFaceAssets assets;
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{1920, 1080}, juce::Point<int>{671, 894}})
        for (const auto view : {View::Grid, View::PianoRoll})
        {
            const juce::String where = size.toString() + (view == View::Grid ? " grid" : " piano");
            SCOPED_TRACE(where);
            DrumGridRig rig(size.x, size.y);
            rig.addEvent(0, 0);
            rig.open();
            rig.grid.setView(view);
            const auto image = ComponentSnapshot::renderAndWrite(
                rig.grid, "drum-grid-legibility-" + juce::String(size.x) + "x" + juce::String(size.y) +
                              (view == View::Grid ? "-grid" : "-piano"));
            for (const auto& text : headerTexts(rig.grid))
            {
                ASSERT_FALSE(text.box.isEmpty()) << text.name;
                EXPECT_TRUE(rig.grid.getLocalBounds().contains(text.box)) << text.name << " " << text.box.toString();
                EXPECT_GE(inkContrastIn(image, text.box), 4.5) << text.name << " " << text.box.toString();
            }
        }
}
// The lane buttons read on a selected row as on any other, and nothing stands between the solo
// button and the clear cross beside it.
TEST(DrumGridLegibility, LaneButtonsStandOutOnSelectedRowsAndNothingLiesBetweenSoloAndClear)
{
    LoadedFaceAssets assets;
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{1920, 1080}, juce::Point<int>{671, 894}})
    {
        SCOPED_TRACE(size.toString());
        DrumGridRig rig(size.x, size.y);
        GridLegibilityWindow window;
        window.setBounds(rig.grid.getLocalBounds());
        window.addChildComponent(rig.grid);
        UiDriver driver(window);
        rig.open();
        // A click on the second row's pad tile selects that row.
        driver.click(rig.grid.padTileArea(1).getCentre());
        const auto image = ComponentSnapshot::renderAndWrite(
            rig.grid, "drum-grid-lanes-" + juce::String(size.x) + "x" + juce::String(size.y));
        for (const int row : {0, 1})
        {
            SCOPED_TRACE(row == 1 ? "selected row" : "row");
            const auto mute = rig.grid.rowMuteButtonArea(row);
            const auto solo = rig.grid.rowSoloButtonArea(row);
            const auto clear = rig.grid.rowClearButtonArea(row);
            ASSERT_FALSE(mute.isEmpty());
            EXPECT_GE(inkContrastIn(image, mute), 4.5) << "mute";
            EXPECT_GE(inkContrastIn(image, solo), 4.5) << "solo";
            EXPECT_GE(inkContrastIn(image, clear.reduced(clear.getWidth() / 4)), 4.5) << "clear";
            // The gap between solo and clear, inside the buttons' height: only the ground.
            const juce::Rectangle<int> gap{solo.getRight() + 1, solo.getY() + 2, clear.getX() - solo.getRight() - 2,
                                           solo.getHeight() - 4};
            ASSERT_GT(gap.getWidth(), 0);
            const auto ground = ComponentSnapshot::colourAt(image, {gap.getX(), gap.getY()});
            EXPECT_EQ(ComponentSnapshot::countDiffering(image, gap, ground, 24), 0) << gap.toString();
        }
    }
}
// A pad's name reads whole in its tile: laid out as the tile lays it out, it takes at most two
// lines under the pad's label, in type of at least 11 px squeezed by no more than the layout
// allows, and none of it is cut.
TEST(DrumGridLegibility, PadNamesReadWholeInTheirTiles)
{
    LoadedFaceAssets assets;
    const juce::StringArray names{"Ghost Kick #1", "Kick #1", "HiHat #1", "Snare #1", "FX", "Keys 1", "Keys 2",
                                  "Bass 1"};
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{1920, 1080}, juce::Point<int>{671, 894}})
    {
        SCOPED_TRACE(size.toString());
        DrumGridRig rig(size.x, size.y);
        for (int pad = 0; pad < names.size(); ++pad)
        {
            giveConstantSound(rig.pads.processor, pad, "sound:lane-" + juce::String(pad));
            rig.pads.pad(pad).setPadName(names[pad]);
        }
        deliverQueuedMessages();
        rig.open();
        for (int row = 0; row < names.size(); ++row)
        {
            SCOPED_TRACE(names[row]);
            const auto tile = rig.grid.padTileArea(row);
            ASSERT_FALSE(tile.isEmpty());
            const float height = ui::drumgrid::DrumGridEditorComponent::padLabelFontHeight(tile);
            EXPECT_GE(height, 11.0f);
            const auto font = ui::drumgrid::palette::editorFont(height);
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText(font, "A" + juce::String(row + 1) + "\n" + names[row], 0.0f, 0.0f,
                                 static_cast<float>(tile.getWidth() - 10), static_cast<float>(tile.getHeight() - 6),
                                 juce::Justification::centred, 3, 0.85f);
            juce::String shown;
            std::set<int> lines;
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            {
                shown << juce::String::charToString(glyphs.getGlyph(i).getCharacter());
                lines.insert(juce::roundToInt(glyphs.getGlyph(i).getBaselineY()));
            }
            EXPECT_LE(lines.size(), 3u) << "the label and at most two lines of name";
            EXPECT_EQ(shown.removeCharacters(" \n"), ("A" + juce::String(row + 1) + names[row]).removeCharacters(" "))
                << "nothing cut";
            // Inside the tile (its text box starts 6 px in).
            const auto bounds = glyphs.getBoundingBox(0, -1, true).translated(6.0f, 3.0f);
            EXPECT_GE(bounds.getX(), 0.0f);
            EXPECT_LE(bounds.getRight(), static_cast<float>(tile.getWidth()));
            EXPECT_LE(bounds.getHeight(), static_cast<float>(tile.getHeight()));
        }
    }
}
} // namespace
} // namespace ovra::test
