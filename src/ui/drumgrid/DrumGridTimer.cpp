// The drum grid's 16 ms timer while it shows: the notes' waveforms built two at a time, the
// marquee's autoscroll, the tempo read-out, the segment of a playing song and the playhead with
// the view following it. At rest it ticks every 50 ms, which is all a start of the transport, a
// new tempo or a pad hit needs to be seen; where an activity wake tells of those (the standalone
// program), it stops at rest and the wake starts it again.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "engine/IPadActivitySource.h"
#include "engine/IPadTrigger.h"
#include "engine/SampleCache.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridScrollSteps.h"

#include <cmath>

namespace ovra::ui::drumgrid
{
void DrumGridEditorComponent::timerCallback()
{
    buildWaveforms();
    if (services.sequencerState == nullptr)
        return;
    autoscrollMarquee();
    const double tempo = currentTempo();
    if (!(tempo == mShownTempo || std::abs(tempo - mShownTempo) <= std::abs(tempo) * 1.0e-15))
    {
        mShownTempo = tempo;
        repaint(mLayout.header.tempoReadout);
    }
    if (const bool song = songModeOn(); song != mShownSongMode)
    {
        mShownSongMode = song;
        mHeader.songLamp.repaint();
    }
    followSong();
    placePlayhead();
    lightTriggeredLanes();
    paceTimer();
}

void DrumGridEditorComponent::setActivityWake(ActivityWake* wake)
{
    if (mActivityWake != nullptr)
        mActivityWake->removeWatcher(&mRestWake);
    mActivityWake = wake;
    if (mActivityWake != nullptr)
        mActivityWake->addWatcher(&mRestWake);
}

void DrumGridEditorComponent::wakeTimer()
{
    mPace.wake();
    if (isVisible() && services.sequencerState != nullptr && !isTimerRunning())
        startTimer(drumgrid::TickPace::activeMs);
}

void DrumGridEditorComponent::paceTimer()
{
    const bool quiet = isIdle() && mPlayhead.tick() < 0 && mNotesPainter.waveforms().waiting() == 0 && !mLaneLights.anyLit();
    const int period = mPace.afterTick(quiet, mActivityWake != nullptr && !mActivityWake->isAlwaysAwake());
    if (!isTimerRunning())
        return;
    if (period == 0)
        stopTimer();
    else if (getTimerInterval() != period)
        startTimer(period);
}

// The engine that sounds the pads also counts their hits (the main panel's pads light from the
// same counts): a lane whose pad was hit since the last tick lights for a few ticks.
void DrumGridEditorComponent::lightTriggeredLanes()
{
    const auto* activity = dynamic_cast<const IPadActivitySource*>(services.padTrigger);
    if (activity == nullptr)
        return;
    mLaneLights.tick([activity](int pad) { return activity->triggerCount(pad); },
                     [this](int pad) { repaintLaneOfPad(pad); });
}

void DrumGridEditorComponent::repaintLaneOfPad(int pad)
{
    if (mShown.view != ViewMode::Grid)
        return;
    for (int row = 0; row < rowCount(); ++row)
        if (padOfRow(row) == pad)
            if (const auto tile = padTileArea(row); !tile.isEmpty())
                repaint(tile.expanded(2));
}

bool DrumGridEditorComponent::hasWaveformFor(const juce::String& sampleId) const
{
    return mNotesPainter.waveforms().holds(sampleId);
}

void DrumGridEditorComponent::buildWaveforms()
{
    if (services.sampleCache == nullptr)
        mNotesPainter.waveforms().dropRequests();
    else if (mNotesPainter.waveforms().buildWaiting(*services.sampleCache, drumgrid::Tuning::waveformsPerTick))
        repaint();
}

void DrumGridEditorComponent::dropWaveforms()
{
    mNotesPainter.drop();
    mChromeLayer.clear();
}

void DrumGridEditorComponent::autoscrollMarquee()
{
    if (mGesture.eventGesture() != EventGesture::Marquee || mLayout.grid.isEmpty())
        return;
    const auto p = mGesture.lastMarqueePoint();
    const int vy = drumgrid::marqueeScrollSpeed(p.y, mLayout.grid.getY(), mLayout.grid.getBottom());
    const int vx = drumgrid::marqueeScrollSpeed(p.x, mLayout.grid.getX(), mLayout.grid.getRight());
    const int rowScroll = mScroll.rows;
    const auto timeScroll = mScroll.time;
    if (vy != 0 && rowTop(rowCount()) > mLayout.grid.getHeight())
        setRowScroll(mScroll.rows + vy);
    if (vx != 0 && mScroll.timeZoom > 1.0001)
        setTimeScroll(mScroll.time + vx);
    if (rowScroll != mScroll.rows || timeScroll != mScroll.time)
        updateMarquee(p);
}

void DrumGridEditorComponent::followSong()
{
    if (!services.getSongStep || !services.segmentForSongStep || !isIdle())
        return;
    const auto segment = mSongFollow.follow(services.getSongStep(), services.recording(),
                                            services.sequencerState->getActiveSegment(), services.segmentForSongStep);
    if (!segment)
        return;
    writeActiveSegment(*segment);
    mNotes.clear();
    resetPlayhead();
    resized();
    clampTimeView();
    repaint();
}

void DrumGridEditorComponent::placePlayhead()
{
    const auto clock = transport();
    if (!clock.known())
    {
        if (mPlayhead.hide())
            repaint();
        return;
    }
    const bool playing = clock.playing();
    const double position = clock.position();
    // Stopped, the segment is not read at all (the tick at rest stays cheap).
    const int64_t length = playing ? segmentLengthTicks() : 0;
    const int64_t tick = playing ? drumgrid::playheadTick(position, ppq(), length) : -1;
    if (tick < 0)
    {
        // Stopped, an empty segment or a position that is no number: no playhead.
        if (mPlayhead.hide())
            repaint();
        return;
    }
    auto axis = timeAxis();
    if (const auto scroll = mPlayhead.follow(axis, tick, length, mLayout.grid.getWidth() > 7 && isIdle()))
    {
        mScroll.time = *scroll;
        updateTimeScrollBar();
        repaint();
        axis = timeAxis();
    }
    for (const auto& area : mPlayhead.moveTo(tick, axis, playheadBand()))
        repaint(area);
}

juce::Rectangle<int> DrumGridEditorComponent::playheadBand() const
{
    const auto& grid = mLayout.grid;
    const bool strip = mShown.view == ViewMode::PianoRoll && !mLayout.velocityStrip.isEmpty();
    return grid.withBottom(strip ? mLayout.velocityStrip.getBottom() : grid.getBottom());
}
} // namespace ovra::ui::drumgrid
