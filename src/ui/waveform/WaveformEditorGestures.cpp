#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace ovra::ui
{
void WaveformEditorComponent::wireCanvas()
{
    using G = WaveformCanvasGestures;
    G::Services hooks;
    hooks.pads = [this] { return mPadManager; };
    hooks.selectedPad = [this] { return selectedPad(); };
    hooks.confirmationOpen = [this] { return mConfirm.isOpen(); };
    hooks.selectedBankInMultiMode = [this] { return selectedBankInMultiMode(); };
    hooks.sampleAt = [this](double x) { return mView.sampleAt(x, mDisplay.getWidth()); };
    hooks.canvas = [this](int pad, const PadParameters& target, bool onInstance)
    { return editCanvas(pad, target, onInstance); };
    hooks.loopSnapAudio = [this] { return loopSnapAudio(); };
    hooks.chopSnapAudio = [this](const PadParameters& pad) { return chopCommands().zeroCrossingAudio(pad); };
    hooks.writePlayRange = [this](PadParameters& pad, int64_t start, int64_t end)
    { writePlayRange(pad, start, end); };
    hooks.wholeRangeEnd = [this](int pad)
    { return endForLengthLimit(services.padSampleAllowance, pad, mSound.length); };
    hooks.targetOf = [this](int pad) { return targetOfSelectedPad(pad); };
    hooks.regionMatchingPlayRange = [this] { return regionMatchingPlayRange(); };
    hooks.takeSelectedRegionsRange = [this] { applySelectedRegion(); };
    hooks.show = [this](unsigned shows)
    {
        if ((shows & G::loopMarker) != 0)
            updateLoopMarker();
        if ((shows & G::playRange) != 0)
            refreshPlayRangeMarkers();
        if ((shows & G::regions) != 0)
            refreshRegionsOnDisplay();
        if ((shows & G::chopName) != 0)
            syncChopNameEditor();
        if ((shows & G::canvas) != 0)
            mDisplay.repaint();
        if ((shows & G::editor) != 0)
            repaint();
    };
    hooks.showSelection = [this](int64_t start, int64_t end)
    {
        mDisplay.mSelectionStart = start;
        mDisplay.mSelectionEnd = end;
        mDisplay.mSelectionVisible = true;
        mDisplay.repaint();
    };
    hooks.placeCursor = [this](int64_t position) { setCursor(position); };
    hooks.commit = [this](juce::UndoableAction* action, const juce::String& undoName)
    { performEdit(action, undoName); };
    mGestures = std::make_unique<G>(std::move(hooks), mEdit, mSound, mModes, mSelectedRegion);

    auto& gestures = *mGestures;
    mDisplay.onLoopHandleClicked = [&gestures] { gestures.loopHandleClicked(); };
    mDisplay.onPress = [&gestures](double x) { gestures.press(x); };
    mDisplay.onDrag = [&gestures](double x) { gestures.drag(x); };
    mDisplay.onRelease = [&gestures](double x) { gestures.release(x); };
    mDisplay.onPressCancelled = [&gestures] { gestures.pressCancelled(); };
    mDisplay.onSecondaryPress = [&gestures](double x) { gestures.secondaryPress(x); };
    mDisplay.onSecondaryDrag = [&gestures](double x) { gestures.secondaryDrag(x); };
    mDisplay.onSecondaryRelease = [&gestures](double x) { gestures.secondaryRelease(x); };
    mDisplay.onSecondaryCancelled = [&gestures] { gestures.secondaryCancelled(); };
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
const juce::AudioBuffer<float>* WaveformEditorComponent::loopSnapAudio() const
{
    if (mPadManager == nullptr || !mPadManager->isZeroCrossingSnapEnabled() ||
        services.sampleCache == nullptr)
        return nullptr;
    const auto* cached =
        services.sampleCache->getBuffer(WaveformMenus::displayedSampleId(mPadManager, mEdit.gesturePad()));
    if (cached == nullptr || cached->getNumSamples() != mSound.length)
        return nullptr;
    return cached;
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
} // namespace ovra::ui
