#pragma once

#include "model/PadRegion.h"
#include "padedit/PadPointCommands.h"
#include "padedit/SelectionRanges.h"
#include "ui/waveform/RegionRanges.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ovra::ui::waveform
{
// The waveform editor's edit state without a window: which gesture a press on the canvas starts,
// the selection a drag gives and the undo step its release makes. The editor owns one, hands it
// the pad's play range, regions and view at each step, writes what it answers onto the pad and
// draws it. Sample positions throughout; message thread.
class WaveformEditModel
{
public:
    // How near (in pixels) a pointer must come to an edge to take it.
    static constexpr int gestureTolerancePx = 12;

    // What the canvas shows and holds when a press comes.
    struct Canvas
    {
        ViewRange view;
        int widthPx = 0;
        // The play range [start, end] in samples.
        int64_t start = 0;
        int64_t end = 0;
        // A part of the sample (not the whole) is selected, and move mode is on.
        bool partSelected = false;
        bool moveMode = false;
        // The pad plays a bank's multi mode instance, which has no chops of its own.
        bool onInstance = false;
        int selectedRegion = -1;
        std::vector<SampleRange> regions;
    };

    // What a press starts: a selection gesture (selectionKind 1 start edge, 2 end edge, 3 new
    // selection, 4 move) or a drag of a region (regionMode 1 start edge, 2 end edge, 3 move),
    // which chooses the region when chooseRegion.
    struct Press
    {
        int selectionKind = 0;
        int regionMode = 0;
        int region = -1;
        bool chooseRegion = false;

        bool operator==(const Press&) const = default;
    };
    static Press pressAt(const Canvas& canvas, double x, int64_t anchor);

    // The pad a press on the canvas began a gesture on (a selection, a loop or a region drag;
    // -1 none), and whether on its bank's multi mode instance.
    void pressed(int pad, bool onInstance);
    int gesturePad() const noexcept { return mPad; }
    bool gestureOnInstance() const noexcept { return mOnInstance; }
    // Forgets the gesture and its pad, a region gesture's too (a reload, a close).
    void forgetGesture();

    // The selection gesture under way: its kind, the sample pressed and the points before it.
    void beginSelection(int kind, int64_t anchor, const PadPointState& before);
    void endSelection();
    bool selecting() const noexcept { return mSelecting; }
    int selectionKind() const noexcept { return mKind; }
    int64_t gestureAnchor() const noexcept { return mAnchor; }
    bool gestureMoved() const noexcept { return mMoved; }
    const PadPointState& pointsBefore() const noexcept { return mBefore; }

    // The range a drag to the pointer gives over a sample of the length; start and end are the
    // play range now (a move counts from the range the gesture began with).
    SelectionSpan dragSelection(int64_t pointer, int64_t start, int64_t end, int64_t length);

    // What the release of a selection gesture does. It ends the gesture.
    struct Release
    {
        enum What : int
        {
            // The points go back to where the gesture found them: a drag back where it began.
            restore,
            // The play range becomes span as one undo step of that name.
            commit,
            // No drag: the points go back, then clickAt says what the click does.
            click,
        };
        What what = restore;
        int kind = 0;
        SelectionSpan span{0, 0};
        const char* undoName = "";

        bool operator==(const Release&) const = default;
    };
    // The release at the pointer over a sample of the length; start and end are the play range
    // now. snap (may be null) is the audio a range dragged by an edge or drawn new moves onto
    // zero crossings in, at the rate.
    Release releaseSelection(int64_t pointer, int64_t start, int64_t end, int64_t length,
                             const juce::AudioBuffer<float>* snap, double rate);

    // What a click (a selection gesture of the kind without a drag) at x does once the points are
    // back: chooses the region under it (when chooseRegions; -1 none), drops a selected part of
    // the sample as the undo step "Clear Selection" and puts the insert cursor at the press
    // (cursor -1: nowhere).
    struct Click
    {
        bool chooseRegions = false;
        int region = -1;
        bool clearSelection = false;
        int64_t cursor = -1;

        bool operator==(const Click&) const = default;
    };
    Click clickAt(const Canvas& canvas, int kind, double x, int64_t length) const;

    // The loop gesture of set-loop mode: the loop point and its faders before it.
    void beginLoop(const TruncateState& before);
    void endLoop() noexcept { mLooping = false; }
    bool loopDragging() const noexcept { return mLooping; }
    const TruncateState& loopBefore() const noexcept { return mLoopBefore; }
    // Where a loop put at the pointer goes in the play range [start, end]: after the start and
    // before the end; -1 while the range is under two samples long.
    static int64_t placeLoop(int64_t pointer, int64_t start, int64_t end);
    // The release of the loop gesture at the pointer, which ends it: a commit of the loop at
    // span.first ("Set Loop"), moved onto a zero crossing in snap (may be null) at the rate; a
    // restore for a range under two samples or a loop back where it was (before or after the
    // snap).
    Release releaseLoop(int64_t pointer, int64_t start, int64_t end, int64_t length,
                        const juce::AudioBuffer<float>* snap, double rate);
    static constexpr const char* setLoopStepName = "Set Loop";

    // The region gestures: a drag of a chop by an edge or its body (mode as Press::regionMode), or
    // a new chop drawn from a secondary press, under way from regionAdded until its release. Each
    // keeps the pad's chops and points from before it, which a release or cancel that changes
    // nothing puts back. Chops are the pad's regions as it keeps them (fractions of the sample).
    void beginRegionDrag(int mode, int region, int64_t anchor, std::vector<PadRegion> before,
                         const PadPointState& points);
    // hadRegionsChild: whether the pad had its tree of chops before the new one was added.
    void beginRegionCreation(int64_t anchor, std::vector<PadRegion> before, bool hadRegionsChild,
                             const PadPointState& points);
    // The chop a secondary press at the anchor adds after the ones there: one sample wide, in the
    // first colour none of them has, named "Chop" and its number from 1.
    static PadRegion newRegionAt(int64_t anchor, int64_t length, const std::vector<PadRegion>& regions);
    // The new chop was added as the pad's chop of that index: the creation is under way.
    void regionAdded(int index) noexcept;
    // Ends the region gesture under way (a drag before a creation) without a step.
    void endRegionGesture() noexcept;
    int regionDragMode() const noexcept { return mRegionMode; }
    bool creatingRegion() const noexcept { return mCreating; }
    int draggedRegion() const noexcept { return mRegion; }
    const std::vector<PadRegion>& regionsBefore() const noexcept { return mRegionsBefore; }
    bool hadRegionsChild() const noexcept { return mHadRegionsChild; }
    const PadPointState& regionPointsBefore() const noexcept { return mRegionPointsBefore; }

    // One chop as a drag or a release writes it (region -1: none, the chop is gone), and the
    // samples it spans.
    struct RegionWrite
    {
        int region = -1;
        PadRegion value;
        SampleRange range;

        bool operator==(const RegionWrite&) const = default;
    };
    // The dragged chop at the pointer, over the pad's chops now: an edge follows the pointer and
    // stays a sample from the other; a move keeps the chop's length from before the gesture; a
    // new chop spans the press to the pointer.
    RegionWrite dragRegion(int64_t pointer, const std::vector<PadRegion>& now, int64_t length);

    // What the release of a region gesture does. It ends the gesture.
    struct RegionRelease
    {
        enum What : int
        {
            // The chops go back to regionsBefore (no drag, or the chops at the same samples).
            restore,
            // write is written (when it names a chop), then the chops regionsBefore -> after are
            // one undo step of that name.
            commit,
        };
        What what = restore;
        RegionWrite write;
        std::vector<PadRegion> after;
        const char* undoName = "";

        bool operator==(const RegionRelease&) const = default;
    };
    // The release at the pointer over the pad's chops now; snap (may be null) is the audio whose
    // zero crossings the moved edges land on, at the rate.
    RegionRelease releaseRegion(int64_t pointer, const std::vector<PadRegion>& now, int64_t length,
                                const juce::AudioBuffer<float>* snap, double rate);
    static constexpr const char* addRegionStepName = "Add Region";
    static constexpr const char* moveRegionStepName = "Move Region";
    static constexpr const char* resizeRegionStepName = "Resize Region";

    // The first of the colours 0..6 no chop has, else 7.
    static int firstFreeRegionColour(const std::vector<PadRegion>& regions);

    // The insert cursor a paste goes in at while nothing is selected (-1: none).
    int64_t cursor() const noexcept { return mCursor; }
    // A negative position takes the cursor away.
    void setCursor(int64_t position) noexcept { mCursor = position < 0 ? -1 : position; }
    // Whether a paste onto the shown sound has a place: a selected part or the cursor.
    bool hasPastePlace(bool partSelected) const noexcept { return partSelected || mCursor >= 0; }

    // The undo name of a selection drag of the kind, and of a click that drops the selection.
    static const char* selectionStepName(int kind);
    static constexpr const char* clearSelectionStepName = "Clear Selection";

private:
    SelectionSpan rangeMovedFrom(int kind, int64_t start, int64_t end, int64_t length) const;
    // The range of the chop a drag of the mode to the position gives, from where it is now.
    SampleRange draggedRegionRange(int mode, int64_t position, const PadRegion& now, int64_t length) const;
    // The chop now with its ends at the range.
    static RegionWrite regionWrite(int index, const PadRegion& now, SampleRange range, int64_t length);

    int64_t mCursor = -1;
    bool mLooping = false;
    TruncateState mLoopBefore;
    bool mSelecting = false;
    int mKind = 0;
    int mPad = -1;
    bool mOnInstance = false;
    int64_t mAnchor = 0;
    bool mMoved = false;
    PadPointState mBefore;

    int mRegionMode = 0;
    bool mCreating = false;
    int mRegion = -1;
    int64_t mRegionAnchor = 0;
    bool mRegionMoved = false;
    std::vector<PadRegion> mRegionsBefore;
    bool mHadRegionsChild = true;
    PadPointState mRegionPointsBefore;
};
} // namespace ovra::ui::waveform
