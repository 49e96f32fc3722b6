// What normalize, reverse, input gain and stretch compute and which ids they write, on sounds
// stored straight into the processor's cache.
#include "PadEditRig.h"

#include "padedit/BufferEdits.h"
#include "padedit/DerivedSampleEdits.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// Stores a stereo sound whose first sample is the peak and gives it to the pad.
void giveSound(PadEditRig& rig, int pad, const juce::String& id, float peak, int samples = 4000)
{
    auto sound = std::make_unique<juce::AudioBuffer<float>>(2, samples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            sound->setSample(ch, i,
                             peak * (i == 0 ? 1.0f : 0.5f * std::sin(0.01f * static_cast<float>(i + ch))));
    // A silent sound must also carry JUCE's cleared flag, which the setSample calls above have
    // switched off.
    if (peak == 0.0f)
        sound->clear();
    // The sound is stored before the pad receives the id, so the pad does not name an id that the
    // cache lacks.
    ASSERT_TRUE(rig.cache().insertProcessed(id, sound, 26040.0).ok);
    rig.pad(pad).resetSampleInfo(id);
}

float peakOfId(PadEditRig& rig, const juce::String& id)
{
    const auto* sound = rig.cache().getBuffer(id);
    // A missing sound gives -1, which no real peak can be, so it cannot be mistaken for silence.
    return sound != nullptr ? bufferPeak(*sound) : -1.0f;
}
} // namespace

// Status 0 means the edit was applied, 1 that the sound is silent and 2 that it is left as it is.
// A peak of 0.5 is raised and 0.98 lowered, while 0.95 and 1.0 are left alone.
TEST(DerivedEditValues, NormalizeScalesThePeakToPointNineFiveOrSaysWhyNot)
{
    const struct
    {
        float peak;
        int status;
    } cases[] = {{0.5f, 0}, {0.98f, 0}, {1.0f, 2}, {0.95f, 2}, {0.0f, 1}};
    for (const auto& c : cases)
    {
        PadEditRig rig;
        giveSound(rig, 3, "test:x", c.peak);
        // Counted after the sound is in place, so that a refused edit can be shown to add no undo
        // step.
        const int steps = rig.history().getUndoManager().getUndoDescriptions().size();
        EXPECT_EQ(normalizePadSample(rig.services, 3), c.status) << c.peak;
        if (c.status == 0)
        {
            EXPECT_EQ(rig.idOf(3), "test:x#norm");
            EXPECT_NEAR(peakOfId(rig, "test:x#norm"), 0.95f, 1e-6f);
            EXPECT_EQ(normalizePadSample(rig.services, 3), 2) << "normalizing the result again";
            // JUCE lists the most recent undo step first.
            EXPECT_EQ(rig.history().getUndoManager().getUndoDescriptions()[0], "Normalize");
        }
        else
        {
            EXPECT_EQ(rig.idOf(3), "test:x");
            EXPECT_EQ(rig.history().getUndoManager().getUndoDescriptions().size(), steps);
        }
    }
}

TEST(DerivedEditValues, ReverseMirrorsTheFadersAndASecondReverseRestoresWithoutComputing)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x", 0.5f);
    // Reversing swaps start and end and mirrors each fader within 0 to 127. The new start is 127 -
    // 100 = 27 and 127 - 120 = 7, the new end 127 - 10 = 117 and 127 - 5 = 122.
    rig.pad(0).setCoarseStartFader(10);
    rig.pad(0).setFineStartFader(5);
    rig.pad(0).setCoarseEndFader(100);
    rig.pad(0).setFineEndFader(120);
    ASSERT_EQ(reversePadSample(rig.services, 0), 0);
    EXPECT_EQ(rig.idOf(0), "test:x#rev");
    const auto& m = rig.pad(0).mirror();
    EXPECT_EQ(m.getInt(PadMirrorField::coarseStartFader), 27);
    EXPECT_EQ(m.getInt(PadMirrorField::fineStartFader), 7);
    EXPECT_EQ(m.getInt(PadMirrorField::coarseEndFader), 117);
    EXPECT_EQ(m.getInt(PadMirrorField::fineEndFader), 122);
    const auto* reversed = rig.cache().getBuffer("test:x#rev");
    const auto* original = rig.cache().getBuffer("test:x");
    ASSERT_NE(reversed, nullptr);
    // Channel 1 is compared so that a reverse that handles only the first channel would fail.
    EXPECT_EQ(reversed->getSample(1, 0), original->getSample(1, original->getNumSamples() - 1));

    const auto version = rig.cache().getVersion("test:x");
    // Status 1 reports that the earlier sound was restored. Its cache version must stay the same,
    // since a new version would mean it had been written again.
    EXPECT_EQ(reversePadSample(rig.services, 0), 1);
    EXPECT_EQ(rig.idOf(0), "test:x");
    EXPECT_EQ(rig.cache().getVersion("test:x"), version) << "restored, not computed again";
}

