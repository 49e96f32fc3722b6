// Chops made by hand, deleted, renamed, exported and made by transients and by the beat grid.
#include "ui/waveform/WaveformEditorRig.h"

#include "engine/IEditorPlayback.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ovra::test
{
namespace
{
// Records what the editor asks of the engine's editor playback.
struct RecordingPlayback : IEditorPlayback
{
    // Calls are kept in order, so comparing the whole list also shows that nothing else was played
    // or cut.
    juce::StringArray calls;
    int64_t position = -1;
    void playPad(int pad) override { calls.add("play " + juce::String(pad)); }
    void cutPad(int pad) override { calls.add("cut " + juce::String(pad)); }
    void updatePlayingRegion(int, float, float, float) override {}
    int64_t newestVoicePosition(int) override { return position; }
};

juce::StringArray labelsOf(const PadParameters& pad)
{
    juce::StringArray labels;
    for (const auto& region : pad.getRegions())
        labels.add(region.label);
    return labels;
}

// Regions are stored as fractions of the sound. The editor's own conversion gives the sample
// ranges the tests compare.
std::vector<ui::waveform::SampleRange> rangesOf(WaveformEditorRig& rig, int pad)
{
    return rig.editor.regionSampleRanges(rig.pad(pad));
}

// A click every interval samples, count of them, in silence.
std::function<float(int, int)> clicksEvery(int interval, int count)
{
    // The values are copied into the function, which outlives this call. For an interval of 5000,
    // index 5030 is click 1 at phase 30, half way down its fade. The fade reaches zero at 60,
    // where the silence begins, so a click has no hard end that could pass for another transient.
    return [interval, count](int, int index)
    {
        const int n = index / interval;
        const int phase = index % interval;
        if (n >= count || phase >= 60)
            return 0.0f;
        return 0.8f * std::sin(0.7f * static_cast<float>(phase)) * (1.0f - static_cast<float>(phase) / 60.0f);
    };
}

// The recording playback is not connected by default. A test that wants to see the calls sets it
// in the editor's services itself.
struct Chops : ::testing::Test
{
    WaveformEditorRig rig;
    RecordingPlayback playback;

    void showBusy(int pad, int samples)
    {
        rig.loadBusy(pad, samples);
        rig.show(pad);
    }
};
} // namespace

TEST_F(Chops, AddPlacesAnEighthAfterTheLastChopAndSelectsIt)
{
    // With snapping on, the edges could move to a nearby crossing and the exact eighths below
    // would not hold.
    rig.pads.processor.getPadManager().setZeroCrossingSnapEnabled(false);
    showBusy(0, 1000);
    rig.editor.addChop();
    ASSERT_EQ(rig.pad(0).regionCount(), 1);
    // An eighth of 1000 samples is 125, and the first chop starts at 0 because no chop precedes
    // it.
    EXPECT_EQ(rangesOf(rig, 0)[0], (ui::waveform::SampleRange{0, 125}));
    EXPECT_EQ(labelsOf(rig.pad(0)), juce::StringArray("Chop 1"));
    EXPECT_EQ(rig.editor.selectedRegion(), 0);
    EXPECT_TRUE(rig.editor.chopNameEditor().isVisible());
    // The chop became the play range.
    EXPECT_EQ(rig.editor.display().mSelectionStart, 0);
    EXPECT_EQ(rig.editor.display().mSelectionEnd, 125);

    rig.editor.addChop();
    EXPECT_EQ(rangesOf(rig, 0)[1], (ui::waveform::SampleRange{125, 250}));
    EXPECT_EQ(rig.pad(0).getRegion(1).colorIndex, 1);

    // Twelve presses make eight chops, Chop 1 .. Chop 8; the ninth is refused.
    for (int i = 0; i < 10; ++i)
        rig.editor.addChop();
    deliverQueuedMessages();
    EXPECT_EQ(labelsOf(rig.pad(0)), juce::StringArray("Chop 1", "Chop 2", "Chop 3", "Chop 4", "Chop 5",
                                                      "Chop 6", "Chop 7", "Chop 8"));
    EXPECT_FALSE(rig.editor.canAddChop());
    // Each chop is an undo step of its own, and the refused presses leave none.
    EXPECT_EQ(rig.stepCount(), 8);
}

TEST_F(Chops, AChopEndingAtTheLastFrameEndsTheAdding)
{
    showBusy(0, 1000);
    rig.pad(0).replaceRegions({{0.5f, 1.0f, 0, "Chop 1"}});
    // The regions were written straight to the pad, so the editor has to read them again before it
    // can judge the room left.
    rig.editor.reloadFromPad();
    EXPECT_FALSE(rig.editor.canAddChop());
}

TEST_F(Chops, DeletingRenumbersTheDefaultNamesOnly)
{
    showBusy(0, 1000);
    rig.pad(0).replaceRegions(
        {{0.0f, 0.2f, 0, "Chop 1"}, {0.2f, 0.4f, 1, "Kick"}, {0.4f, 0.6f, 2, "Chop 3"}});
    rig.editor.selectChop(0);
    rig.editor.deleteSelectedChop();
    deliverQueuedMessages();
    // "Chop 3" has moved to the second place and takes that number. "Kick" was given by hand and
    // stays, though it is now first.
    EXPECT_EQ(labelsOf(rig.pad(0)), juce::StringArray("Kick", "Chop 2"));
    EXPECT_EQ(rig.editor.selectedRegion(), 0);
    EXPECT_EQ(rig.editor.display().mSelectionStart, 200) << "the play range follows the new first chop";
    EXPECT_EQ(rig.lastStepName(), "Delete Region");

    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(labelsOf(rig.pad(0)), juce::StringArray("Chop 1", "Kick", "Chop 3"));
    // The first chop's play range came back with the chops, and it is selected again.
    EXPECT_EQ(rig.editor.display().mSelectionEnd, 200);
    EXPECT_EQ(rig.editor.selectedRegion(), 0);
}

TEST_F(Chops, DigitKeysSelectAndPlayTheirChop)
{
    rig.editor.services.playback = &playback;
    showBusy(0, 1000);
    rig.pad(0).replaceRegions({{0.0f, 0.2f, 0, "Chop 1"}, {0.2f, 0.4f, 1, "Chop 2"}});
    rig.editor.reloadFromPad();
    // There are only two chops, so the key for a third neither selects nor plays.
    rig.editor.keyPressed(juce::KeyPress('3', {}, '3'));
    EXPECT_EQ(rig.editor.selectedRegion(), -1);
    EXPECT_TRUE(playback.calls.isEmpty());
    rig.editor.keyPressed(juce::KeyPress('2', {}, '2'));
    EXPECT_EQ(rig.editor.selectedRegion(), 1);
    // The number in the call is the pad and not the chop. The chop is heard because it has become
    // the pad's play range.
    EXPECT_EQ(playback.calls, juce::StringArray("play 0"));
    EXPECT_EQ(rig.editor.display().mSelectionStart, 200);
    // Held, the key does nothing more until it is let go.
    rig.editor.keyPressed(juce::KeyPress('2', {}, '2'));
    EXPECT_EQ(playback.calls.size(), 1);
    // Losing the focus also ends the held state, so the same key acts again afterwards.
    rig.editor.focusLost(juce::Component::focusChangedDirectly);
    rig.editor.keyPressed(juce::KeyPress('2', {}, '2'));
    EXPECT_EQ(playback.calls.size(), 2);
}

TEST_F(Chops, RenamingIsOneStepAndEscapeTakesItBack)
{
    showBusy(0, 1000);
    rig.pad(0).replaceRegions({{0.0f, 0.2f, 0, "Chop 1"}});
    rig.editor.selectChop(0);
    auto& field = rig.editor.chopNameEditor();
    ASSERT_TRUE(field.isVisible());
    EXPECT_EQ(field.getText(), "Chop 1");

    // The notification is what tells the editor of the new text, and the label follows once the
    // queued messages have run.
    field.setText("Snare", juce::sendNotification);
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).getRegion(0).label, "Snare") << "live while typing";
    field.onEscapeKey();
    EXPECT_EQ(rig.pad(0).getRegion(0).label, "Chop 1");
    EXPECT_EQ(field.getText(), "Chop 1");
    // Typing changes the pad's label at once but records nothing, so taking it back leaves no
    // trace in the history.
    EXPECT_EQ(rig.stepCount(), 0);

    field.setText("Kick", juce::sendNotification);
    deliverQueuedMessages();
    field.onReturnKey();
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), 1);
    EXPECT_EQ(rig.lastStepName(), "Rename Region");

    // The same name again leaves no step.
    field.setText("Kick", juce::sendNotification);
    deliverQueuedMessages();
    rig.editor.commitChopRename();
    EXPECT_EQ(rig.stepCount(), 1);
}

