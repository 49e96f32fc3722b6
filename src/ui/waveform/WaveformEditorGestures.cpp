/*
 * Joins the canvas and the overview to the editor. Presses and drags on the display go to the
 * gesture object, which reaches the editor's view, pads, snap audio and commands through the host
 * methods, most of them plain forwards. The edit state, sound, modes and selected region are
 * handed to it directly when it is built. Zoom, wheel and overview requests bypass the gestures
 * and act on the editor itself. wireCanvas sets up these routes, and editCanvas gathers the view,
 * play range and chops for the edit model.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace ovra::ui::waveform
{
IPadManager* WaveformEditorComponent::CanvasGestureHost::pads()
{
    return mEditor.mPadManager;
}

int WaveformEditorComponent::CanvasGestureHost::selectedPad()
{
    return mEditor.selectedPad();
}

bool WaveformEditorComponent::CanvasGestureHost::confirmationOpen()
{
    return mEditor.mConfirm.isOpen();
}

bool WaveformEditorComponent::CanvasGestureHost::selectedBankInMultiMode()
{
    return mEditor.selectedBankInMultiMode();
}

int64_t WaveformEditorComponent::CanvasGestureHost::sampleAt(double x)
{
    // The result depends on the current view and display width, so the same x gives another sample
    // after a zoom, scroll or resize.
    return mEditor.mView.sampleAt(x, mEditor.mDisplay.getWidth());
}

WaveformEditModel::Canvas
WaveformEditorComponent::CanvasGestureHost::canvas(int pad, const PadParameters& target, bool onInstance)
{
    return mEditor.editCanvas(pad, target, onInstance);
}

const juce::AudioBuffer<float>* WaveformEditorComponent::CanvasGestureHost::loopSnapAudio()
{
    return mEditor.loopSnapAudio();
}

const juce::AudioBuffer<float>*
WaveformEditorComponent::CanvasGestureHost::chopSnapAudio(const PadParameters& pad)
{
    // Unlike the loop variant, which works out the pad from the edit state, this one depends on
    // the parameter set passed in.
    return mEditor.chopCommands().zeroCrossingAudio(pad);
}

void WaveformEditorComponent::CanvasGestureHost::writePlayRange(PadParameters& pad, int64_t start,
                                                                int64_t end)
{
    mEditor.writePlayRange(pad, start, end);
}

EndSetting WaveformEditorComponent::CanvasGestureHost::wholeRangeEnd(int pad)
{
    // The pad's sample allowance counts as well as the shown sound's length, so the result must be
    // worked out per pad.
    return endForLengthLimit(mEditor.services.padSampleAllowance, pad, mEditor.mSound.length);
}

PadPointTarget WaveformEditorComponent::CanvasGestureHost::targetOf(int pad)
{
    return mEditor.targetOfSelectedPad(pad);
}

int WaveformEditorComponent::CanvasGestureHost::regionMatchingPlayRange()
{
    return mEditor.regionMatchingPlayRange();
}

void WaveformEditorComponent::CanvasGestureHost::takeSelectedRegionsRange()
{
    mEditor.applySelectedRegion();
}

// The argument is a bit mask and each bit is tested on its own, so one call can refresh several
// things: loopMarker combined with canvas updates the marker, then repaints the display. Zero
// refreshes nothing.
void WaveformEditorComponent::CanvasGestureHost::show(unsigned shows)
{
    using G = WaveformCanvasGestures;
    if ((shows & G::loopMarker) != 0)
        mEditor.updateLoopMarker();
    if ((shows & G::playRange) != 0)
        mEditor.refreshPlayRangeMarkers();
    if ((shows & G::regions) != 0)
        mEditor.refreshRegionsOnDisplay();
    if ((shows & G::chopName) != 0)
        mEditor.syncChopNameEditor();
    if ((shows & G::canvas) != 0)
        mEditor.mDisplay.repaint();
    if ((shows & G::editor) != 0)
        mEditor.repaint();
}

void WaveformEditorComponent::CanvasGestureHost::showSelection(int64_t start, int64_t end)
{
    // The bounds are stored as given, with no ordering or clamping here. The repaint is only a
    // request, and the painting that follows reads these fields.
    auto& display = mEditor.mDisplay;
    display.mSelectionStart = start;
    display.mSelectionEnd = end;
    display.mSelectionVisible = true;
    display.repaint();
}

void WaveformEditorComponent::CanvasGestureHost::placeCursor(int64_t position)
{
    mEditor.setCursor(position);
}

void WaveformEditorComponent::CanvasGestureHost::commit(juce::UndoableAction* action,
                                                        const juce::String& undoName)
{
    mEditor.performEdit(action, undoName);
}

void WaveformEditorComponent::wireCanvas()
{
    mGestures = std::make_unique<WaveformCanvasGestures>(mCanvasHost, mEdit, mSound, mModes, mSelectedRegion);

    // The handlers below capture the gesture object itself, not the pointer that owns it. It must
    // therefore be built first, and replacing it means binding all of them again, as a second call
    // of this method would.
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
        // A scale of zero would divide by zero and a negative one would give a negative factor, so
        // both are ignored. The reciprocal matches the wheel's convention: a scale of 1.25 gives
        // 0.8, just as a positive wheel step gives a factor below 1.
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
    // The pad comes from the edit state rather than from a fresh look at the selection.
    const auto* cached =
        services.sampleCache->getBuffer(WaveformMenus::displayedSampleId(mPadManager, mEdit.gesturePad()));
    // Equal length is the test that the cached buffer fits the shown sound: with 48000 samples
    // shown, a buffer of 44100 is refused, since positions in one would not fit the other.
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
    // Both ends come from the given parameter set, so for an instance they are the instance's own
    // range.
    canvas.start = positionOf(target.mirror().getFloat(PadMirrorField::startPoint));
    canvas.end = positionOf(target.mirror().getFloat(PadMirrorField::endPoint));
    // A selection that spans the whole sample does not count as a part.
    canvas.partSelected = hasPlayRangeSelection() && !isWholeSample(pad);
    canvas.moveMode = mModes.move();
    canvas.onInstance = onInstance;
    canvas.selectedRegion = mSelectedRegion;
    // For an instance the regions keep their default, although selectedRegion above is still
    // copied, so that index must not be used there without checking.
    if (!onInstance)
        canvas.regions = regionSampleRanges(target);
    return canvas;
}
} // namespace ovra::ui::waveform
