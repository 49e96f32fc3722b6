// The editor's 16 ms tick (the play cursor, looped playback from the editor, a sounding voice
// following range edits, the read-outs following the pad's pitch, the status line's countdown)
// and the view's navigation: zoom around a pointer, the wheel, the overview's requests.
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
bool differs(float a, float b)
{
    return !(a == b);
}
} // namespace

void WaveformEditorComponent::timerCallback()
{
    followSampleChanges();
    applyRestedInputGain(false);

    // 1. The newest voice of the shown pad.
    const int pad = selectedPad();
    const bool shown = pad >= 0 && pad == mPad && mPlayback != nullptr;
    int64_t position = shown ? mPlayback->newestVoicePosition(pad) : -1;
    position = followLoopedPlayback(pad, shown, position);
    showPlayCursor(position);

    // 6. The loop marker follows the pad, unless it is being dragged.
    if (!mEdit.loopDragging())
        updateLoopMarker();

    // 7. The read-outs follow the pad's pitch.
    if (const float pitch = readoutPitch(); differs(pitch, mShownPitch))
    {
        mShownPitch = pitch;
        ++mReadoutRefreshes;
        for (const auto& area : {mControls.bpmReadout, mControls.keyReadout})
            if (const auto clipped = area.getIntersection(getLocalBounds()); !clipped.isEmpty())
                repaint(clipped);
    }

    // 8. The playing lamp and the fine-pitch dialog's play button.
    const bool sounding = position >= 0;
    if (sounding != mPadSounding)
    {
        mPadSounding = sounding;
        repaint(mControls.playingLamp.expanded(12).getUnion(mControls.play));
    }
    mFinePitchDialog.setPlaying(sounding);

    // 9. The status line's countdown.
    if (mStatus.tick())
        repaint();
}

int64_t WaveformEditorComponent::followLoopedPlayback(int pad, bool shown, int64_t position)
{
    const bool looping = mPadSounding && mLoopPlayback && mPlaying;

    if (position >= 0 && looping)
    {
        // 2. A looped playback follows edits of its range while it sounds.
        const auto& mirror = editableParameters(pad).mirror();
        const float start = mirror.getFloat(PadMirrorField::startPoint);
        const float end = mirror.getFloat(PadMirrorField::endPoint);
        const float loop = mirror.getFloat(PadMirrorField::loopPoint);
        if (mLoopedRange.changed(start, end, loop))
        {
            const int64_t from = std::isfinite(start) && mSound.length >= 1 ? positionOf(start) : 0;
            const bool endKnown =
                std::isfinite(end) && std::llround(static_cast<double>(mSound.length) * end) >= 0;
            const int64_t to = endKnown ? positionOf(end) - 1 : -1;
            if (endKnown && from <= position && position < to)
                mPlayback->updatePlayingRegion(pad, start, end, loop);
            else
            {
                mPlayback->cutPad(pad);
                mPlayback->playPad(pad);
                position = from;
            }
        }
    }
    else if (position < 0 && looping && shown)
    {
        // 3. Looped playback from the editor's play button starts again at the range's start.
        mPlayback->playPad(pad);
        const float start = editableParameters(pad).mirror().getFloat(PadMirrorField::startPoint);
        position = std::isfinite(start) ? positionOf(start) : 0;
    }
    // 4.
    if (!looping)
        mLoopedRange.reset();

    return position;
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
} // namespace ovra::ui
