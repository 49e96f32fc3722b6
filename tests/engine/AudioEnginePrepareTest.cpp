/*
 * Puts an engine through prepareToPlay, releaseResources and runHousekeeping and checks what they
 * resize, reset, resample and free. A large enough rate change sends the cached sounds through
 * jobs on the shared pool, and the results come back as messages, so the tests pump messages and
 * let the pool settle before they count anything. Replaced buffers wait until housekeeping is
 * called with a late enough time; its return value is the number of items freed.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
constexpr double machineRate = 26040.0;

struct EnginePrepare : ::testing::Test
{
    // A cached sound recorded at the machine rate.
    void cacheSound(const juce::String& id, int samples = 2604)
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
        for (int i = 0; i < samples; ++i)
            sound->setSample(0, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(engine.getSampleCache().insertProcessed(id, sound, machineRate).ok);
    }

    // Delivers messages until the condition holds (or a generous deadline passes).
    template <typename Condition>
    void pumpUntil(Condition done)
    {
        // Running out of time is not reported here, so a caller that depends on the outcome has to
        // check the condition again.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (!done() && juce::Time::getMillisecondCounter() < deadline)
        {
            ovra::test::deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Lets every re-resample job of the pool finish and its completion arrive: the pool is
    // idle, and everything its jobs posted has been delivered.
    static void settle(const std::shared_ptr<ovra::EngineJobPool>& pool)
    {
        // The idle pool comes first: delivering messages while a job still ran could miss the
        // completion it had yet to post.
        ASSERT_TRUE(ovra::test::waitUntil([&pool] { return pool->getNumJobs() == 0; }));
        ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
    }
    void settle() { settle(engine.getJobPool()); }

    // A minute ahead on the retire lists' own clock, which makes waiting items due without the
    // test having to sleep.
    static uint64_t later() { return ovra::RetireList::nowMs() + 60000; }

    // The pads are built on the tree and the engine on the pads, so this order of declaration
    // matters; destruction runs the other way round.
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
    juce::MidiBuffer midi;
};
} // namespace

TEST_F(EnginePrepare, ScratchAndMonitorBuffersFollowTheBlockSize)
{
    // The monitor sizes match the next power of two that holds eight blocks, with 16384 as the
    // floor: 8 x 2048 = 16384 just fits, 8 x 2049 = 16392 needs 32768, and 8 x 10000 = 80000 needs
    // 131072.
    const struct
    {
        int blockSize;
        int scratch;
        int monitor;
    } cases[] = {{512, 8192, 16384},  {2048, 8192, 16384},    {2049, 8192, 32768},
                 {4096, 8192, 32768}, {10000, 10000, 131072}, {64, 10000, 16384}};
    // The rows share one engine, so their order matters: the last one, at 64, still finds the
    // 10000 scratch frames of the row before, while the monitor ring has gone back to 16384.
    for (const auto& c : cases)
    {
        engine.prepareToPlay(machineRate, c.blockSize);
        EXPECT_EQ(engine.getBlockSize(), c.blockSize);
        EXPECT_EQ(engine.getMasterStage().getScratchFrames(), c.scratch) << "grows, never shrinks";
        EXPECT_EQ(engine.getInputMonitorRing().capacity(), c.monitor) << c.blockSize;
        // Unlike the scratch frames, the deck's chunk follows the current block size back down to
        // its floor of 8192.
        EXPECT_EQ(engine.getTurntableDeck().getChunkCapacity(), std::max(c.blockSize, 8192));
    }
}

TEST_F(EnginePrepare, PrepareSetsTheRatesTheStagesAndTheTwelveBitPath)
{
    // Armed beforehand, so that the prepare has a running capture to abort.
    engine.getCaptureTap().arm();
    // The engine keeps the 0 as its rate, while the stages that need a real one fall back: the
    // strip and the deck to 44100 Hz, the voicing to the machine rate.
    engine.prepareToPlay(0.0, 256);
    EXPECT_EQ(engine.getEngineRate(), 0.0);
    EXPECT_TRUE(engine.getCaptureTap().wasAborted()) << "a capture does not survive a prepare";
    EXPECT_EQ(engine.getCaptureTap().getCapacity(), ovra::CaptureTap::defaultCapacity);

    // A rate of 0 designs the voicing for the machine rate.
    ovra::FilterPair expected;
    ovra::designLowMidShelf(expected, machineRate);
    EXPECT_EQ(engine.getMasterStage().voicing().lowMid[7].left.c.b0, expected.left.c.b0);
    EXPECT_EQ(engine.getMasterStage().strip().sampleRate(), 44100.0);
    EXPECT_EQ(engine.getTurntableDeck().getSamplePeriod(), 1.0 / 44100.0);

    engine.prepareToPlay(8000.0, 256);
    // 2000 frames are a quarter of a second at 8000 Hz.
    EXPECT_EQ(engine.getMasterStage().getHoldLength(), 2000);
    // 13000000 / 8000 = 1625: the lower the rate, the further the signal may move per sample.
    EXPECT_NEAR(engine.getMasterStage().shaper(3).slewLimit, 13000000.0f / 8000.0f, 1e-3f);

    // The voices' 12-bit path: on only with the stage on at exactly 12 bits.
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
    engine.prepareToPlay(machineRate, 256);
    EXPECT_FALSE(engine.getEngineSettings().twelveBitPath.dacInl);
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 12);
    // The zipper has a switch of its own; turning it off leaves the rest of the 12-bit path on.
    engine.applyEngineSetting(ovra::ids::outputVcaZipperEnabled, false);
    engine.prepareToPlay(machineRate, 256);
    EXPECT_TRUE(engine.getEngineSettings().twelveBitPath.dacInl);
    EXPECT_FALSE(engine.getEngineSettings().twelveBitPath.vcaZipper);
}

TEST_F(EnginePrepare, ARateChangeOfMoreThanOneHertzReconditionsTheCache)
{
    cacheSound("test:a");
    engine.prepareToPlay(machineRate, 512);
    // Frees what the setup left waiting, so that the 0 below speaks for the next two prepares.
    engine.runHousekeeping(later());

    // The first prepare changes just the block size. The second moves the rate by exactly 1 Hz,
    // which still counts as no change.
    engine.prepareToPlay(machineRate, 1024);
    engine.prepareToPlay(machineRate + 1.0, 512);
    settle();
    EXPECT_EQ(engine.runHousekeeping(later()), 0) << "within 1 Hz: nothing was reconditioned";
    EXPECT_EQ(engine.getSampleCache().getRate("test:a").value_or(0.0), machineRate);

    engine.prepareToPlay(44100.0, 512);
    pumpUntil([&] { return engine.getSampleCache().getRate("test:a").value_or(0.0) == 44100.0; });
    EXPECT_EQ(engine.getSampleCache().getRate("test:a").value_or(0.0), 44100.0);
    // 2604 samples are a tenth of a second at the machine rate, so about 4410 are expected at
    // 44100 Hz.
    EXPECT_NEAR(engine.getSampleCache().getBuffer("test:a")->getNumSamples(), 2604 * 44100.0 / machineRate,
                2.0);
}

TEST_F(EnginePrepare, TwoQuickRateChangesLeaveOnlyTheSecondResult)
{
    // One second of sound, which makes the expected length in samples equal to the new rate.
    cacheSound("test:a", 26040);
    engine.prepareToPlay(machineRate, 512);
    const auto rateOf = [&] { return engine.getSampleCache().getRate("test:a").value_or(0.0); };

    // What one re-conditioning leaves for housekeeping to free.
    engine.runHousekeeping(later());
    engine.prepareToPlay(32000.0, 512);
    pumpUntil([&] { return rateOf() == 32000.0; });
    settle();
    // Measured instead of written as a number, because it depends on what the cache replaces along
    // with a buffer. It is the yardstick for the last check: a second result reaching the cache
    // would leave more to free.
    const int perResult = engine.runHousekeeping(later());
    ASSERT_GT(perResult, 0);

    // No message is delivered between the two prepares, so the first request is out of date before
    // its completion can arrive.
    engine.prepareToPlay(44100.0, 512);
    engine.prepareToPlay(48000.0, 512);
    bool sawFirst = false;
    pumpUntil(
        [&]
        {
            // Noted while pumping, since a result at 44100 Hz could be replaced again before the
            // wait ends.
            sawFirst = sawFirst || rateOf() == 44100.0;
            return rateOf() == 48000.0;
        });
    settle();
    EXPECT_FALSE(sawFirst);
    EXPECT_EQ(rateOf(), 48000.0);
    EXPECT_NEAR(engine.getSampleCache().getBuffer("test:a")->getNumSamples(), 48000.0, 2.0)
        << "resampled once, from the sound at 32000 Hz";
    EXPECT_EQ(engine.runHousekeeping(later()), perResult) << "the first request's result never reached the cache";
}

TEST_F(EnginePrepare, AReresampleAfterTheEngineIsGoneIsDropped)
{
    // Held by a pointer so that the test can destroy this engine while its resampling may still be
    // under way.
    auto other = std::make_unique<ovra::AudioEngine>(pads);
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 100);
    sound->clear();
    ASSERT_TRUE(other->getSampleCache().insertProcessed("x", sound, machineRate).ok);
    other->prepareToPlay(machineRate, 512);
    other->scheduleCacheReresample(44100.0);
    // This copy keeps the pool within reach after the engine is gone, so its remaining jobs can be
    // waited for.
    const auto pool = other->getJobPool();
    other.reset();
    settle(pool); // nothing may touch the destroyed engine
    SUCCEED();
}

TEST_F(EnginePrepare, HousekeepingCountsFirstAndCallsTheReleaseHookOnlyWhenItFreesSomething)
{
    int hookCalls = 0;
    engine.setReleaseHook([&] { ++hookCalls; });
    engine.prepareToPlay(machineRate, 512);
    EXPECT_EQ(engine.runHousekeeping(later()), 0);
    EXPECT_EQ(hookCalls, 0);

    cacheSound("test:a");
    cacheSound("test:b");
    engine.getSampleCache().evictWithPrefix("test:", {});
    // Just evicted, the buffers have not waited out their delay; the same call with a time a
    // minute ahead finds them due.
    EXPECT_EQ(engine.runHousekeeping(ovra::RetireList::nowMs()), 0) << "not due yet";
    EXPECT_EQ(hookCalls, 0);
    EXPECT_GE(engine.runHousekeeping(later()), 2) << "both buffers, and the cache's replaced id tables";
    // One call for the whole pass, although it freed at least two items.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(engine.runHousekeeping(later()), 0);
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(EnginePrepare, PrepareAndReleaseOffTheMessageThreadFreeNothing)
{
    engine.prepareToPlay(machineRate, 512);
    // What evicting one cached sound leaves for housekeeping to free.
    cacheSound("test:a");
    engine.getSampleCache().evictWithPrefix("test:", {});
    const int waiting = engine.runHousekeeping(later());
    ASSERT_GT(waiting, 0);
    // The same eviction again, this time left waiting while the other thread prepares and
    // releases.
    cacheSound("test:a");
    engine.getSampleCache().evictWithPrefix("test:", {});

    // The file-sampling list is expired by prepare: give it a source to retire.
    juce::TemporaryFile wav(".wav");
    {
        juce::AudioBuffer<float> audio(1, 500);
        audio.clear();
        juce::WavAudioFormat format;
        // The writer owns the stream and completes the WAV header when it is destroyed, so it has
        // to leave this scope before the file is opened for sampling.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(wav.getFile()), machineRate, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(audio, 0, 500);
    }
    ASSERT_TRUE(engine.beginFileSampling(false));
    bool installed = false;
    engine.startFileSamplingFromFileAsync(
        wav.getFile(), [&](bool ok, const juce::String&) { installed = ok; }, 1.0);
    pumpUntil([&] { return installed; });
    ASSERT_TRUE(installed);
    engine.endFileSampling();

    int hookCalls = 0;
    engine.setReleaseHook([&] { ++hookCalls; });
    // The test itself runs on the message thread, so a plain thread is enough to be off it. It is
    // joined at once, which keeps its calls from overlapping with the test's own.
    std::thread other(
        [&]
        {
            engine.prepareToPlay(machineRate, 512);
            engine.releaseResources();
        });
    other.join();
    EXPECT_EQ(hookCalls, 0) << "release calls the hook only on the message thread";

    // Nothing was freed off the message thread: the next housekeeping pass frees the
    // expired source at once, the cache's buffer when due.
    EXPECT_EQ(engine.runHousekeeping(ovra::RetireList::nowMs()), 1);
    EXPECT_EQ(engine.runHousekeeping(later()), waiting);
    // One call for each of the two passes above, as both freed something.
    EXPECT_EQ(hookCalls, 2);

    engine.releaseResources();
    EXPECT_EQ(hookCalls, 3) << "on the message thread release calls the hook";
}

TEST_F(EnginePrepare, FileSamplingSurvivesOnlySmallRateChanges)
{
    engine.prepareToPlay(machineRate, 512);
    ASSERT_TRUE(engine.beginFileSampling(false));
    ASSERT_TRUE(engine.getLiveSampler().isActive());
    engine.getLiveSampler().recordNow();
    ASSERT_TRUE(engine.getLiveSampler().isRecording());

    // A difference of exactly 1 Hz is tolerated here just as it is for the cache.
    engine.prepareToPlay(machineRate + 1.0, 512);
    EXPECT_TRUE(engine.getFileSampler().isActive());
    EXPECT_TRUE(engine.getLiveSampler().isRecording());
    // Read after the tolerated change, so that the step of one below belongs to the change to
    // 44100 Hz.
    const int generation = engine.getFileSampler().getGeneration();

    engine.prepareToPlay(44100.0, 512);
    EXPECT_FALSE(engine.getFileSampler().isActive());
    EXPECT_FALSE(engine.getLiveSampler().isActive());
    EXPECT_FALSE(engine.getLiveSampler().isRecording()) << "the recording was stopped and dropped";
    EXPECT_FALSE(engine.getLiveSampler().hasTake());
    EXPECT_EQ(engine.getFileSampler().getGeneration(), generation + 1);
    EXPECT_EQ(engine.getLiveSampler().getRate(), 44100.0) << "an inactive sampler follows the engine";
}

TEST_F(EnginePrepare, TheLiveSamplerKeepsItsPreparationWhileItRuns)
{
    engine.prepareToPlay(machineRate, 512);
    // A rate other than the engine's, so that a prepare reaching the running sampler would show.
    engine.getLiveSampler().prepare(1, 48000.0);
    engine.getLiveSampler().beginSampling(3);
    const int capacity = engine.getInputMonitorRing().capacity();
    engine.prepareToPlay(machineRate, 4096);
    EXPECT_EQ(engine.getLiveSampler().getRate(), 48000.0);
    EXPECT_EQ(engine.getInputMonitorRing().capacity(), capacity) << "the monitor ring is in use";
    // With the sampling over the ring is free again, and the same prepare now resizes it for
    // 4096-sample blocks.
    engine.getLiveSampler().endSampling();
    engine.prepareToPlay(machineRate, 4096);
    EXPECT_EQ(engine.getInputMonitorRing().capacity(), 32768);
}

TEST_F(EnginePrepare, CommittedTakesBecomeThePadsSampleWithRunningNames)
{
    engine.prepareToPlay(machineRate, 512);
    auto& sampler = engine.getLiveSampler();
    ASSERT_TRUE(engine.beginFileSampling(false));
    juce::AudioBuffer<float> block(2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            block.setSample(ch, i, 0.3f * std::sin(0.03f * static_cast<float>(i)));
    juce::AudioBuffer<float> monitor(2, 512);

    // Two pads in one session show that the names count the takes and not the pads: pad 4 gets
    // Sample 1, pad 6 gets Sample 2.
    for (const int pad : {4, 6})
    {
        sampler.setTargetPad(pad);
        sampler.recordNow();
        // Four blocks of 512 give the take 2048 frames; without input there would be nothing to
        // commit.
        for (int b = 0; b < 4; ++b)
            sampler.processInputBlock({2, 512, block.getArrayOfReadPointers()}, monitor);
        sampler.stopRecording();
        ASSERT_TRUE(engine.commitLiveSample());
        const auto& tree = pads.padParameters(pad).getTree();
        EXPECT_EQ(tree[ovra::ids::sampleId].toString(), "pad:" + juce::String(pad));
        EXPECT_NE(engine.getSampleCache().getBuffer("pad:" + juce::String(pad)), nullptr);
    }
    EXPECT_EQ(pads.padParameters(4).getTree()[ovra::ids::padName].toString(), "Sample 1");
    EXPECT_EQ(pads.padParameters(6).getTree()[ovra::ids::padName].toString(), "Sample 2");
    engine.endFileSampling();
}

// The engines' shared pool keeps few workers, made as jobs come, and still runs every job it is
// given, more jobs than workers at once included.
TEST_F(EnginePrepare, TheSharedJobPoolHasFewWorkersAndRunsEveryJob)
{
    const auto pool = engine.getJobPool();
    EXPECT_LE(pool->getNumThreads(), 4);
    std::atomic<int> ran{0};
    // Eight times the largest number of workers, so that jobs have to queue.
    constexpr int jobs = 32;
    for (int i = 0; i < jobs; ++i)
        pool->addJob(std::function<void()>([&ran] { ran.fetch_add(1); }));
    // Waits for the idle pool as well as the count, because the jobs hold a reference to ran,
    // which must outlive them.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return ran.load() == jobs && pool->getNumJobs() == 0; }));
    EXPECT_EQ(ran.load(), jobs);
    EXPECT_GE(pool->getNumThreads(), 1);
    EXPECT_LE(pool->getNumThreads(), 4);
}
