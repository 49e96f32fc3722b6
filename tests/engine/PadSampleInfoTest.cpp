/*
 * Checks that a pad's sample state can be captured, overwritten by giving the pad another sample
 * id, and put back. Both tests capture first, change the same pad next and restore last, so the
 * captured values must not follow the pad's later changes.
 */
#include "engine/PadSampleInfo.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

TEST(PadSampleInfo, RestoreBringsBackWhatTheSampleIdTookAway)
{
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    auto& pad = pads.padParameters(5);
    pad.resetSampleInfo("/old/loop.wav");
    pad.setPadName("Loop");
    pad.setPadBpm(87.5);
    pad.setPadKey("F#m");
    pad.getTree().setProperty(ids::padContentHash, "feed", nullptr);
    pad.setCuePoint(2, 0.125f);
    pad.setVolume(0.3f);

    const auto info = ovra::PadSampleInfo::capture(pad);
    EXPECT_EQ(info.sampleId(), "/old/loop.wav");

    pad.resetSampleInfo("/new/other.wav");
    pad.setPadKeyManual(true); // something the old sound did not have
    // Slot 6 is filled only after the capture. The size of 1 checked below shows that restoring
    // removes later cue points as well as bringing slot 2 back.
    pad.setCuePoint(6, 0.75f);
    info.restore(pad);

    EXPECT_EQ(pad.getSampleId(), "/old/loop.wav");
    EXPECT_EQ(pad.sampleIdSnapshot(), "/old/loop.wav");
    EXPECT_EQ(pad.getPadName(), "Loop");
    EXPECT_EQ(pad.getPadBpm(), 87.5);
    EXPECT_FALSE(pad.isPadBpmManual());
    EXPECT_EQ(pad.getPadKey(), "F#m");
    // Asks for absence, not for false: a property missing at capture has to be removed again.
    EXPECT_FALSE(pad.getTree().hasProperty(ids::padKeyManual));
    EXPECT_EQ(pad.getTree().getProperty(ids::padContentHash).toString(), "feed");
    ASSERT_EQ(pad.getCuePoints().size(), 1u);
    EXPECT_EQ(pad.getCuePoint(2), std::optional<float>(0.125f));
    EXPECT_FLOAT_EQ(static_cast<float>(pad.getTree().getProperty(ids::volume)), 0.3f)
        << "other properties are left alone";
}

TEST(PadSampleInfo, AnEmptyPadRestoresToEmpty)
{
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    auto& pad = pads.padParameters(0);
    // Captured with no sample set, so restoring has to take away the id and the name "X".
    const auto info = ovra::PadSampleInfo::capture(pad);
    pad.resetSampleInfo("/x.wav");
    pad.setPadName("X");
    info.restore(pad);
    EXPECT_TRUE(pad.getSampleId().isEmpty());
    EXPECT_FALSE(pad.getTree().hasProperty(ids::padName));
    EXPECT_TRUE(pad.getCuePoints().empty());
}
