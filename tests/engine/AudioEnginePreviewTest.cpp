/*
 * Covers three ways to reach a sound file without loading it onto a pad: the preview voice, the
 * audition that borrows a pad, and the decode for commit. Their decodes run as engine jobs and the
 * results are delivered later, so a test makes a request, settles the jobs and then runs blocks in
 * which the audio side takes up the result. A later request, a stop, a release or a prepare can
 * overtake a pending one, and much of the checking is about which side wins. Some input files have
 * edited headers that claim more than they hold.
 */
#include "engine/AudioEngine.h"

#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/EngineJobs.h"
#include "support/EngineTestRig.h"
#include "support/LockCounter.h"
#include "support/MediaTestFiles.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/WavHeaderEdits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace
{
namespace ids = ovra::ids;

constexpr double previewEngineRate = ovra::test::EngineTestRig::defaultRate;

using ovra::test::waitUntil;

// A void function of its own, because gtest's ASSERT macros cannot stand in a destructor, and the
// fixture's destructor needs this wait too.
void settlePreview(ovra::AudioEngine& engine)
{
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine));
}

struct PreviewAndAudition : ovra::test::EngineTestRig
{
    // The folder is destroyed before the base class's engine, so a decode still running would lose
    // its file; the jobs are finished first.
    ~PreviewAndAudition() override { settlePreview(engine); }

    juce::File writeWav(const juce::String& name, double seconds, double rate = 44100.0)
    {
        auto file = folder.file(name);
        // EXPECT instead of ASSERT, since ASSERT would need a function that returns nothing.
        EXPECT_TRUE(ovra::test::writeWithJuce(
            file, "wav", ovra::test::makeSines(1, static_cast<int>(std::lround(seconds * rate)), rate),
            rate));
        return file;
    }

    // One preview step into a cleared stereo view; returns the block's peak.
    float previewBlock()
    {
        // The step adds to what is in the view, so without clearing the peak would include earlier
        // blocks.
        view.clear();
        engine.renderPreviewStep(view.getArrayOfWritePointers(), 2, blockSize, false);
        return view.getMagnitude(0, blockSize);
    }

    // Blocks until the preview voice has stopped, counting those that sounded.
    int blocksUntilSilent(int limit = 20000)
    {
        int sounding = 0;
        for (int block = 0; block < limit; ++block)
        {
            // Counted before the check for the end, so that the block in which the voice stops
            // still counts if it sounded.
            if (previewBlock() > 0.0f)
                ++sounding;
            if (!engine.isPreviewPlaying())
                break;
        }
        return sounding;
    }

    // One whole block of the engine, followed by the preview step the master stage runs.
    void renderBlock()
    {
        out.clear();
        engine.renderBlock(out, midi);
        // Comes second because it adds the preview to the block the engine has just written.
        engine.renderPreviewStep(out.getArrayOfWritePointers(), 2, blockSize, false);
    }

    // Presses the pad and renders until its voices have ended: how long the hit sounded.
    double secondsOfAHit(int pad)
    {
        engine.triggerPad(pad, 1.0f);
        int blocks = 0;
        // At least one block has to run: the trigger waits as a command until then, and a check
        // made earlier would find no voice.
        do
        {
            renderBlock();
            ++blocks;
        } while (activeVoicesOf(pad) > 0 && blocks < 2000);
        // A whole number of blocks, so the length is coarse by up to a block, but two hits of the
        // same sound give exactly the same number.
        return blocks * blockSize / previewEngineRate;
    }

    ovra::test::TempFolder folder;
    juce::AudioBuffer<float> view{2, blockSize};
};

// Separates "not called yet" from "called with false" and shows a second call as well. The
// completion holds a pointer to this object, so the object must stay in place until the jobs are
// settled.
struct AuditionOutcome
{
    int calls = 0;
    bool last = false;
    std::function<void(bool)> completion()
    {
        return [this](bool ok)
        {
            ++calls;
            last = ok;
        };
    }
};
} // namespace

