/*
 * Drives the song timeline and the song tracker through the main view and checks their effect on
 * the selection, the transport, the song mode and the LCD. A shared rig fills three segments and a
 * song of three steps; the tests then open the views, call their callbacks and render audio
 * blocks. The transport's playing flag changes as soon as a callback runs, but the sequencer's
 * tick and step are read after a rendered block, since rendering moves them. The last test uses
 * the plain rig, whose song has no steps.
 */
#include "MainViewRig.h"

#include "engine/AudioEngine.h"
#include "frontpanel/ScreenModeManager.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "processor/settings/SettingsStore.h"
#include "sequencer/SequencerEngine.h"
#include "support/MessagePump.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/song/SongTimelineComponent.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::MainViewRig;
using ovra::test::UiDriver;

// The main view over a prepared processor whose first song plays segments 0, 1 and 2 (each two
// bars of 4/4 with one hit).
struct SongOnMainView : MainViewRig
{
    SongOnMainView()
    {
        processor().getSettingsStore().set(ovra::ids::loadStockSamplesOnStartup, false);
        processor().prepareToPlay(44100.0, 512);
        auto& sequencer = processor().getSequencerState();
        auto& songs = processor().getSongState();
        for (int segment = 0; segment < 3; ++segment)
        {
            ovra::EventRecord hit;
            hit.eventPad = 0;
            hit.tick = 0;
            hit.velocity = 1.0f;
            // The ID comes from the sequencer's own counter, so the three hits can't share one.
            hit.eventId = sequencer.takeNextEventId();
            juce::ValueTree node(ovra::ids::event);
            ovra::SegmentEvents::writeEvent(node, hit);
            // A ValueTree is a handle to shared data, so appending to this local one changes the
            // segment itself. The null undo manager keeps the setup out of the undo history.
            juce::ValueTree events = sequencer.segment(segment).getEventsTree();
            events.appendChild(node, nullptr);

            ovra::SongStep step;
            step.segmentRef = segment;
            step.repeatCount = 1;
            step.stepId = songs.takeNextStepId();
            auto& steps = songs.song(1);
            // Inserting at the current count appends, so step 0 plays segment 0, step 1 segment 1
            // and step 2 segment 2.
            steps.insertStep(steps.getNumSteps(), step);
            // Kept in song order: ids[1] is the second step's ID. The tests select steps by ID,
            // not by index.
            ids.push_back(step.stepId);
        }
        // Lets the changes above reach whatever listens through the message queue before a test
        // begins.
        ovra::test::deliverQueuedMessages();
    }
    // This body runs before the base rig is destroyed, so the views still exist and can give up
    // the keyboard focus. Either pointer may be null when a test never opened a song view.
    ~SongOnMainView()
    {
        for (juce::Component* v : {static_cast<juce::Component*>(view->songTimeline()),
                                   static_cast<juce::Component*>(view->songTracker())})
            if (v != nullptr && v->hasKeyboardFocus(true))
                v->giveAwayKeyboardFocus();
        processor().releaseResources();
    }

    ovra::PluginProcessor& processor() { return rig.processor(); }
    ovra::InternalTransportSource& transport() { return processor().getEngine().getInternalTransport(); }
    ovra::SequencerEngine& sequencer() { return processor().getEngine().getSequencerEngine(); }
    void render(int blocks) { renderBlocks(blocks); }
    std::vector<int> ids;
};
} // namespace

TEST(MachineViewSongViews, TheViewsMenuOpensBothSongViewsAndTheSelectedStepCarriesAcross)
{
    SongOnMainView rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    // The menu's result is handed over directly, so no popup has to be shown and answered.
    view.handleViewsMenuResult(
        ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::songTimeline));
    auto* timeline = view.songTimeline();
    auto* tracker = view.songTracker();
    ASSERT_TRUE(timeline != nullptr && tracker != nullptr);
    EXPECT_TRUE(timeline->isVisible());
    EXPECT_TRUE(view.isFullScreenViewShowing());
    EXPECT_FALSE(view.machineArea().isVisible());
    EXPECT_EQ(view.songViewHelpContext(), 4);
    EXPECT_EQ(timeline->getBounds().getWidth() > 0, true);
    EXPECT_EQ(view.songTimelineModel()->selectedStepId, 0) << "the timeline opens with nothing selected";
    ovra::test::ComponentSnapshot::renderAndWrite(view, "main-view-song-timeline");

    view.songTimelineModel()->selectStep(rig.ids[1]);
    view.handleViewsMenuResult(
        ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::songTracker));
    EXPECT_FALSE(timeline->isVisible());
    EXPECT_TRUE(tracker->isVisible());
    EXPECT_EQ(view.songViewHelpContext(), 5);
    EXPECT_EQ(view.songTrackerModel()->selectedStepId, rig.ids[1]);
    ovra::test::ComponentSnapshot::renderAndWrite(view, "main-view-song-tracker");

    // The way back is tested with another step than the way there: the timeline still had ids[1],
    // so finding ids[2] proves that the selection comes from the view being left.
    view.songTrackerModel()->setCursor(rig.ids[2], 0);
    // The switch area is in the tracker's coordinates, while the driver clicks in those of the
    // main view.
    driver.click(view.getLocalPoint(tracker, tracker->viewSwitchAreas().switchArea.getCentre()));
    EXPECT_TRUE(timeline->isVisible());
    EXPECT_EQ(view.songTimelineModel()->selectedStepId, rig.ids[2]);

    // The timeline's close cross returns to the face; the edit of a step is one undo step.
    driver.click(view.getLocalPoint(timeline, timeline->closeButtonArea().getCentre()));
    EXPECT_FALSE(view.isFullScreenViewShowing());
    EXPECT_TRUE(view.machineArea().isVisible());
    EXPECT_EQ(view.songViewHelpContext(), 0);
}

