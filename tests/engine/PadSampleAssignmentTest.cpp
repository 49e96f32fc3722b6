/*
 * Follows a sound file on its way to a pad through background loading, and checks which requests
 * may change the pad and report back. An assignment shows the new sample id and the loading flag
 * at once, then a pool job loads the file and the outcome comes back through queued messages. A
 * newer assignment or a clear makes the older request stale, so its outcome is neither applied nor
 * reported. Tests settle before checking outcomes, and the fixture records the listener calls,
 * audition stops and requested rates.
 */
#include "engine/PadSampleAssignment.h"

#include "engine/SampleCache.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "support/EngineJobs.h"
#include "support/MediaTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The assignment part on its own: a real pad manager, a real sample cache, real WAV files and
// the shared job pool; the owner's side is recorded.
namespace
{
namespace ids = ovra::ids;
using ovra::LoadResult;
using ovra::test::waitUntil;

struct RecordingListener : ovra::SampleAssignmentListener
{
    void sampleAssigned(int pad, const juce::String& sampleId) override { calls.emplace_back(pad, sampleId); }
    std::vector<std::pair<int, juce::String>> calls;
};

struct AssignmentPart : ::testing::Test
{
    AssignmentPart()
    {
        // Matches the rate of the WAV files written below, so a sound differs from the engine only
        // when a test sets another engine rate.
        cache.setTargetRate(44100.0);
        assignment = makeAssignment();
        assignment->addListener(&listener);
    }

    // The part goes first, then the leftover messages are delivered while the listener and the
    // recording vectors still exist.
    ~AssignmentPart() override
    {
        assignment.reset();
        ovra::test::deliverQueuedMessages();
    }

    std::unique_ptr<ovra::PadSampleAssignment> makeAssignment()
    {
        ovra::PadSampleAssignment::Owner owner;
        owner.stopAuditionOnPad = [this](int pad) { stoppedAuditions.push_back(pad); };
        owner.engineRate = [this] { return engineRate; };
        owner.reresampleCache = [this](double rate) { reresampleRates.push_back(rate); };
        return std::make_unique<ovra::PadSampleAssignment>(pads, cache, pool, std::move(owner));
    }

    juce::File writeWav(const juce::String& name)
    {
        auto file = folder.file(name);
        // EXPECT is used because ASSERT needs a function returning void. 4410 samples at 44100 Hz
        // give a 100 ms file.
        EXPECT_TRUE(ovra::test::writeWithJuce(file, "wav", ovra::test::makeSines(1, 4410, 44100.0), 44100.0));
        return file;
    }

    // The slot is captured by reference and must outlive any delivery of the result. A slot still
    // empty after settling means the callback never ran.
    std::function<void(LoadResult)> recordInto(std::optional<LoadResult>& slot)
    {
        return [&slot](LoadResult result) { slot = std::move(result); };
    }

    bool settle()
    {
        return waitUntil(
            [&]
            {
                ovra::test::deliverQueuedMessages();
                // Both counts must reach zero: the part's own pending work and the jobs of the
                // shared pool.
                return assignment->pendingJobs() == 0 && pool->getNumJobs() == 0;
            });
    }