//==============================================================================
TEST_F(PreviewAndAudition, LongFilesAreDecodedAgainWhole)
{
    // The second number is how many further decodes the file needs. A preview begins with the
    // first seconds of a file, and a file that is longer than them is decoded once more as a
    // whole; the limit lies between 7.9 and 7.96 seconds.
    const std::pair<double, int> cases[] = {{3.0, 0}, {7.9, 0}, {7.96, 1}, {20.0, 1}};
    int expectedGeneration = 0;
    for (const auto& [seconds, extraDecodes] : cases)
    {
        const auto file = writeWav("file-" + juce::String(seconds) + ".wav", seconds);
        engine.previewFile(file);
        settlePreview(engine);
        // The generation runs on from file to file, so the expected values are 0, 0, 1 and 2.
        expectedGeneration += extraDecodes;
        EXPECT_EQ(engine.previewBufferGeneration(), expectedGeneration) << seconds << " s";
        engine.stopPreview();
        // The stop takes effect in a block, so one is run before the next file is asked for.
        previewBlock();
    }
}

TEST_F(PreviewAndAudition, APlayingPreviewTakesTheWholeSoundWithoutARestart)
{
    const auto file = writeWav("long.wav", 20.0);
    engine.previewFile(file);
    // Blocks have to run during the wait, because the voice starts inside a preview step.
    ASSERT_TRUE(waitUntil(
        [&]
        {
            previewBlock();
            return engine.previewStartCount() == 1;
        }));
    EXPECT_EQ(engine.previewBufferGeneration(), 0) << "the voice started on the first seconds";

    // No blocks meanwhile: however long the whole file takes to decode, the voice is still in
    // its first seconds when the whole sound arrives.
    ASSERT_TRUE(waitUntil([&] { return engine.previewBufferGeneration() == 1; }));
    // Gives the voice blocks in which to take over the whole sound; a start count still at 1 shows
    // that no new voice was started for it.
    for (int block = 0; block < 20; ++block)
        previewBlock();
    EXPECT_EQ(engine.previewStartCount(), 1);
    EXPECT_TRUE(engine.isPreviewPlaying());
}

TEST_F(PreviewAndAudition, OnlyTheLaterOfTwoQuickPreviewsIsHeard)
{
    const auto first = writeWav("three-seconds.wav", 3.0);
    const auto second = writeWav("one-second.wav", 1.0);
    engine.previewFile(first);
    engine.previewFile(second);
    settlePreview(engine);

    const int sounding = blocksUntilSilent();
    // Blocks in one second, rounded down. The slack of two covers the rounding and the voice's
    // end, while the three-second file would give about three times as many.
    const int oneSecond = static_cast<int>(previewEngineRate / blockSize);
    EXPECT_EQ(engine.previewStartCount(), 1);
    EXPECT_GE(sounding, oneSecond - 2);
    EXPECT_LE(sounding, oneSecond + 2) << "the three-second file never played";
}

TEST_F(PreviewAndAudition, StoppingEndsThePreviewAndDropsPendingDecodes)
{
    const auto file = writeWav("tone.wav", 3.0);

    engine.previewFile(file);
    // Stops the preview before the result of its decode has been delivered, so the late result
    // must be dropped.
    engine.stopPreview();
    settlePreview(engine);
    for (int block = 0; block < 10; ++block)
        EXPECT_EQ(previewBlock(), 0.0f);
    EXPECT_EQ(engine.previewStartCount(), 0);
    EXPECT_FALSE(engine.isPreviewPlaying());

    // The same file once more: a stop cancels the requests made before it, not the ones that
    // follow.
    engine.previewFile(file);
    settlePreview(engine);
    EXPECT_GT(previewBlock(), 0.0f);
    EXPECT_TRUE(engine.isPreviewPlaying());
    engine.stopPreview();
    previewBlock(); // the voice fades out within the block
    EXPECT_FALSE(engine.isPreviewPlaying());
    EXPECT_EQ(previewBlock(), 0.0f);
}