TEST_F(Chops, ExportingChopsToABankIsOneStepBackToThePadsAndTheBank)
{
    showBusy(0, 6000);
    rig.pad(0).replaceRegions(
        {{0.0f, 0.2f, 0, "Chop 1"}, {0.2f, 0.5f, 1, "Chop 2"}, {0.5f, 0.9f, 2, "Chop 3"}});
    rig.editor.reloadFromPad();
    ASSERT_TRUE(rig.editor.hasMultipleRegions());
    // The snapshot is compared after the undo. The active bank is kept beside it and compared on
    // its own, because the export switches banks too.
    const auto before = rig.pads.capture();
    const int bankBefore = rig.pads.processor.getPadManager().getActiveBank();

    // The arguments are whether a pad is to be deleted, that pad, and the bank to export to, with
    // -1 for the one not used. Bank 2 counted from 0 is Bank C.
    rig.editor.openConfirmation(false, -1, 2);
    rig.editor.acceptConfirmation();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.statusText(), "Exported 3 chops to Bank C, now selected");
    EXPECT_EQ(rig.pads.processor.getPadManager().getActiveBank(), 2);
    // A bank has eight pads, so Bank C begins at pad 16. Three chops fill 16 to 18 and leave 19
    // empty.
    EXPECT_FALSE(rig.idOf(16).isEmpty());
    EXPECT_FALSE(rig.idOf(18).isEmpty());
    EXPECT_TRUE(rig.idOf(19).isEmpty());
    EXPECT_EQ(rig.lastStepName(), "Export Chops");
    EXPECT_FALSE(rig.editor.isConfirmationOpen());

    rig.editor.undo();
    deliverQueuedMessages();
    rig.pads.expectWorld(before, "after undoing the export");
    EXPECT_EQ(rig.pads.processor.getPadManager().getActiveBank(), bankBefore);

    // One chop: the singular. The status tells the bank switch, and only when there is one.
    rig.pad(0).replaceRegions({{0.0f, 0.2f, 0, "Chop 1"}});
    rig.editor.openConfirmation(false, -1, 3);
    rig.editor.acceptConfirmation();
    EXPECT_EQ(rig.editor.statusText(), "Exported 1 chop to Bank D, now selected");
    deliverQueuedMessages();
    // Bank D is already the active one after the export before, so the same export now reports no
    // switch.
    rig.editor.openConfirmation(false, -1, 3);
    rig.editor.acceptConfirmation();
    EXPECT_EQ(rig.editor.statusText(), "Exported 1 chop to Bank D");
}

