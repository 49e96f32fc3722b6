// The background tempo and key analysis of pads: when it runs and what it may write.
#include "PadEditRig.h"

#include "padedit/PadAnalysisController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <set>

namespace ovra::test
{
namespace
{
// Single-sample clicks every half second for six seconds: a tempo of 120 and no key.
void giveClicks(PadEditRig& rig, int pad, const juce::String& id)
{
    auto clicks = std::make_unique<juce::AudioBuffer<float>>(1, 26040 * 6);
    clicks->clear();
    for (int beat = 0; beat < 12; ++beat)
        clicks->setSample(0, beat * 13020, 0.9f);
    if (rig.cache().getBuffer(id) == nullptr)
    {
        ASSERT_TRUE(rig.cache().insertProcessed(id, clicks, 26040.0).ok);
    }
    rig.pad(pad).resetSampleInfo(id);
}

struct AnalysisRig
{
    AnalysisRig()
    {
        analysis.padManager = &rig.processor.getPadManager();
        analysis.sampleCache = &rig.cache();
        listener.onChange = [this] { ++delivered; };
        analysis.addChangeListener(&listener);
    }
    ~AnalysisRig() { analysis.removeChangeListener(&listener); }

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { onChange(); }
        std::function<void()> onChange;
    };

    bool settle(int pad)
    {
        return PadEditRig::pumpUntil([this, pad] { return !analysis.isInFlight(pad); });
    }

    PadEditRig rig;
    PadAnalysisController analysis;
    Listener listener;
    int delivered = 0;
};

// The threads of this process, and those of them the framework's job pools run (each idle one
// wakes twice a second). A pool names its threads from inside them, so a thread is told by its
// id: one made since an earlier look is new whatever its name is yet.
std::set<juce::String> threadIds()
{
    std::set<juce::String> ids;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        ids.insert(task.getFileName());
    return ids;
}

std::set<juce::String> newPoolWorkers(const std::set<juce::String>& before)
{
    std::set<juce::String> workers;
    for (const auto& id : threadIds())
        if (before.count(id) == 0 &&
            juce::File("/proc/self/task").getChildFile(id).getChildFile("comm").loadFileAsString().trim() == "Pool")
            workers.insert(id);
    return workers;
}
} // namespace

// A controller makes its worker for its first analysis: until one is asked for, it adds no
// thread that wakes at rest.
TEST(PadAnalysisController, MakesItsWorkerOnlyForTheFirstAnalysis)
{
    PadEditRig rig;
    const auto before = threadIds();
    auto analysis = std::make_unique<PadAnalysisController>();
    analysis->padManager = &rig.processor.getPadManager();
    analysis->sampleCache = &rig.cache();
    EXPECT_EQ(threadIds(), before);

    giveClicks(rig, 0, "test:clicks");
    analysis->requestAnalysis(0);
    ASSERT_TRUE(PadEditRig::pumpUntil([&] { return !analysis->isInFlight(0); }));
    EXPECT_TRUE(rig.pad(0).hasPadBpm());
    // The worker that ran the analysis has named itself by now.
    const auto workers = newPoolWorkers(before);
    EXPECT_EQ(workers.size(), 1u);
    analysis.reset();
    // A joined thread's entry under /proc can outlive the join by a moment: wait for it to go.
    const auto workersGone = [&]
    {
        const auto now = threadIds();
        return std::none_of(workers.begin(), workers.end(), [&now](const juce::String& id) { return now.count(id) != 0; });
    };
    EXPECT_TRUE(PadEditRig::pumpUntil(workersGone)) << "the worker ends with its controller";
}

TEST(PadAnalysisController, APadWithAManualTempoAndAKeyIsNeverAnalysed)
{
    AnalysisRig a;
    giveClicks(a.rig, 0, "test:clicks");
    a.rig.pad(0).setPadBpm(100.0);
    a.rig.pad(0).setPadBpmManual(true);
    a.rig.pad(0).setPadKey("F");
    a.analysis.requestAnalysis(0);
    EXPECT_FALSE(a.analysis.isInFlight(0));
}

TEST(PadAnalysisController, ATempoWithoutKeyIsFoundOnceAndNotAskedForAgain)
{
    AnalysisRig a;
    giveClicks(a.rig, 0, "test:clicks");
    a.analysis.setHoldRequests(true);
    a.analysis.requestAnalysis(0);
    EXPECT_TRUE(a.analysis.isInFlight(0));
    a.analysis.requestAnalysis(0); // while in flight: nothing more
    a.analysis.setHoldRequests(false);
    ASSERT_TRUE(a.settle(0));
    EXPECT_EQ(a.delivered, 1);
    ASSERT_TRUE(a.rig.pad(0).hasPadBpm());
    EXPECT_NEAR(a.rig.pad(0).getPadBpm(), 120.0, 1.0);
    ASSERT_FALSE(a.rig.pad(0).hasPadKey()) << "clicks have no key";

    a.rig.pad(0).clearPadBpm();
    a.analysis.requestAnalysis(0);
    EXPECT_FALSE(a.analysis.isInFlight(0)) << "this content was already analysed without a key";
}

TEST(PadAnalysisController, ATempoTypedInWhileTheAnalysisRunsIsKept)
{
    AnalysisRig a;
    giveClicks(a.rig, 2, "test:clicks");
    a.analysis.setHoldRequests(true);
    a.analysis.requestAnalysis(2);
    a.rig.pad(2).setPadBpm(93.0);
    a.rig.pad(2).setPadBpmManual(true);
    a.analysis.setHoldRequests(false);
    ASSERT_TRUE(a.settle(2));
    EXPECT_DOUBLE_EQ(a.rig.pad(2).getPadBpm(), 93.0);
}

TEST(PadAnalysisController, ANewSampleLoadedMeanwhileIsAnalysedAfterTheOldResult)
{
    AnalysisRig a;
    giveClicks(a.rig, 1, "test:first");
    a.analysis.setHoldRequests(true);
    a.analysis.requestAnalysis(1);
    giveClicks(a.rig, 1, "test:second");
    a.analysis.setHoldRequests(false);
    ASSERT_TRUE(a.settle(1));
    EXPECT_FALSE(a.rig.pad(1).hasPadBpm()) << "the result was for another sample";
    a.analysis.requestAnalysis(1);
    ASSERT_TRUE(a.settle(1));
    EXPECT_TRUE(a.rig.pad(1).hasPadBpm());
}
} // namespace ovra::test