TEST_F(PreviewAndAudition, NothingToPreviewStartsNothing)
{
    // A missing file, a folder and an empty path are turned down within the call, before a job
    // reaches the pool.
    for (const auto& file : {folder.file("absent.wav"), folder.path(), juce::File()})
    {
        engine.previewFile(file);
        EXPECT_EQ(engine.getJobPool()->getNumJobs(), 0);
    }
    settlePreview(engine);
    EXPECT_EQ(previewBlock(), 0.0f);
    EXPECT_EQ(engine.previewStartCount(), 0);
}

TEST_F(PreviewAndAudition, ThePreviewGainScalesWhatIsAdded)
{
    const auto file = writeWav("tone.wav", 1.0);
    // Gains are held to the range 0 to 1, so 2.0 is stored as 1.0 and -1.0 as 0.
    engine.setPreviewGain(2.0f);
    EXPECT_EQ(engine.getPreviewGain(), 1.0f);
    engine.setPreviewGain(-1.0f);
    EXPECT_EQ(engine.getPreviewGain(), 0.0f);

    // The first block of the same preview at two gains, added to a view holding 1.0, and
    // once more into a view marked clear (written, not added to).
    const auto firstBlock = [&](float gain, bool viewClear)
    {
        engine.setPreviewGain(gain);
        engine.previewFile(file);
        settlePreview(engine);
        juce::AudioBuffer<float> block(2, blockSize);
        // Starting from 1.0 tells adding from writing: a preview sample of 0.2 leaves 1.2 when
        // added and 0.2 when written.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(block.getWritePointer(ch), 1.0f, blockSize);
        engine.renderPreviewStep(block.getArrayOfWritePointers(), 2, blockSize, viewClear);
        engine.stopPreview();
        // Runs the stopped voice to its end, so that the next call starts from silence at the
        // beginning of the file.
        blocksUntilSilent();
        return block;
    };
    const auto full = firstBlock(1.0f, false);
    const auto half = firstBlock(0.5f, false);
    const auto written = firstBlock(1.0f, true);
    // Makes sure that the preview sounded; the comparisons below would also hold for silent
    // blocks.
    EXPECT_GT(full.getMagnitude(0, blockSize), 1.01f);
    for (int i = 0; i < blockSize; i += 37)
    {
        // Taking off the 1.0 leaves the preview's share, which at gain 0.5 must be half of that at
        // full gain.
        EXPECT_NEAR(half.getSample(0, i) - 1.0f, 0.5f * (full.getSample(0, i) - 1.0f), 1e-5f) << i;
        EXPECT_NEAR(written.getSample(1, i), full.getSample(1, i) - 1.0f, 1e-5f) << i;
    }
}

TEST_F(PreviewAndAudition, ThePreviewStepAllocatesNothingAndTakesNoLock)
{
    const auto file = writeWav("tone.wav", 30.0);
    engine.previewFile(file);
    settlePreview(engine);
    engine.loadSampleFile(0, writeWav("pad.wav", 2.0));
    engine.triggerPad(0, 1.0f);
    renderBlock();
    AuditionOutcome outcome;
    engine.auditionSampleOnPad(0, writeWav("audition.wav", 1.0), 5, outcome.completion());
    // Decoding and installing may allocate, so this is finished before the counting starts.
    settlePreview(engine);
    ASSERT_TRUE(outcome.last);

    int64_t allocations = 0;
    int64_t locks = 0;
    // About six seconds: the preview sounds throughout.
    for (int block = 0; block < 300; ++block)
    {
        if (block % 50 == 0)
            engine.triggerPad(0, 1.0f);
        {
            // Both counters live just around renderBlock, which keeps the trigger above and the
            // test's own work out of the counts.
            ovra::test::AllocationCounter allocationCounter;
            ovra::test::LockCounter lockCounter;
            renderBlock();
            allocations += allocationCounter.count();
            locks += lockCounter.count();
        }
    }
    EXPECT_EQ(allocations, 0);
    // Locks cannot be counted on every platform; where they cannot, the number says nothing.
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_TRUE(engine.isPreviewPlaying());
}

