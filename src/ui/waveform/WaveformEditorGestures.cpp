#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SelectionRanges.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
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
    const auto* cached = mSampleCache->getBuffer(displayedSampleId(mPadManager, mEdit.gesturePad()));
    if (cached == nullptr || cached->getNumSamples() != mSound.length)
        return false;
    buffer = cached;
    return true;
}

// What the edit model sees of the canvas over one of the pad's parameter sets: the view, the
// play range and, off a multi mode instance, the pad's chops.
WaveformEditModel::Canvas WaveformEditorComponent::editCanvas(int pad, const PadParameters& target,
                                                             bool onInstance) const
{
    WaveformEditModel::Canvas canvas;
    canvas.view = mView.range();
    canvas.widthPx = mDisplay.getWidth();
    canvas.start = positionOf(target.mirror().getFloat(PadMirrorField::startPoint));
    canvas.end = positionOf(target.mirror().getFloat(PadMirrorField::endPoint));
    canvas.partSelected = hasPlayRangeSelection() && !isWholeSample(pad);
    canvas.moveMode = mModes.move();
    canvas.onInstance = onInstance;
    canvas.selectedRegion = mSelectedRegion;
    if (!onInstance)
        canvas.regions = regionSampleRanges(target);
    return canvas;
}

//==============================================================================
void WaveformEditorComponent::canvasPress(double x)
{
    const int pad = selectedPad();
    if (mConfirm.isOpen() || pad < 0 || mSound.buffer == nullptr || mSound.length < 1)
        return;
    auto& target = editableParameters(pad);
    const bool onInstance = multiInstanceParameters(mPadManager, pad) != nullptr;
    const int64_t anchor = sampleUnder(x);
    const int64_t start = positionOf(target.mirror().getFloat(PadMirrorField::startPoint));
    const int64_t end = positionOf(target.mirror().getFloat(PadMirrorField::endPoint));
    mEdit.pressed(pad, onInstance);

    if (mModes.setLoop())
    {
        const int64_t loop = WaveformEditModel::placeLoop(anchor, start, end);
        if (loop < 0)
            return;
        mEdit.beginLoop(TruncateState::capture(target));
        target.getTree().setProperty(ids::loopPoint,
                                     std::min(1.0, static_cast<double>(loop) / static_cast<double>(mSound.length)),
                                     nullptr);
        updateLoopMarker();
        return;
    }

    const auto press = WaveformEditModel::pressAt(editCanvas(pad, target, onInstance), x, anchor);
    if (press.regionMode != 0)
    {
        auto& params = mPadManager->padParameters(pad);
        mEdit.beginRegionDrag(press.regionMode, press.region, anchor, params.getRegions(),
                              PadPointState::capture(params));
        if (!press.chooseRegion)
            return;
        mSelectedRegion = press.region;
        refreshRegionsOnDisplay();
        syncChopNameEditor();
        repaint();
        return;
    }
    mEdit.beginSelection(press.selectionKind, anchor, PadPointState::capture(target));
}

void WaveformEditorComponent::canvasDrag(double x)
{
    if (mEdit.loopDragging())
    {
        if (selectedPad() != mEdit.gesturePad())
        {
            mEdit.endLoop();
            return;
        }
        auto* target = gesturePadParameters();
        if (target == nullptr)
            return;
        const int64_t loop = WaveformEditModel::placeLoop(
            sampleUnder(x), positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
            positionOf(target->mirror().getFloat(PadMirrorField::endPoint)));
        if (loop < 0)
            return;
        target->setLoopPoint(fractionOfPosition(loop, mSound.length));
        updateLoopMarker();
        return;
    }
    if (mEdit.regionDragMode() != 0)
    {
        regionGestureDrag(x);
        return;
    }
    if (!mEdit.selecting())
        return;
    auto* target = gesturePadParameters();
    if (selectedPad() != mEdit.gesturePad() || mSound.length < 1 || target == nullptr)
    {
        mEdit.endSelection();
        return;
    }
    const auto [a, b] = mEdit.dragSelection(sampleUnder(x),
                                            positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
                                            positionOf(target->mirror().getFloat(PadMirrorField::endPoint)),
                                            mSound.length);
    {
        const PadParameters::ScopedMirrorBatch batch(*target);
        target->setStartPoint(fractionOfPosition(a, mSound.length));
        target->setEndPoint(fractionOfPosition(b, mSound.length));
    }
    mDisplay.mSelectionStart = a;
    mDisplay.mSelectionEnd = b;
    mDisplay.mSelectionVisible = true;
    mDisplay.repaint();
}

