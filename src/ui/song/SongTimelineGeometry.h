#pragma once

#include "sequencer/SongViewRules.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace ovra::ui::songtimeline
{
// Where the song timeline puts each step's block in its block row. A song may be far longer
// than 32 bits of ticks can count (99 steps of 2147483647 repeats of long bars): lengths are
// summed saturating in 64 bits, pixels are worked out in double, and every block keeps its
// minimum width. Pure functions; message thread or tests.

inline constexpr double leftInset = 38.0;
inline constexpr double addZoneWidth = 52.0;
inline constexpr double minSlotWidth = 4.0; // drawing, grab offset, play button, help
inline constexpr double minHitWidth = 3.0;  // mouse hit tests

// a + b, held at the largest int64 instead of wrapping (both taken as at least 0).
int64_t saturatingAdd(int64_t a, int64_t b) noexcept;
// A step's length as the timeline counts it: at least one tick.
int64_t countedTicks(const songview::StepRow& row) noexcept;

// Pixels per tick over a block row of that width: the whole song fits what is left after the
// left inset and the add-step zone.
double pixelsPerTick(const std::vector<songview::StepRow>& rows, int rowWidth);

struct Slot
{
    double x = 0.0;
    double width = 0.0;
};

// Each row's slot in order from the row's left edge + 38, by the given minimum width; the
// element after the last row's slot is the end (its x) where the add-step zone starts.
std::vector<Slot> slotsOf(const std::vector<songview::StepRow>& rows, double originX, double pxPerTick,
                          double minWidth);

// The block rectangle of a slot in a block row: 2 px of gap after each block.
juce::Rectangle<float> blockBounds(const Slot& slot, juce::Rectangle<int> blockRow);

// The 24 x 24 play button of a block; empty for blocks narrower than 32 or lower than 96.
juce::Rectangle<int> blockPlayButtonBounds(juce::Rectangle<float> block);

// What lies under an x of the block row, by the hit-test widths.
struct BlockHit
{
    int index = -1;          // the block, -1 for none
    bool inAddZone = false;  // when no block: x lies in the 52 px after the last block
};
BlockHit blockAt(const std::vector<Slot>& hitSlots, double x);

// The handle that drags a block's repeats: its last 14 px as drawn (a third of a narrower
// block, at least 4 px) and the 2 px gap after it.
juce::Rectangle<float> repeatHandleBounds(juce::Rectangle<float> block);

// The row that plays at a song position in ticks, walking the rows in song order (only playable
// steps take time); -1 before the song or past its last playable step. The tick its pass began
// at goes to rowStart when given.
int playingRowAt(const std::vector<songview::StepRow>& rows, int64_t position, int64_t* rowStart = nullptr);

// Where the playhead stands for a song position in ticks, walking the rows in song order:
// only playable steps take time. The x of its left edge, or a negative value for none (before
// the song or past the last playable step).
double playheadX(const std::vector<songview::StepRow>& rows, const std::vector<Slot>& slots, int64_t position);
} // namespace ovra::ui::songtimeline
