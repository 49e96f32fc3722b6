// The song views (built by the wiring, MachineViewWiringParts.cpp): their assign targets, their
// teardown, and the song preview the views share (play from the top or from a step, end it restoring the
// song mode, hand over to the other song view keeping it).
#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"
#include "sequencer/SequencerEngine.h"
#include "ui/mainview/MachineView.h"

namespace ovra::ui
{
void MachineView::attachSongViewTargets()
{
    if (mSongTimeline != nullptr)
    {
        mSongTimeline->setMidiAssignController(&mProcessor.getMidiAssignController());
        mSongTimeline->setControlRegistry(&mProcessor.getControlRegistry());
    }
    if (mSongTracker != nullptr)
    {
        mSongTracker->setMidiAssignController(&mProcessor.getMidiAssignController());
        mSongTracker->setControlRegistry(&mProcessor.getControlRegistry());
    }
}

void MachineView::tearDownSongViews()
{
    // The views go before the models they point at.
    if (mSongTimeline != nullptr)
    {
        mSongTimeline->removeComponentListener(this);
        mSongTimeline->setMidiAssignController(nullptr);
        mSongTimeline.reset();
    }
    if (mSongTracker != nullptr)
    {
        mSongTracker->removeComponentListener(this);
        mSongTracker->setMidiAssignController(nullptr);
        mSongTracker.reset();
    }
    mSongTimelineModel.reset();
    mSongTrackerModel.reset();
}

bool MachineView::isSongViewShowing() const
{
    return (mSongTimeline != nullptr && mSongTimeline->isVisible()) ||
           (mSongTracker != nullptr && mSongTracker->isVisible());
}

void MachineView::repaintSongViews()
{
    if (mSongTimeline != nullptr && mSongTimeline->isVisible())
        mSongTimeline->repaint();
    if (mSongTracker != nullptr && mSongTracker->isVisible())
        mSongTracker->repaint();
}

int MachineView::songViewHelpContext() const
{
    if (mSongTimeline != nullptr && mSongTimeline->isVisible())
        return 4;
    if (mSongTracker != nullptr && mSongTracker->isVisible())
        return 5;
    return 0;
}

void MachineView::showSongTimeline()
{
    if (mSongTimeline == nullptr || mSongTimeline->isVisible())
        return;
    closeFullScreenViews(mSongTimeline.get());
    mSongModeBeforePreview = mProcessor.isSongModeOn();
    layoutFullScreenView(mSongTimeline.get());
    mSongTimeline->showView();
    raiseAssignOverlay();
    // The tracker's selected step carries over unless a cell of it is being edited.
    if (mSongTrackerModel != nullptr && !mSongTrackerModel->editing && mSongTrackerModel->selectedStepIndex() >= 0)
        mSongTimelineModel->selectStep(mSongTrackerModel->selectedStepId);
}

void MachineView::showSongTracker()
{
    if (mSongTracker == nullptr || mSongTracker->isVisible())
        return;
    closeFullScreenViews(mSongTracker.get());
    mSongModeBeforePreview = mProcessor.isSongModeOn();
    layoutFullScreenView(mSongTracker.get());
    mSongTracker->showView();
    raiseAssignOverlay();
    // The timeline's selected step carries over, in the tracker's cursor column.
    if (mSongTimelineModel != nullptr && mSongTrackerModel != nullptr && !mSongTimelineModel->appendPending &&
        mSongTimelineModel->selectedStepIndex() >= 0)
        mSongTrackerModel->setCursor(mSongTimelineModel->selectedStepId, mSongTrackerModel->selectedColumn);
}

void MachineView::switchSongView(bool toTracker)
{
    // The preview and the song mode found when the first song view opened survive the switch.
    const bool before = mSongModeBeforePreview;
    const bool switching = mSwitchingSongViews;
    const bool started = mPreviewStartedTransport;
    mSwitchingSongViews = true;
    if (toTracker)
        showSongTracker();
    else
        showSongTimeline();
    mSongModeBeforePreview = before;
    mSwitchingSongViews = switching;
    mPreviewStartedTransport = started;
}

//==============================================================================
void MachineView::songPreviewTogglePlay()
{
    auto& transport = mProcessor.getEngine().getInternalTransport();
    if (transport.playing.load())
    {
        mPreviewStartedTransport = false;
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
        if (mToast != nullptr)
            mToast->show("The song has no steps to play");
        return;
    }
    mPreviewStartedTransport = true;
    transport.position.store(0.0);
    transport.playing.store(true);
    mProcessor.getActivityWake().raise();
}

void MachineView::songPreviewFromStep(int step)
{
    auto& engine = mProcessor.getEngine();
    auto& transport = engine.getInternalTransport();
    mPreviewStartedTransport = true;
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
    if (mSwitchingSongViews)
        return;
    auto& transport = mProcessor.getEngine().getInternalTransport();
    if (mPreviewStartedTransport && transport.playing.load())
        transport.playing.store(false);
    mPreviewStartedTransport = false;
    if (mProcessor.isSongModeOn() != mSongModeBeforePreview)
    {
        mProcessor.setSongModeOn(mSongModeBeforePreview);
        mProcessor.publishSequence();
    }
}
} // namespace ovra::ui
