// The song views (built by the wiring, MachineViewWiringParts.cpp): their assign targets, their
// teardown, and the song preview the views share (play from the top or from a step, end it restoring the
// song mode, hand over to the other song view keeping it).
#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"
#include "sequencer/SequencerEngine.h"
#include "ui/mainview/MachineView.h"

namespace ovra::ui::mainview
{
void MachineView::attachSongViewTargets()
{
    if (mParts.songTimeline != nullptr)
    {
        mParts.songTimeline->setMidiAssignController(&mProcessor.getMidiAssignController());
        mParts.songTimeline->setControlRegistry(&mProcessor.getControlRegistry());
    }
    if (mParts.songTracker != nullptr)
    {
        mParts.songTracker->setMidiAssignController(&mProcessor.getMidiAssignController());
        mParts.songTracker->setControlRegistry(&mProcessor.getControlRegistry());
    }
}

void MachineView::tearDownSongViews()
{
    // The views go before the models they point at.
    if (mParts.songTimeline != nullptr)
    {
        mParts.songTimeline->removeComponentListener(this);
        mParts.songTimeline->setMidiAssignController(nullptr);
        mParts.songTimeline.reset();
    }
    if (mParts.songTracker != nullptr)
    {
        mParts.songTracker->removeComponentListener(this);
        mParts.songTracker->setMidiAssignController(nullptr);
        mParts.songTracker.reset();
    }
    mParts.songTimelineModel.reset();
    mParts.songTrackerModel.reset();
}

bool MachineView::isSongViewShowing() const
{
    return (mParts.songTimeline != nullptr && mParts.songTimeline->isVisible()) ||
           (mParts.songTracker != nullptr && mParts.songTracker->isVisible());
}

void MachineView::repaintSongViews()
{
    if (mParts.songTimeline != nullptr && mParts.songTimeline->isVisible())
        mParts.songTimeline->repaint();
    if (mParts.songTracker != nullptr && mParts.songTracker->isVisible())
        mParts.songTracker->repaint();
}

int MachineView::songViewHelpContext() const
{
    if (mParts.songTimeline != nullptr && mParts.songTimeline->isVisible())
        return 4;
    if (mParts.songTracker != nullptr && mParts.songTracker->isVisible())
        return 5;
    return 0;
}

void MachineView::showSongTimeline()
{
    if (mParts.songTimeline == nullptr || mParts.songTimeline->isVisible())
        return;
    closeFullScreenViews(mParts.songTimeline.get());
    mSongPreview.songModeBefore = mProcessor.isSongModeOn();
    layoutFullScreenView(mParts.songTimeline.get());
    mParts.songTimeline->showView();
    raiseAssignOverlay();
    // The tracker's selected step carries over unless a cell of it is being edited.
    if (mParts.songTrackerModel != nullptr && !mParts.songTrackerModel->editing && mParts.songTrackerModel->selectedStepIndex() >= 0)
        mParts.songTimelineModel->selectStep(mParts.songTrackerModel->selectedStepId);
}

void MachineView::showSongTracker()
{
    if (mParts.songTracker == nullptr || mParts.songTracker->isVisible())
        return;
    closeFullScreenViews(mParts.songTracker.get());
    mSongPreview.songModeBefore = mProcessor.isSongModeOn();
    layoutFullScreenView(mParts.songTracker.get());
    mParts.songTracker->showView();
    raiseAssignOverlay();
    // The timeline's selected step carries over, in the tracker's cursor column.
    if (mParts.songTimelineModel != nullptr && mParts.songTrackerModel != nullptr && !mParts.songTimelineModel->appendPending &&
        mParts.songTimelineModel->selectedStepIndex() >= 0)
        mParts.songTrackerModel->setCursor(mParts.songTimelineModel->selectedStepId, mParts.songTrackerModel->selectedColumn);
}

void MachineView::switchSongView(bool toTracker)
{
    // The preview and the song mode found when the first song view opened survive the switch.
    const bool before = mSongPreview.songModeBefore;
    const bool switching = mParts.switchingSongViews;
    const bool started = mSongPreview.startedTransport;
    mParts.switchingSongViews = true;
    if (toTracker)
        showSongTracker();
    else
        showSongTimeline();
    mSongPreview.songModeBefore = before;
    mParts.switchingSongViews = switching;
    mSongPreview.startedTransport = started;
}

//==============================================================================
void MachineView::songPreviewTogglePlay()
{
    auto& transport = mProcessor.getEngine().getInternalTransport();
    if (transport.playing.load())
    {
        mSongPreview.startedTransport = false;
        transport.playing.store(false);
        return;
    }
    const bool songModeWasOn = mProcessor.isSongModeOn();
    if (!songModeWasOn)
    {
        mProcessor.setSongModeOn(true);
        mProcessor.publishSequence();
    }
    mProcessor.publishSequence();
    // A song without a step that plays would run silent with Stop lit: it does not start, and
    // the view says why.
    if (mProcessor.getEngine().getSequencerEngine().songStepPositions().empty())
    {
        if (!songModeWasOn)
        {
            mProcessor.setSongModeOn(false);
            mProcessor.publishSequence();
        }
        if (mParts.toast != nullptr)
            mParts.toast->show("The song has no steps to play");
        return;
    }
    mSongPreview.startedTransport = true;
    transport.position.store(0.0);
    transport.playing.store(true);
    mProcessor.getActivityWake().raise();
}

void MachineView::songPreviewFromStep(int step)
{
    auto& engine = mProcessor.getEngine();
    auto& transport = engine.getInternalTransport();
    mSongPreview.startedTransport = true;
    if (!mProcessor.isSongModeOn())
    {
        mProcessor.setSongModeOn(true);
        mProcessor.publishSequence();
    }
    mProcessor.publishSequence();
    // The next block starts at the step's first tick; a step the song does not hold starts it
    // at the top.
    if (step >= 0)
        engine.getSequencerEngine().relocateToStep(step);
    if (!transport.playing.load())
    {
        transport.position.store(0.0);
        transport.playing.store(true);
    }
    mProcessor.getActivityWake().raise();
}

void MachineView::endSongPreview()
{
    if (mParts.switchingSongViews)
        return;
    auto& transport = mProcessor.getEngine().getInternalTransport();
    if (mSongPreview.startedTransport && transport.playing.load())
        transport.playing.store(false);
    mSongPreview.startedTransport = false;
    if (mProcessor.isSongModeOn() != mSongPreview.songModeBefore)
    {
        mProcessor.setSongModeOn(mSongPreview.songModeBefore);
        mProcessor.publishSequence();
    }
}
} // namespace ovra::ui::mainview
