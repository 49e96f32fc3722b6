// The faults around derived samples that the pad edits guard against: stale derived sounds, a
// busy flag left behind by a superseded load, ids too long for the audio thread's block,
// analysis results for a replaced sound, renders installed over a changed pad, and a cache
// that would otherwise only grow.
#include "PadEditRig.h"

#include "padedit/BufferEdits.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/ResampleService.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// A mono sine whose level and length can be varied, so that two takes stored under one id can be
// told apart.
juce::AudioBuffer<float> takeOf(float level, int samples = 3000)
{
    juce::AudioBuffer<float> take(1, samples);
    for (int i = 0; i < samples; ++i)
        take.setSample(0, i, level * std::sin(0.02f * static_cast<float>(i)));
    return take;
}

// Gives the resample service an edit history to record in and ignores its notifications. It keeps
// only a reference, so the history must outlive it.
struct CapturingEditor : IResampleEditor
{
    explicit CapturingEditor(EditHistory& h)
        : history(h)
    {
    }
    EditHistory* editHistory() override { return &history; }
    void padResampled(int) override {}
    EditHistory& history;
};
} // namespace

TEST(DerivedSampleFaults, ANewTakeUnderTheSameIdIsNormalizedAfreshNotFromTheOldTake)
{
    PadEditRig rig;
    // Pad renders are stored under "pad:" and their number, so recording again reuses the id with
    // other audio behind it.
    ASSERT_TRUE(rig.cache().storePadRender(takeOf(0.2f), 3, 26040.0).ok);
    rig.pad(0).resetSampleInfo("pad:3");
    ASSERT_EQ(normalizePadSample(rig.services, 0), 0);
    // Undo returns the pad to "pad:3", while the normalized first take may still be cached under
    // the id that the next normalize will use.
    ASSERT_TRUE(rig.history().undo());

    // A second take of a different length replaces "pad:3".
    ASSERT_TRUE(rig.cache().storePadRender(takeOf(0.4f, 5000), 3, 26040.0).ok);
    ASSERT_EQ(normalizePadSample(rig.services, 0), 0);
    const auto* played = rig.cache().getBuffer(rig.idOf(0));
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->getNumSamples(), 5000) << "the pad plays a normalize of the new take";
    auto expected = takeOf(0.4f, 5000);
    // The expected sound is made by the same peak function from the second take, so equal bytes
    // rule out any remains of the first.
    normalizeBufferToPeak(expected);
    EXPECT_EQ(PadEditRig::bytesOf(*played), PadEditRig::bytesOf(expected));
}

TEST(DerivedSampleFaults, ALoadSupersededBehindTheLoadersBackLeavesThePadLoadable)
{
    PadEditRig rig;
    auto& loader = rig.processor.getSampleLoader();
    const auto first = rig.writeTone("first.wav");
    const auto second = rig.writeTone("second.wav", 0.3f);
    const auto third = rig.writeTone("third.wav", 0.2f);
    rig.load(5, rig.writeTone("start.wav", 0.1f));

    bool firstDone = false;
    loader.assignSampleToPadAsync(5, juce::URL(first), [&firstDone](LoadResult) { firstDone = true; });
    EXPECT_TRUE(loader.isBusy(5));
    bool secondDone = false;
    // This load goes to the engine directly, so the loader isn't told that its own load on pad 5
    // has been overtaken.
    rig.processor.getEngine().assignSampleToPadAsync(5, juce::URL(second),
                                                     [&secondDone](LoadResult) { secondDone = true; });
    ASSERT_TRUE(PadEditRig::pumpUntil([&] { return secondDone && !rig.pad(5).isLoading(); }));

    // The loader must notice by itself that its request is over. A busy flag left standing would
    // block the load and the delete that follow.
    EXPECT_FALSE(loader.isBusy(5));
    const auto result = loader.loadSampleFile(5, third);
    EXPECT_TRUE(result.ok) << result.error;
    loader.deletePadSample(5);
    EXPECT_TRUE(rig.idOf(5).isEmpty()) << "a delete is not refused either";
}

