#include "ui/drumgrid/DrumGridEditorLayout.h"

#include "ui/drumgrid/DrumGridRowHeights.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
namespace
{
using ui::drumgrid::HeaderAreas;

std::vector<juce::Rectangle<int>> headerTools(const HeaderAreas& a)
{
    return {a.undo,       a.redo,         a.segmentDown,   a.segmentReadout, a.segmentUp,    a.lengthDown,
            a.lengthReadout, a.lengthUp,  a.zoomIn,        a.zoomOut,        a.scroll,       a.clear,
            a.copy,       a.paste,        a.select,        a.bankReadout,    a.divisionReadout, a.swingReadout,
            a.tempoReadout};
}
} // namespace

// The default window and an upright one, each view, zoomed in or not: every tool of the header
// shows, none over another and all within the editor; the rows lie below the tools and above the
// transport, the grid right of the row headers, the velocity strip and the time scroll bar below
// the grid only where they belong.
TEST(DrumGridEditorLayout, EveryToolShowsApartAndTheRowsLieBetweenTheBands)
{
    ui::drumgrid::RowHeights heights;
    for (const auto size : {juce::Point<int>(894, 671), juce::Point<int>(700, 1000)})
        for (const bool piano : {false, true})
            for (const bool zoomed : {false, true})
            {
                const auto places = ui::drumgrid::layOutEditor({size.x, size.y, 0, piano, zoomed}, heights);
                const auto& l = places.layout;
                const juce::Rectangle<int> editor(0, 0, size.x, size.y);
                const auto tools = headerTools(l.header);
                const auto where = juce::String(size.x) + "x" + juce::String(size.y) + (piano ? " piano" : " grid") +
                                   (zoomed ? " zoomed" : "");
                for (size_t i = 0; i < tools.size(); ++i)
                {
                    EXPECT_FALSE(tools[i].isEmpty()) << where << " tool " << i;
                    EXPECT_TRUE(editor.contains(tools[i])) << where << " tool " << i;
                    EXPECT_LE(tools[i].getBottom(), l.grid.getY()) << where << " tool " << i;
                    for (size_t j = i + 1; j < tools.size(); ++j)
                        EXPECT_FALSE(tools[i].intersects(tools[j])) << where << " tools " << i << ", " << j;
                }
                EXPECT_GE(l.grid.getX(), l.rowHeaders.getRight()) << where;
                EXPECT_EQ(l.grid.getY(), l.rowHeaders.getY()) << where;
                EXPECT_LE(l.rowHeaders.getBottom(), l.header.playLamp.getY()) << where;
                EXPECT_EQ(l.velocityStrip.isEmpty(), !piano) << where;
                if (piano)
                {
                    EXPECT_GE(l.velocityStrip.getY(), l.grid.getBottom()) << where;
                }
                EXPECT_EQ(places.timeScrollBar.getWidth() > 0, zoomed) << where;
                if (zoomed)
                {
                    EXPECT_GE(places.timeScrollBar.getY(), l.grid.getBottom()) << where;
                }
                EXPECT_EQ(places.rowScrollBar.getX(), l.rowHeaders.getX()) << where;
                EXPECT_LE(places.rowScrollBar.getBottom(), places.laneZoomSlider.getY()) << where;
                EXPECT_EQ(places.laneZoomSlider.getBottom(), l.grid.getBottom()) << where;
            }
}

// An editor too narrow for the header drops the tools that do not fit, and what it shows stays
// within it; the window's close corner moves the close and help buttons left.
TEST(DrumGridEditorLayout, ANarrowEditorKeepsWhatItShowsWithinItAndTheCloseCornerMovesTheButtons)
{
    ui::drumgrid::RowHeights heights;
    const auto narrow = ui::drumgrid::layOutEditor({300, 500, 0, false, false}, heights);
    const juce::Rectangle<int> editor(0, 0, 300, 500);
    for (const auto& tool : headerTools(narrow.layout.header))
        if (!tool.isEmpty())
        {
            EXPECT_LE(tool.getRight(), editor.getRight() - 16);
        }
    const auto plain = ui::drumgrid::layOutEditor({894, 671, 0, false, false}, heights);
    const auto inset = ui::drumgrid::layOutEditor({894, 671, 20, false, false}, heights);
    EXPECT_EQ(inset.layout.header.close, plain.layout.header.close.translated(-20, 0));
    EXPECT_EQ(inset.layout.header.help, plain.layout.header.help.translated(-20, 0));
    EXPECT_EQ(inset.layout.grid, plain.layout.grid);
}
} // namespace ovra::test
