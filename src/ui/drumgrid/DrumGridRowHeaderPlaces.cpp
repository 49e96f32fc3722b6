/*
 * Works out, in whole pixels, where one pad row's header controls go and where a note's delete
 * button fits. The buttons are placed first, from the right edge leftwards, because the tile's
 * side and width are cut from the room they leave. An empty clear rectangle then stands for a row
 * without buttons.
 */
#include "ui/drumgrid/DrumGridRowHeaderPlaces.h"

#include "ui/drumgrid/DrumGridGeometry.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
RowHeaderPlaces rowHeaderPlaces(juce::Rectangle<int> row, juce::Rectangle<int> headers, int sliderColumn) noexcept
{
    RowHeaderPlaces places;
    const int h = row.getHeight();
    if (h <= 0)
        return places;
    if (const auto size = rowButtonSize(h))
    {
        const int top = row.getY() + h / 2 - size->block / 2;
        places.clear = {headers.getRight() - size->side - 4, top, size->side, size->side};
        places.solo = places.clear.withX(places.clear.getX() - places.clear.getWidth() - 6);
        places.mute = places.clear.withX(places.clear.getX() - 2 * places.clear.getWidth() - 10);
    }
    const int x = headers.getX() + sliderColumn + 4;
    int side = h - 5;
    // The room before the buttons.
    const int room = places.clear.getX() - 2 * places.clear.getWidth() - x - 16;
    if (!places.clear.isEmpty())
        side = std::min(side, room < 9 ? 8 : room);
    side = std::max(side, 8);
    const int width = places.clear.isEmpty() ? side : std::max(side, room);
    places.tile = {x, row.getY() + h / 2 - side / 2, width, side};
    return places;
}

juce::Rectangle<int> noteDeleteButton(juce::Rectangle<float> note, juce::Rectangle<int> grid) noexcept
{
    // A note 15 wide and 20 high gives min(12, 9, 18), a side of 9.
    const int side = static_cast<int>(std::floor(std::min({12.0f, 0.6f * note.getWidth(), note.getHeight() - 2.0f})));
    if (side < 5)
        return {};
    const int top = static_cast<int>(std::ceil(note.getY()));
    const int inner = static_cast<int>(std::floor(note.getBottom())) - top;
    const juce::Rectangle<int> box{static_cast<int>(std::floor(note.getRight())) - 1 - side,
                                   inner >= 2 * side ? top + 1 : top + (inner - side) / 2, side, side};
    return grid.contains(box) ? box : juce::Rectangle<int>();
}
} // namespace ovra::ui::drumgrid
