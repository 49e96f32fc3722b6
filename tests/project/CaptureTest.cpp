/*
 * Drives a capture from rendered audio blocks through a CaptureTap ring to a finished WAV file,
 * and checks what the document, the tap and the folder hold at each stage. The ExportTest cases go
 * through the document: startCapture arms the tap, play makes the callback fill it, stop lets it
 * run out, and waitForExport takes the result that was queued meanwhile. The CaptureSessionTest
 * cases leave the engine out and fill a tap by hand before a writer thread drains it, so their
 * frame counts are exact. Where a take fails or is cancelled, the tests also look for files left
 * in the target's folder.
 */
#include "ExportTestFixture.h"

#include "engine/AudioEngine.h"
#include "engine/CaptureTap.h"
#include "project/AutosaveController.h"
#include "project/CaptureSession.h"
#include "project/ContainerReader.h"
#include "project/ProjectFolders.h"
#include "support/FailingFolders.h"
#include "support/StagingFiles.h"

#include <cmath>
#include <optional>

// "Record Beat" in real time: the live callback thread renders the engine at real-time pace
// while the capture's writer thread drains the tap into the file.

namespace
{
// Waits, delivering no message (the export's notices stay queued for the test to take),
// until the condition holds; false after a minute.
template <typename Condition>
bool waitWithoutMessages(Condition condition)
{
    // The steady clock keeps the deadline right if the wall clock is changed. The condition is
    // tested before the deadline, so one that already holds returns at once without sleeping. It
    // runs on the calling thread about once a millisecond and should read only state that may be
    // shared with the callback and writer threads.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits until the live callback has rendered `count` more blocks.
bool waitForCallbackBlocks(TestExportProcessor& processor, int count)
{
    // The target counts from the blocks rendered so far, so the helper can be used at any point of
    // a test. The comparison is >= because several blocks may pass between two polls: from 100
    // with a count of 8, both 108 and 111 end the wait.
    const int target = processor.callbackBlocks.load() + count;
    return waitWithoutMessages([&] { return processor.callbackBlocks.load() >= target; });
}

// Captured frames show that the callback has seen play and has begun to fill the tap. Waiting for
// them makes sure that the next step hits a recording in progress and not a tap that is still
// armed.
bool waitUntilRecording(TestExportProcessor& processor)
{
    return waitWithoutMessages([&]
                               { return processor.model.engine.getCaptureTap().getCapturedFrames() > 0; });
}
} // namespace

// Both refusals must come before anything is armed or announced: the tap stays idle and the
// listener hears of no started job. The second call comes after stop, since playback would
// otherwise be the reason given and the empty file would go untested.
TEST_F(ExportTest, ACaptureIsRefusedWhilePlayingAndLeavesTheTapIdle)
{
    processor.play();
    EXPECT_EQ(document->startCapture(temp.file("docs/Beat.wav")).error, "Stop playback first");
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::idle);
    processor.stop();
    EXPECT_EQ(document->startCapture(juce::File()).error, "No file");
    EXPECT_TRUE(listener.started.empty());
}