TEST_F(Chops, ConfirmingAPadDeletionStopsAndDeletesIt)
{
    rig.editor.services.playback = &playback;
    showBusy(0, 1000);
    const auto before = rig.pads.capture();
    rig.editor.openConfirmation(true, 0, -1);
    rig.editor.acceptConfirmation();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.statusText(), "Pad deleted");
    // The pad is cut so that its sound does not go on after the deletion.
    EXPECT_EQ(playback.calls, juce::StringArray("cut 0"));
    EXPECT_TRUE(rig.idOf(0).isEmpty());
    rig.editor.undo();
    deliverQueuedMessages();
    rig.pads.expectWorld(before, "after undoing the delete");

    // NO, Escape or a reload close the overlay without acting.
    rig.editor.openConfirmation(true, 0, -1);
    rig.editor.reloadFromPad();
    EXPECT_FALSE(rig.editor.isConfirmationOpen());
    EXPECT_FALSE(rig.idOf(0).isEmpty());
}

TEST_F(Chops, TheFirstFreeColourIgnoresColoursNoRegionCanHave)
{
    struct Case
    {
        std::vector<int> colours;
        int free;
    };
    // Colours run from 0 to 7. In {1, 9, -3, 0} the 9 and the -3 take no place, so 2 is the first
    // free one, and a colour used twice, as in {7, 7}, counts once.
    const Case cases[] = {
        {{}, 0}, {{0, 1, 2}, 3}, {{0, 1, 2, 3, 4, 5, 6}, 7}, {{1, 9, -3, 0}, 2}, {{7, 7}, 0}};
    for (const auto& c : cases)
    {
        std::vector<PadRegion> regions;
        // The ranges and labels are the same in each region, since only the colour matters to the
        // search.
        for (const int colour : c.colours)
            regions.push_back({0.0f, 0.1f, colour, ""});
        rig.pad(5).replaceRegions(regions);
        EXPECT_EQ(ui::waveform::WaveformEditorComponent::firstFreeRegionColour(rig.pad(5)), c.free);
    }
}

