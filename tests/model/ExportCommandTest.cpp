/*
 * Checks that an ExportCommand can put pads back to the states captured before an export and
 * forward to those captured after it. A test captures pads, changes them directly, captures them
 * again and hands both lists to the command, so the first perform finds the work already done.
 * Undo and redo then write the lists, cut the pads concerned and switch the active bank. Pad trees
 * copied at both moments serve as the expected result.
 */
#include "model/ExportCommand.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using ovra::ExportCommand;
namespace ids = ovra::ids;

namespace
{
struct Export : ::testing::Test
{
    ProjectModel model;

    // The returned function keeps a pointer to this fixture, so it must not be called after the
    // fixture is gone. The model notes the cut pads, and takeCutPads() hands over the list and
    // empties it.
    ExportCommand::PadCutter cutter()
    {
        return [this](int pad) { model.engine.cutPad(pad); };
    }

    // Reads the pads as they are at the moment of the call, so the "before" list must be taken
    // ahead of the change and the "after" list behind it.
    std::vector<ExportCommand::PadState> capture(int firstPad, int count)
    {
        std::vector<ExportCommand::PadState> states;
        for (int pad = firstPad; pad < firstPad + count; ++pad)
            states.emplace_back(model.pads.padParameters(pad), pad);
        return states;
    }

    // What the editor's export does to the pads of bank C before it makes the command.
    void exportChopsToBankC()
    {
        for (int k = 0; k < 4; ++k)
        {
            // Bank index 2 starts at pad 16, so k from 0 to 3 reaches pads 16 to 19.
            auto& pad = model.pads.padParameters(16 + k);
            pad.resetSampleInfo("chop-" + juce::String(k));
            pad.setPadName("Chop " + juce::String(k + 1));
            pad.setStartPoint(0.25f * static_cast<float>(k));
            pad.setEndPoint(0.25f * static_cast<float>(k + 1));
            pad.setCoarseEndFader(64);
            // Drops the "intro" region that prepareBankC() added, so undo has to bring back a list
            // entry and not just single values.
            pad.replaceRegions({});
            pad.setPadBpm(92.0);
            pad.setPadBpmManual(true);
            pad.setChannelAssignment(3);
            pad.setMixGroup(9);
            pad.setTriggerMode(1);
        }
        model.pads.setActiveBank(2);
    }

    // Pads of bank C as a user left them before the export.
    void prepareBankC()
    {
        for (int k = 0; k < 4; ++k)
        {
            auto& pad = model.pads.padParameters(16 + k);
            pad.resetSampleInfo("old-" + juce::String(k));
            pad.setPadName("Old " + juce::String(k));
            pad.setFineStartFader(12);
            pad.addRegion({0.2f, 0.3f, 1, "intro"});
            pad.setCuePoint(2, 0.5f);
            pad.setVolume(0.7f);
            pad.setFinePitchCents(-30.0f);
            pad.setReleaseTime(9);
            pad.setPadKey("F#m");
            pad.setPadKeyManual(true);
            pad.setAudioMode(2);
        }
        model.pads.setActiveBank(0);
    }

    std::vector<juce::ValueTree> bankCTrees()
    {
        std::vector<juce::ValueTree> trees;
        // Deep copies are needed, since a plain ValueTree would follow the pad's later changes.
        for (int pad = 16; pad < 20; ++pad)
            trees.push_back(model.padTree(pad).createCopy());
        return trees;
    }

    void expectBankC(const std::vector<juce::ValueTree>& trees)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(model.padTree(16 + k).isEquivalentTo(trees[static_cast<size_t>(k)]))
                << "pad " << 16 + k << "\n"
                << model.padTree(16 + k).toXmlString() << "\nexpected\n"
                << trees[static_cast<size_t>(k)].toXmlString();
    }
};
} // namespace