TEST(DerivedEditValues, ReverseWithDefaultFadersKeepsThePoints)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x", 0.5f);
    rig.pad(0).setStartPoint(0.2f);
    rig.pad(0).setEndPoint(0.7f);
    ASSERT_EQ(reversePadSample(rig.services, 0), 0);
    // With the faders untouched the points stay at 0.2 and 0.7; mirroring them would have given
    // 0.3 and 0.8.
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::startPoint), 0.2f);
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::endPoint), 0.7f);
}

TEST(DerivedEditValues, InputGainRebuildsFromTheSoundBeforeItAndKeepsTheLevelStepsAfter)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x", 0.5f);
    ASSERT_EQ(applySpInputGain(rig.services, 0, 12), 0);
    EXPECT_EQ(rig.idOf(0), "test:x#ig12");
    EXPECT_EQ(rig.pad(0).getInputGainDb(), 12);
    // The same gain with the same makeup setting would give the same id, so nothing is done.
    EXPECT_EQ(applySpInputGain(rig.services, 0, 12), 2);
    rig.processor.getPadManager().setMakeupGainEnabled(false);
    ASSERT_EQ(applySpInputGain(rig.services, 0, 12), 0);
    // The makeup setting is part of the id, so 12 dB without it is a different sound and not a
    // repeat of the previous request.
    EXPECT_EQ(rig.idOf(0), "test:x#ig12#nomk");
    // A gain of zero removes the gain step and returns to the sound before it, reported as 1.
    EXPECT_EQ(applySpInputGain(rig.services, 0, 0), 1);
    EXPECT_EQ(rig.idOf(0), "test:x");
    EXPECT_EQ(rig.pad(0).getInputGainDb(), 0);
    ASSERT_EQ(applySpInputGain(rig.services, 0, 50), 0);
    // The request for 50 dB is limited to 40, and the id carries the limited value.
    EXPECT_EQ(rig.idOf(0), "test:x#ig40#nomk");

    rig.processor.getPadManager().setMakeupGainEnabled(true);
    rig.pad(0).resetSampleInfo("test:x#norm#ig12#rev");
    ASSERT_EQ(applySpInputGain(rig.services, 0, 6), 0);
    // The new gain is applied directly to "test:x" in place of the old one. The normalize and
    // reverse steps are then put back after it in their order, although normalize originally came
    // before the gain.
    EXPECT_EQ(rig.idOf(0), "test:x#ig6#norm#rev");
}

TEST(DerivedEditValues, AStretchReplacesTheEarlierOneAndTheTempoFollows)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x", 0.5f, 8000);
    rig.pad(0).setPadBpm(120.0);
    rig.pad(0).setPadKey("Am");
    rig.pad(0).setCuePoint(2, 0.25f);
    TimeStretchEngine::Options options;
    options.percent = 150.0f;
    ASSERT_EQ(timestretchPadSample(rig.services, 0, options), 0);
    // The id holds the stretch in tenths of a percent, so 150 % is written as 1500.
    EXPECT_EQ(rig.idOf(0), "test:x#ts:1500-c");
    EXPECT_DOUBLE_EQ(rig.pad(0).getPadBpm(), 80.0);
    options.percent = 200.0f;
    ASSERT_EQ(timestretchPadSample(rig.services, 0, options), 0);
    EXPECT_EQ(rig.idOf(0), "test:x#ts:2000-c");
    // Both stretches count from the original: 120 BPM at 200 % is 60. Stretching the 150 % result
    // by 200 % would have given 40.
    EXPECT_DOUBLE_EQ(rig.pad(0).getPadBpm(), 60.0);
    EXPECT_FALSE(rig.pad(0).isPadBpmManual());
    EXPECT_EQ(rig.pad(0).getPadKey(), "Am");
    // Cue points are fractions of the length, so 0.25 still marks the same musical spot after a
    // stretch.
    EXPECT_EQ(rig.pad(0).getCuePoint(2), std::optional<float>(0.25f));
    ASSERT_NE(rig.cache().getBuffer("test:x#ts:2000-c"), nullptr);
    // 8000 samples doubled; starting from the 150 % result would have given 24000.
    EXPECT_EQ(rig.cache().getBuffer("test:x#ts:2000-c")->getNumSamples(), 16000);

    options.percent = 100.0f;
    rig.pad(1).resetSampleInfo("test:x");
    // A pad without a stretch is already at 100 %, so there is nothing to do.
    EXPECT_EQ(timestretchPadSample(rig.services, 1, options), 1);

    ASSERT_TRUE(rig.history().undo());
    EXPECT_EQ(rig.idOf(0), "test:x#ts:1500-c");
    EXPECT_DOUBLE_EQ(rig.pad(0).getPadBpm(), 80.0);
}

