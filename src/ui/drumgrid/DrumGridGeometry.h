#pragma once

#include <cstdint>
#include <optional>

// The arithmetic of the drum grid editor that needs no component: grid divisions, the time axis,
// pitch lanes, the row header buttons and the stretch of a pad's sample that a note plays. Ticks
// are 64-bit and pixels double throughout, so that the longest segment the loader admits (99 bars
// of "32/1" at 65536 ticks to the quarter) maps onto the widest zoomed timeline without overflow.
namespace ovra::ui::drumgrid
{
inline constexpr int divisionCount = 8;
inline constexpr int defaultDivision = 3;
inline constexpr int laneCount = 88;
// The lane of the pitch 0 (the pad's own pitch): lane l holds the total pitch 48 - l.
inline constexpr int rootLane = 48;
inline constexpr double minTimeZoom = 1.0;
inline constexpr double maxTimeZoom = 128.0;
// The left margin of the time axis inside the grid area.
inline constexpr int timeAxisInset = 6;
// The tempo without a transport or project to read, and the grid resolution of "HiRes" where
// the sequencer names none.
inline constexpr double defaultTempo = 90.0;
inline constexpr int defaultGridPpq = 24;
// The longest segment the editor shows, in bars.
inline constexpr int maxLengthBars = 99;

// Rounds half to even, as the framework's pixel conversions of a product do.
int roundHalfToEven(double v) noexcept;

// A segment of lengthBars (limited to 0..99) bars of ticksPerBar ticks, in ticks.
int64_t segmentTicks(int lengthBars, int64_t ticksPerBar) noexcept;
// Ticks a second at a tempo in beats a minute and ppq ticks a beat; 0 for a tempo of 0 or below.
double ticksPerSecond(double tempo, int ppq) noexcept;

// "1/4" .. "HiRes"; "?" outside 0..7.
const char* divisionLabel(int index) noexcept;

// Ticks of one step of a division at the resolution (ppq) and the grid resolution of "HiRes";
// at least 1.
int divisionStep(int index, int ppq, int gridPpq) noexcept;

// The division a segment's quantize value selects: below 1 gives "1/16", 1 gives "1/4", 2 and
// above the quantize index less two, at most "HiRes".
int divisionForQuantize(int quantize) noexcept;

// The lane of a total pitch (pitch offset plus base), rounded half away from zero: 0 for 48 and
// above (49 semitones up and more share the top lane), 87 at the bottom.
int laneOfPitch(double totalPitch) noexcept;

// The pitch offset that puts a note on a lane for a base pitch.
float pitchOffsetForLane(int lane, double basePitch) noexcept;

// The lanes an SP-1200 pad without an instrument can play: the pad's pitch rounded and limited
// to -16..16 moves the sixteen playable lanes, which never leave 33..64.
struct LaneRange
{
    int lo = 0;
    int hi = laneCount - 1;
    bool contains(int lane) const noexcept { return lane >= lo && lane <= hi; }
};
LaneRange sp1200PlayableLanes(double padPitch) noexcept;

// Ticks and pixels of the time axis: the grid's left edge, its usable width W, the timeline width
// T = max(W, ceil(W x zoom)), the horizontal scroll and the segment length L in ticks.
struct TimeAxis
{
    int gridX = 0;
    int viewWidth = 1;
    int64_t timelineWidth = 1;
    int64_t scroll = 0;
    int64_t length = 0;

    static TimeAxis make(int gridX, int gridWidth, double zoom, int64_t scroll, int64_t length) noexcept;
    static int viewWidthOf(int gridWidth) noexcept;
    static int64_t timelineWidthOf(int viewWidth, double zoom) noexcept;

    double xOf(int64_t tick) const noexcept;
    // The tick under an x, rounded half away from zero, limited to 0..L.
    int64_t tickAt(double x) const noexcept;
    int64_t maxScroll() const noexcept { return timelineWidth > viewWidth ? timelineWidth - viewWidth : 0; }
};

// Floor snapping: limited to 0..L-1, then lowered to a multiple of the step.
int64_t snapFloor(int64_t tick, int64_t length, int64_t step) noexcept;
// Nearest snapping: half a step added to the limited tick, lowered to a multiple, limited again.
int64_t snapNearest(int64_t tick, int64_t length, int64_t step) noexcept;

// The playhead's tick for a play position in quarters: position x ppq rounded, modulo L, made
// non-negative; -1 (hidden) for a position that is not finite or a length below 1.
int64_t playheadTick(double positionQuarters, int ppq, int64_t length) noexcept;

// The time scroll that keeps a playing tick of a segment of length ticks between a fifth and four
// fifths of the view: the axis's own scroll while it does, limited to the axis.
int64_t followScroll(const TimeAxis& axis, int64_t tick, int64_t length) noexcept;

// The mute, solo and clear buttons of a grid row of a height: side b, lamp side (0 without lamps)
// and the height of the block of button and lamp. None below 7 px.
struct RowButtonSize
{
    int side = 0;
    int lamp = 0;
    int block = 0;
};
std::optional<RowButtonSize> rowButtonSize(int rowHeight) noexcept;

// The stretch of a sample that a note shows: samples [first, end) over pixelCount pixels from
// xOffset pixels into the note.
struct SampleWindow
{
    int64_t first = 0;
    int64_t end = 0;
    int pixelCount = 0;
    int xOffset = 0;
    bool valid = false;
};

struct NoteSampleRequest
{
    int64_t sampleLength = 0;
    bool gated = false;
    int64_t gateTicks = 0;
    double start = 0.0;
    double end = 1.0;
    double ticksPerSecond = 0.0;
    double sampleRate = 0.0;
    double noteWidth = 0.0;
    double rate = 1.0;
    double leftCut = 0.0;
    double visibleWidth = -1.0;
};
SampleWindow noteSampleWindow(const NoteSampleRequest& request) noexcept;
SampleWindow clipSampleWindow(double leftCut, double visibleWidth, SampleWindow window) noexcept;

// "A1" .. "D8" for pads 0..31, "--" for any other number.
const char* padLabelText(int pad) noexcept;
} // namespace ovra::ui::drumgrid