TEST_F(Export, UndoPutsThePadsBackCutsThemAndShowsTheFormerBank)
{
    prepareBankC();
    const auto treesBefore = bankCTrees();
    auto before = capture(16, 4);
    exportChopsToBankC();
    const auto treesAfter = bankCTrees();
    // Throws away cuts noted during the preparation, so the checks below count those of the
    // command alone.
    model.takeCutPads();

    // The last two arguments are the former bank, shown again by undo, and the new bank, shown by
    // redo.
    ASSERT_TRUE(model.history.perform(
        new ExportCommand(&model.pads, cutter(), std::move(before), capture(16, 4), 0, 2), 16,
        "Export Chops"));
    EXPECT_TRUE(model.takeCutPads().empty()); // the first perform follows the export itself
    expectBankC(treesAfter);

    ASSERT_TRUE(model.history.undo());
    expectBankC(treesBefore);
    EXPECT_EQ(model.takeCutPads(), (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(model.pads.getActiveBank(), 0);

    ASSERT_TRUE(model.history.redo());
    expectBankC(treesAfter);
    EXPECT_EQ(model.takeCutPads(), (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(model.pads.getActiveBank(), 2);
}

TEST_F(Export, SampleIdsLongerThanTheAudioBlockSurviveUndoWhole)
{
    const juce::String longId = juce::String::repeatedString("x", 2000) + "-end";
    model.pads.padParameters(5).resetSampleInfo(longId);
    ASSERT_TRUE(model.pads.padParameters(5).sampleIdBlock().readText().isEmpty()); // too long for the block

    const ExportCommand::PadState state(model.pads.padParameters(5), 5);
    // The state must carry the full 2004 characters. Had it been filled from the block, which
    // reads as empty here, undo would lose the sample.
    EXPECT_EQ(state.sampleId, longId);

    auto before = capture(5, 1);
    model.pads.padParameters(5).resetSampleInfo("chop");
    model.history.perform(new ExportCommand(&model.pads, cutter(), std::move(before), capture(5, 1), 0, 0), 5,
                          "Export Chops");
    model.history.undo();
    EXPECT_EQ(model.pads.padParameters(5).getSampleId(), longId);
}

TEST_F(Export, StatesWithoutTempoKeyOrNameRemoveThoseProperties)
{
    auto& pad = model.pads.padParameters(3);
    pad.setPadBpm(120.0);
    pad.setPadBpmManual(true);
    pad.setPadKey("C");
    pad.setPadName("Named");

    ExportCommand::PadState state;
    state.padIndex = 3;
    // Beyond the range on purpose: applying the state limits it to 100 cents, as checked below.
    state.finePitch = 250.0f;
    ExportCommand command(&model.pads, {}, {}, {state}, 0, 0);
    // Called directly, because a first perform through the history would not write the state.
    command.applyState(state);

    const auto tree = model.padTree(3);
    // Missing values must take the properties away. Writing empty ones instead would leave a tree
    // that differs from that of a pad which never had them.
    for (const auto* property :
         {&ids::padBpm, &ids::padBpmManual, &ids::padKey, &ids::padKeyManual, &ids::padName})
        EXPECT_FALSE(tree.hasProperty(*property)) << property->toString();
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::finePitchCents)), 100.0);
    // The expected value goes through float as well, since 3.2 as a double is not equal to 3.2f
    // widened to double.
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::filterResonance)), static_cast<double>(3.2f));
}

TEST_F(Export, ListsOfDifferentLengthsAreEachWrittenWhole)
{
    prepareBankC();
    auto before = capture(16, 4);
    const auto treesBefore = bankCTrees();
    model.pads.padParameters(16).resetSampleInfo("one");
    model.pads.padParameters(17).resetSampleInfo("two");
    // Two states stand against four in "before", so neither list may be walked with the length of
    // the other.
    auto after = capture(16, 2);
    ExportCommand::PadState outside;
    outside.padIndex = 40; // passed over everywhere
    after.push_back(outside);

    model.history.perform(new ExportCommand(&model.pads, cutter(), std::move(before), std::move(after), 0, 2),
                          16, "Export Chops");
    model.history.undo();
    expectBankC(treesBefore);
    model.history.redo();
    EXPECT_EQ(model.pads.padParameters(17).getSampleId(), "two");
    // Pad 18 is not in the "after" list, so redo leaves it as undo restored it.
    EXPECT_EQ(model.pads.padParameters(18).getSampleId(), "old-2");
    // Undo cuts the four pads of its list, then redo cuts the two of its own. Pad 40 appears in
    // neither part.
    EXPECT_EQ(model.takeCutPads(), (std::vector<int>{16, 17, 18, 19, 16, 17}));
}

TEST_F(Export, SizeCountsTheCommandAndEveryState)
{
    ExportCommand one(&model.pads, {}, capture(0, 1), capture(0, 1), 0, 0);
    model.pads.padParameters(1).resetSampleInfo(juce::String::repeatedString("y", 5000));
    ExportCommand big(&model.pads, {}, capture(1, 1), capture(1, 1), 0, 0);
    EXPECT_GT(one.getSizeInUnits(),
              static_cast<int>(sizeof(ExportCommand) + 2 * sizeof(ExportCommand::PadState)));
    // The 5000 character id is held in both lists, so the size must grow by at least 2 * 5000, one
    // unit per character.
    EXPECT_GE(big.getSizeInUnits(), one.getSizeInUnits() + 10000);
}

TEST_F(Export, WithoutPadManagerOrCutterNothingHappensAndStepsStay)
{
    ExportCommand::PadState state;
    state.padIndex = 2;
    state.sampleId = "x";
    const auto before = model.root.createCopy();
    // With a null pad manager and an empty cutter, perform, undo and redo must still answer true,
    // or the history would not keep the step.
    ASSERT_TRUE(
        model.history.perform(new ExportCommand(nullptr, {}, {state}, {state}, 1, 3), 2, "Export Chops"));
    ASSERT_TRUE(model.history.undo());
    ASSERT_TRUE(model.history.redo());
    // Comparing the whole tree also shows that the bank numbers 1 and 3 were not applied.
    EXPECT_TRUE(model.root.isEquivalentTo(before));
}