//==============================================================================
TEST_F(Chops, AutoChopPutsAChopOnEachTransientUpToEight)
{
    // Twelve clicks stand at 0, 5000 and so on up to 55000, four more than a pad can hold as
    // chops.
    rig.loadSound(0, 1, 65000, clicksEvery(5000, 12));
    rig.show(0);
    rig.editor.requestAutoChopAsync();
    EXPECT_EQ(rig.editor.statusText(), "Analyzing...");
    // No countdown runs while the analysis is under way, so the message stays until a result
    // replaces it.
    EXPECT_EQ(rig.editor.statusTicksLeft(), 0);
    // The result arrives later through the message loop, so the test pumps messages until the undo
    // step appears.
    ASSERT_TRUE(PadEditRig::pumpUntil([this] { return rig.stepCount() == 1; }));
    EXPECT_EQ(rig.lastStepName(), "Auto-Chop");
    EXPECT_TRUE(rig.editor.statusText().isEmpty());
    ASSERT_EQ(rig.pad(0).regionCount(), 8);
    const auto ranges = rangesOf(rig, 0);
    for (size_t k = 0; k < ranges.size(); ++k)
    {
        // This is the middle of a 60-sample click: for k = 2 it is 10030. The chop must hold it
        // but may start slightly ahead of the click.
        const auto click = static_cast<int64_t>(5000 * k + 30);
        EXPECT_LE(ranges[k].start, click) << "chop " << k + 1 << " holds click " << k + 1;
        EXPECT_GT(ranges[k].end, click) << "chop " << k + 1 << " holds click " << k + 1;
        if (k + 1 < ranges.size())
        {
            EXPECT_EQ(ranges[k].end, ranges[k + 1].start)
                << "chop " << k + 1 << " ends where the next begins";
        }
    }
    // The ninth click starts at 40000, and the last chop has to end at least 500 samples before
    // it.
    EXPECT_LT(ranges[7].end, 8 * 5000 - 500) << "the eighth ends with its own sound, not at the ninth";
    EXPECT_EQ(rig.editor.selectedRegion(), 0);
    EXPECT_EQ(labelsOf(rig.pad(0))[7], "Chop 8");
}

// A two-second loop of four drum-like hits loaded as a user loads it (through the machine's input
// stage, which leaves a slow swell ahead of each hit): Auto-Chop puts every chop on its hit, within
// 2 ms, and the chops exported to a bank start there too.
TEST_F(Chops, AutoChopPutsEveryChopOfALoadedLoopOnItsHit)
{
    // The file at 44.1 kHz, as a recording comes; the machine keeps it at its own rate.
    constexpr double fileRate = 44100.0;
    // A quarter note is half a second at the file's rate, so the four hits fill 88200 samples, two
    // seconds.
    constexpr int quarter = 22050;
    rig.loadSound(
        0, 1, 4 * quarter,
        [](int, int index)
        {
            // The time restarts at each hit. The level then rises over 2 ms and dies away with a
            // time constant of 80 ms.
            const double t = (index % quarter) / fileRate;
            const double level = 0.6 * std::min(1.0, t / 0.002) * std::exp(-t / 0.08);
            // A body with a push to one side (as a kick's first swing), which the machine's
            // input stage answers ahead of the hit.
            return static_cast<float>(level * (0.6 * std::sin(2.0 * 3.141592653589793 * 180.0 * t) + 0.4));
        },
        fileRate);
    rig.show(0);
    ASSERT_NE(rig.soundOf(0), nullptr);
    // The machine changes the rate on loading, so the rate is worked out from the new length and
    // the known two seconds.
    const double rate = rig.soundOf(0)->getNumSamples() / 2.0;
    rig.editor.requestAutoChopAsync();
    ASSERT_TRUE(PadEditRig::pumpUntil([this] { return rig.stepCount() == 1; }));
    const auto ranges = rangesOf(rig, 0);
    ASSERT_EQ(ranges.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(static_cast<double>(ranges[k].start) / rate, 0.5 * static_cast<double>(k), 0.002)
            << "chop " << k + 1 << " (s)";

    // Bank 1 counted from 0 is Bank B, whose pads start at 8. The switch to it does not matter to
    // the checks that follow.
    rig.editor.openConfirmation(false, -1, 1);
    rig.editor.acceptConfirmation();
    deliverQueuedMessages();
    for (int k = 0; k < 4; ++k)
    {
        const auto* chop = rig.soundOf(8 + k);
        ASSERT_NE(chop, nullptr) << "B" << k + 1;
        int first = 0;
        // Finds the first sample that reaches 0.05. If none does, the loop ends at the chop's
        // length, and a chop longer than the 3 ms limit then fails the check below.
        while (first < chop->getNumSamples() && std::abs(chop->getSample(0, first)) < 0.05f)
            ++first;
        EXPECT_LT(first, static_cast<int>(0.003 * rate)) << "B" << k + 1 << " sounds at once";
    }
}

TEST_F(Chops, OnlyTheNewestAutoChopCountsAndQueuedCopiesGo)
{
    // The sound is long, 520800 samples, so that requests can pile up while the first is still
    // being analysed.
    rig.loadSound(0, 1, 26040 * 20, clicksEvery(5000, 100));
    rig.show(0);
    for (int i = 0; i < 6; ++i)
        rig.editor.requestAutoChopAsync();
    EXPECT_LE(rig.editor.autoChopJobs(), 2) << "waiting requests, each with its copy, are dropped";
    // Both conditions are needed: the step shows that a result was applied, and the job count that
    // no other is still being worked on.
    ASSERT_TRUE(
        PadEditRig::pumpUntil([this] { return rig.editor.autoChopJobs() == 0 && rig.stepCount() >= 1; }));
    // A late second result would be applied by this call and show up as a second step.
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), 1) << "one result applied";

    // Closed before the result: nothing.
    rig.editor.requestAutoChopAsync();
    rig.editor.closeEditor();
    // The job may still run after the editor is closed. The test waits for its end and delivers
    // the messages, so a result applied by mistake would be counted.
    ASSERT_TRUE(PadEditRig::pumpUntil([this] { return rig.editor.autoChopJobs() == 0; }));
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), 1);
}

