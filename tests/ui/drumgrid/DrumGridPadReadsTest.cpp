#include "ui/drumgrid/DrumGridPadReads.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "padedit/PadEditRig.h"
#include "ui/drumgrid/DrumGridGestureModel.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// A pad's pitch, gate and name as the grid reads them; without a pad manager or for a number
// that is no pad, the defaults.
TEST(DrumGridPadReads, APadsPitchGateAndNameOrTheDefaults)
{
    PadEditRig rig;
    auto& pads = rig.processor.getPadManager();
    rig.pad(5).setPitch(-7.0f);
    rig.pad(6).setTriggerMode(1);
    rig.load(7, rig.writeTone("kick.wav"));
    rig.pad(7).setPadName("Kick");
    const ui::drumgrid::PadReads reads(&pads);
    EXPECT_FLOAT_EQ(reads.pitch(5), -7.0f);
    EXPECT_FALSE(reads.isGated(5));
    EXPECT_TRUE(reads.isGated(6));
    EXPECT_FALSE(reads.hostsInstrument(5));
    EXPECT_EQ(reads.displayName(7), "Kick");
    EXPECT_EQ(reads.displayName(8), juce::String());

    const ui::drumgrid::PadReads none(nullptr);
    for (const int pad : {-1, 32})
    {
        EXPECT_FLOAT_EQ(reads.pitch(pad), 0.0f) << pad;
        EXPECT_FALSE(reads.isGated(pad)) << pad;
        EXPECT_FALSE(reads.hostsInstrument(pad)) << pad;
        EXPECT_EQ(reads.displayName(pad), juce::String()) << pad;
    }
    EXPECT_FLOAT_EQ(none.pitch(5), 0.0f);
    EXPECT_FALSE(none.isGated(6));
    EXPECT_EQ(none.displayName(7), juce::String());
    EXPECT_EQ(none.pianoRollPad(), 0);
}

// The piano roll shows the selected pad, its lanes at that pad's pitch.
TEST(DrumGridPadReads, ThePianoRollShowsTheSelectedPadAtItsPitch)
{
    PadEditRig rig;
    auto& pads = rig.processor.getPadManager();
    rig.pad(12).setPitch(3.0f);
    pads.setSelectedPad(12);
    const ui::drumgrid::PadReads reads(&pads);
    EXPECT_EQ(reads.pianoRollPad(), 12);
    const auto lanes = reads.pianoLanes(true);
    EXPECT_FLOAT_EQ(lanes.padPitch, 3.0f);
    EXPECT_FALSE(lanes.hostsInstrument);
    EXPECT_TRUE(lanes.limited);
    EXPECT_FALSE(reads.pianoLanes(false).limited);
}
} // namespace ovra::test