void WaveformEditorComponent::canvasRelease(double x)
{
    if (mEdit.loopDragging())
    {
        loopDragRelease(x);
        return;
    }

    if (mEdit.regionDragMode() != 0)
    {
        regionGestureRelease(x);
        return;
    }

    if (!mEdit.selecting())
        return;
    auto* target = gesturePadParameters();
    const int pad = mEdit.gesturePad();
    if (selectedPad() != pad || target == nullptr || mSound.length < 1)
    {
        mEdit.endSelection();
        return;
    }
    const juce::AudioBuffer<float>* audio = nullptr;
    const auto release = mEdit.releaseSelection(
        sampleUnder(x), positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
        positionOf(target->mirror().getFloat(PadMirrorField::endPoint)), mSound.length,
        loopSnapAudio(audio) ? audio : nullptr, mSound.rate);
    const auto& before = mEdit.pointsBefore();
    if (release.what == WaveformEditModel::Release::commit)
    {
        writePlayRange(*target, release.span.first, release.span.second);
        refreshPlayRangeMarkers();
        performEdit(new TrimCommand(mPadManager, targetOfSelectedPad(pad), before, PadPointState::capture(*target)),
                    release.undoName);
        return;
    }
    writePointValues(*target, before);
    refreshPlayRangeMarkers();
    if (release.what != WaveformEditModel::Release::click)
        return;

    const auto click = mEdit.clickAt(editCanvas(pad, *target, mEdit.gestureOnInstance()), release.kind, x,
                                     mSound.length);
    if (!click.chooseRegions)
        return;
    mSelectedRegion = click.region;
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    if (click.clearSelection)
    {
        writeWholeRange(*target, endForLengthLimit(mPadSampleAllowance, pad, mSound.length));
        refreshPlayRangeMarkers();
        performEdit(new TrimCommand(mPadManager, targetOfSelectedPad(pad), before, PadPointState::capture(*target)),
                    WaveformEditModel::clearSelectionStepName);
    }
    if (click.cursor >= 0)
        setCursor(click.cursor);
}

void WaveformEditorComponent::loopDragRelease(double x)
{
    mEdit.endLoop();
    if (selectedPad() != mEdit.gesturePad())
        return;
    auto* target = gesturePadParameters();
    if (target == nullptr)
        return;
    const juce::AudioBuffer<float>* audio = nullptr;
    const auto release = mEdit.releaseLoop(
        sampleUnder(x), positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
        positionOf(target->mirror().getFloat(PadMirrorField::endPoint)), mSound.length,
        loopSnapAudio(audio) ? audio : nullptr, mSound.rate);
    const auto before = mEdit.loopBefore();
    if (release.what != WaveformEditModel::Release::commit)
    {
        writeTruncateValues(*target, before);
        updateLoopMarker();
        return;
    }
    writeLoopPoint(*target, release.span.first);
    updateLoopMarker();
    performEdit(new TruncateCommand({}, mPadManager, targetOfSelectedPad(mEdit.gesturePad()), before,
                                    TruncateState::capture(*target)),
                release.undoName);
}

void WaveformEditorComponent::canvasPressCancelled()
{
    if (mEdit.loopDragging())
    {
        mEdit.endLoop();
        const auto& before = mEdit.loopBefore();
        if (auto* target = gesturePadParameters())
            writeLoopValues(*target, {before.loopPoint, before.loopFader, before.fineLoopFader});
        updateLoopMarker();
        return;
    }
    if (mEdit.regionDragMode() != 0)
    {
        regionGestureCancelled();
        return;
    }
    if (!mEdit.selecting())
        return;
    mEdit.endSelection();
    if (auto* target = gesturePadParameters())
        writePointValues(*target, mEdit.pointsBefore());
    refreshPlayRangeMarkers();
}

