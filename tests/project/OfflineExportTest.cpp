/*
 * Exports sequences to WAV files through the document's capture job and checks the decoded audio,
 * the job's result and the state left behind. A test sets up sounds, segments or song steps and
 * the export settings, calls startCapture(), then calls waitForExport() before it reads the file
 * or the result. Refusals come back from startCapture() itself, while render errors, cancellation
 * and warnings arrive in the awaited result. Realtime capture is switched off wherever a render is
 * expected, so that the offline path is the one tested.
 */
#include "ExportTestFixture.h"

#include "engine/AudioEngine.h"
#include "model/SongSteps.h"
#include "processor/settings/OutputRouting.h"
#include "project/OfflineRender.h"
#include "support/EffectSlotTrees.h"
#include "support/StagingFiles.h"

// Mixdowns through the export job: the real engine plays the sequence offline into a file.

namespace
{

// Takes the largest absolute sample over all channels in the n frames from start. The range must
// lie inside the buffer.
float peakOf(const juce::AudioBuffer<float>& audio, int start, int n)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max(peak, audio.getMagnitude(c, start, n));
    return peak;
}
} // namespace

TEST_F(ExportTest, AOneBarSegmentRendersToTheExactLengthAtEachExportRate)
{
    giveConstantSound(0, "test:kick", 0.5f, 4000);
    makeSegment(1, 1, {{0, 0}});
    const auto target = temp.file("docs/Beat.wav");
    // setting is the requested rate and rate the one the file must have. The bar lasts 52080 /
    // 26040 = 2 seconds, so 48000 Hz gives 96000 frames and 44100 Hz gives 88200. A request for
    // 96000 comes out at 44100.
    struct Case
    {
        int setting;
        double rate;
        int frames;
    };
    // 1 bar of 4/4 at 120 bpm is 52080 frames at 26040 Hz.
    for (const auto& c : {Case{48000, 48000.0, 96000}, Case{44100, 44100.0, 88200}, Case{96000, 44100.0, 88200}})
    {
        SCOPED_TRACE(c.setting);
        setSetting(ovra::ids::exportSampleRate, c.setting);
        setSetting(ovra::ids::exportRealtimeCapture, false);
        // Each pass writes to the same path, so the second and third exports also show that an
        // existing file is replaced.
        ASSERT_TRUE(document->startCapture(target).ok);
        EXPECT_TRUE(document->isExporting());
        const auto result = waitForExport();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.jobName, "Record Beat");
        EXPECT_EQ(result.detail, "Beat");
        EXPECT_EQ(result.files, juce::StringArray(target.getFullPathName()));
        EXPECT_FLOAT_EQ(document->exportProgress(), 1.0f);

        const auto wav = decodeWav(target);
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.sampleRate, c.rate);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.bits, 24);
        EXPECT_EQ(wav.audio.getNumSamples(), c.frames);
        EXPECT_GT(peakOf(wav.audio, 0, 2000), 0.05f) << "the hit at tick 0 opens the file (latency removed)";
        EXPECT_LT(peakOf(wav.audio, c.frames - 1000, 1000), 0.001f) << "the short hit ended long before";
    }
    // A finished export must leave no staging file beside its target, even after three runs.
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
    EXPECT_EQ(listener.started.size(), 3u);
    EXPECT_EQ(listener.started.front(), "Record Beat|Beat");
    EXPECT_FALSE(processor.model.engine.isOfflineRender()) << "the engine is given back";
    EXPECT_FALSE(processor.renderingOffline);
    EXPECT_FALSE(processor.rendering.load());
}

// Runs the engine at 44100 Hz, the same rate as the export, so no rate converter smears or shifts
// the hits and frames can be checked exactly.
struct EqualRateExport : ExportTestBase<44100.0>
{
};

