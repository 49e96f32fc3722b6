#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SelectionRanges.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
juce::String trimStepName(int kind)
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
} // namespace

void WaveformEditorComponent::wireCanvas()
{
    mDisplay.onLoopHandleClicked = [this] { loopHandleClicked(); };
    mDisplay.onPress = [this](double x) { canvasPress(x); };
    mDisplay.onDrag = [this](double x) { canvasDrag(x); };
    mDisplay.onRelease = [this](double x) { canvasRelease(x); };
    mDisplay.onPressCancelled = [this] { canvasPressCancelled(); };
    mDisplay.onSecondaryPress = [this](double x) { regionGestureBegin(x); };
    mDisplay.onSecondaryDrag = [this](double x) { regionGestureDrag(x); };
    mDisplay.onSecondaryRelease = [this](double x) { regionGestureRelease(x); };
    mDisplay.onSecondaryCancelled = [this] { regionGestureCancelled(); };
    mDisplay.onZoom = [this](float centreX, float scale)
    {
        if (scale > 0.0f)
            zoomAround(mDisplay.getWidth(), centreX, 1.0 / scale);
    };
    mDisplay.onWheel = [this](const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
    { wheelMoved(event.position.x, wheel); };
    mOverview.onViewChange = [this](int64_t start, int64_t end) { overviewRequested(start, end); };
}

// The cached audio of the pad's sample (its multi mode's source in a multi bank) when it is the
// sound the editor shows.
bool WaveformEditorComponent::loopSnapAudio(const juce::AudioBuffer<float>*& buffer) const
{
    if (mPadManager == nullptr || !mPadManager->isZeroCrossingSnapEnabled() || mSampleCache == nullptr)
        return false;
    const auto* cached = mSampleCache->getBuffer(displayedSampleId(mPadManager, mGesturePad));
    if (cached == nullptr || cached->getNumSamples() != mSampleLength)
        return false;
    buffer = cached;
    return true;
}

//==============================================================================
void WaveformEditorComponent::canvasPress(double x)
{
    const int pad = selectedPad();
    if (mConfirmOpen || pad < 0 || mSampleBuffer == nullptr || mSampleLength < 1)
        return;
    auto& target = editableParameters(pad);
    const bool onInstance = multiInstanceParameters(mPadManager, pad) != nullptr;
    const int64_t anchor = sampleUnder(x);
    const int64_t start = positionOf(target.mirror().getFloat(PadMirrorField::startPoint));
    const int64_t end = positionOf(target.mirror().getFloat(PadMirrorField::endPoint));
    mGesturePad = pad;
    mGestureOnInstance = onInstance;
    mGestureAnchor = anchor;
    mGestureMoved = false;

    if (mSetLoopMode)
    {
        if (end - start <= 1)
            return;
        const int64_t loop = anchor > start ? std::min(end - 1, anchor) : start + 1;
        mLoopGestureActive = true;
        mLoopBefore = TruncateState::capture(target);
        target.getTree().setProperty(ids::loopPoint,
                                     std::min(1.0, static_cast<double>(loop) / static_cast<double>(mSampleLength)),
                                     nullptr);
        updateLoopMarker();
        return;
    }

    const int width = mDisplay.getWidth();
    if (mMoveMode && hasPlayRangeSelection() && !isWholeSample(pad))
    {
        const int edge = hitTestSelectionEdge(mView.totalSamples, mView.start, mView.end, width, start, end,
                                              gestureTolerancePx, x);
        const int64_t span = mView.end - mView.start;
        const double selectionPx =
            span > 0 ? static_cast<double>(end - start) / static_cast<double>(span) * width : 0.0;
        const bool inside = anchor >= start && anchor <= end;
        const bool move = (inside && edge == selectionNoEdge) ||
                          (edge != selectionNoEdge && start < anchor && anchor < end && selectionPx < 24.0);
        if (move)
        {
            const auto ranges = regionSampleRanges(mPadManager->padParameters(pad));
            if (!onInstance && mSelectedRegion >= 0 && mSelectedRegion < static_cast<int>(ranges.size()) &&
                ranges[static_cast<size_t>(mSelectedRegion)] == SampleRange{start, end})
            {
                auto& params = mPadManager->padParameters(pad);
                mRegionDragMode = 3;
                mDragRegion = mSelectedRegion;
                mDragStartPosition = anchor;
                mDragMoved = false;
                mRegionsBefore = params.getRegions();
                mRegionsChildBefore = true;
                mDragPointsBefore = PadPointState::capture(params);
                return;
            }
            mPointGestureActive = true;
            mPointGestureKind = 4;
            mPointsBefore = PadPointState::capture(target);
            return;
        }
    }

    if (!onInstance)
    {
        auto& params = mPadManager->padParameters(pad);
        const auto hit = hitTestRegion(mView, width, regionSampleRanges(params), gestureTolerancePx, x);
        if (hit.kind != RegionHit::none && hit.index >= 0)
        {
            mRegionDragMode = hit.kind == RegionHit::body ? 3 : hit.kind;
            mDragRegion = hit.index;
            mDragStartPosition = anchor;
            mDragMoved = false;
            mRegionsBefore = params.getRegions();
            mRegionsChildBefore = true;
            mDragPointsBefore = PadPointState::capture(params);
            mSelectedRegion = hit.index;
            refreshRegionsOnDisplay();
            syncChopNameEditor();
            repaint();
            return;
        }
    }
    mPointGestureActive = true;
    mPointGestureKind =
        hitTestSelectionEdge(mView.totalSamples, mView.start, mView.end, width, start, end, gestureTolerancePx, x);
    mPointsBefore = PadPointState::capture(target);
}

void WaveformEditorComponent::canvasDrag(double x)
{
    if (mLoopGestureActive)
    {
        if (selectedPad() != mGesturePad)
        {
            mLoopGestureActive = false;
            return;
        }
        auto* target = gesturePadParameters();
        if (target == nullptr)
            return;
        const int64_t start = positionOf(target->mirror().getFloat(PadMirrorField::startPoint));
        const int64_t end = positionOf(target->mirror().getFloat(PadMirrorField::endPoint));
        if (end - start <= 1)
            return;
        const int64_t pointer = sampleUnder(x);
        const int64_t loop = pointer > start ? std::min(end - 1, pointer) : start + 1;
        target->setLoopPoint(fractionOfPosition(loop, mSampleLength));
        updateLoopMarker();
        return;
    }
    if (mRegionDragMode != 0)
    {
        dragRegion(x);
        return;
    }
    if (!mPointGestureActive)
        return;
    auto* target = gesturePadParameters();
    if (selectedPad() != mGesturePad || mSampleLength < 1 || target == nullptr)
    {
        endPointGesture();
        return;
    }
    const int64_t pointer = sampleUnder(x);
    if (pointer != mGestureAnchor)
        mGestureMoved = true;
    const bool fromSnapshot = mPointGestureKind == 4;
    const int64_t start = positionOf(fromSnapshot ? mPointsBefore.startPoint
                                                  : target->mirror().getFloat(PadMirrorField::startPoint));
    const int64_t end =
        positionOf(fromSnapshot ? mPointsBefore.endPoint : target->mirror().getFloat(PadMirrorField::endPoint));
    const auto [a, b] = resolveSelectionRange(mPointGestureKind, pointer, mGestureAnchor, start, end, mSampleLength);
    {
        const PadParameters::ScopedMirrorBatch batch(*target);
        target->setStartPoint(fractionOfPosition(a, mSampleLength));
        target->setEndPoint(fractionOfPosition(b, mSampleLength));
    }
    mDisplay.mSelectionStart = a;
    mDisplay.mSelectionEnd = b;
    mDisplay.mSelectionVisible = true;
    mDisplay.repaint();
}

void WaveformEditorComponent::endPointGesture()
{
    mPointGestureActive = false;
    mPointGestureKind = 0;
}

void WaveformEditorComponent::canvasRelease(double x)
{
    if (mLoopGestureActive)
    {
        mLoopGestureActive = false;
        if (selectedPad() != mGesturePad)
            return;
        auto* target = gesturePadParameters();
        if (target == nullptr)
            return;
        const int64_t start = positionOf(target->mirror().getFloat(PadMirrorField::startPoint));
        const int64_t end = positionOf(target->mirror().getFloat(PadMirrorField::endPoint));
        if (end - start < 2)
        {
            writeTruncateValues(*target, mLoopBefore);
            updateLoopMarker();
            return;
        }
        const int64_t pointer = sampleUnder(x);
        const int64_t placed = pointer > start ? std::min(end - 1, pointer) : start + 1;
        int64_t loop = placed;
        if (const juce::AudioBuffer<float>* audio = nullptr; loopSnapAudio(audio))
            loop = std::clamp<int64_t>(
                snapSelectionToZeroCrossings(*audio, selectionStartEdge, loop, end, mSampleLength, mSampleRate).first,
                start + 1, end - 1);
        // Back where it was (before or after the snap): nothing changed.
        const int64_t previous = positionOf(mLoopBefore.loopPoint);
        if (mLoopBefore.loopPoint > 0.0f && (loop == previous || placed == previous))
        {
            writeTruncateValues(*target, mLoopBefore);
            updateLoopMarker();
            return;
        }
        writeLoopPoint(*target, loop);
        updateLoopMarker();
        const auto before = mLoopBefore;
        performEdit(new TruncateCommand({}, mPadManager, targetOfSelectedPad(mGesturePad), before,
                                        TruncateState::capture(*target)),
                    "Set Loop");
        return;
    }

    if (mRegionDragMode != 0)
    {
        moveOrResizeRegion(x);
        return;
    }

    if (!mPointGestureActive)
        return;
    const int kind = mPointGestureKind;
    endPointGesture();
    auto* target = gesturePadParameters();
    if (selectedPad() != mGesturePad || target == nullptr || mSampleLength < 1)
        return;

    if (mGestureMoved)
    {
        const int64_t pointer = sampleUnder(x);
        const bool fromSnapshot = kind == 4;
        const int64_t start = positionOf(fromSnapshot ? mPointsBefore.startPoint
                                                      : target->mirror().getFloat(PadMirrorField::startPoint));
        const int64_t end =
            positionOf(fromSnapshot ? mPointsBefore.endPoint : target->mirror().getFloat(PadMirrorField::endPoint));
        const auto placed = resolveSelectionRange(kind, pointer, mGestureAnchor, start, end, mSampleLength);
        auto [a, b] = placed;
        if (const juce::AudioBuffer<float>* audio = nullptr; kind >= 1 && kind <= 3 && loopSnapAudio(audio))
            std::tie(a, b) = snapSelectionToZeroCrossings(*audio, kind, a, b, mSampleLength, mSampleRate);
        // A handle dragged away and back (before or after the snap) changed nothing.
        const SelectionSpan previous{positionOf(mPointsBefore.startPoint), positionOf(mPointsBefore.endPoint)};
        if (SelectionSpan{a, b} == previous || placed == previous)
        {
            writePointValues(*target, mPointsBefore);
            refreshPlayRangeMarkers();
            return;
        }
        writePlayRange(*target, a, b);
        refreshPlayRangeMarkers();
        performEdit(new TrimCommand(mPadManager, targetOfSelectedPad(mGesturePad), mPointsBefore,
                                    PadPointState::capture(*target)),
                    trimStepName(kind));
        return;
    }

    // A click: the points stay, a region under it is chosen, and a click beside every region
    // drops the selection and puts the insert cursor there.
    writePointValues(*target, mPointsBefore);
    refreshPlayRangeMarkers();
    if (kind < 1 || kind > 3)
        return;
    if (mGestureOnInstance)
    {
        mSelectedRegion = -1;
        refreshRegionsOnDisplay();
        syncChopNameEditor();
        return;
    }
    const auto hit = hitTestRegion(mView, mDisplay.getWidth(), regionSampleRanges(*target), gestureTolerancePx, x);
    mSelectedRegion = hit.kind != RegionHit::none ? hit.index : -1;
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    if (kind != 3 || hit.kind != RegionHit::none)
        return;
    if (hasPlayRangeSelection() && !isWholeSample(mGesturePad))
    {
        writeWholeRange(*target, endForLengthLimit(mPadSampleAllowance, mGesturePad, mSampleLength));
        refreshPlayRangeMarkers();
        performEdit(new TrimCommand(mPadManager, targetOfSelectedPad(mGesturePad), mPointsBefore,
                                    PadPointState::capture(*target)),
                    "Clear Selection");
    }
    setCursor(std::clamp<int64_t>(mGestureAnchor, 0, mSampleLength));
}

void WaveformEditorComponent::canvasPressCancelled()
{
    if (mLoopGestureActive)
    {
        mLoopGestureActive = false;
        if (auto* target = gesturePadParameters())
            writeLoopValues(*target, {mLoopBefore.loopPoint, mLoopBefore.loopFader, mLoopBefore.fineLoopFader});
        updateLoopMarker();
        return;
    }
    if (mRegionDragMode != 0)
    {
        cancelRegionDrag();
        return;
    }
    if (!mPointGestureActive)
        return;
    endPointGesture();
    if (auto* target = gesturePadParameters())
        writePointValues(*target, mPointsBefore);
    refreshPlayRangeMarkers();
}

void WaveformEditorComponent::loopHandleClicked()
{
    const int pad = selectedPad();
    if (mConfirmOpen || mLoopGestureActive || pad < 0)
        return;
    auto& target = editableParameters(pad);
    const auto& mirror = target.mirror();
    if (!(mirror.getFloat(PadMirrorField::loopPoint) > 0.0f) && mirror.getInt(PadMirrorField::loopFader) == 0 &&
        mirror.getInt(PadMirrorField::fineLoopFader) == 0)
        return;
    const auto before = TruncateState::capture(target);
    writeLoopValues(target, {});
    performEdit(new TruncateCommand({}, mPadManager, targetOfSelectedPad(pad), before, TruncateState::capture(target)),
                "Clear Loop");
    updateLoopMarker();
}

//==============================================================================
void WaveformEditorComponent::regionGestureBegin(double x)
{
    const int pad = selectedPad();
    if (mConfirmOpen || pad < 0 || mSampleLength <= 1 || selectedBankInMultiMode())
        return;
    auto& params = mPadManager->padParameters(pad);
    const int count = params.regionCount();
    if (count > maxPadRegions - 1)
        return;
    const int64_t anchor = sampleUnder(x);
    mGesturePad = pad;
    mGestureOnInstance = false;
    mDragStartPosition = anchor;
    mDragMoved = false;
    mRegionsBefore = params.getRegions();
    mDragPointsBefore = PadPointState::capture(params);
    mRegionsChildBefore = params.getTree().getChildWithName(ids::regions).isValid();

    const auto range = clampRegionRange(anchor, anchor, mSampleLength);
    PadRegion region;
    region.start = fractionOfPosition(range.start, mSampleLength);
    region.end = fractionOfPosition(range.end, mSampleLength);
    region.colorIndex = firstFreeRegionColour(params);
    region.label = "Chop " + juce::String(count + 1);
    const int index = params.addRegion(region);
    if (index < 0)
        return;
    mRegionDragPending = true;
    mDragRegion = index;
    mSelectedRegion = index;
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();
}

void WaveformEditorComponent::regionGestureDrag(double x)
{
    if (mRegionDragMode != 0)
    {
        dragRegion(x);
        return;
    }
    if (!mRegionDragPending || mPadManager == nullptr || !isValidPadNumber(mGesturePad))
        return;
    const int64_t pointer = sampleUnder(x);
    if (pointer != mDragStartPosition)
        mDragMoved = true;
    auto& params = mPadManager->padParameters(mGesturePad);
    if (mDragRegion < 0 || mDragRegion >= params.regionCount())
        return;
    const auto range = clampRegionRange(mDragStartPosition, pointer, mSampleLength);
    auto region = params.getRegion(mDragRegion);
    region.start = fractionOfPosition(range.start, mSampleLength);
    region.end = fractionOfPosition(range.end, mSampleLength);
    params.setRegion(mDragRegion, region);
    refreshRegionsOnDisplay();
}

void WaveformEditorComponent::restoreRegionsBefore(PadParameters& params)
{
    params.replaceRegions(mRegionsBefore);
    auto& tree = params.getTree();
    if (const auto regions = tree.getChildWithName(ids::regions);
        !mRegionsChildBefore && regions.isValid() && regions.getNumChildren() == 0)
        tree.removeChild(regions, nullptr);
}

void WaveformEditorComponent::regionGestureRelease(double x)
{
    if (mRegionDragMode != 0)
    {
        moveOrResizeRegion(x);
        return;
    }
    if (!mRegionDragPending)
        return;
    mRegionDragPending = false;
    if (mPadManager == nullptr || !isValidPadNumber(mGesturePad))
        return;
    auto& params = mPadManager->padParameters(mGesturePad);
    if (!mDragMoved || mDragRegion < 0 || mDragRegion >= params.regionCount())
    {
        restoreRegionsBefore(params);
        mSelectedRegion = -1;
        refreshRegionsOnDisplay();
        syncChopNameEditor();
        return;
    }
    const auto dragged = clampRegionRange(mDragStartPosition, sampleUnder(x), mSampleLength);
    const auto range = snapRangeIfEnabled(snapBothEdges, dragged.start, dragged.end, params);
    auto region = params.getRegion(mDragRegion);
    region.start = fractionOfPosition(range.start, mSampleLength);
    region.end = fractionOfPosition(range.end, mSampleLength);
    params.setRegion(mDragRegion, region);
    mSelectedRegion = mDragRegion;
    auto* command = new RegionCommand(mPadManager, mGesturePad, mRegionsBefore, params.getRegions(), mDragPointsBefore,
                                      PadPointState::capture(params));
    command->setHadRegionsChild(mRegionsChildBefore);
    performEdit(command, "Add Region");
    refreshRegionsOnDisplay();
    syncChopNameEditor();
}

void WaveformEditorComponent::regionGestureCancelled()
{
    if (mRegionDragMode != 0)
    {
        cancelRegionDrag();
        return;
    }
    if (!mRegionDragPending)
        return;
    mRegionDragPending = false;
    if (mPadManager != nullptr && isValidPadNumber(mGesturePad))
        restoreRegionsBefore(mPadManager->padParameters(mGesturePad));
    mSelectedRegion = -1;
    refreshRegionsOnDisplay();
    syncChopNameEditor();
}
} // namespace ovra