TEST_F(Chops, AutoChopOfSilenceSaysSo)
{
    juce::AudioBuffer<float> silence(1, 5000);
    // A new JUCE buffer holds undefined samples until it is cleared.
    silence.clear();
    rig.placeSound(0, silence);
    rig.show(0);
    rig.editor.stopTimer(); // the countdown would start while the result is awaited
    rig.editor.requestAutoChopAsync();
    ASSERT_TRUE(PadEditRig::pumpUntil([this] { return rig.editor.statusText() == "No transients found"; }));
    EXPECT_EQ(rig.editor.statusTicksLeft(), 120);
    EXPECT_EQ(rig.stepCount(), 0);
}

TEST_F(Chops, GridChopCutsAtTheBeatFromTheAnchor)
{
    rig.cleanImports();
    rig.loadSound(0, 1, 60000, [](int, int) { return 0.0f; }); // no transient: the anchor is 0
    // With a tempo on the pad the request below cuts the grid at once, without an analysis.
    rig.pad(0).setPadBpm(120.0);
    rig.show(0);
    ASSERT_EQ(rig.editor.gridDivision(), 5);
    ASSERT_EQ(ui::waveform::WaveformEditorComponent::gridDivisionLabel(5), "1/4");
    rig.editor.requestBpmDetection();
    deliverQueuedMessages();
    // At 26040 samples a second and 120 BPM a beat is 26040 * 60 / 120 = 13020 samples. The last
    // chop is the remainder and ends at 59999, the last sample.
    EXPECT_EQ(rangesOf(rig, 0),
              (std::vector<ui::waveform::SampleRange>{
                  {0, 13020}, {13020, 26040}, {26040, 39060}, {39060, 52080}, {52080, 59999}}));
    EXPECT_EQ(rig.lastStepName(), "Grid-Chop");
    // The grid lines of the same beat.
    EXPECT_EQ(rig.editor.display().mGridLines, (std::vector<int64_t>{0, 13020, 26040, 39060, 52080}));
}

