// The song views read at the window's default size, at full HD and upright: the titles, the mode
// labels, the close crosses, the captions and read-outs stand out from what lies behind them
// (measured on snapshots) and every read-out shows its whole text.
#include "SongViewRig.h"
#include "ui/kit/ColourContrast.h"

#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::TimelineRig;
using ovra::test::TrackerRig;
namespace songkit = ovra::ui::songkit;

// The median luminance of the area (the plate) and the pixel farthest from it (the ink).
std::pair<double, double> plateAndInk(const juce::Image& image, juce::Rectangle<int> area)
{
    // Only the part inside the picture is measured. An area wholly outside becomes empty and gives
    // no values.
    area = area.getIntersection(image.getBounds());
    std::vector<double> values;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            values.push_back(ovra::ui::relativeLuminance(image.getPixelAt(x, y)));
    // Equal plate and ink mean no contrast, so such an area fails the caller's check; the median
    // below would read past the end of an empty vector.
    if (values.empty())
        return {0.0, 0.0};
    auto sorted = values;
    // Only the middle element has to be in place, so a full sort is not needed. With an even count
    // it is the upper of the two middle values, index 2 of 4. The median is the plate as long as
    // the strokes cover less than half of the area, which is why the areas below are cut close to
    // their texts.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double plate = sorted[sorted.size() / 2];
    double ink = plate;
    // The ink starts at the plate and moves only to a pixel of higher contrast, lighter or darker,
    // so light text on dark and dark text on light are both found. The paler pixels of smoothed
    // glyph edges do not lower the result.
    for (const double v : values)
        if (ovra::ui::contrastRatio(v, plate) > ovra::ui::contrastRatio(ink, plate))
            ink = v;
    return {plate, ink};
}

double measured(const juce::Image& image, juce::Rectangle<int> area)
{
    const auto [plate, ink] = plateAndInk(image, area);
    return ovra::ui::contrastRatio(plate, ink);
}

// A text to measure, with the name its failure message shows. The area is in window coordinates;
// the view fills the window from its top left corner, so the view's own coordinates can be used
// unchanged.
struct Text
{
    juce::String what;
    juce::Rectangle<int> area;
};

// The frame both views share: the title in the band, the close cross, the two mode labels.
std::vector<Text> frameTexts(const juce::String& title, juce::Rectangle<int> close, const songkit::ViewSwitchAreas& s)
{
    // The title's width is measured in this font, so the area ends where the text does. It is 28
    // high and centred on y 23, from 9 to 37.
    const auto bold = songkit::boldFont(27.0f);
    const int titleWidth = juce::roundToInt(bold.getStringWidthFloat(title));
    // The label strip starts 13 above the switch's middle and is 16 high: a switch at y 10 with
    // height 40 gives 17 to 33.
    const int labelY = s.switchArea.getY() + s.switchArea.getHeight() / 2 - 13;
    return {{"title", {16, 23 - 14, titleWidth, 28}},
            {"close cross", close},
            {"Timeline label", {s.timelineLabel.getX(), labelY, s.timelineLabel.getWidth(), 16}},
            {"Tracker label", {s.trackerLabel.getX(), labelY, s.trackerLabel.getWidth(), 16}}};
}

// Width by height; the last is the first turned upright.
const juce::Point<int> songViewSizes[] = {{894, 671}, {1920, 1080}, {671, 894}};

void expectLegible(const juce::Image& image, const std::vector<Text>& texts, const juce::String& size)
{
    // An empty area ends this function at once, but the test that called it goes on; a low
    // contrast is only recorded, so the remaining texts are still measured.
    for (const auto& text : texts)
    {
        ASSERT_FALSE(text.area.isEmpty()) << text.what << " at " << size;
        EXPECT_GE(measured(image, text.area), 4.5) << text.what << " at " << size << " " << text.area.toString();
    }
}
} // namespace