TEST_F(ExportTest, PlayingRecordsTheCapturedFramesAtTheExportRate)
{
    // The sound is 20000 frames long, about 0.77 s at the engine's 26040 Hz, and is hit at the
    // very start of the sequence. Its level is constant, so a plain magnitude check can tell
    // whether the hit is in the file.
    giveConstantSound(0, "test:kick", 0.5f, 20000);
    makeSegment(1, 1, {{0, 0}});
    processor.publishSequence();
    // The file's rate differs from the engine's, so the take has to go through rate conversion;
    // the length check at the end depends on this.
    setSetting(ovra::ids::exportSampleRate, 48000);
    processor.startCallback();

    const auto target = temp.file("docs/Beat.wav");
    ASSERT_TRUE(document->startCapture(target).ok);
    EXPECT_EQ(listener.started, std::vector<juce::String>{"Record Beat|Beat"});
    EXPECT_TRUE(document->isExporting());
    EXPECT_EQ(document->startCapture(target).error, "Export in progress");
    // Eight blocks rendered without play must leave the tap armed. Without this wait the check
    // could pass merely because the callback had not run yet.
    ASSERT_TRUE(waitForCallbackBlocks(processor, 8));
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::armed) << "waits for play";

    // Play until the tap holds as much as 600 ms of real time brings (15624 frames).
    processor.play();
    auto& tap = processor.model.engine.getCaptureTap();
    // Waiting for frames instead of for elapsed time gives a slow machine the same minimum length
    // of take.
    ASSERT_TRUE(waitWithoutMessages([&] { return tap.getCapturedFrames() >= 15624u; }));
    processor.stop();
    // The callback must keep running until the result is in. After stop the tap still needs
    // rendered blocks to take the tail and to end, so stopping the callback first would leave the
    // writer waiting for frames that never come.
    const auto result = waitForExport();
    processor.stopCallback();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.jobName, "Record Beat");
    EXPECT_EQ(result.detail, "Beat");
    EXPECT_EQ(result.files, juce::StringArray(target.getFullPathName()));
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_FALSE(document->isExporting());
    EXPECT_EQ(document->captureSession(), nullptr);

    const auto captured = processor.model.engine.getCaptureTap().getCapturedFrames();
    EXPECT_GT(captured, 5000u);
    const auto wav = decodeWav(target);
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.sampleRate, 48000.0);
    // The file holds the captured time at the new rate, rounded down to whole frames. For example
    // 15624 captured frames give exactly 28800, and 15625 give 28801.8 and so 28801. The count
    // includes the tail, so it is read from the tap and not fixed in the test.
    EXPECT_EQ(wav.audio.getNumSamples(), static_cast<int>(std::floor(captured * 48000.0 / 26040.0)));
    // 4000 frames are about 83 ms at 48000 Hz, so the hit has to be heard right at the start of
    // the file.
    EXPECT_GT(wav.audio.getMagnitude(0, 0, 4000), 0.05f) << "the first hit, latency removed";
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
}

TEST_F(ExportTest, CancellingAnArmedCaptureKeepsNoFile)
{
    processor.startCallback();
    const auto target = temp.file("docs/Never.wav");
    ASSERT_TRUE(document->startCapture(target).ok);
    // The tap has to be idle as soon as this call returns, before any message is delivered. The
    // job's result follows later and is taken with waitForExport below.
    document->cancelExport();
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::idle);
    processor.play(); // a cancelled tap does not start recording when play follows
    // The blocks are counted from after play, which gives the callback the chance to start a
    // recording if the tap were still armed.
    ASSERT_TRUE(waitForCallbackBlocks(processor, 4));
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::idle);
    const auto result = waitForExport();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, "Export cancelled");
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
}

TEST_F(ExportTest, PreparingTheEngineWhileRecordingAbortsTheCapture)
{
    processor.startCallback();
    ASSERT_TRUE(document->startCapture(temp.file("docs/Aborted.wav")).ok);
    processor.play();
    ASSERT_TRUE(waitUntilRecording(processor));
    // The callback is stopped first so that the engine is not prepared while another thread
    // renders it. The tap has neither seen a stop nor been cancelled at this point, so it is
    // prepareToPlay that ends the take.
    processor.stopCallback();
    processor.model.engine.prepareToPlay(26040.0, 512);
    const auto result = waitForExport();
    // An abort is told three ways at once: as the error, as a warning and as a cancelled result.
    // The frames recorded before it are given up, so no partial file stays behind.
    EXPECT_EQ(result.error, "Capture aborted");
    EXPECT_EQ(result.warnings, juce::StringArray("Capture aborted"));
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(temp.file("docs/Aborted.wav").exists());
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
}

