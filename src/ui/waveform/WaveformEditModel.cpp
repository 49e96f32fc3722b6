#include "ui/waveform/WaveformEditModel.h"

#include "ui/waveform/PlayRangeMath.h"

#include <algorithm>
#include <tuple>

namespace ovra
{
WaveformEditModel::Press WaveformEditModel::pressAt(const Canvas& canvas, double x, int64_t anchor)
{
    const auto& view = canvas.view;
    const int width = canvas.widthPx;
    const int64_t start = canvas.start;
    const int64_t end = canvas.end;
    if (canvas.moveMode && canvas.partSelected)
    {
        const int edge =
            hitTestSelectionEdge(view.totalSamples, view.start, view.end, width, start, end, gestureTolerancePx, x);
        const int64_t span = view.end - view.start;
        const double selectionPx =
            span > 0 ? static_cast<double>(end - start) / static_cast<double>(span) * width : 0.0;
        const bool inside = anchor >= start && anchor <= end;
        // Inside the selection but on no edge, or on an edge of a selection too narrow to grab
        // anywhere else.
        const bool move = (inside && edge == selectionNoEdge) ||
                          (edge != selectionNoEdge && start < anchor && anchor < end && selectionPx < 24.0);
        if (move)
        {
            // The selection that is the selected chop moves the chop with it.
            const int selected = canvas.selectedRegion;
            if (!canvas.onInstance && selected >= 0 && selected < static_cast<int>(canvas.regions.size()) &&
                canvas.regions[static_cast<size_t>(selected)] == SampleRange{start, end})
                return {0, 3, selected, false};
            return {4, 0, -1, false};
        }
    }
    if (!canvas.onInstance)
    {
        const auto hit = hitTestRegion(view, width, canvas.regions, gestureTolerancePx, x);
        if (hit.kind != RegionHit::none && hit.index >= 0)
            return {0, hit.kind == RegionHit::body ? 3 : hit.kind, hit.index, true};
    }
    return {hitTestSelectionEdge(view.totalSamples, view.start, view.end, width, start, end, gestureTolerancePx, x), 0,
            -1, false};
}

void WaveformEditModel::pressed(int pad, bool onInstance)
{
    mPad = pad;
    mOnInstance = onInstance;
}

void WaveformEditModel::forgetGesture()
{
    endSelection();
    mPad = -1;
}

void WaveformEditModel::beginSelection(int kind, int64_t anchor, const PadPointState& before)
{
    mSelecting = true;
    mKind = kind;
    mAnchor = anchor;
    mMoved = false;
    mBefore = before;
}

void WaveformEditModel::endSelection()
{
    mSelecting = false;
    mKind = 0;
}

SelectionSpan WaveformEditModel::dragSelection(int64_t pointer, int64_t start, int64_t end, int64_t length)
{
    if (pointer != mAnchor)
        mMoved = true;
    const auto [from, to] = rangeMovedFrom(mKind, start, end, length);
    return resolveSelectionRange(mKind, pointer, mAnchor, from, to, length);
}

// A move counts from where the selection was when the gesture began, an edge from where it is.
SelectionSpan WaveformEditModel::rangeMovedFrom(int kind, int64_t start, int64_t end, int64_t length) const
{
    if (kind != 4)
        return {start, end};
    return {positionOfFraction(mBefore.startPoint, length), positionOfFraction(mBefore.endPoint, length)};
}

WaveformEditModel::Release WaveformEditModel::releaseSelection(int64_t pointer, int64_t start, int64_t end,
                                                               int64_t length, const juce::AudioBuffer<float>* snap,
                                                               double rate)
{
    const int kind = mKind;
    endSelection();
    if (!mMoved)
        return {Release::click, kind, {0, 0}, ""};
    const auto [from, to] = rangeMovedFrom(kind, start, end, length);
    const auto placed = resolveSelectionRange(kind, pointer, mAnchor, from, to, length);
    auto [a, b] = placed;
    if (snap != nullptr && kind >= 1 && kind <= 3)
        std::tie(a, b) = snapSelectionToZeroCrossings(*snap, kind, a, b, length, rate);
    // A handle dragged away and back (before or after the snap) changed nothing.
    const SelectionSpan previous{positionOfFraction(mBefore.startPoint, length),
                                 positionOfFraction(mBefore.endPoint, length)};
    if (SelectionSpan{a, b} == previous || placed == previous)
        return {Release::restore, kind, previous, ""};
    return {Release::commit, kind, {a, b}, selectionStepName(kind)};
}

// A click beside every region drops the selection and puts the insert cursor there; on a region
// it chooses that region.
WaveformEditModel::Click WaveformEditModel::clickAt(const Canvas& canvas, int kind, double x, int64_t length) const
{
    if (kind < 1 || kind > 3)
        return {};
    if (mOnInstance)
        return {true, -1, false, -1};
    const auto hit = hitTestRegion(canvas.view, canvas.widthPx, canvas.regions, gestureTolerancePx, x);
    Click click{true, hit.kind != RegionHit::none ? hit.index : -1, false, -1};
    if (kind != 3 || hit.kind != RegionHit::none)
        return click;
    click.clearSelection = canvas.partSelected;
    click.cursor = std::clamp<int64_t>(mAnchor, 0, length);
    return click;
}

void WaveformEditModel::beginLoop(const TruncateState& before)
{
    mLooping = true;
    mLoopBefore = before;
}

int64_t WaveformEditModel::placeLoop(int64_t pointer, int64_t start, int64_t end)
{
    if (end - start < 2)
        return -1;
    return pointer > start ? std::min(end - 1, pointer) : start + 1;
}

WaveformEditModel::Release WaveformEditModel::releaseLoop(int64_t pointer, int64_t start, int64_t end,
                                                          int64_t length, const juce::AudioBuffer<float>* snap,
                                                          double rate)
{
    endLoop();
    const int64_t placed = placeLoop(pointer, start, end);
    if (placed < 0)
        return {Release::restore, 0, {0, 0}, ""};
    int64_t loop = placed;
    if (snap != nullptr)
        loop = std::clamp<int64_t>(
            snapSelectionToZeroCrossings(*snap, selectionStartEdge, loop, end, length, rate).first, start + 1,
            end - 1);
    const int64_t previous = positionOfFraction(mLoopBefore.loopPoint, length);
    if (mLoopBefore.loopPoint > 0.0f && (loop == previous || placed == previous))
        return {Release::restore, 0, {previous, previous}, ""};
    return {Release::commit, 0, {loop, loop}, setLoopStepName};
}

const char* WaveformEditModel::selectionStepName(int kind)
{
    switch (kind)
    {
    case 1:
        return "Trim Start";
    case 2:
        return "Trim End";
    case 3:
        return "Set Region";
    default:
        return "Move Selection";
    }
}
} // namespace ovra
