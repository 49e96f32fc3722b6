/*
 * Places a song's rows as pixel slots and finds the way back from pixels and song time to a row.
 * The scale comes first, then the slots laid end to end with it, and the block, button, handle and
 * hit functions work on those slots or the rectangles made from them. The playhead joins both
 * sides: it finds the row by ticks and then reads the slot of the same index, so slots and rows
 * must share one order. Nothing is kept between calls.
 */
#include "ui/song/SongTimelineGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::ui::songtimeline
{
int64_t saturatingAdd(int64_t a, int64_t b) noexcept
{
    constexpr auto top = std::numeric_limits<int64_t>::max();
    a = std::max<int64_t>(a, 0);
    b = std::max<int64_t>(b, 0);
    // Comparing with top - b avoids the signed overflow that a + b could run into.
    return a > top - b ? top : a + b;
}

int64_t countedTicks(const songview::StepRow& row) noexcept
{
    return std::max<int64_t>(row.lengthTicks, 1);
}

double pixelsPerTick(const std::vector<songview::StepRow>& rows, int rowWidth)
{
    // Summed in double: a saturated integer sum would let the blocks run past the row.
    double total = 0.0;
    for (const auto& row : rows)
        total += static_cast<double>(countedTicks(row));
    // 90 is the left inset of 38 plus the add zone of 52, and at least 1 px stays usable. A row of
    // 890 px with 1600 ticks gives 800 / 1600 = 0.5 px per tick.
    const double usable = static_cast<double>(std::max(rowWidth, 91) - 90);
    return usable / std::max(total, 1.0);
}

std::vector<Slot> slotsOf(const std::vector<songview::StepRow>& rows, double originX, double pxPerTick,
                          double minWidth)
{
    std::vector<Slot> slots;
    slots.reserve(rows.size() + 1);
    double x = originX;
    for (const auto& row : rows)
    {
        // A row of 0 ticks still gets minWidth, and the extra width moves all later slots right.
        const double width = std::max(minWidth, static_cast<double>(row.lengthTicks) * pxPerTick);
        slots.push_back({x, width});
        x += width;
    }
    // Because of this end marker the result is never empty, so callers may use back().
    slots.push_back({x, 0.0});
    return slots;
}

juce::Rectangle<float> blockBounds(const Slot& slot, juce::Rectangle<int> blockRow)
{
    return {static_cast<float>(slot.x), static_cast<float>(blockRow.getY()),
            static_cast<float>(std::max(0.0, slot.width - 2.0)), static_cast<float>(blockRow.getHeight())};
}

juce::Rectangle<int> blockPlayButtonBounds(juce::Rectangle<float> block)
{
    if (block.getWidth() < 32.0f || block.getHeight() < 96.0f)
        return {};
    return {juce::roundToInt(block.getX() + block.getWidth() / 2.0f) - 12,
            juce::roundToInt(block.getY() + block.getHeight() - 27.0f) - 12, 24, 24};
}

BlockHit blockAt(const std::vector<Slot>& hitSlots, double x)
{
    BlockHit hit;
    if (hitSlots.empty())
        return hit;
    const size_t blocks = hitSlots.size() - 1;
    // The right edge is exclusive: an x on a shared edge belongs to the block on the right.
    for (size_t i = 0; i < blocks; ++i)
        if (x >= hitSlots[i].x && x < hitSlots[i].x + hitSlots[i].width)
        {
            hit.index = static_cast<int>(i);
            return hit;
        }
    const double end = hitSlots.back().x;
    hit.inAddZone = x >= end && x < end + addZoneWidth;
    return hit;
}

juce::Rectangle<float> repeatHandleBounds(juce::Rectangle<float> block)
{
    const float width = std::clamp(block.getWidth() / 3.0f, 4.0f, 14.0f);
    return {block.getRight() - width, block.getY(), width + 2.0f, block.getHeight()};
}

int playingRowAt(const std::vector<songview::StepRow>& rows, int64_t position, int64_t* rowStart)
{
    if (position < 0)
        return -1;
    int64_t counter = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (!rows[i].segmentPlayable)
            continue;
        const int64_t next = saturatingAdd(counter, countedTicks(rows[i]));
        // A row whose end is held at the maximum takes every later position, the maximum itself
        // included.
        if (position >= counter && (position < next || next == std::numeric_limits<int64_t>::max()))
        {
            if (rowStart != nullptr)
                *rowStart = counter;
            return static_cast<int>(i);
        }
        counter = next;
    }
    return -1;
}

double playheadX(const std::vector<songview::StepRow>& rows, const std::vector<Slot>& slots, int64_t position)
{
    if (position < 0 || rows.empty() || slots.size() < rows.size())
        return -1.0;
    int64_t start = 0;
    const int i = playingRowAt(rows, position, &start);
    if (i < 0)
        return -1.0;
    const auto& slot = slots[static_cast<size_t>(i)];
    const double fraction =
        static_cast<double>(position - start) / static_cast<double>(countedTicks(rows[static_cast<size_t>(i)]));
    // The 1 px taken off centres the 2 px line on its spot: a quarter through a slot at 100, 80
    // wide, gives 119.
    return slot.x + std::min(fraction, 1.0) * slot.width - 1.0;
}
} // namespace ovra::ui::songtimeline