TEST_F(ExportTest, ClosingTheDocumentWhileRecordingKeepsNoFileAndTellsNobody)
{
    processor.startCallback();
    const auto target = temp.file("docs/Closed.wav");
    ASSERT_TRUE(document->startCapture(target).ok);
    processor.play();
    ASSERT_TRUE(waitUntilRecording(processor));
    document->removeListener(&listener);
    // The document is destroyed while the tap is still filling, so its destruction has to end the
    // capture and clear up the files. The processor's pointer is cleared next, before queued
    // messages run, so that it does not outlive the document.
    document.reset();
    processor.document = nullptr;
    // Whatever the capture had posted before the document went is delivered here. Such a message
    // must cope with the document being gone.
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(listener.finished.empty());
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::idle);
}

// A capture only reads the engine's output: while it waits for Play the project is saved as
// ever, the document stays the project's, and the capture waits on. An export job that holds
// the document's thread still refuses the save, with its reason.
TEST_F(ExportTest, ASaveWhileACaptureWaitsWritesTheProjectAndTheCaptureWaitsOn)
{
    // The folder is there, as the exports and projects folders are (the capture's writer and
    // the save would otherwise race to make it).
    ASSERT_TRUE(temp.file("docs").createDirectory());
    processor.startCallback();
    const auto take = temp.file("docs/Beat.wav");
    ASSERT_TRUE(document->startCapture(take).ok);
    EXPECT_TRUE(document->isExporting());
    // The two questions differ for a capture: it counts as a running export, which blocks a second
    // one, but it does not hold the document, so saving stays possible.
    EXPECT_FALSE(document->exportHoldsDocument());
    EXPECT_EQ(document->captureStatus().phase, ovra::project::CaptureStatus::Phase::waiting);

    // A change to the project's state is needed to make the document dirty. The same name is
    // looked for later in the saved file, which ties that file to this edit.
    processor.model.root.getChildWithName(ovra::ids::metadata).setProperty(ovra::ids::name, "Tape", nullptr);
    ASSERT_TRUE(document->isDirty());
    struct Saves final : ovra::project::ProjectDocument::Listener
    {
        void saveFinished(const ovra::LoadResult& result) override { results.push_back(result); }
        std::vector<ovra::LoadResult> results;
    } saves;
    document->addListener(&saves);
    const auto project = temp.file("docs/Tape.ovra");
    const auto started = document->saveAs(project, "Tape");
    ASSERT_TRUE(started.ok) << started.error;
    ASSERT_TRUE(pumpUntil([&] { return !saves.results.empty(); }));
    document->removeListener(&saves);
    EXPECT_TRUE(saves.results.front().ok) << saves.results.front().error;
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->getFile(), project);
    // The saved file is read back into a fresh bundle, so the check rests on what reached the disk
    // and not on the document in memory.
    ovra::project::ProjectBundle bundle;
    ovra::LoadResult read;
    ovra::project::readContainerFile(read, project, bundle, nullptr, {});
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(bundle.state.getChildWithName(ovra::ids::metadata).getProperty(ovra::ids::name).toString(), "Tape");

    // The tap is still armed and no result has come, so the save neither started nor ended the
    // capture. The capture is then cancelled, and only its own files must go.
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::armed);
    EXPECT_TRUE(listener.finished.empty());
    document->cancelExport();
    EXPECT_TRUE(waitForExport().cancelled);
    EXPECT_FALSE(take.exists());
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);

    // Setting the flag by hand stands for an export job that does hold the document. Unlike the
    // capture above, it makes saveTo refuse. The flag is cleared again so that the fixture does
    // not close with an export pending.
    document->setExporting(true);
    EXPECT_TRUE(document->exportHoldsDocument());
    EXPECT_EQ(document->saveTo(project).error, "Export in progress");
    document->setExporting(false);
}

