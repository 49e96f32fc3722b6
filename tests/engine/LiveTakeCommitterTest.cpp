/*
 * Records a short tone for a pad and commits it, following the take through conditioning and
 * storage to the pad's id, its name and the callback. The rig joins a real pad model and
 * conditioner to a store that logs what it is handed and can be told to refuse. A commit needs a
 * recording first, which recordTake supplies on a sampler the rig has already prepared. The
 * outcomes covered are a take that is kept, one left waiting in the sampler and one that is
 * dropped.
 */
#include "engine/LiveTakeCommitter.h"

#include "dsp/ImportConditioner.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace
{
using ovra::LiveSampler;
using ovra::LiveTakeCommitter;

// The sample cache's part of a commit, with a real conditioner; what it files is kept.
class RecordingStore : public ovra::ILiveTakeStore
{
public:
    ovra::ConditionedSample conditionLiveTake(juce::AudioBuffer<float>& take, double rate) override
    {
        // One conditioner serves all calls, so the lock covers its run as well as the count.
        const std::lock_guard<std::mutex> lock(mConditioningLock);
        ++conditioningRuns;
        return ovra::conditionAsLiveTake(conditioner, take, rate);
    }

    bool storePadRender(int pad, std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate) override
    {
        // The call is logged before the answer is given, so a refused render leaves an entry too.
        // A null buffer is logged as 0 samples.
        stored.push_back({pad, buffer != nullptr ? buffer->getNumSamples() : 0, rate});
        return accept;
    }

    struct Stored
    {
        int pad;
        int samples;
        double rate;
    };

    ovra::ImportConditioner conditioner;
    std::vector<Stored> stored;
    int conditioningRuns = 0;
    bool accept = true;

private:
    std::mutex mConditioningLock;
};

// Records roughly a tenth of a second of a tone for the pad, ready to be kept.
void recordTake(LiveSampler& sampler, int pad)
{
    sampler.setTargetPad(pad);
    sampler.recordNow();
    juce::AudioBuffer<float> block(2, 441);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 441; ++i)
            block.setSample(ch, i, 0.4f * std::sin(0.06f * static_cast<float>(i)));
    juce::AudioBuffer<float> monitor(2, 441);
    // Ten blocks of 441 make 4410 samples, the length the stored render is later compared with.
    for (int b = 0; b < 10; ++b)
        sampler.processInputBlock({2, 441, block.getArrayOfReadPointers()}, monitor);
    sampler.stopRecording();
}

// Members are built in declaration order, so the pads, store and list exist before the committer
// that is given them. The callback captures this, so a rig must stay where it was built.
struct CommitRig
{
    CommitRig()
    {
        sampler.prepare(2, 44100.0);
        sampler.beginSampling(0);
    }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    RecordingStore store;
    std::vector<std::pair<int, juce::String>> notified;
    LiveTakeCommitter committer{pads, store,
                                [this](int pad, const juce::String& id) { notified.emplace_back(pad, id); }};
    LiveSampler sampler;
};

TEST(LiveTakeCommitter, TakesGetPadIdsAndRunningNames)
{
    CommitRig rig;
    rig.pads.padParameters(4).setPadName("Old Name");

    recordTake(rig.sampler, 4);
    ASSERT_TRUE(rig.sampler.hasTake());
    ASSERT_TRUE(rig.committer.commitLiveSample(rig.sampler));
    recordTake(rig.sampler, 17);
    ASSERT_TRUE(rig.committer.commitLiveSample(rig.sampler));

    EXPECT_EQ(rig.pads.padParameters(4).getSampleId(), "pad:4");
    EXPECT_EQ(rig.pads.padParameters(4).getPadName(), "Sample 1");
    EXPECT_EQ(rig.pads.padParameters(17).getSampleId(), "pad:17");
    EXPECT_EQ(rig.pads.padParameters(17).getPadName(), "Sample 2");
    EXPECT_EQ(rig.committer.getLiveTakeCounter(), 2);

    ASSERT_EQ(rig.store.stored.size(), 2u);
    EXPECT_EQ(rig.store.stored[0].pad, 4);
    EXPECT_EQ(rig.store.stored[1].pad, 17);
    // Conditioned to the machine rate.
    EXPECT_NEAR(rig.store.stored[0].rate, 26040.0, 0.5);
    // 4410 * 26040 / 44100 is 2604 samples, with 2 allowed for the resampler's rounding.
    EXPECT_NEAR(rig.store.stored[0].samples, 4410 * 26040 / 44100, 2);

    ASSERT_EQ(rig.notified.size(), 2u);
    EXPECT_EQ(rig.notified[1], std::make_pair(17, juce::String("pad:17")));
    EXPECT_FALSE(rig.sampler.hasTake());
    EXPECT_FALSE(rig.store.conditioner.isLiveTake()) << "the skip switch is only for the take's own run";
}

TEST(LiveTakeCommitter, PadHostingAnInstrumentKeepsTheTake)
{
    CommitRig rig;
    rig.pads.padParameters(6).getTree().appendChild(juce::ValueTree(ovra::ids::padInstrument), nullptr);
    recordTake(rig.sampler, 6);

    EXPECT_FALSE(rig.committer.commitLiveSample(rig.sampler));
    EXPECT_TRUE(rig.sampler.hasTake());
    // The pad is checked before any conditioning. Conditioning takes the buffer by non-const
    // reference, so a take that is to be kept must not reach it.
    EXPECT_EQ(rig.store.conditioningRuns, 0);
    EXPECT_TRUE(rig.pads.padParameters(6).getSampleId().isEmpty());
    EXPECT_EQ(rig.committer.getLiveTakeCounter(), 0);
}

TEST(LiveTakeCommitter, RefusedOrEmptyTakeIsDroppedAndNamesNothing)
{
    CommitRig rig;
    EXPECT_FALSE(rig.committer.commitLiveSample(rig.sampler)) << "nothing recorded";

    rig.store.accept = false;
    recordTake(rig.sampler, 2);
    EXPECT_FALSE(rig.committer.commitLiveSample(rig.sampler));
    // Unlike a pad with an instrument, a store that refuses costs the take.
    EXPECT_FALSE(rig.sampler.hasTake());
    EXPECT_EQ(rig.sampler.getRecordedLength(), 0);
    EXPECT_TRUE(rig.pads.padParameters(2).getSampleId().isEmpty());
    EXPECT_TRUE(rig.notified.empty());

    rig.store.accept = true;
    recordTake(rig.sampler, 2);
    ASSERT_TRUE(rig.committer.commitLiveSample(rig.sampler));
    // The refused take used up no number, so this one is still the first.
    EXPECT_EQ(rig.pads.padParameters(2).getPadName(), "Sample 1");
}
} // namespace