TEST(DerivedEditValues, AStretchAfterACutStretchesByTheRatioWithinItsRange)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x#ts:1500-c#trim:0-100", 0.5f);
    TimeStretchEngine::Options options;
    options.percent = 300.0f;
    ASSERT_EQ(timestretchPadSample(rig.services, 0, options), 0);
    // The cut lies after the first stretch, so that stretch can't be replaced. The sound already
    // runs at 150 %, and another 300 / 150 = 2 brings it to 300 %, written as 2000.
    EXPECT_EQ(rig.idOf(0), "test:x#ts:1500-c#trim:0-100#ts:2000-c");

    giveSound(rig, 1, "test:x#ts:500-c#trim:0-100", 0.5f);
    options.percent = 800.0f;
    // From 50 % to 800 % takes a factor of 16, which is beyond the range of one stretch, so the
    // pad keeps its id.
    EXPECT_EQ(timestretchPadSample(rig.services, 1, options), 2);
    EXPECT_EQ(rig.idOf(1), "test:x#ts:500-c#trim:0-100");
}

TEST(DerivedEditValues, AnEditDropsTempoKeyAndCuesButKeepsTheNameAndUndoBringsThemBack)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x", 0.5f);
    rig.pad(0).setPadName("Loop");
    rig.pad(0).setPadBpm(94.0);
    rig.pad(0).setPadKey("G");
    rig.pad(0).setCuePoint(0, 0.5f);
    ASSERT_EQ(normalizePadSample(rig.services, 0), 0);
    EXPECT_EQ(rig.pad(0).getPadName(), "Loop");
    // Tempo, key and cues described the sound before the edit. They are dropped with it, and undo
    // restores them together with the id.
    EXPECT_FALSE(rig.pad(0).hasPadBpm());
    EXPECT_FALSE(rig.pad(0).hasPadKey());
    EXPECT_TRUE(rig.pad(0).getCuePoints().empty());
    ASSERT_TRUE(rig.history().undo());
    EXPECT_DOUBLE_EQ(rig.pad(0).getPadBpm(), 94.0);
    EXPECT_EQ(rig.pad(0).getPadKey(), "G");
    EXPECT_EQ(rig.pad(0).getCuePoint(0), std::optional<float>(0.5f));
}

TEST(DerivedEditValues, WithoutHistoryTheEditAppliesButNothingIsRecordedAndRefusalsChangeNothing)
{
    PadEditRig rig;
    giveSound(rig, 0, "test:x", 0.5f);
    // The history is optional: the edit still reaches the pad, but it can't be undone.
    rig.services.history = nullptr;
    ASSERT_EQ(normalizePadSample(rig.services, 0), 0);
    EXPECT_FALSE(rig.history().getUndoManager().canUndo());

    PadSampleServices empty;
    // The codes for a request that can't run differ by function: normalize and input gain return
    // 3, reverse and stretch return 2. Missing services and a pad index out of range are treated
    // alike.
    EXPECT_EQ(normalizePadSample(empty, 0), 3);
    EXPECT_EQ(reversePadSample(empty, 0), 2);
    EXPECT_EQ(applySpInputGain(empty, 0, 6), 3);
    EXPECT_EQ(timestretchPadSample(empty, 0, {}), 2);
    EXPECT_EQ(normalizePadSample(rig.services, 32), 3);
    EXPECT_EQ(reversePadSample(rig.services, -1), 2);
    EXPECT_EQ(normalizePadSample(rig.services, 5), 3) << "an empty pad";
}
} // namespace ovra::test