TEST_F(ExportTest, AutosaveWritesItsSnapshotWhileACaptureWaits)
{
    setSetting(ovra::ids::autosaveIntervalMinutes, 1);
    // The controller reads this variable by reference through the lambda, so the test can move
    // time on. It is declared before the controller and therefore outlives it.
    juce::int64 clock = juce::Time::currentTimeMillis();
    ovra::project::AutosaveController autosave(*document, processor.settings);
    autosave.setClock([&clock] { return clock; });
    autosave.start();
    processor.startCallback();
    ASSERT_TRUE(document->startCapture(temp.file("docs/Beat.wav")).ok);
    processor.model.padTree(0).setProperty(ovra::ids::pitch, 3.0, nullptr);
    ASSERT_TRUE(document->isDirty());

    // 61000 ms is one second past the interval of one minute. The tick is called by hand, so no
    // real minute has to pass.
    clock += 61000;
    autosave.tick();
    ASSERT_TRUE(pumpUntil([&] { return !document->isAutosaving(); }));
    // The project has never been saved, so its snapshot is found under the document's untitled
    // name.
    const auto snapshot = ovra::project::autosaveFolder().getChildFile(document->untitledName() + ".ovra");
    ASSERT_TRUE(snapshot.existsAsFile()) << "the snapshot of the waiting capture's project";
    EXPECT_EQ(autosave.currentSnapshot(), snapshot);
    ovra::project::ProjectBundle bundle;
    ovra::LoadResult read;
    ovra::project::readContainerFile(read, snapshot, bundle, nullptr, {});
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(processor.model.engine.getCaptureTap().getState(), ovra::CaptureTap::armed);
    EXPECT_TRUE(document->isDirty()) << "a snapshot is no save";

    document->cancelExport();
    EXPECT_TRUE(waitForExport().cancelled);
}

// After Stop the capture goes on while the sound rings out (a pad's sound plays to its end),
// then for the tail's quiet span, and then the file is finished: it holds the whole tail and
// ends in silence.
TEST_F(ExportTest, AfterStopTheCaptureTakesTheTailAndEndsOnceItIsQuiet)
{
    constexpr int rate = 26040;
    // Three seconds of sound are 78120 frames, far more than the test plays before Stop, so most
    // of the sound falls into the tail.
    giveConstantSound(0, "test:long", 0.5f, 3 * rate);
    makeSegment(1, 4, {{0, 0}});
    processor.publishSequence();
    processor.startCallback();
    const auto target = temp.file("docs/Tail.wav");
    ASSERT_TRUE(document->startCapture(target).ok);
    auto& tap = processor.model.engine.getCaptureTap();
    processor.play();
    // 2600 frames are about 0.1 s, enough to be sure that the sound has started.
    ASSERT_TRUE(waitWithoutMessages([&] { return tap.getCapturedFrames() >= 2600u; }));
    processor.stop();
    // Once the tap has left the capturing state its frame counts are final. No message has been
    // delivered, so the document has not yet taken the end of the capture and still reports the
    // finishing phase.
    ASSERT_TRUE(waitWithoutMessages([&] { return tap.getState() != ovra::CaptureTap::capturing; }));
    EXPECT_EQ(document->captureStatus().phase, ovra::project::CaptureStatus::Phase::finishing);
    const auto result = waitForExport();
    processor.stopCallback();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.joinIntoString(", ");
    EXPECT_EQ(result.files, juce::StringArray(target.getFullPathName()));

    // The rest of the sound after Stop, then the quiet span, within a block or so.
    const auto tail = static_cast<int64_t>(tap.getTailFrames());
    // The captured count includes the tail, so the difference is what was recorded while playing.
    const auto playedFrames = static_cast<int64_t>(tap.getCapturedFrames()) - tail;
    // What is left of the sound, plus half a second of quiet. With 2600 frames played this is
    // 78120 - 2600 + 13020 = 88540. The 2048 frames allowed on either side cover Stop and the end
    // of the quiet falling inside a block.
    const int64_t expected = 3 * rate - playedFrames + rate / 2;
    EXPECT_GE(tail, expected - 2048);
    EXPECT_LE(tail, expected + 2048);
    const auto wav = decodeWav(target);
    ASSERT_TRUE(wav.ok);
    const int outRate = static_cast<int>(wav.sampleRate);
    // Converts the moment of Stop from engine frames to file frames: at a file rate of 48000, 2600
    // becomes 4792. Going through double keeps the product out of int range trouble.
    const int stopAt = static_cast<int>(static_cast<double>(playedFrames) * outRate / rate);
    const int length = wav.audio.getNumSamples();
    // The window runs from 0.5 s to 1 s after Stop, well inside the three-second sound. The last
    // check takes only the final third of a second, which lies within the half second of quiet
    // even if the end is a little off.
    EXPECT_GT(wav.audio.getMagnitude(0, stopAt + outRate / 2, outRate / 2), 0.1f) << "the sound after Stop";
    EXPECT_LT(wav.audio.getMagnitude(0, length - outRate / 3, outRate / 3), 0.00025f) << "it ends quiet";
}