void WaveformEditorComponent::loopHandleClicked()
{
    const int pad = selectedPad();
    if (mConfirm.isOpen() || mEdit.loopDragging() || pad < 0)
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
// The region gestures: a secondary press draws a new chop, a press on a chop drags it (begun in
// canvasPress); the edit model gives what each drag and the release write and the release's
// undo step.
void WaveformEditorComponent::regionGestureBegin(double x)
{
    const int pad = selectedPad();
    if (mConfirm.isOpen() || pad < 0 || mSound.length <= 1 || selectedBankInMultiMode())
        return;
    auto& params = mPadManager->padParameters(pad);
    if (params.regionCount() > maxPadRegions - 1)
        return;
    const int64_t anchor = sampleUnder(x);
    mEdit.pressed(pad, false);
    const auto regions = params.getRegions();
    mEdit.beginRegionCreation(anchor, regions, params.getTree().getChildWithName(ids::regions).isValid(),
                              PadPointState::capture(params));
    const int index = params.addRegion(WaveformEditModel::newRegionAt(anchor, mSound.length, regions));
    if (index < 0)
        return;
    mEdit.regionAdded(index);
    mSelectedRegion = index;
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();
}

void WaveformEditorComponent::regionGestureDrag(double x)
{
    const int pad = mEdit.gesturePad();
    const int mode = mEdit.regionDragMode();
    if (mode != 0 && (pad < 0 || pad != selectedPad() || mSound.length <= 0))
    {
        mEdit.endRegionGesture();
        return;
    }
    if (mode == 0 && (!mEdit.creatingRegion() || mPadManager == nullptr || !isValidPadNumber(pad)))
        return;
    auto& params = mPadManager->padParameters(pad);
    const auto write = mEdit.dragRegion(sampleUnder(x), params.getRegions(), mSound.length);
    if (write.region < 0)
        return;
    params.setRegion(write.region, write.value);
    refreshRegionsOnDisplay();
    if (mode == 0)
        return;
    if (mode == 3 && write.region == mSelectedRegion)
    {
        mDisplay.mSelectionStart = write.range.start;
        mDisplay.mSelectionEnd = write.range.end;
        mDisplay.mSelectionVisible = true;
    }
    mDisplay.repaint();
}

void WaveformEditorComponent::restoreRegionsBefore(PadParameters& params)
{
    params.replaceRegions(mEdit.regionsBefore());
    auto& tree = params.getTree();
    if (const auto regions = tree.getChildWithName(ids::regions);
        !mEdit.hadRegionsChild() && regions.isValid() && regions.getNumChildren() == 0)
        tree.removeChild(regions, nullptr);
}

void WaveformEditorComponent::regionGestureRelease(double x)
{
    const bool creating = mEdit.regionDragMode() == 0;
    if (creating && !mEdit.creatingRegion())
        return;
    const int pad = mEdit.gesturePad();
    if (mPadManager == nullptr || !isValidPadNumber(pad) || (!creating && pad != selectedPad()))
    {
        mEdit.endRegionGesture();
        return;
    }
    auto& params = mPadManager->padParameters(pad);
    const auto release =
        mEdit.releaseRegion(sampleUnder(x), params.getRegions(), mSound.length, zeroCrossingAudio(params), mSound.rate);
    if (release.what == WaveformEditModel::RegionRelease::restore)
    {
        restoreRegionsBefore(params);
        if (creating)
            mSelectedRegion = -1;
        refreshRegionsOnDisplay();
        if (creating)
            syncChopNameEditor();
        return;
    }
    if (release.write.region >= 0)
        params.setRegion(release.write.region, release.write.value);
    if (creating)
        mSelectedRegion = release.write.region;
    else
        applySelectedRegion();
    auto* command = new RegionCommand(mPadManager, pad, mEdit.regionsBefore(), release.after,
                                      mEdit.regionPointsBefore(), PadPointState::capture(params));
    command->setHadRegionsChild(mEdit.hadRegionsChild());
    performEdit(command, release.undoName);
    refreshRegionsOnDisplay();
    if (creating)
        syncChopNameEditor();
}

void WaveformEditorComponent::regionGestureCancelled()
{
    const bool creating = mEdit.regionDragMode() == 0;
    if (creating && !mEdit.creatingRegion())
        return;
    const int pad = mEdit.gesturePad();
    mEdit.endRegionGesture();
    if (creating)
    {
        if (mPadManager != nullptr && isValidPadNumber(pad))
            restoreRegionsBefore(mPadManager->padParameters(pad));
        mSelectedRegion = -1;
        refreshRegionsOnDisplay();
        syncChopNameEditor();
        return;
    }
    if (pad >= 0 && pad == selectedPad())
    {
        auto& params = mPadManager->padParameters(pad);
        restoreRegionsBefore(params);
        writePointValues(params, mEdit.regionPointsBefore());
    }
    mSelectedRegion = regionMatchingPlayRange();
    refreshPlayRangeMarkers();
    refreshRegionsOnDisplay();
}
} // namespace ovra::ui
