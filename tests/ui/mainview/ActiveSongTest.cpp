// One song is the song that plays: whichever view chooses it (the song tracker's arrow, the
// panel's arrow or typed number, a project opened), every view names it, the LCD shows its
// number and length, and every Run/Stop (the panel's, the grid's, the song views') plays it.
#include "MainViewRig.h"

#include "engine/AudioEngine.h"
#include "frontpanel/ScreenModeManager.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "processor/settings/SettingsStore.h"
#include "sequencer/SongTimelineViewModel.h"
#include "sequencer/SongTrackerViewModel.h"
#include "support/MessagePump.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/FaceBottomComponent.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ovra::test
{
namespace
{
// Song 01 plays segments 1 to 4 (a bar each, pad 1 on every beat); Song 02 plays segment 5 once
// (two bars, pad 5 on every beat). At the project's 90 BPM Song 01 lasts 10.7 s, Song 02 5.3 s.
constexpr int firstSongPad = 1;
// The two songs use different pads so that the engine's trigger count per pad tells which song is
// sounding.
constexpr int secondSongPad = 5;

// Builds a processor and main view holding two short songs, and offers the readings and clicks the
// tests share. Tests rely on Song 01 being the active song when the rig is new.
struct TwoSongsRig
{
    TwoSongsRig()
    {
        // The tests count triggers in the engine rather than listen to sound, so they need no
        // stock samples. The setting is written before the processor is prepared.
        processor().getSettingsStore().set(ids::loadStockSamplesOnStartup, false);
        processor().prepareToPlay(44100.0, 512);
        // Segments 1 to 4 go into Song 01 in this order, one step each, because every call appends
        // at the song's end.
        for (int segment = 1; segment <= 4; ++segment)
            addSegmentStep(1, segment, 1, firstSongPad);
        addSegmentStep(2, 5, 2, secondSongPad);
        deliverQueuedMessages();
        view().setSize(894, 671);
        view().setVisible(true);
    }
    // Gives up keyboard focus held by a song view, or by a child of one, while the view and
    // processor still exist. Members are destroyed only after this body has run.
    ~TwoSongsRig()
    {
        // The casts bring both pointers to one type, which a braced list needs before a loop can
        // run over it. Either pointer may be null, hence the test below.
        for (juce::Component* v : {static_cast<juce::Component*>(view().songTimeline()),
                                   static_cast<juce::Component*>(view().songTracker())})
            if (v != nullptr && v->hasKeyboardFocus(true))
                v->giveAwayKeyboardFocus();
        processor().releaseResources();
    }

    // Fills one segment with a hit on every beat, then appends a step that plays it to the song.
    // Hits already in the segment are kept, so each segment should be passed only once. The null
    // undo managers keep this setup out of the undo history.
    void addSegmentStep(int song, int segment, int bars, int pad)
    {
        auto& sequencer = processor().getSequencerState();
        juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ids::lengthBars, bars, nullptr);
        juce::ValueTree events = sequencer.segment(segment).getEventsTree();
        // Four beats to the bar, 960 ticks to the beat: one bar gives ticks 0, 960, 1920 and 2880,
        // and two bars give eight hits, the last at 6720.
        for (int beat = 0; beat < 4 * bars; ++beat)
        {
            EventRecord hit;
            hit.eventPad = pad;
            hit.tick = beat * 960;
            hit.eventId = sequencer.takeNextEventId();
            juce::ValueTree node(ids::event);
            // The node is filled before it joins the tree, so anything listening to the tree sees
            // a complete event and not an empty one.
            SegmentEvents::writeEvent(node, hit);
            events.appendChild(node, nullptr);
        }
        auto& songs = processor().getSongState();
        SongStep step;
        step.segmentRef = segment;
        step.stepId = songs.takeNextStepId();
        auto& steps = songs.song(song);
        // The current step count as the index means the position after the last step.
        steps.insertStep(steps.getNumSteps(), step);
    }

    PluginProcessor& processor() { return main.rig.processor(); }
    ui::mainview::MachineView& view() { return *main.view; }
    ui::MasterControlComponent& panel() { return *view().programmingPanel(); }
    // Reads the mode the front panel shows. The processor keeps its own answer in isSongModeOn(),
    // and the mode test below checks that the two agree.
    bool panelInSongMode() { return view().faceplate().top().screenMode().mode == frontpanel::ScreenModeManager::songMode; }

    // The count runs on for the life of the engine, so a test takes a reading first and compares a
    // later one with it.
    int hitsOf(int pad) { return processor().getEngine().triggerCount(pad); }

    // Opens a saved project as the shell would and closes the load's report with Return.
    void openProject(const juce::String& name, UiDriver& driver)
    {
        view().documents().openFileFromShell(main.projects().getChildFile(name + ".ovra").getFullPathName());
        // Loading goes on after the call returns, so the rest has to wait for it. A failed ASSERT
        // leaves only this helper and the caller carries on, which is why callers check the
        // resulting state themselves.
        ASSERT_TRUE(main.waitFor([&] { return !main.document().isLoading(); }));
        // The report is closed only if one is showing; otherwise the key press would go to
        // whatever has the focus.
        if (view().projectLoadDialog().isVisible())
            driver.key(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_FALSE(view().projectLoadDialog().isVisible());
        deliverQueuedMessages();
    }

    // The driver clicks in the main view's coordinates while the button's area is in the song
    // view's own, so the point is converted first. The same conversion is used wherever an area of
    // an inner view is clicked.
    void closeSongView(ui::songkit::SongViewBase& songView, UiDriver& driver)
    {
        driver.click(view().getLocalPoint(&songView, songView.closeButtonArea().getCentre()));
    }

    MainViewRig main;
};

// One way for the user to make Song 02 the active song. It starts with Song 01 active, and its
// name goes into the failure trace.
struct Chooser
{
    const char* name;
    std::function<void(TwoSongsRig&, UiDriver&)> chooseSecondSong;
};

// One way to start playback with a single press. It expects a stopped transport, since the same
// key also stops.
struct RunStop
{
    const char* name;
    std::function<void(TwoSongsRig&, UiDriver&)> press;
};

// Each entry must end with Song 02 active and no song view left open, so that any Run/Stop way can
// follow it.
std::vector<Chooser> songChoosers()
{
    return {
        {"the song tracker's Song arrow",
         [](TwoSongsRig& rig, UiDriver& driver)
         {
             rig.view().openView(ui::ViewId::songTracker);
             auto& tracker = *rig.view().songTracker();
             driver.click(rig.view().getLocalPoint(&tracker, tracker.songNextArea().getCentre()));
             rig.closeSongView(tracker, driver);
         }},
        {"the panel's right arrow",
         [](TwoSongsRig& rig, UiDriver& driver) { driver.click(driver.centreOf(rig.panel().rightKey())); }},
        {"the panel's typed number",
         [](TwoSongsRig& rig, UiDriver& driver)
         {
             // The number is typed as two digits, 0 and then 2, for Song 02.
             driver.click(driver.centreOf(rig.panel().numpadButton(0)));
             driver.click(driver.centreOf(rig.panel().numpadButton(2)));
         }},
        {"a project saved on it and opened again",
         [](TwoSongsRig& rig, UiDriver& driver)
         {
             // Song 02 is made active and saved, then the panel's left arrow goes back to Song 01.
             // Opening the file is then the only thing that can bring Song 02 back.
             rig.view().songTrackerModel()->setActiveSong(2);
             rig.view().documents().saveProjectAsName("Two Songs");
             ASSERT_TRUE(rig.main.saved());
             driver.click(driver.centreOf(rig.panel().leftKey()));
             // Without this check the entry could pass even if the load ignored the saved song.
             ASSERT_EQ(rig.processor().getSongState().getActiveSong(), 1);
             rig.openProject("Two Songs", driver);
             // The LCD tells of the load first, then shows the home page again.
             ASSERT_TRUE(rig.main.waitFor([&] { return rig.main.lcdRow(0).startsWith("Song "); }));
         }},
    };
}

// The song views differ only in which view is opened, so one helper makes both of their entries.
std::vector<RunStop> runStops()
{
    const auto songViewPlay = [](ui::ViewId id)
    {
        // The id is captured by value because the returned function is called long after
        // songViewPlay has returned.
        return [id](TwoSongsRig& rig, UiDriver& driver)
        {
            rig.view().openView(id);
            // Both branches are cast to the shared base, since a conditional expression needs one
            // common type.
            ui::songkit::SongViewBase* songView = id == ui::ViewId::songTracker
                                             ? static_cast<ui::songkit::SongViewBase*>(rig.view().songTracker())
                                             : static_cast<ui::songkit::SongViewBase*>(rig.view().songTimeline());
            ASSERT_TRUE(songView->isVisible());
            driver.click(rig.view().getLocalPoint(songView, songView->playButtonArea().getCentre()));
        };
    };
    return {
        {"the panel's Run/Stop",
         [](TwoSongsRig& rig, UiDriver& driver)
         { driver.click(driver.centreOf(rig.view().faceplate().bottom().runStopKey())); }},
        {"the grid's Run/Stop",
         [](TwoSongsRig& rig, UiDriver& driver)
         {
             rig.view().openView(ui::ViewId::drumGrid);
             auto& grid = *rig.view().drumGridEditor();
             ASSERT_TRUE(grid.isVisible());
             driver.click(rig.view().getLocalPoint(&grid, grid.areas().play.getCentre()));
         }},
        {"the song tracker's Play", songViewPlay(ui::ViewId::songTracker)},
        {"the song timeline's Play", songViewPlay(ui::ViewId::songTimeline)},
    };
}
} // namespace

// Runs every chooser with every Run/Stop, four by four, so sixteen combinations. An ASSERT that
// fails in this body ends the whole test and not just its own combination.
TEST(ActiveSong, TheSongChosenInAnyViewIsTheOneEveryViewNamesAndEveryRunStopPlays)
{
    for (const auto& chooser : songChoosers())
        for (const auto& runStop : runStops())
        {
            SCOPED_TRACE(juce::String(chooser.name) + ", then " + runStop.name);
            // A new rig for each combination, so no trigger counts, open views or playing
            // transport carry over from the last one.
            TwoSongsRig rig;
            UiDriver driver(rig.view());
            driver.click(driver.centreOf(rig.view().faceplate().top().programming().songSegmentButton()));
            ASSERT_TRUE(rig.panelInSongMode());
            ASSERT_TRUE(rig.main.lcdRow(0).startsWith("Song 01")) << rig.main.lcdRow(0);
            // Sixteen beats at 90 BPM last 10.67 s, and the LCD drops the fraction.
            ASSERT_EQ(rig.main.lcdRow(2), "00:10") << "Song 01's length";

            chooser.chooseSecondSong(rig, driver);
            // Also catches a chooser that gave up early, because an ASSERT inside its lambda
            // returns only from that lambda.
            ASSERT_EQ(rig.processor().getSongState().getActiveSong(), 2);
            EXPECT_TRUE(rig.panelInSongMode());
            EXPECT_TRUE(rig.main.lcdRow(0).startsWith("Song 02")) << rig.main.lcdRow(0);
            // Eight beats at 90 BPM last 5.33 s, shown as 5.
            EXPECT_EQ(rig.main.lcdRow(2), "00:05") << "Song 02's length";
            EXPECT_EQ(rig.view().songTrackerModel()->activeSongIndex(), 2);
            EXPECT_EQ(rig.view().songTimelineModel()->stepCount(), 1) << "the timeline shows Song 02's one step";

            // Both counts are read before the press, so only hits from this playback are compared.
            const int first = rig.hitsOf(firstSongPad);
            const int second = rig.hitsOf(secondSongPad);
            runStop.press(rig, driver);
            ASSERT_TRUE(rig.processor().getEngine().getInternalTransport().playing.load());
            // If a block has the prepared 512 samples, 40 blocks are about 0.46 s at 44.1 kHz.
            // That is shorter than one beat (0.67 s), so the hit on the song's first tick is what
            // has to be counted.
            rig.main.renderBlocks(40);
            EXPECT_GT(rig.hitsOf(secondSongPad), second) << "Song 02 plays";
            EXPECT_EQ(rig.hitsOf(firstSongPad), first) << "Song 01 does not";
            rig.processor().getEngine().getInternalTransport().playing.store(false);
        }
}

// The Programming mode is the project's: a project saved in Song mode opens in Song mode, one
// saved in Segment mode in Segment mode, and one that keeps no mode leaves the mode as it is.
TEST(ActiveSong, TheProgrammingModeComesBackWithTheProjectThatKeepsIt)
{
    // One session writes three projects that differ in the mode they keep, then opens them in
    // turn. Before each load the mode is such that a wrong result would show.
    TwoSongsRig rig;
    UiDriver driver(rig.view());
    auto& modeKey = rig.view().faceplate().top().programming().songSegmentButton();
    driver.click(driver.centreOf(modeKey));
    ASSERT_TRUE(rig.panelInSongMode());
    rig.view().documents().saveProjectAsName("In Song Mode");
    ASSERT_TRUE(rig.main.saved());
    EXPECT_FALSE(rig.main.document().isDirty()) << "choosing the mode is no edit";

    // The same key switches back to Segment mode.
    driver.click(driver.centreOf(modeKey));
    ASSERT_FALSE(rig.panelInSongMode());
    EXPECT_FALSE(rig.main.document().isDirty());
    rig.view().documents().saveProjectAsName("In Segment Mode");
    ASSERT_TRUE(rig.main.saved());
    // Taking the property out of the live tree is how the third file comes to hold no mode at all.
    juce::ValueTree songs = rig.processor().getSongState().getSongsTree();
    songs.removeProperty(ids::songMode, nullptr);
    rig.view().documents().saveProjectAsName("Keeping No Mode");
    ASSERT_TRUE(rig.main.saved());

    const auto open = [&](const juce::String& name) { rig.openProject(name, driver); };
    // The LCD tells of the load first, then shows the home page again.
    const auto homeShows = [&](const juce::String& start)
    { return rig.main.waitFor([&] { return rig.main.lcdRow(0).startsWith(start); }); };
    open("In Song Mode");
    EXPECT_TRUE(rig.panelInSongMode());
    EXPECT_TRUE(rig.processor().isSongModeOn());
    EXPECT_TRUE(homeShows("Song 01")) << rig.main.lcdRow(0);
    // Song mode is on from the load before, so this load has to turn it off.
    open("In Segment Mode");
    EXPECT_FALSE(rig.panelInSongMode());
    EXPECT_FALSE(rig.processor().isSongModeOn());
    EXPECT_TRUE(homeShows("Seg ")) << rig.main.lcdRow(0);
    // Song mode is switched on by hand first. Had it stayed off, a load that reset the mode to
    // Segment would look the same as one that left it alone.
    driver.click(driver.centreOf(modeKey));
    ASSERT_TRUE(rig.panelInSongMode());
    open("Keeping No Mode");
    EXPECT_TRUE(rig.panelInSongMode()) << "a project that keeps no mode leaves it alone";
    EXPECT_TRUE(rig.processor().isSongModeOn());
}
} // namespace ovra::test