TEST_F(Chops, GridStepsAndAnchors)
{
    // Division 5 is one beat and division 0 sixteen, which is 16 * 13020 = 208320 samples. Outside
    // the table the label is empty and the step falls back to one beat.
    EXPECT_DOUBLE_EQ(26040.0 * ui::waveform::WaveformEditorComponent::gridDivisionBeats(5) * 60.0 / 120.0, 13020.0);
    EXPECT_DOUBLE_EQ(26040.0 * ui::waveform::WaveformEditorComponent::gridDivisionBeats(0) * 60.0 / 120.0, 208320.0);
    EXPECT_EQ(ui::waveform::WaveformEditorComponent::gridDivisionLabel(9), "");
    EXPECT_DOUBLE_EQ(ui::waveform::WaveformEditorComponent::gridDivisionBeats(-1), 1.0);

    // A start point at 5000 without regions anchors the grid, which reaches back before it.
    rig.cleanImports();
    rig.loadSound(0, 1, 60000, [](int, int) { return 0.0f; });
    rig.pad(0).setPadBpm(120.0);
    rig.show(0);
    // The beat is again 13020 samples, so the second line is at 5000 + 13020 = 18020. A line one
    // beat before 5000 would fall below 0 and is left out.
    rig.setPlayRange(0, 5000, 59999);
    rig.editor.rebuildGridLines();
    EXPECT_EQ(rig.editor.display().mGridLines, (std::vector<int64_t>{5000, 18020, 31040, 44060, 57080}));

    // No tempo: no grid. A tempo whose step is below a sample: none either.
    rig.pad(0).clearPadBpm();
    rig.editor.rebuildGridLines();
    EXPECT_TRUE(rig.editor.display().mGridLines.empty());

    // A fast tempo over a long sample stops at 1024 lines (1/32 at 400 BPM: 488.25 samples).
    rig.loadSound(1, 1, 600000, [](int, int) { return 0.0f; });
    // The 600000 samples would take about 1229 lines at this step, so the limit of 1024 is what
    // ends the grid.
    rig.pad(1).setPadBpm(400.0);
    rig.show(1);
    rig.editor.setGridDivision(8);
    EXPECT_EQ(rig.editor.display().mGridLines.size(), 1024u);
}

TEST_F(Chops, AGridChopWithoutATempoWaitsForTheAnalysis)
{
    rig.loadBusy(0, 26040);
    rig.show(0);
    rig.editor.requestBpmDetection();
    EXPECT_EQ(rig.editor.statusText(), "No BPM detected") << "no analysis controller";

    // With a controller the request stays pending instead of failing, and the chop is to follow
    // when the tempo is known.
    rig.editor.setAnalysisController(&rig.analysis);
    rig.editor.requestBpmDetection();
    EXPECT_TRUE(rig.editor.isGridChopPending());
    EXPECT_EQ(rig.editor.statusText(), "Analyzing...");
    // The pad gets another sample before the analysis ends: the chop is dropped.
    rig.loadBusy(0, 12000);
    // The listener is called directly, so the editor notices the exchanged sample at a known
    // moment and not when the analysis happens to report.
    rig.editor.changeListenerCallback(&rig.analysis);
    EXPECT_FALSE(rig.editor.isGridChopPending());
    // The check for no regions means something only once the analysis has ended and its messages
    // are delivered, since an earlier look could miss a late chop.
    ASSERT_TRUE(PadEditRig::pumpUntil([this] { return !rig.analysis.isInFlight(0); }));
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).regionCount(), 0);
}

TEST_F(Chops, BothChopKindsReplaceEveryRegionInOneStep)
{
    rig.cleanImports();
    rig.loadSound(0, 1, 60000, [](int, int) { return 0.0f; });
    // Seven regions are there beforehand, so a chop that added to them instead of replacing them
    // would show in the count.
    rig.pad(0).replaceRegions({{0.0f, 0.1f, 4, "A"},
                               {0.1f, 0.2f, 4, "B"},
                               {0.2f, 0.3f, 4, "C"},
                               {0.3f, 0.4f, 4, "D"},
                               {0.4f, 0.5f, 4, "E"},
                               {0.5f, 0.6f, 4, "F"},
                               {0.6f, 0.7f, 4, "G"}});
    rig.pad(0).setPadBpm(60.0);
    // Division 3 is a bar of four beats. At 60 BPM that is longer than the 60000 samples, so the
    // grid has a single chop.
    rig.editor.setGridDivision(3);
    rig.show(0);
    const auto before = rig.pads.capture();
    rig.editor.requestBpmDetection();
    deliverQueuedMessages();
    EXPECT_EQ(rig.pad(0).regionCount(), 1) << "one bar at 60 BPM is 104160 samples: one chop";
    // One undo has to bring back all seven regions, with their names and colours, as the snapshot
    // holds them.
    rig.editor.undo();
    deliverQueuedMessages();
    rig.pads.expectWorld(before, "after undoing the grid chop");
}
} // namespace ovra::test