TEST(DerivedSampleFaults, AnIdTooLongForTheAudioBlockUndoesToItself)
{
    PadEditRig rig;
    // The prefix has 9 characters and the ending 4, so 1200 - 13 letters make the id exactly 1200
    // bytes long.
    const juce::String longId = "/samples/" + juce::String::repeatedString("a", 1200 - 13) + ".wav";
    ASSERT_EQ(longId.getNumBytesAsUTF8(), 1200u);
    auto sound = std::make_unique<juce::AudioBuffer<float>>(takeOf(0.3f));
    ASSERT_TRUE(rig.cache().insertProcessed(longId, sound, 26040.0).ok);
    rig.pad(2).resetSampleInfo(longId);
    ASSERT_EQ(normalizePadSample(rig.services, 2), 0);
    EXPECT_EQ(rig.idOf(2), longId + "#norm");
    ASSERT_TRUE(rig.history().undo());
    // The id must come back whole: a shortened one would name no sound in the cache.
    EXPECT_EQ(rig.idOf(2), longId);
    EXPECT_EQ(rig.pad(2).getSampleId(), longId);
}

TEST(DerivedSampleFaults, ASoundReplacedWhileItIsAnalysedGetsNoTempo)
{
    PadEditRig rig;
    // Clicks every half second for six seconds: 120 BPM.
    juce::AudioBuffer<float> clicks(1, 26040 * 6);
    clicks.clear();
    // 13020 samples are half a second at 26040 Hz. The twelfth click starts at 143220, well inside
    // the 156240 samples.
    for (int beat = 0; beat < 12; ++beat)
        for (int i = 0; i < 200; ++i)
            clicks.setSample(0, beat * 13020 + i,
                             0.8f * std::exp(-0.02f * static_cast<float>(i)) *
                                 std::sin(0.9f * static_cast<float>(i)));
    auto sound = std::make_unique<juce::AudioBuffer<float>>(clicks);
    ASSERT_TRUE(rig.cache().insertProcessed("test:clicks", sound, 26040.0).ok);

    PadAnalysisController analysis;
    analysis.padManager = &rig.processor.getPadManager();
    analysis.sampleCache = &rig.cache();

    // The first pass shows that these clicks do yield a tempo, so its absence on pad 1 can be put
    // down to the replacement.
    rig.pad(0).resetSampleInfo("test:clicks");
    analysis.requestAnalysis(0);
    ASSERT_TRUE(PadEditRig::pumpUntil([&] { return !analysis.isInFlight(0); }));
    ASSERT_TRUE(rig.pad(0).hasPadBpm()) << "the clicks have a tempo";
    EXPECT_NEAR(rig.pad(0).getPadBpm(), 120.0, 1.0);

    rig.pad(1).resetSampleInfo("test:clicks");
    // Holding requests leaves the analysis pending while the sound is replaced, which makes the
    // order of events certain instead of a matter of timing.
    analysis.setHoldRequests(true);
    analysis.requestAnalysis(1);
    // The replacement has the same id, length and rate, so none of these can reveal the change.
    auto replacement = std::make_unique<juce::AudioBuffer<float>>(takeOf(0.3f, 26040 * 6));
    ASSERT_TRUE(rig.cache().replaceProcessed("test:clicks", replacement, 26040.0).ok);
    analysis.setHoldRequests(false);
    ASSERT_TRUE(PadEditRig::pumpUntil([&] { return !analysis.isInFlight(1); }));
    EXPECT_FALSE(rig.pad(1).hasPadBpm());
}