TEST(MachineViewSongViews, ThePreviewPlaysTheSongFromTheTopOrAStepAndClosingRestoresTheSongMode)
{
    SongOnMainView rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    auto& processor = rig.processor();
    ASSERT_FALSE(processor.isSongModeOn());
    view.openView(ovra::ui::ViewId::songTimeline);
    auto* timeline = view.songTimeline();

    // Play from stopped: song mode on, the transport from the top.
    timeline->onTogglePlay();
    EXPECT_TRUE(processor.isSongModeOn());
    EXPECT_TRUE(rig.transport().playing.load());
    // The view remembers that it started the transport itself; stopping has to clear this again.
    EXPECT_TRUE(view.previewStartedTransport());
    // A few short blocks move the song past tick 0 but leave it well inside the first step.
    rig.render(4);
    EXPECT_GT(rig.sequencer().getSongTickForDisplay(), 0);
    EXPECT_EQ(rig.sequencer().getCurrentStepIndex(), 0);
    EXPECT_GE(timeline->songPositionProvider(), 0);
    timeline->onTogglePlay();
    EXPECT_FALSE(rig.transport().playing.load());
    EXPECT_FALSE(view.previewStartedTransport());

    // From a step: the next block starts there; a step the song lacks starts at the top.
    timeline->onPlayStep(2);
    rig.render(1);
    // A step of two 4/4 bars has 8 beats of 960 ticks, which makes 7680, so the third step covers
    // ticks 15360 to 23039.
    const int64_t third = 2 * 7680;
    EXPECT_GE(rig.sequencer().getSongTickForDisplay(), third);
    EXPECT_LT(rig.sequencer().getSongTickForDisplay(), third + 7680);
    EXPECT_EQ(rig.sequencer().getCurrentStepIndex(), 2);
    // The song has steps 0 to 2, so 7 falls back to the top and the tick lands below 7680.
    timeline->onPlayStep(7);
    rig.render(1);
    EXPECT_LT(rig.sequencer().getSongTickForDisplay(), 7680);

    // The switch keeps it playing; closing the tracker stops it and restores the song mode.
    timeline->onSwitchView();
    EXPECT_TRUE(view.songTracker()->isVisible());
    EXPECT_TRUE(rig.transport().playing.load());
    EXPECT_TRUE(processor.isSongModeOn());
    // The timeline started the playing but the tracker ends it, so the song mode to restore has to
    // be kept outside the single view.
    view.songTracker()->close();
    EXPECT_FALSE(rig.transport().playing.load());
    EXPECT_FALSE(processor.isSongModeOn());

    // A segment playing already (started elsewhere) is only stopped: the song mode stays.
    view.openView(ovra::ui::ViewId::songTimeline);
    // The position is set before the flag, so playing can't begin from where the last preview
    // stopped.
    rig.transport().position.store(0.0);
    rig.transport().playing.store(true);
    timeline->onTogglePlay();
    EXPECT_FALSE(rig.transport().playing.load());
    EXPECT_FALSE(processor.isSongModeOn());
    timeline->close();
}

TEST(MachineViewSongViews, TheLcdsSongLengthCountsEachStepAtItsOwnTempo)
{
    SongOnMainView rig;
    auto& processor = rig.processor();
    processor.setProjectBpm(90.0);
    // Two bars of 4/4 each: 8 beats at 120, at 60 and at the project's 90 make 4 + 8 + 5.33 s.
    auto& steps = processor.getSongState().song(1);
    for (const auto& [index, bpm] : {std::pair<int, double>{0, 120.0}, {1, 60.0}})
    {
        // The step is a copy: the new tempo counts once updateStep has written it back under the
        // step's ID.
        auto step = steps.stepAt(index);
        step.bpmOverride = bpm;
        ASSERT_TRUE(steps.updateStep(step.stepId, step));
    }
    auto& top = rig.view->faceplate().top();
    top.screenMode().mode = ovra::frontpanel::ScreenModeManager::songMode;
    processor.setSongModeOn(true);
    processor.publishSequence();
    top.masterControl().refreshLcd();
    // The sum is 17.33 seconds, shown as 00:17. If the steps' own tempos were ignored, 24 beats at
    // 90 would take 16 seconds and show 00:16, so the two cases can be told apart.
    EXPECT_TRUE(rig.waitFor(
        [&]
        {
            top.masterControl().refreshLcd();
            return rig.lcdShows("00:17");
        }))
        << rig.lcdRow(2);
}

TEST(MachineViewSongViews, AnEmptySongDoesNotStartAndTheViewSaysWhy)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    auto& view = *rig.view;
    view.openView(ovra::ui::ViewId::songTimeline);
    auto* timeline = view.songTimeline();
    ASSERT_NE(timeline, nullptr);
    // With no steps the request has to be refused before anything changes: neither the transport
    // nor the song mode may be left on.
    timeline->onTogglePlay();
    EXPECT_FALSE(processor.getEngine().getInternalTransport().playing.load()) << "no Stop lit over silence";
    EXPECT_FALSE(processor.isSongModeOn());
    EXPECT_EQ(view.toast().text(), "The song has no steps to play");
    timeline->close();
}
