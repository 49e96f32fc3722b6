// A sound whose id (its path) is longer than the pad's id block plays like any other: the
// block carries a fixed-size key for it, and the cache answers the audio thread's lookup by
// that key.
#include "engine/AudioEngine.h"

#include "model/PadSampleIdBlock.h"
#include "support/EngineTestRig.h"
#include "support/MediaTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using LongSampleId = ovra::test::EngineTestRig;

// A real WAV at a path of more than 1,023 bytes (folders of 200 characters each).
juce::File writeDeepWav(const ovra::test::TempFolder& folder, const juce::String& name)
{
    auto dir = folder.path();
    while (dir.getFullPathName().getNumBytesAsUTF8() < 1100)
        dir = dir.getChildFile(juce::String::repeatedString("d", 200));
    EXPECT_TRUE(dir.createDirectory());
    const auto file = dir.getChildFile(name);
    EXPECT_TRUE(ovra::test::writeWithJuce(file, "wav", ovra::test::makeSines(1, 26040, 26040.0), 26040.0));
    return file;
}

float peakOfOneHit(ovra::test::EngineTestRig& rig, int pad)
{
    rig.engine.triggerPad(pad, 1.0f);
    float peak = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        rig.render();
        peak = std::max(peak, rig.out.getMagnitude(0, rig.out.getNumSamples()));
    }
    return peak;
}
} // namespace

TEST_F(LongSampleId, ASoundAtAPathTooLongForTheIdBlockLoadsAndPlays)
{
    ovra::test::TempFolder folder;
    const auto first = writeDeepWav(folder, "first.wav");
    const auto second = writeDeepWav(folder, "second.wav");
    ASSERT_GT(first.getFullPathName().getNumBytesAsUTF8(), ovra::PadSampleIdBlock::maxTextBytes);

    ASSERT_TRUE(engine.loadSampleFile(0, first).ok);
    ASSERT_TRUE(engine.loadSampleFile(1, second).ok);
    EXPECT_EQ(pads.padParameters(0).getSampleId(), first.getFullPathName()) << "the tree keeps the id whole";

    EXPECT_GT(peakOfOneHit(*this, 0), 0.05f) << "the pad stays silent";
    EXPECT_GT(peakOfOneHit(*this, 1), 0.05f);

    // Two long ids that share their first 1,023 bytes are told apart.
    ovra::PadSampleIdBlock::Copy a, b;
    pads.padParameters(0).sampleIdBlock().read(a);
    pads.padParameters(1).sampleIdBlock().read(b);
    EXPECT_TRUE(a.overlong);
    EXPECT_STRNE(a.text(), b.text());
    EXPECT_EQ(engine.getSampleCache().find(a.text()).buffer,
              engine.getSampleCache().getBuffer(first.getFullPathName()));
    EXPECT_EQ(engine.getSampleCache().find(b.text()).buffer,
              engine.getSampleCache().getBuffer(second.getFullPathName()));
}