TEST_F(EqualRateExport, EqualEngineAndExportRatesWriteExactlyTheSegmentLength)
{
    giveConstantSound(0, "test:kick", 0.25f, 2000);
    // Tick 1920 is half of the two-second bar, which is one second or frame 44100.
    makeSegment(1, 1, {{0, 0}, {0, 1920}});
    setSetting(ovra::ids::exportSampleRate, 44100);
    setSetting(ovra::ids::exportBitDepth, 16);
    setSetting(ovra::ids::exportRealtimeCapture, false);
    const auto target = temp.file("docs/Equal.wav");
    ASSERT_TRUE(document->startCapture(target).ok);
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    const auto wav = decodeWav(target);
    EXPECT_EQ(wav.bits, 16);
    ASSERT_EQ(wav.audio.getNumSamples(), 88200);
    // Without a converter the hits land on their exact frames: 0 and half a bar (44100).
    EXPECT_GT(std::abs(wav.audio.getSample(0, 1)), 0.0f);
    EXPECT_GT(wav.audio.getMagnitude(0, 0, 1500), 0.05f);
    // The test is for exact zero, not a small threshold. With sound required at frame 44101, it
    // pins the second hit's start to within a frame or so.
    EXPECT_EQ(wav.audio.getMagnitude(0, 44100 - 1000, 1000), 0.0f);
    EXPECT_GT(std::abs(wav.audio.getSample(0, 44101)), 0.0f);
    EXPECT_GT(wav.audio.getMagnitude(0, 44100, 1500), 0.05f);
}

TEST_F(ExportTest, ASongRendersItsStepsRepeatsAndAShortTail)
{
    giveConstantSound(0, "test:kick", 0.5f, 500);
    makeSegment(1, 1, {{0, 0}});
    makeSegment(2, 1, {{0, 0}});
    auto& song = processor.model.songs.song(1);
    // Segment 1 plays once and segment 2 twice, so the song is three one-bar passes, or six
    // seconds at the 120 bpm set on each step.
    for (const auto& [segment, repeats] : {std::pair{1, 1}, std::pair{2, 2}})
    {
        ovra::SongStep step;
        step.segmentRef = segment;
        step.repeatCount = repeats;
        step.bpmOverride = 120.0;
        step.stepId = processor.model.songs.takeNextStepId();
        song.insertStep(song.getNumSteps(), step);
    }
    // Without song mode the export would take the segment, not the song.
    processor.songMode = true;
    setSetting(ovra::ids::exportSampleRate, 44100);
    setSetting(ovra::ids::exportRealtimeCapture, false);
    const auto target = temp.file("docs/Song.wav");
    ASSERT_TRUE(document->startCapture(target).ok);
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    const auto wav = decodeWav(target);
    // 52080 + 2 x 52080 = 156240 engine frames, then 50 ms of silence (1302 frames, whole
    // steps) and no more than 10 s of tail.
    const auto atExportRate = [](int64_t engineFrames) { return static_cast<int>(engineFrames * 44100 / 26040); };
    // The tail may run up to 1024 engine frames beyond the 50 ms, so the accepted length is 266805
    // to 268539 frames.
    EXPECT_GE(wav.audio.getNumSamples(), atExportRate(156240 + 1302));
    EXPECT_LE(wav.audio.getNumSamples(), atExportRate(156240 + 1302 + 2 * 512));
}

TEST_F(ExportTest, NothingToRenderOrNoAudioRefusesAtOnceWithoutNotifying)
{
    setSetting(ovra::ids::exportRealtimeCapture, false);
    processor.songMode = true; // no song steps: an empty sequence
    EXPECT_EQ(document->startCapture(temp.file("a.wav")).error, "Nothing to export");

    processor.songMode = false;
    // A segment without notes still has a bar to render, so the refusal that follows comes from
    // the audio state and not from an empty sequence.
    makeSegment(1, 1, {});
    processor.preparedBlockSize = 0;
    EXPECT_EQ(document->startCapture(temp.file("a.wav")).error, "Audio not ready");
    // A refused capture must not look like a started job: no start notice, no exporting state and
    // no offline render.
    EXPECT_TRUE(listener.started.empty());
    EXPECT_FALSE(document->isExporting());
    EXPECT_EQ(processor.offlineRenders, 0);
}