// The writer thread on a tap of its own, filled before it starts.
struct CaptureSessionTest : ExportTest
{
    // Runs a writer thread over a tap that has already ended its recording and returns what the
    // completion delivers. pumpUntil delivers messages while it waits, which lets the completion
    // arrive. The result variable is declared before the session, so it is still there when the
    // session is destroyed. If nothing arrives in time, the expectation fails and an empty result
    // is returned. engineRate tells the session at what rate the tap's frames were made.
    ovra::project::CaptureResult runSession(ovra::CaptureTap& tap, const juce::File& target, double outputRate,
                                            double engineRate = 26040.0)
    {
        std::optional<ovra::project::CaptureResult> delivered;
        ovra::project::CaptureSettings settings;
        settings.tap = &tap;
        settings.target = target;
        settings.outputRate = outputRate;
        settings.engineRate = engineRate;
        settings.completion = [&delivered](ovra::project::CaptureResult r) { delivered = std::move(r); };
        ovra::project::CaptureSession session(std::move(settings));
        session.startThread();
        EXPECT_TRUE(pumpUntil([&] { return delivered.has_value(); }, 60));
        return delivered.value_or(ovra::project::CaptureResult{});
    }

    // Feeds equal stereo blocks of one steady value, as the audio callback would. A block with
    // playing false ends the recording, and the tests' counts show that its frames are not part of
    // the take.
    static void writeBlocks(ovra::CaptureTap& tap, int blocks, int n, bool playing, float value = 0.25f)
    {
        // With n at 0 the buffer still has one sample, so the channel pointers are valid while the
        // tap is told of no frames.
        juce::AudioBuffer<float> block(2, std::max(n, 1));
        block.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill(block.getWritePointer(c), value, n);
        for (int b = 0; b < blocks; ++b)
            tap.writeBlock(block.getArrayOfReadPointers(), 2, n, playing);
    }
};

TEST_F(CaptureSessionTest, AFullRingDropsBlocksAndTheFileSaysSo)
{
    ovra::CaptureTap tap;
    tap.prepare(4096);
    tap.clearCounters();
    tap.arm();
    // Nothing drains the tap yet, so the count is exact: an eighth block would need all 4096
    // frames and is refused. Blocks are dropped whole, leaving 3584 frames kept and 1536 dropped.
    writeBlocks(tap, 10, 512, true); // the ring takes 7 blocks of 512, the rest is dropped
    writeBlocks(tap, 1, 512, false);
    ASSERT_EQ(tap.getState(), ovra::CaptureTap::finished);
    EXPECT_EQ(tap.getDroppedFrames(), 3u * 512u);

    const auto target = temp.file("docs/Dropped.wav");
    const auto result = runSession(tap, target, 26040.0);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.warnings, juce::StringArray("Dropped audio"));
    const auto wav = decodeWav(target);
    EXPECT_EQ(wav.audio.getNumSamples(), 7 * 512) << "equal rates: exactly the captured frames";
    EXPECT_NEAR(wav.audio.getSample(1, 100), 0.25f, 1.0e-6f);
}

