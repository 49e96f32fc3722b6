#pragma once

#include "model/PadNumbering.h"
#include "ui/waveform/RegionRanges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace ovra::ui::waveform
{
// The part of the shown sample the waveform editor's canvas shows, without a window: zoom in
// and out about the middle or a pointer, scrolling by the wheel, the arrow keys and the
// overview, the whole sample, a span brought into view, the mapping between a pixel of the
// canvas and a sample, and each pad's last view, shown again when the pad comes back with a
// sample of the same length. A view that has a sample holds at least 16 samples (the whole of a
// shorter one) and stays inside it. Sample positions; message thread.
//
// The operations that may leave the view alone answer whether they set it, so that the editor
// only redraws for a view that was set.
class WaveformViewport
{
public:
    // The fewest samples a view shows of a sample that has as many.
    static constexpr int64_t minimumSpan = 16;

    const ViewRange& range() const noexcept { return mRange; }
    // The length of the shown sample (0: none).
    int64_t length() const noexcept { return mRange.totalSamples; }

    // No sample.
    void clear() noexcept { mRange = {}; }
    // The whole of a sample of the length.
    void showWhole(int64_t length) noexcept;
    // The pad's last view when it was of a sample of the length (held to the rules above); false,
    // and the view as it was, when it has none.
    bool restore(int pad, int64_t length) noexcept;
    // Keeps the view as the pad's last one (a pad number and a sample only).
    void remember(int pad) noexcept;

    // A step in (0.8 of the span) or out (1.25) about the middle of the view.
    bool zoomIn() noexcept { return zoomStep(0.8); }
    bool zoomOut() noexcept { return zoomStep(1.25); }
    // The whole sample.
    bool fit() noexcept;
    // The span times the factor (held to 0.2 .. 5), keeping the sample under the pixel x of a
    // canvas of the width where it is.
    bool zoomAround(int widthPx, double x, double factor) noexcept;
    // A sideways wheel of dx: a quarter of the span per unit, leftwards for a positive dx.
    bool scrollByWheel(int widthPx, double dx) noexcept;
    // An arrow key: an eighth of the span (at least one sample) left (direction < 0) or right.
    bool scrollByStep(int direction) noexcept;
    // The overview's request: the span as it is, centred on the middle of [start, end].
    void centreOn(int64_t start, int64_t end) noexcept;
    // Brings [a, b] (either order) into view with an eighth of its length beside it, moving the
    // view as little as it can and widening it only when the span is wider than the view; false
    // when the span is in view already.
    bool reveal(int64_t a, int64_t b) noexcept;
    // Shows from first to last of a sample of the length (at least one sample, held to the rules
    // above).
    void showSpan(int64_t length, int64_t first, int64_t last) noexcept;

    // The view while it shows part of the sample; none while it shows the whole.
    std::optional<std::pair<int64_t, int64_t>> zoomedSpan() const noexcept;
    // After the sound was replaced: the span looked at before, as near to where it was as the new
    // length allows; false for none or without a sample.
    bool keepSpan(const std::optional<std::pair<int64_t, int64_t>>& span) noexcept;

    // The sample under the pixel x of a canvas of the width (the view's start without a span or
    // a width), and the pixel of a sample.
    int64_t sampleAt(double x, int widthPx) const noexcept;
    double xOf(int64_t position, int widthPx) const noexcept
    {
        return viewXOf(mRange.start, mRange.end, widthPx, position);
    }

    // The pixel of a sample position over [start, end) shown across the width; 0 when the width
    // or the span is empty.
    static double viewXOf(int64_t start, int64_t end, int widthPx, int64_t position) noexcept;

private:
    // One pad's last view.
    struct PadView
    {
        bool valid = false;
        int64_t length = 0;
        int64_t start = 0;
        int64_t end = 0;
    };

    bool zoomStep(double factor) noexcept;
    // A span held to 16 samples or more (the whole of a shorter sample) and to the sample.
    int64_t heldSpan(int64_t span) const noexcept;
    // Shows the held span from the start, moved as little as it takes to stay inside the sample.
    void place(int64_t start, int64_t span) noexcept;

    ViewRange mRange;
    std::array<PadView, numPads> mPadViews{};
};
} // namespace ovra::ui::waveform