TEST_F(ExportTest, TheGateRefusesWhileAnotherJobOrTheRecorderRuns)
{
    makeSegment(1, 1, {});
    setSetting(ovra::ids::exportRealtimeCapture, false);
    processor.recording = true;
    EXPECT_EQ(document->exportBlockedReason().error, "Stop recording first");
    EXPECT_EQ(document->exportStems(temp.file("s.zip")).error, "Stop recording first");
    processor.recording = false;
    processor.model.engine.getLiveSampler().setArmed(true);
    EXPECT_EQ(document->exportPadToExportsFolder(0).error, "Stop sampling first");
    processor.model.engine.getLiveSampler().setArmed(false);

    // The calls below are made before waitForExport(), while the first job still holds the gate.
    // Saving is refused as well as exporting.
    ASSERT_TRUE(document->startCapture(temp.file("docs/one.wav")).ok);
    EXPECT_EQ(document->startCapture(temp.file("docs/two.wav")).error, "Export in progress");
    EXPECT_EQ(document->exportPad(0, temp.file("docs/pad.wav")).error, "Export in progress");
    EXPECT_EQ(document->saveTo(temp.file("docs/p.ovra")).error, "Export in progress");
    ASSERT_TRUE(waitForExport().ok);
    // The refused capture must not have created its target, and the gate opens again once the
    // first job is done.
    EXPECT_FALSE(temp.file("docs/two.wav").exists());
    EXPECT_TRUE(document->exportBlockedReason().ok);
}

TEST_F(ExportTest, ACancelledRenderKeepsNoFileAndGivesTheEngineBack)
{
    giveConstantSound(0, "test:kick", 0.5f, 4000);
    // Four bars are eight seconds of audio, which leaves the render work to do when the cancel
    // comes.
    makeSegment(1, 4, {{0, 0}});
    setSetting(ovra::ids::exportRealtimeCapture, false);
    const auto target = temp.file("docs/Cancelled.wav");
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    // The old content shows whether a cancelled job touched its target: the text must still be
    // there afterwards.
    ASSERT_TRUE(target.replaceWithText("older"));
    ASSERT_TRUE(document->startCapture(target).ok);
    document->cancelExport();
    const auto result = waitForExport();
    EXPECT_FALSE(result.ok);
    // A cancelled job reports ok as false like a failure, and this flag is what tells the two
    // apart.
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, "Export cancelled");
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(target.loadFileAsString(), "older");
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
    EXPECT_FALSE(processor.model.engine.isOfflineRender());
    EXPECT_FALSE(processor.rendering.load());
    EXPECT_GE(processor.midiFlushes, 1);
    EXPECT_FALSE(document->isExporting());
}

TEST_F(ExportTest, RoutingAndTurntableFindingsArriveAsWarnings)
{
    giveConstantSound(0, "test:kick", 0.1f, 200);
    processor.model.padTree(0).setProperty(ovra::ids::mixGroup, 3, nullptr);
    makeSegment(1, 1, {{0, 0}});
    setSetting(ovra::ids::exportRealtimeCapture, false);
    // A group routed to its own output now leaves the main mix, which is the situation the group
    // warning reports.
    processor.model.engine.setRoutedChannelsStayInMain(false);
    // A ValueTree is a handle to shared data, so the edits in the loop reach the export without
    // being written back.
    auto routing = ovra::OutputRouting::findChannelRouting(processor.model.root);

    struct Case
    {
        int bus;
        int width;
        int outputs;
        bool turntable;
        juce::StringArray warnings;
    };
    // The group warning needs the routed outputs to exist, meaning bus + width must not exceed
    // outputs. 2 + 2 fits in 4 and 2 + 1 fits in 3, so both warn; 4 + 2 in 4 and 2 + 2 in 3 do
    // not. Bus 0 fits too but gives no group warning, which leaves only the one for the deck.
    const Case cases[] = {
        {2, 2, 4, false, {"1 grp not in mix"}},
        {4, 2, 4, false, {}},
        {2, 2, 3, false, {}},
        {2, 1, 3, false, {"1 grp not in mix"}},
        {0, 2, 4, true, {"Deck not exported"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bus);
        // Clears the previous case's channel so that one routing entry is in force at a time.
        routing.removeAllChildren(nullptr);
        juce::ValueTree channel(ovra::ids::channel);
        channel.setProperty(ovra::ids::channelIndex, 2, nullptr);
        channel.setProperty(ovra::ids::outputBus, c.bus, nullptr);
        channel.setProperty(ovra::ids::outputWidth, c.width, nullptr);
        routing.appendChild(channel, nullptr);
        processor.outputChannels = c.outputs;
        processor.turntableEngaged = c.turntable;
        ASSERT_TRUE(document->startCapture(temp.file("docs/r.wav")).ok);
        const auto result = waitForExport();
        // These findings are warnings only, and the export still succeeds.
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.warnings, c.warnings);
    }
}

