#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "realtime/TimeUnits.h"

#include <gtest/gtest.h>

TEST(TimeUnits, TicksAndQuartersConvertBothWaysAtTheOneResolution)
{
    EXPECT_EQ(ovra::toQuarters(ovra::Ticks{240}).value, 0.25);
    EXPECT_EQ(ovra::toQuarters(ovra::Ticks{-960}).value, -1.0);
    EXPECT_EQ(ovra::toTicks(ovra::Quarters{1.5}).value, 1440);
    EXPECT_EQ(ovra::toTicks(ovra::Quarters{0.0004}).value, 0) << "rounded to the nearest tick";
    EXPECT_EQ(ovra::toQuarters(ovra::Ticks{96}, 96).value, 1.0);
    EXPECT_EQ(ovra::toQuarters(ovra::Ticks{96}, 0).value, 0.0);
}

// Note repeat, the recorder and the sequencer count with the same resolution: a repeat of
// 240 ticks is a sixteenth, and the recorder stamps a quarter as 960 ticks.
TEST(TimeUnits, NoteRepeatTheRecorderAndTheSequencerAgree)
{
    juce::ValueTree root(ovra::ids::projectState);
    ovra::PadManager pads(root);
    ovra::AudioEngine engine(pads);
    EXPECT_EQ(engine.getTicksPerQuarter(), ovra::ticksPerQuarter);
    EXPECT_EQ(ovra::SequencerState::defaultPpqResolution, ovra::ticksPerQuarter);
    EXPECT_EQ(ovra::PadCommand::ticksPerQuarter, ovra::ticksPerQuarter);

    engine.setNoteRepeatTicks(240);
    EXPECT_DOUBLE_EQ(engine.getPadCommands().noteRepeatInterval(), 0.25);
}
