// The editor's 16 ms tick (the play cursor, looped playback from the editor, a sounding voice
// following range edits, the read-outs following the pad's pitch, the status line's countdown)
// and the view's navigation: zoom around a pointer, the wheel, the overview's requests.
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
void WaveformEditorComponent::timerCallback()
{
    followSampleChanges();
    applyRestedInputGain(false);

    // 1. The newest voice of the shown pad.
    const int pad = selectedPad();
    const bool shown = pad >= 0 && pad == mPad && services.playback != nullptr;
    int64_t position = shown ? services.playback->newestVoicePosition(pad) : -1;
    position = followLoopedPlayback(pad, shown, position);
    showPlayCursor(position);

    // 6. The loop marker follows the pad, unless it is being dragged.
    if (!mEdit.loopDragging())
        updateLoopMarker();

    // 7. The read-outs follow the pad's pitch.
    if (mFollow.notePitch(readoutPitch()))
    {
        for (const auto& area : {mControls.bpmReadout, mControls.keyReadout})
            if (const auto clipped = area.getIntersection(getLocalBounds()); !clipped.isEmpty())
                repaint(clipped);
    }

    // 8. The playing lamp and the fine-pitch dialog's play button.
    const bool sounding = position >= 0;
    if (mFollow.noteSounding(sounding))
        repaint(mControls.playingLamp.expanded(12).getUnion(mControls.play));
    mFinePitchDialog.setPlaying(sounding);

    // 9. The status line's countdown.
    if (mStatus.tick())
        repaint();
}

int64_t WaveformEditorComponent::followLoopedPlayback(int pad, bool shown, int64_t position)
{
    // 2. to 4. A looped playback follows edits of its range while it sounds, and starts again
    // at the range's start when it ends.
    WaveformPlaybackFollow::Range range;
    if (shown)
    {
        const auto& mirror = WaveformCanvasGestures::editableParameters(*mPadManager, pad).mirror();
        range = {mirror.getFloat(PadMirrorField::startPoint), mirror.getFloat(PadMirrorField::endPoint),
                 mirror.getFloat(PadMirrorField::loopPoint), mSound.length};
    }
    using Step = WaveformPlaybackFollow::Step;
    const auto decision = mFollow.followLooped(shown, position, range);
    if (decision.step == Step::followRange)
        services.playback->updatePlayingRegion(pad, range.start, range.end, range.loop);
    if (decision.step == Step::restart)
        services.playback->cutPad(pad);
    if (decision.step == Step::restart || decision.step == Step::startAgain)
        services.playback->playPad(pad);
    return decision.position;
}

void WaveformEditorComponent::showPlayCursor(int64_t position)
{
    // 5. The play cursor, repainted in the columns it leaves and takes.
    const bool visible = position >= 0;
    if (mDisplay.mPlayPosition != position || mDisplay.mPlayVisible != visible)
    {
        const auto column = [this](int64_t at, bool on)
        {
            if (!on || mDisplay.mViewEnd <= mDisplay.mViewStart)
                return juce::Rectangle<int>();
            const int x = static_cast<int>(std::floor(mDisplay.xForSample(at)));
            return juce::Rectangle<int>(x - 2, 0, 5, mDisplay.getHeight());
        };
        const auto before = column(mDisplay.mPlayPosition, mDisplay.mPlayVisible);
        mDisplay.mPlayPosition = position;
        mDisplay.mPlayVisible = visible;
        const auto after = column(position, visible);
        if (!before.isEmpty())
            mDisplay.repaint(before);
        if (!after.isEmpty())
            mDisplay.repaint(after);
    }
}

//==============================================================================
void WaveformEditorComponent::zoomAround(int width, double x, double factor)
{
    if (mView.zoomAround(width, x, factor))
        applyViewRange();
}

void WaveformEditorComponent::wheelMoved(float x, const juce::MouseWheelDetails& wheel)
{
    const float sign = wheel.isReversed ? -1.0f : 1.0f;
    const double dy = sign * wheel.deltaY;
    const double dx = sign * wheel.deltaX;
    const int width = mDisplay.getWidth();
    if (dy != 0.0)
    {
        zoomAround(width, x, std::exp(-dy));
        return;
    }
    if (mView.scrollByWheel(width, dx))
        applyViewRange();
}

void WaveformEditorComponent::overviewRequested(int64_t start, int64_t end)
{
    mView.centreOn(start, end);
    applyViewRange();
}
} // namespace ovra::ui::waveform