TEST(SongViewLegibility, TheTimelineReadsWholeAndClear)
{
    for (const auto size : songViewSizes)
    {
        // Part of the snapshot's name and of the messages, so that each size can be told apart.
        const auto name = juce::String(size.x) + "x" + juce::String(size.y);
        TimelineRig rig(size.x, size.y);
        rig.fill({0, 1, 2});
        rig.addStep(0);
        rig.addStep(1);
        const int yellow = rig.addStep(2, 2);
        rig.view.showView();
        // Selected before the snapshot, because the toolbar read-outs checked below are those of
        // the selected step: segment 02, repeated twice.
        rig.model.selectStep(yellow);
        const auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-timeline-legibility-" + name);

        auto texts = frameTexts("Song Timeline", rig.view.closeButtonArea(), rig.view.viewSwitchAreas());
        const auto& t = rig.view.toolbar();
        // A caption is centred over its value box, from 20 to 2 pixels above it. With the box's
        // centre at x 200 and a text 45 wide, the area starts at 200 - 22 = 178.
        const auto caption = [](juce::Rectangle<int> area, const juce::String& text)
        {
            const int w = juce::roundToInt(songkit::regularFont(14.72f).getStringWidthFloat(text));
            return Text{"caption " + text, {area.getCentreX() - w / 2, area.getY() - 20, w, 18}};
        };
        for (const auto& [area, text] :
             std::vector<std::pair<juce::Rectangle<int>, juce::String>>{{t.segmentValue, "Segment"},
                                                                        {t.repeatValue, "Repeat"},
                                                                        {t.tempoValue, "Tempo"},
                                                                        {t.swingValue, "Swing"},
                                                                        {t.transposeValue, "Transpose"},
                                                                        {t.mixValue, "Mix"}})
            texts.push_back(caption(area, text));
        // The read-outs of the selected step, each whole in its box.
        const auto mono = songkit::monoFont(12.0f);
        // Tempo and transpose are measured by their captions alone; these four have a text known
        // from the set-up.
        for (const auto& [area, text] : std::vector<std::pair<juce::Rectangle<int>, juce::String>>{
                 {t.segmentValue, "02"}, {t.repeatValue, "2"}, {t.swingValue, "50%"}, {t.mixValue, "None"}})
        {
            // Two pixels come off each side, so the box's edge is not taken for ink. The width
            // check uses the same inset: a box 40 wide has room for 36.
            texts.push_back({"read-out " + text, area.reduced(2)});
            EXPECT_LE(mono.getStringWidthFloat(text), static_cast<float>(area.getWidth() - 4))
                << "read-out " << text << " cut at " << name << " in " << area.toString();
        }
        expectLegible(image, texts, name);

        // The blocks' labels against their own colour; "Seg 02" on yellow among them.
        const auto rows = rig.model.buildRows();
        // Block i belongs to row i of the model. The inset of 6 keeps the block's edge and its
        // neighbours out of the measurement.
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        {
            const auto block = rig.view.blockBoundsOf(i).toNearestInt().reduced(6);
            const auto [plate, ink] = plateAndInk(image, block);
            // Two checks: the colour the component picks for this row's label must suit the plate
            // as drawn, and the picture itself must hold a pixel that stands out as much.
            const double drawnInk = ovra::ui::relativeLuminance(ovra::ui::SongTimelineComponent::blockLabelInk(rows[static_cast<size_t>(i)]));
            EXPECT_GE(ovra::ui::contrastRatio(plate, drawnInk), 4.5) << "label of block " << i << " at " << name;
            EXPECT_GE(ovra::ui::contrastRatio(plate, ink), 4.5) << "block " << i << " at " << name;
        }
    }
}

TEST(SongViewLegibility, TheTrackerReadsWholeAndClear)
{
    for (const auto size : songViewSizes)
    {
        const auto name = juce::String(size.x) + "x" + juce::String(size.y);
        TrackerRig rig(size.x, size.y);
        rig.fill({0, 1, 2});
        rig.addStep(0);
        rig.addStep(2);
        rig.view.showView();
        const auto image = ComponentSnapshot::renderAndWrite(rig.window, "song-tracker-legibility-" + name);

        auto texts = frameTexts("Tracker", rig.view.closeButtonArea(), rig.view.viewSwitchAreas());
        const auto song = rig.view.songPrevArea();
        const int songWidth = juce::roundToInt(songkit::regularFont(14.72f).getStringWidthFloat("Song"));
        // The label ends 6 pixels left of the button for the previous song: with the button at x
        // 300 and a text 34 wide, it runs from 260 to 294.
        texts.push_back({"Song label", {song.getX() - 6 - songWidth, song.getCentreY() - 8, songWidth, 16}});
        texts.push_back({"song number", rig.view.songNumberArea().reduced(2)});
        const auto& edges = rig.view.columnEdges();
        const auto header = rig.view.headerRowArea();
        const char* const captions[] = {"Step", "Segment", "Repeats", "Tempo", "Swing", "Transpose", "Mix"};
        const auto font = songkit::regularFont(16.0f);
        // Seven columns need eight edges, since the last caption is checked against edges[7]. The
        // text starts 11 right of its column's edge, so a column from 100 to 180 has room for 69.
        for (size_t c = 0; c < 7; ++c)
        {
            const int w = juce::roundToInt(font.getStringWidthFloat(captions[c]));
            texts.push_back({juce::String("column ") + captions[c], {edges[c] + 11, header.getY(), w, header.getHeight()}});
            EXPECT_LE(w, edges[c + 1] - edges[c] - 11) << "column caption " << captions[c] << " cut at " << name;
        }
        // Two rows, one for each step added above.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 7; ++column)
                texts.push_back({"cell " + juce::String(row) + "," + juce::String(column),
                                 rig.view.cellArea(row, column).reduced(3)});
        expectLegible(image, texts, name);
    }
}