//==============================================================================
TEST_F(PreviewAndAudition, AnAuditionTakesOverThePadUntilItStops)
{
    ASSERT_TRUE(engine.loadSampleFile(0, writeWav("own.wav", 3.0)).ok);
    const double own = secondsOfAHit(0);
    ASSERT_NEAR(own, 3.0, 0.05) << "the pad's own three seconds";
    // Leaves a voice of the pad's own sound running, so that the arriving audition has something
    // to end.
    engine.triggerPad(0, 1.0f);
    renderBlock();

    AuditionOutcome outcome;
    engine.auditionSampleOnPad(0, writeWav("candidate.wav", 1.0), 77, outcome.completion());
    // The request claims the pad and the token at once, while the completion and the live record
    // wait for the decoded sound.
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(engine.auditionPad(), 0);
    EXPECT_EQ(engine.auditionToken(), 77);
    EXPECT_FALSE(engine.isAuditioning()) << "not before the sound is there";
    settlePreview(engine);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.last);
    EXPECT_TRUE(engine.isAuditioning());
    const auto* record = engine.getAuditionSlot().live();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pad, 0);
    EXPECT_EQ(record->token, 77);

    // The pad's own sound ends at the next block; nothing new starts by itself.
    renderBlock();
    renderBlock();
    EXPECT_EQ(activeVoicesOf(0), 0);

    EXPECT_NEAR(secondsOfAHit(0), 1.0, 0.05) << "a hit plays the candidate's one second";

    engine.stopAudition();
    EXPECT_FALSE(engine.isAuditioning());
    EXPECT_EQ(engine.auditionPad(), -1);
    EXPECT_EQ(engine.auditionToken(), -1);
    EXPECT_EQ(engine.getAuditionSlot().live(), nullptr);
    EXPECT_EQ(secondsOfAHit(0), own) << "the pad's own sound again";
}

TEST_F(PreviewAndAudition, ABankInAMultiModeAuditionsOnItsSourcePad)
{
    auto* bank = pads.bankMultiMode(1);
    ASSERT_NE(bank, nullptr);
    bank->applySnapshot(ovra::BankMultiMode::buildPitchInstances(pads.padParameters(10), 2, 0));
    ASSERT_NE(bank->getActiveMode(), 0);

    AuditionOutcome outcome;
    // Bank 1 plays instances built from pad 10, so the request for pad 9 is redirected to pad 10.
    // This happens within the call, before the decode.
    engine.auditionSampleOnPad(9, writeWav("candidate.wav", 0.5), 3, outcome.completion());
    EXPECT_EQ(engine.auditionPad(), 10);
    settlePreview(engine);
    EXPECT_TRUE(outcome.last);
    EXPECT_EQ(engine.auditionPad(), 10);
    EXPECT_EQ(engine.getAuditionSlot().live()->pad, 10);
}

TEST_F(PreviewAndAudition, AuditionsThatCannotBeHadCompleteWithFalse)
{
    struct Case
    {
        int pad;
        juce::File file;
        // True where the refusal comes within the call; false where the decode has to fail first,
        // so that the completion arrives with the settled jobs.
        bool atOnce;
    };
    const auto damaged = folder.file("damaged.wav");
    ASSERT_TRUE(damaged.replaceWithText("RIFF....WAVEnot really a sound file"));
    auto tooLong = writeWav("too-long.wav", 0.5, 8000.0);
    // The header now claims 601 x 8000 = 4808000 frames, or 601 seconds, for a file that holds
    // half a second.
    ASSERT_TRUE(ovra::test::editWavHeader(tooLong, {601 * 8000, std::nullopt, std::nullopt}));
    const auto good = writeWav("good.wav", 0.5);
    const Case cases[] = {
        {32, good, true},         {-1, good, true},    {3, folder.file("absent.wav"), true},
        {3, folder.path(), true}, {3, damaged, false}, {3, tooLong, false},
    };
    for (const auto& c : cases)
    {
        AuditionOutcome outcome;
        engine.auditionSampleOnPad(c.pad, c.file, 9, outcome.completion());
        EXPECT_EQ(outcome.calls, c.atOnce ? 1 : 0) << c.file.getFileName();
        settlePreview(engine);
        // Still one call: a request refused within the call must not be completed a second time
        // when the jobs settle.
        EXPECT_EQ(outcome.calls, 1) << c.file.getFileName();
        EXPECT_FALSE(outcome.last);
        EXPECT_FALSE(engine.isAuditioning());
        EXPECT_EQ(engine.auditionPad(), -1);
        EXPECT_EQ(engine.auditionToken(), -1);
        EXPECT_EQ(engine.getAuditionSlot().live(), nullptr);
    }
}