TEST(DerivedSampleFaults, ARenderOfTheOldSampleIsNotInstalledOverAPadThatWasLoadedMeanwhile)
{
    PadEditRig rig;
    rig.load(4, rig.writeTone("a.wav"));
    CapturingEditor editor(rig.history());
    ResampleService service;
    service.padManager = &rig.processor.getPadManager();
    service.action.padManager = &rig.processor.getPadManager();
    service.action.committer = &rig.processor.getEngine();
    service.action.sampleCache = &rig.cache();
    service.editor = &editor;
    std::vector<ResampleService::Completion> pending;
    // Keeps each completion instead of rendering, so the test decides when a render finishes and
    // what happens to the pad before that.
    service.runner = [&pending](int, ResampleService::Completion done)
    { pending.push_back(std::move(done)); };
    juce::StringArray told;
    service.notify = [&told](const juce::String& text) { told.add(text); };

    // Builds a finished, successful render, so a refusal can only come from the state of the pad.
    const auto render = []
    {
        ResampleService::RenderedSample rendered;
        rendered.audio = takeOf(0.5f, 2000);
        rendered.sampleRate = 26040.0;
        rendered.ok = true;
        return rendered;
    };

    service.startResample(4);
    // The pad receives another sample between the request and its completion.
    rig.load(4, rig.writeTone("b.wav", 0.3f));
    const auto loaded = rig.idOf(4);
    ASSERT_EQ(pending.size(), 1u);
    pending[0](4, render());
    EXPECT_EQ(told.joinIntoString("|"), "Resample failed");
    // The late render is reported as failed and the newly loaded sample stays.
    EXPECT_EQ(rig.idOf(4), loaded);

    // Two quick requests on an unchanged pad still install twice.
    pending.clear();
    told.clear();
    service.startResample(4);
    // Both requests start from the same sample. When the second one completes, the pad has already
    // changed through the first, and that change must not be taken for a foreign load.
    service.startResample(4);
    ASSERT_EQ(pending.size(), 2u);
    pending[0](4, render());
    pending[1](4, render());
    EXPECT_EQ(told.joinIntoString("|"), "Resampled Pad A5|Resampled Pad A5");
    // The second install counts up to "#rs2" instead of adding a second suffix to the first
    // result.
    EXPECT_EQ(rig.idOf(4), loaded + "#rs2");
}

TEST(DerivedSampleFaults, DerivedSoundsThatNoPadAndNoRemainingStepNameLeaveTheCache)
{
    PadEditRig rig;
    auto sound = std::make_unique<juce::AudioBuffer<float>>(takeOf(0.3f));
    ASSERT_TRUE(rig.cache().insertProcessed("test:x", sound, 26040.0).ok);
    rig.pad(0).resetSampleInfo("test:x");
    rig.pad(1).resetSampleInfo("test:x");
    // Pad 1 ends on "test:x#rev". Pad 0 goes through "test:x#norm" to "test:x#norm#rev" and is
    // then taken back to "test:x", so those two ids remain only in steps that can be redone.
    ASSERT_EQ(reversePadSample(rig.services, 1), 0);
    ASSERT_EQ(normalizePadSample(rig.services, 0), 0);
    ASSERT_EQ(reversePadSample(rig.services, 0), 0);
    ASSERT_TRUE(rig.history().undo());
    ASSERT_TRUE(rig.history().undo());
    ASSERT_NE(rig.cache().getBuffer("test:x#norm"), nullptr) << "named by a step the history keeps";

    // Clearing the history drops the steps that could be redone, and from then on only the pads
    // keep derived sounds in the cache.
    rig.history().clear();
    EXPECT_EQ(rig.cache().getBuffer("test:x#norm"), nullptr);
    EXPECT_EQ(rig.cache().getBuffer("test:x#norm#rev"), nullptr);
    EXPECT_NE(rig.cache().getBuffer("test:x#rev"), nullptr) << "pad 1 still plays it";
    // The source was put in directly and isn't the result of an edit, so the clean-up leaves it
    // alone.
    EXPECT_NE(rig.cache().getBuffer("test:x"), nullptr) << "not derived here";
}
} // namespace ovra::test