namespace ovra::test
{
// A song chosen elsewhere while a song view shows (the panel, a load, an undo of a clear): the
// tracker shows it with its cursor on the song's first step, and Run/Stop there plays it.
TEST(ActiveSong, ASongChosenElsewhereShowsInTheOpenSongTracker)
{
    TwoSongsRig rig;
    UiDriver driver(rig.view());
    rig.view().openView(ui::ViewId::songTracker);
    auto& tracker = *rig.view().songTracker();
    auto& model = *rig.view().songTrackerModel();
    ASSERT_TRUE(tracker.isVisible());
    // Steps are told apart by id, so the cursor's target is read from the model before the song
    // changes.
    const int firstOfSecond = rig.processor().getSongState().song(2).stepAt(0).stepId;

    juce::ValueTree songs = rig.processor().getSongState().getSongsTree();
    // Written straight into the song tree, past the tracker's own model, as a change from outside
    // the tracker would arrive. The tracker has to notice it by itself.
    songs.setProperty(ids::activeSong, 2, nullptr);
    // The cursor may follow only after queued messages have run, so this waits instead of checking
    // at once.
    ASSERT_TRUE(rig.main.waitFor([&] { return model.selectedStepId == firstOfSecond; }))
        << "the tracker's cursor goes to Song 02's first step";
    EXPECT_EQ(model.activeSongIndex(), 2);

    const int second = rig.hitsOf(secondSongPad);
    driver.click(rig.view().getLocalPoint(&tracker, tracker.playButtonArea().getCentre()));
    rig.main.renderBlocks(40);
    EXPECT_GT(rig.hitsOf(secondSongPad), second);
    rig.processor().getEngine().getInternalTransport().playing.store(false);
}
} // namespace ovra::test