TEST_F(PreviewAndAudition, ALaterAuditionOrAStopWins)
{
    const auto a = writeWav("a.wav", 2.0);
    const auto b = writeWav("b.wav", 0.5);
    AuditionOutcome first, second, stopped;
    engine.auditionSampleOnPad(4, a, 1, first.completion());
    engine.auditionSampleOnPad(5, b, 2, second.completion());
    settlePreview(engine);
    // A request that has been overtaken is still completed, with false, so its caller is not left
    // waiting.
    EXPECT_EQ(first.calls, 1);
    EXPECT_FALSE(first.last);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.last);
    EXPECT_EQ(engine.auditionPad(), 5);
    EXPECT_EQ(engine.auditionToken(), 2);

    // Replaces the audition on pad 5, and the stop follows before its own sound arrives; neither
    // of the two may stay behind.
    engine.auditionSampleOnPad(6, a, 3, stopped.completion());
    engine.stopAudition();
    settlePreview(engine);
    EXPECT_EQ(stopped.calls, 1);
    EXPECT_FALSE(stopped.last);
    EXPECT_FALSE(engine.isAuditioning());
    EXPECT_EQ(engine.getAuditionSlot().live(), nullptr);
}

TEST_F(PreviewAndAudition, LoadingOntoTheAuditionedPadEndsTheAudition)
{
    const auto candidate = writeWav("candidate.wav", 0.5);
    const auto chosen = writeWav("chosen.wav", 0.5);

    AuditionOutcome installed;
    engine.auditionSampleOnPad(2, candidate, 1, installed.completion());
    settlePreview(engine);
    ASSERT_TRUE(engine.isAuditioning());
    EXPECT_TRUE(engine.loadSampleFile(2, chosen).ok);
    EXPECT_FALSE(engine.isAuditioning());

    // An audition still decoding does not land on the pad's new sound either.
    AuditionOutcome pending;
    engine.auditionSampleOnPad(2, candidate, 2, pending.completion());
    // Both sounds are still to be decoded here. The assignment is the later request for the same
    // pad, so the audition gives way.
    engine.assignSampleToPadAsync(2, chosen, {});
    settlePreview(engine);
    EXPECT_EQ(pending.calls, 1);
    EXPECT_FALSE(pending.last);
    EXPECT_FALSE(engine.isAuditioning());
    EXPECT_EQ(engine.getAuditionSlot().live(), nullptr);

    // Another pad's audition is left alone.
    AuditionOutcome elsewhere;
    engine.auditionSampleOnPad(3, candidate, 3, elsewhere.completion());
    // The audition is on pad 3 and the assignment goes to pad 2, so they do not touch each other.
    engine.assignSampleToPadAsync(2, chosen, {});
    settlePreview(engine);
    EXPECT_TRUE(elsewhere.last);
    EXPECT_EQ(engine.auditionPad(), 3);
}

