// The background tempo and key analysis of pads: when it runs and what it may write.
#include "PadEditRig.h"

#include "padedit/PadAnalysisController.h"

#include <gtest/gtest.h>

#include <cmath>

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
} // namespace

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