TEST_F(ExportTest, ADocumentDestroyedDuringItsRenderTellsNobody)
{
    makeSegment(1, 8, {});
    setSetting(ovra::ids::exportRealtimeCapture, false);
    ASSERT_TRUE(document->startCapture(temp.file("docs/gone.wav")).ok);
    // The fixture's listener is swapped for a local one, so any notice sent during or after
    // destruction shows up in late.
    document->removeListener(&listener);
    ExportListener late;
    document->addListener(&late);
    document.reset();
    // The processor holds a plain pointer to the document, which must be cleared before queued
    // messages run.
    processor.document = nullptr;
    // Runs whatever the render had already queued. A completion message that outlived the document
    // must not reach the listener.
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(late.finished.empty());
    EXPECT_FALSE(processor.rendering.load());
}

// A song's ring-out lasts as long as its effect chains may still sound: an echo that follows the
// song's last hit after half a second of silence is in the file, whether the delay sits on the
// pad's chain or the master's.
TEST_F(ExportTest, ASongsRingOutKeepsAnEchoThatFollowsASilence)
{
    giveConstantSound(0, "test:kick", 0.5f, 500);
    makeSegment(1, 1, {{0, 0}});
    auto& song = processor.model.songs.song(1);
    ovra::SongStep step;
    step.segmentRef = 1;
    step.repeatCount = 1;
    step.bpmOverride = 240.0; // one bar of one second
    step.stepId = processor.model.songs.takeNextStepId();
    song.insertStep(0, step);
    processor.songMode = true;
    setSetting(ovra::ids::exportSampleRate, 44100);
    setSetting(ovra::ids::exportRealtimeCapture, false);

    auto& engine = processor.model.engine;
    // The same song is rendered with the delay in one chain and then in the other, and the echo
    // must be the same both times.
    for (const bool onMaster : {false, true})
    {
        SCOPED_TRACE(onMaster ? "delay on the master" : "delay on the pad");
        auto slot = ovra::test::makeSlot("delay", 4, 0, 0.5);
        ovra::test::setSlotParam(slot, "mode", 0.0);
        // The echo falls at 1.5 seconds, half a second after the one-second song ends. A ring-out
        // that stopped at the first 50 ms of silence would cut it off.
        ovra::test::setSlotParam(slot, "time", 1500.0);
        // Without feedback there is a single echo, so its peak can be compared directly with that
        // of the hit.
        ovra::test::setSlotParam(slot, "feedback", 0.0);
        ovra::test::setSlotParam(slot, "tone", 100.0);
        juce::ValueTree chain(ovra::ids::effectChain);
        chain.appendChild(slot, nullptr);
        auto& withDelay = onMaster ? engine.masterEffectChain() : engine.padEffectChain(0);
        auto& without = onMaster ? engine.padEffectChain(0) : engine.masterEffectChain();
        withDelay.setTree(chain);
        withDelay.rebuildFromTree();
        // Emptying the other chain matters on the second pass, where the pad would otherwise keep
        // its delay and add an echo of its own. In both chains the tree is set first, because the
        // rebuild reads it.
        without.setTree(juce::ValueTree(ovra::ids::effectChain));
        without.rebuildFromTree();

        const auto target = temp.file(onMaster ? "docs/Master.wav" : "docs/Pad.wav");
        ASSERT_TRUE(document->startCapture(target).ok);
        const auto result = waitForExport();
        ASSERT_TRUE(result.ok) << result.error;
        const auto wav = decodeWav(target);
        // The echo is due at frame 66150. Its peak is searched from 220 frames before to 441
        // after, about 15 ms, so a small shift does not fail the test.
        const int echo = static_cast<int>(1.5 * 44100);
        ASSERT_GT(wav.audio.getNumSamples(), echo + 441) << "the ring-out reaches the echo";
        const float hit = peakOf(wav.audio, 0, 441);
        ASSERT_GT(hit, 0.05f);
        // The delay adds its echo to its input; half of the echo comes through the half-wet slot.
        EXPECT_NEAR(peakOf(wav.audio, echo - 220, 661), 0.5f * hit, 0.05f * hit) << "the echo at its level";
        // The window starts at 4410 and is 57330 frames long, so it ends at 61740. That covers 0.1
        // to 1.4 seconds, clear of both the hit and the echo.
        EXPECT_LT(peakOf(wav.audio, 4410, echo - 8820), 0.001f) << "silence before it";
    }
}