    ovra::test::TempFolder folder;
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    ovra::SampleCache cache;
    std::shared_ptr<ovra::EngineJobPool> pool = std::make_shared<ovra::EngineJobPool>(2);
    // Zero stands for no known engine rate; with it a finished load asks for no resampling of the
    // cache.
    double engineRate = 0.0;
    std::vector<int> stoppedAuditions;
    std::vector<double> reresampleRates;
    RecordingListener listener;
    std::unique_ptr<ovra::PadSampleAssignment> assignment;
};

TEST_F(AssignmentPart, TheNewestAssignmentOfAPadWinsAndTheOlderOneOnlyFillsTheCache)
{
    const auto first = writeWav("first.wav");
    const auto second = writeWav("second.wav");
    std::optional<LoadResult> firstResult;
    std::optional<LoadResult> secondResult;

    assignment->assignAsync(5, first, recordInto(firstResult));
    const int32_t afterFirst = assignment->loadGeneration(5);
    assignment->assignAsync(5, second, recordInto(secondResult));
    // Compared with the earlier value, because only the step of one per accepted request matters
    // here.
    EXPECT_EQ(assignment->loadGeneration(5), afterFirst + 1);
    EXPECT_TRUE(pads.padParameters(5).getTree().getProperty(ids::loading));
    ASSERT_TRUE(settle());

    EXPECT_FALSE(firstResult.has_value()) << "a superseded success is not reported";
    ASSERT_TRUE(secondResult.has_value());
    EXPECT_TRUE(secondResult->ok);
    EXPECT_EQ(pads.padParameters(5).getSampleId(), second.getFullPathName());
    EXPECT_FALSE(pads.padParameters(5).getTree().getProperty(ids::loading));
    // The superseded file was still loaded and stays in the cache under its full path, although
    // the pad never takes it.
    EXPECT_NE(cache.getBuffer(first.getFullPathName()), nullptr);
    EXPECT_NE(cache.getBuffer(second.getFullPathName()), nullptr);
    // Each assignment stops the pad's audition, the superseded one included, so pad 5 appears
    // twice.
    EXPECT_EQ(stoppedAuditions, (std::vector<int>{5, 5}));
    EXPECT_TRUE(reresampleRates.empty()) << "no engine rate, nothing to bring to it";
}

TEST_F(AssignmentPart, AClearSupersedesARunningAssignment)
{
    const auto file = writeWav("cleared.wav");
    std::optional<LoadResult> result;
    assignment->assignAsync(2, file, recordInto(result));
    assignment->clearPad(2);
    ASSERT_TRUE(settle());

    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(pads.padParameters(2).getSampleId().isEmpty());
    EXPECT_FALSE(pads.padParameters(2).getTree().getProperty(ids::loading));
    ASSERT_FALSE(listener.calls.empty());
    // A clear is announced as an assignment with an empty sample id, and it has to be the last
    // word on the pad.
    EXPECT_EQ(listener.calls.back(), std::make_pair(2, juce::String()));
}

TEST_F(AssignmentPart, ACurrentFailureGivesThePadBackItsPreviousSound)
{
    const auto good = writeWav("good.wav");
    // This load is synchronous, its result being checked without settling, and it gives the pad a
    // sound to fall back to.
    ASSERT_TRUE(assignment->loadFile(1, good).ok);
    // The file exists, so the request is accepted and gets as far as the load, unlike a missing
    // file, which is refused up front.
    auto damaged = folder.file("damaged.wav");
    ASSERT_TRUE(damaged.replaceWithText("RIFF, but not really"));

    std::optional<LoadResult> result;
    assignment->assignAsync(1, damaged, recordInto(result));
    // The pad already carries the new id while the load runs, which is why a failure has to put
    // the old id back.
    EXPECT_EQ(pads.padParameters(1).getSampleId(), damaged.getFullPathName());
    ASSERT_TRUE(settle());

    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(result->error.isEmpty());
    EXPECT_EQ(pads.padParameters(1).getSampleId(), good.getFullPathName());
    EXPECT_FALSE(pads.padParameters(1).getTree().getProperty(ids::loading));
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.back(), std::make_pair(1, good.getFullPathName()))
        << "the only notice is the good sound's own";
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(AssignmentPart, ASoundArrivingAtAnotherRateThanTheEngineBringsTheCacheToIt)
{
    // Differs from the 44100 Hz of the file and the cache, so the finished load asks once for the
    // cache to be brought to 1000 Hz.
    engineRate = 1000.0;
    std::optional<LoadResult> result;
    assignment->assignAsync(0, writeWav("rate.wav"), recordInto(result));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(reresampleRates, (std::vector<double>{1000.0}));
}

TEST_F(AssignmentPart, ResultsAndNoticesAfterThePartIsGoneAreDropped)
{
    std::optional<LoadResult> result;
    assignment->assignAsync(3, writeWav("late.wav"), recordInto(result));
    // The notice is queued rather than sent inside this call; otherwise the listener would already
    // hold it when the part is destroyed.
    assignment->notifyListeners(3, "late");
    assignment.reset(); // waits for the running job
    ovra::test::deliverQueuedMessages();

    EXPECT_FALSE(result.has_value());
    // Rules out only the late notice, without requiring that the listener heard nothing at all.
    for (const auto& call : listener.calls)
        EXPECT_NE(call.second, "late");
}

TEST_F(AssignmentPart, RequestsThatCannotStartAreAnsweredWithTheirTexts)
{
    std::optional<LoadResult> badPad;
    std::optional<LoadResult> missing;
    // The file is real here and the pad is valid in the next request, so each one has a single
    // reason to be refused.
    assignment->assignAsync(32, writeWav("x.wav"), recordInto(badPad));
    assignment->assignAsync(4, folder.file("nothing.wav"), recordInto(missing));
    ASSERT_TRUE(settle());

    ASSERT_TRUE(badPad.has_value());
    EXPECT_EQ(badPad->error, "Invalid pad index: 32");
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->error.startsWith("File does not exist: "));
    EXPECT_EQ(assignment->loadGeneration(4), 0) << "a refused request leaves the pad alone";
    EXPECT_EQ(assignment->loadGeneration(32), 0);
}
} // namespace