TEST_F(CaptureSessionTest, ALowEngineRateLosesNoFramesInTheConverter)
{
    ovra::CaptureTap tap;
    tap.prepare(65536);
    tap.clearCounters();
    tap.arm();
    writeBlocks(tap, 20, 2048, true); // 40960 frames of 0.25 at 8000 Hz
    writeBlocks(tap, 1, 2048, false);
    const auto target = temp.file("docs/Low.wav");
    const auto result = runSession(tap, target, 48000.0, 8000.0);
    ASSERT_TRUE(result.ok) << result.message;
    const auto wav = decodeWav(target);
    // 48000 / 8000 is 6, so the file has 245760 frames. The last sample checked, 240000, comes
    // from input frame 40000 of 40960, close to the end of the take.
    ASSERT_EQ(wav.audio.getNumSamples(), 40960 * 6);
    // The take is one steady level to its end; frames dropped inside would leave the end of
    // the file to the silence that pads the converter's flush.
    for (const int at : {1000, 120000, 230000, 240000})
        EXPECT_NEAR(wav.audio.getSample(0, at), 0.25f, 0.01f) << at;
}

// A take that fills the disk ends with the file it could not write and the system's reason,
// and leaves neither the file nor its staging file.
TEST_F(CaptureSessionTest, ATakeThatFillsTheDiskSaysWhichFileAndWhy)
{
    // The room left is far below what the take needs (40960 frames of 2 channels and 3 bytes are
    // 245760 bytes), so the failure comes while writing and not when the file is opened.
    ovra::test::ScopedFullDisk disk(temp.file("full"), 16 * 1024);
    if (!disk.usable())
        GTEST_SKIP() << "no full disk to try";
    ovra::CaptureTap tap;
    tap.prepare(65536);
    tap.clearCounters();
    tap.arm();
    writeBlocks(tap, 20, 2048, true); // 40960 frames: about 240 kB at 24 bits
    writeBlocks(tap, 1, 2048, false);
    const auto target = temp.file("full/Take.wav");
    const auto result = runSession(tap, target, 26040.0);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.message.startsWith("Could not write Take.wav: ")) << result.message;
    EXPECT_GT(result.message.fromFirstOccurrenceOf(": ", false, false).length(), 4) << "a reason";
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(disk.filesBesideFiller(), 0) << "no staging file is left";
}

TEST_F(CaptureSessionTest, ARecordingWithNoFramesCapturesNothing)
{
    ovra::CaptureTap tap;
    tap.prepare(4096);
    tap.clearCounters();
    tap.arm();
    // A recording that starts and stops without a frame is no write error. It is reported as
    // cancelled, with a message of its own and no file.
    writeBlocks(tap, 1, 0, true);
    writeBlocks(tap, 1, 0, false);
    const auto target = temp.file("docs/Empty.wav");
    const auto result = runSession(tap, target, 48000.0);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.message, "Nothing captured");
    EXPECT_FALSE(target.exists());
}

TEST_F(CaptureSessionTest, ArmingAgainStartsFromAnEmptyRingAndZeroCounters)
{
    ovra::CaptureTap tap;
    tap.prepare(4096);
    tap.arm();
    // This take is never drained: seven blocks of 0.25 stay in the ring and the drop counter is
    // above zero. Both must be gone for the second take.
    writeBlocks(tap, 10, 512, true);
    writeBlocks(tap, 1, 512, false);
    ASSERT_GT(tap.getDroppedFrames(), 0u);

    tap.clearCounters();
    tap.arm();
    EXPECT_EQ(tap.getCapturedFrames(), 0u);
    EXPECT_EQ(tap.getDroppedFrames(), 0u);
    EXPECT_FALSE(tap.wasAborted());
    // The second take uses 0.5, so a leftover 0.25 would show at the first sample, and leftover
    // frames would make the file longer than 1024.
    writeBlocks(tap, 2, 512, true, 0.5f);
    writeBlocks(tap, 1, 512, false);
    const auto target = temp.file("docs/Second.wav");
    const auto result = runSession(tap, target, 26040.0);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.warnings.isEmpty()) << "the first take's drops are forgotten";
    const auto wav = decodeWav(target);
    ASSERT_EQ(wav.audio.getNumSamples(), 1024) << "nothing of the first take is left in the ring";
    EXPECT_NEAR(wav.audio.getSample(0, 0), 0.5f, 1.0e-6f);
}
