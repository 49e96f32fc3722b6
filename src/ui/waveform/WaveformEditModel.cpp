/*
 * Turns pointer positions over the waveform into selection, loop and region edits. pressAt picks
 * the gesture, a begin call stores the anchor and the state from before, drags give interim
 * ranges, and a release ends the gesture and answers with a commit, a restore or a click. Nothing
 * here writes to the pad: the caller passes in the current range or regions and applies the
 * result. The begin call must come before the drags and the release, because moves and the tests
 * for an unchanged result work from the stored state.
 */
#include "ui/waveform/WaveformEditModel.h"

#include "padedit/ChopNames.h"
#include "ui/waveform/PlayRangeMath.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace ovra::ui::waveform
{
WaveformEditModel::Press WaveformEditModel::pressAt(const Canvas& canvas, double x, int64_t anchor)
{
    const auto& view = canvas.view;
    const int width = canvas.widthPx;
    const int64_t start = canvas.start;
    const int64_t end = canvas.end;
    // Move mode is tried before the regions, so a press inside the selection moves it even with
    // another chop under the pointer. A press that fails the test goes on to the ordinary hit
    // tests.
    if (canvas.moveMode && canvas.partSelected)
    {
        const int edge =
            hitTestSelectionEdge(view.totalSamples, view.start, view.end, width, start, end, gestureTolerancePx, x);
        const int64_t span = view.end - view.start;
        // The selection's width on screen: 500 samples in a view of 10000 on a canvas of 400 px
        // make 20 px. An empty view gives 0 instead of a division by zero.
        const double selectionPx =
            span > 0 ? static_cast<double>(end - start) / static_cast<double>(span) * width : 0.0;
        // Under 24 px, twice the 12 px tolerance, the edge zones can cover the whole selection, so
        // a press strictly between its ends counts as a move. A press exactly on an end still
        // takes the edge.
        const bool inside = anchor >= start && anchor <= end;
        // Inside the selection but on no edge, or on an edge of a selection too narrow to grab
        // anywhere else.
        const bool move = (inside && edge == selectionNoEdge) ||
                          (edge != selectionNoEdge && start < anchor && anchor < end && selectionPx < 24.0);
        if (move)
        {
            // The selection that is the selected chop moves the chop with it.
            const int selected = canvas.selectedRegion;
            // The index is checked first because it may be -1. Both ends must match to the sample,
            // or the selection moves without the chop.
            if (!canvas.onInstance && selected >= 0 && selected < static_cast<int>(canvas.regions.size()) &&
                canvas.regions[static_cast<size_t>(selected)] == SampleRange{start, end})
                return {0, 3, selected, false};
            return {4, 0, -1, false};
        }
    }
    if (!canvas.onInstance)
    {
        // Regions come before the selection's edges, so a chop wins where both are in reach. Hit
        // kinds other than body pass through as the region mode, so their values must agree with
        // Press::regionMode.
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
    mRegionMode = 0;
    mCreating = false;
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
    // The anchor, mMoved and mBefore stay as they are: releaseSelection reads them after this
    // call, and clickAt needs the anchor later still.
    mSelecting = false;
    mKind = 0;
}

SelectionSpan WaveformEditModel::dragSelection(int64_t pointer, int64_t start, int64_t end, int64_t length)
{
    // Stays set until the next beginSelection, so dragging away and back is not a click. The
    // release does not test its own pointer for movement; only a drag call records it.
    if (pointer != mAnchor)
        mMoved = true;
    const auto [from, to] = rangeMovedFrom(mKind, start, end, length);
    return resolveSelectionRange(mKind, pointer, mAnchor, from, to, length);
}

// A move counts from where the selection was when the gesture began, an edge from where it is.
SelectionSpan WaveformEditModel::rangeMovedFrom(int kind, int64_t start, int64_t end, int64_t length) const
{
    // With each drag written back to the pad, a move counted from the current range would add its
    // offset twice. A selection at 100 moved by 10 and then to 20 from the anchor would land at
    // 130, not 120.
    if (kind != 4)
        return {start, end};
    return {positionOfFraction(mBefore.startPoint, length), positionOfFraction(mBefore.endPoint, length)};
}

WaveformEditModel::Release WaveformEditModel::releaseSelection(int64_t pointer, int64_t start, int64_t end,
                                                               int64_t length, const juce::AudioBuffer<float>* snap,
                                                               double rate)
{
    // Copied first, as endSelection sets mKind to 0.
    const int kind = mKind;
    endSelection();
    if (!mMoved)
        return {Release::click, kind, {0, 0}, ""};
    const auto [from, to] = rangeMovedFrom(kind, start, end, length);
    const auto placed = resolveSelectionRange(kind, pointer, mAnchor, from, to, length);
    auto [a, b] = placed;
    // A move, kind 4, is left out, as snapping its ends one by one could change its length.
    if (snap != nullptr && kind >= 1 && kind <= 3)
        std::tie(a, b) = snapSelectionToZeroCrossings(*snap, kind, a, b, length, rate);
    // A handle dragged away and back (before or after the snap) changed nothing.
    const SelectionSpan previous{positionOfFraction(mBefore.startPoint, length),
                                 positionOfFraction(mBefore.endPoint, length)};
    // Both forms are tested because the snap can hide a return. If the start was 1000, is dragged
    // back to 1000 and snaps to 1007, placed still matches and nothing is committed.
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
    // An instance has no chops to hit, so the answer is to choose none, and the selection and
    // cursor are left alone.
    if (mOnInstance)
        return {true, -1, false, -1};
    const auto hit = hitTestRegion(canvas.view, canvas.widthPx, canvas.regions, gestureTolerancePx, x);
    Click click{true, hit.kind != RegionHit::none ? hit.index : -1, false, -1};
    // Only a click that began as a new selection and hit no region goes on to the cursor. A click
    // on a selection edge leaves both the selection and the cursor.
    if (kind != 3 || hit.kind != RegionHit::none)
        return click;
    click.clearSelection = canvas.partSelected;
    // The upper limit is length itself, not the last sample, so the cursor can stand at the very
    // end.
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
    // In a range of 100 to 200, a pointer at 250 gives 199, one at 150 gives 150, and one at or
    // before 100 gives 101.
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
    // The loop is snapped as if it were the start edge of a range ending at end. The crossing
    // found may lie outside the range, hence the second clamp; its limits are in order because
    // placeLoop has already refused ranges under two samples.
    if (snap != nullptr)
        loop = std::clamp<int64_t>(
            snapSelectionToZeroCrossings(*snap, selectionStartEdge, loop, end, length, rate).first, start + 1,
            end - 1);
    const int64_t previous = positionOfFraction(mLoopBefore.loopPoint, length);
    // With a stored loop point of 0 this test never holds, so the placement is committed wherever
    // it lands.
    if (mLoopBefore.loopPoint > 0.0f && (loop == previous || placed == previous))
        return {Release::restore, 0, {previous, previous}, ""};
    return {Release::commit, 0, {loop, loop}, setLoopStepName};
}

//==============================================================================
void WaveformEditModel::beginRegionDrag(int mode, int region, int64_t anchor, std::vector<PadRegion> before,
                                        const PadPointState& points)
{
    mRegionMode = mode;
    mRegion = region;
    mRegionAnchor = anchor;
    mRegionMoved = false;
    mRegionsBefore = std::move(before);
    // A chop being dragged exists already, so the pad must have its tree of chops.
    mHadRegionsChild = true;
    mRegionPointsBefore = points;
}

void WaveformEditModel::beginRegionCreation(int64_t anchor, std::vector<PadRegion> before, bool hadRegionsChild,
                                            const PadPointState& points)
{
    // Neither mRegionMode nor mCreating is set here. The creation counts as under way only when
    // the caller has added the chop and passed its index to regionAdded.
    mRegionAnchor = anchor;
    mRegionMoved = false;
    mRegionsBefore = std::move(before);
    mRegionPointsBefore = points;
    mHadRegionsChild = hadRegionsChild;
}

PadRegion WaveformEditModel::newRegionAt(int64_t anchor, int64_t length, const std::vector<PadRegion>& regions)
{
    const auto range = clampRegionRange(anchor, anchor, length);
    PadRegion region;
    region.start = fractionOfPosition(range.start, length);
    region.end = fractionOfPosition(range.end, length);
    region.colorIndex = firstFreeRegionColour(regions);
    // The name follows from the count alone, without a look at the labels in use: with three chops
    // there, the index passed is 3.
    region.label = chopNameAt(static_cast<int>(regions.size()));
    return region;
}

void WaveformEditModel::regionAdded(int index) noexcept
{
    mCreating = true;
    mRegion = index;
}

void WaveformEditModel::endRegionGesture() noexcept
{
    // Ends one gesture per call. mRegion, the anchor and the stored chops are kept, since
    // releaseRegion reads them afterwards.
    if (mRegionMode != 0)
        mRegionMode = 0;
    else
        mCreating = false;
}

SampleRange WaveformEditModel::draggedRegionRange(int mode, int64_t position, const PadRegion& now,
                                                  int64_t length) const
{
    if (length < 1)
        return {};
    int64_t s = positionOfFraction(now.start, length);
    int64_t e = positionOfFraction(now.end, length);
    switch (mode)
    {
    case 3:
    {
        // A move works from the chop as it was before the gesture, for the same reason as in
        // rangeMovedFrom. An index beyond the stored list falls back to the current range; callers
        // have ruled out a negative one.
        if (mRegion < static_cast<int>(mRegionsBefore.size()))
        {
            s = positionOfFraction(mRegionsBefore[static_cast<size_t>(mRegion)].start, length);
            e = positionOfFraction(mRegionsBefore[static_cast<size_t>(mRegion)].end, length);
        }
        const int64_t span = std::max<int64_t>(e - s, 1);
        // With length 1000, a chop at 100 to 300 and the anchor at 150, a pointer at 950 asks for
        // start 900. The limit is 999 - 200 = 799, so the chop stops at 799 to 999 with its length
        // kept.
        const int64_t start =
            std::clamp<int64_t>(position + s - mRegionAnchor, 0, std::max<int64_t>(length - 1 - span, 0));
        return {start, start + span};
    }
    case 2:
        // With length 1000 and s at 100, a pointer at 50 gives an end of 101 and one at 2000 gives
        // 999. If s is already the last sample, the end is s + 1.
        return {s, position > s ? std::min(position, std::max(s + 1, length - 1)) : s + 1};
    case 1:
        return {std::clamp<int64_t>(position, 0, std::max<int64_t>(e - 1, 0)), e};
    default:
        return {s, e};
    }
}

WaveformEditModel::RegionWrite WaveformEditModel::regionWrite(int index, const PadRegion& now, SampleRange range,
                                                              int64_t length)
{
    // Starts from a copy, so the colour and label carry over and only the ends change.
    auto region = now;
    region.start = fractionOfPosition(range.start, length);
    region.end = fractionOfPosition(range.end, length);
    return {index, region, range};
}

WaveformEditModel::RegionWrite WaveformEditModel::dragRegion(int64_t pointer, const std::vector<PadRegion>& now,
                                                             int64_t length)
{
    if (pointer != mRegionAnchor)
        mRegionMoved = true;
    // The pad's chops may have changed since the gesture began. The default answer names region
    // -1, so there is nothing to write.
    if (mRegion < 0 || mRegion >= static_cast<int>(now.size()))
        return {};
    const auto& region = now[static_cast<size_t>(mRegion)];
    const auto range = mRegionMode != 0 ? draggedRegionRange(mRegionMode, pointer, region, length)
                                        : clampRegionRange(mRegionAnchor, pointer, length);
    return regionWrite(mRegion, region, range, length);
}

WaveformEditModel::RegionRelease WaveformEditModel::releaseRegion(int64_t pointer, const std::vector<PadRegion>& now,
                                                                  int64_t length,
                                                                  const juce::AudioBuffer<float>* snap, double rate)
{
    const int mode = mRegionMode;
    endRegionGesture();
    const bool known = mRegion >= 0 && mRegion < static_cast<int>(now.size());
    // A new chop that has gone is a restore. A dragged one that has gone carries on without a
    // write, and the comparison below decides whether the list differs.
    if (!mRegionMoved || (mode == 0 && !known))
        return {};

    // A new chop has both edges snapped; a dragged one the edge it moved, or both keeping its
    // length.
    RegionRelease release{RegionRelease::commit, {}, now, mode == 0 ? addRegionStepName
                                                          : mode == 3 ? moveRegionStepName
                                                                      : resizeRegionStepName};
    if (known)
    {
        const auto& region = now[static_cast<size_t>(mRegion)];
        const auto dragged = mode != 0 ? draggedRegionRange(mode, pointer, region, length)
                                       : clampRegionRange(mRegionAnchor, pointer, length);
        const int snapMode = mode != 0 ? mode : snapBothEdges;
        const auto range = snap != nullptr
                               ? snapRangeToZeroCrossings(*snap, snapMode, dragged.start, dragged.end, length, rate)
                               : dragged;
        release.write = regionWrite(mRegion, region, range, length);
        // The undo step's end state takes the same value as the write, so the two cannot disagree.
        release.after[static_cast<size_t>(mRegion)] = release.write.value;
    }
    if (mode == 0)
        return release;

    // A drag that leaves every chop on the samples it had changed nothing.
    bool unchanged = release.after.size() == mRegionsBefore.size();
    // Compared in samples, so tiny differences between fractions do not count as a change. The
    // sizes must match before the loop runs, which keeps the index inside mRegionsBefore.
    for (size_t i = 0; unchanged && i < release.after.size(); ++i)
        unchanged = positionOfFraction(release.after[i].start, length) ==
                        positionOfFraction(mRegionsBefore[i].start, length) &&
                    positionOfFraction(release.after[i].end, length) ==
                        positionOfFraction(mRegionsBefore[i].end, length);
    if (unchanged)
        return {};
    return release;
}

int WaveformEditModel::firstFreeRegionColour(const std::vector<PadRegion>& regions)
{
    std::array<bool, 8> used{};
    // Colours outside 0 to 7 are skipped, as they would index past the array. Chops with colours
    // 0, 1 and 3 give 2; once 0 to 6 are all taken, further chops share 7.
    for (const auto& region : regions)
        if (region.colorIndex >= 0 && region.colorIndex <= 7)
            used[static_cast<size_t>(region.colorIndex)] = true;
    for (int colour = 0; colour < 7; ++colour)
        if (!used[static_cast<size_t>(colour)])
            return colour;
    return 7;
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
} // namespace ovra::ui::waveform