TEST_F(PreviewAndAudition, ReleaseAndPrepareEndPreviewAndAudition)
{
    const auto file = writeWav("tone.wav", 3.0);
    // Both calls must leave the same state behind, so one loop body checks them in turn.
    const std::function<void()> resets[] = {[&] { engine.releaseResources(); },
                                            [&] { engine.prepareToPlay(previewEngineRate, blockSize); }};
    for (const auto& reset : resets)
    {
        AuditionOutcome outcome;
        engine.auditionSampleOnPad(1, file, 4, outcome.completion());
        engine.previewFile(file);
        settlePreview(engine);
        ASSERT_TRUE(engine.isAuditioning());
        // The preview voice starts in a block, so one must run before the preview counts as
        // playing.
        previewBlock();
        ASSERT_TRUE(engine.isPreviewPlaying());

        reset();
        EXPECT_FALSE(engine.isAuditioning());
        EXPECT_EQ(engine.auditionPad(), -1);
        EXPECT_EQ(engine.getAuditionSlot().live(), nullptr);
        EXPECT_FALSE(engine.isPreviewPlaying());
        // After a release the engine has to be prepared before it runs blocks again; after the
        // other reset this merely repeats the prepare.
        engine.prepareToPlay(previewEngineRate, blockSize);
        EXPECT_EQ(previewBlock(), 0.0f) << "nothing is left to start";
    }
}

//==============================================================================
TEST_F(PreviewAndAudition, DecodesForCommitRespectTheLimits)
{
    auto declares601s = writeWav("601s.wav", 0.5, 8000.0);
    ASSERT_TRUE(ovra::test::editWavHeader(declares601s, {601 * 8000, std::nullopt, std::nullopt}));
    auto declaresTooManyFrames = writeWav("frames.wav", 0.5, 200000.0);
    // At 200000 Hz these frames last about 576 seconds, less than the 601 seconds of the file
    // above, so here it is the number of frames that is refused and not the duration.
    ASSERT_TRUE(ovra::test::editWavHeader(declaresTooManyFrames, {115'200'001, std::nullopt, std::nullopt}));
    const auto good = writeWav("three.wav", 3.0);

    struct Case
    {
        juce::File file;
        // 0 asks for the whole file, while 1.0 cuts the three-second file down to its first
        // second.
        double maxSeconds;
        // For the good file both values give the same length and the engine's rate.
        bool conform;
        std::optional<int> frames; // none: the decode fails
    };
    const Case cases[] = {
        {declares601s, 0.0, true, std::nullopt},
        {declaresTooManyFrames, 0.0, false, std::nullopt},
        {folder.file("absent.wav"), 0.0, true, std::nullopt},
        {good, 0.0, false, static_cast<int>(3 * previewEngineRate)},
        {good, 1.0, false, static_cast<int>(previewEngineRate)},
        {good, 0.0, true, static_cast<int>(3 * previewEngineRate)},
    };
    for (const auto& c : cases)
    {
        // Keeps three outcomes apart: no callback yet, a callback without a buffer, and one with a
        // buffer.
        std::optional<std::pair<std::unique_ptr<juce::AudioBuffer<float>>, double>> result;
        engine.decodeFileForCommitAsync(
            c.file,
            [&](std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate)
            { result.emplace(std::move(buffer), rate); },
            c.maxSeconds, c.conform);
        // The callback does not run within the call, not even for the absent file, which an
        // audition refuses at once.
        EXPECT_FALSE(result.has_value());
        settlePreview(engine);
        ASSERT_TRUE(result.has_value()) << c.file.getFileName();
        if (!c.frames)
        {
            // A failed decode is reported by a null buffer together with a rate of 0.
            EXPECT_EQ(result->first, nullptr) << c.file.getFileName();
            EXPECT_EQ(result->second, 0.0);
            continue;
        }
        ASSERT_NE(result->first, nullptr) << c.file.getFileName();
        EXPECT_EQ(result->second, previewEngineRate);
        // Two frames of tolerance allow for rounding in the conversion from 44100 Hz.
        EXPECT_NEAR(result->first->getNumSamples(), *c.frames, 2)
            << c.file.getFileName() << " " << c.maxSeconds;
    }
}
