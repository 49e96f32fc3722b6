#include "padedit/PasteNewSampleCommand.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

namespace
{
// Counts what the command asks of the pad content edit inside it.
struct CountingAction : juce::UndoableAction
{
    int performs = 0;
    int undos = 0;
    bool answer = true;
    // The count goes up before the answer is given, so a refused call is counted too.
    bool perform() override { return ++performs, answer; }
    bool undo() override { return ++undos, answer; }
    int getSizeInUnits() override { return 4096; }
};
} // namespace

TEST(PasteNewSampleCommand, SetsStereoAndPutsTheModeBackAroundItsInnerEdit)
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    pads.padParameters(4).setAudioMode(2);
    auto inner = std::make_unique<CountingAction>();
    // The command takes ownership on the next line; this pointer stays good while the command
    // lives.
    auto* counting = inner.get();
    ovra::PasteNewSampleCommand command(&pads, 4, std::move(inner), 2, 0);
    EXPECT_EQ(command.getSizeInUnits(), 4096);

    EXPECT_TRUE(command.perform());
    EXPECT_EQ(pads.padParameters(4).getTree().getProperty(ovra::ids::audioMode).toString(), "stereo");
    EXPECT_TRUE(command.undo());
    EXPECT_EQ(pads.padParameters(4).getTree().getProperty(ovra::ids::audioMode).toString(), "monoL");
    EXPECT_EQ(counting->performs, 1);
    EXPECT_EQ(counting->undos, 1);
}

TEST(PasteNewSampleCommand, WithoutAPadManagerTheInnerEditStillRunsAndAnswers)
{
    auto inner = std::make_unique<CountingAction>();
    auto* counting = inner.get();
    counting->answer = false;
    ovra::PasteNewSampleCommand command(nullptr, 4, std::move(inner), 3, 0);
    EXPECT_FALSE(command.perform());
    EXPECT_FALSE(command.undo());
    EXPECT_EQ(counting->performs, 1);
    EXPECT_EQ(counting->undos, 1);
}
