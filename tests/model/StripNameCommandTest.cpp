/*
 * Checks StripNameCommand, the undoable renaming of a pad, group or mix. create() returns null
 * when the strip cannot be named or the name would not change, so that no empty step enters the
 * undo history. Otherwise perform() sets the new name and undo() restores the earlier state, which
 * differs by target when there was no name before. The fixture supplies a project model with one
 * stored mix and one scratch mix.
 */
#include "model/MixDefineCommand.h"
#include "model/PadParameters.h"
#include "model/StripNameCommand.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using ovra::StripNameCommand;
using Target = ovra::StripNameCommand::Target;
namespace ids = ovra::ids;

namespace
{
struct StripNames : ::testing::Test
{
    StripNames()
    {
        // The mix is made by the real define command, so it has the id and name a user's mix would
        // have. The id is read back from the command instead of being assumed.
        auto define = ovra::MixDefineCommand::create(&model.mixes, &model.pads, &model.sequencer, nullptr, nullptr,
                                                     nullptr);
        define->perform();
        mixId = static_cast<int>(define->mixTree()[ids::mixId]);
        // A scratch mix sits among the stored mixes and has an id too, so finding the id is not
        // enough to accept it as a target.
        juce::ValueTree scratch(ids::mixScratch);
        scratch.setProperty(ids::mixId, scratchId, nullptr);
        auto mixes = model.mixes.getMixesTree();
        mixes.appendChild(scratch, nullptr);
    }

    std::unique_ptr<StripNameCommand> make(Target target, int index, const juce::String& name)
    {
        return StripNameCommand::create(target, index, name, &model.pads, &model.groups, &model.mixes);
    }

    ProjectModel model;
    int mixId = 0;
    static constexpr int scratchId = 50;
};
} // namespace

TEST_F(StripNames, NoCommandForAStripThatCannotBeNamedOrANameThatStays)
{
    // These names make the last rows below requests for a name the strip already has. The mix
    // needs no preparation because the define command has named it "Mix 1".
    model.pads.padParameters(4).setPadName("Kick");
    model.groups.setName(2, "Drums");
    struct Case
    {
        const char* what;
        Target target;
        int index;
        const char* name;
    };
    // Pads count from 0 and groups from 1, so the rows step just outside each range: pads -1 and
    // 32, groups 0 and 33.
    const Case cases[] = {
        {"pad below range", Target::pad, -1, "A"},
        {"pad above range", Target::pad, 32, "A"},
        {"group 0", Target::group, 0, "A"},
        {"group 33", Target::group, 33, "A"},
        {"unknown mix", Target::mix, 77, "A"},
        {"the scratch mix", Target::mix, scratchId, "A"},
        {"pad's own name", Target::pad, 4, "Kick"},
        {"group's own name", Target::group, 2, "Drums"},
        {"mix's own name", Target::mix, mixId, "Mix 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make(c.target, c.index, c.name), nullptr) << c.what;
    // The comparison is exact: another case is another name.
    EXPECT_NE(make(Target::pad, 4, "kick"), nullptr);

    // The targets are valid and only the model they need is null, so that alone must prevent the
    // command.
    EXPECT_EQ(StripNameCommand::create(Target::pad, 0, "A", nullptr, &model.groups, &model.mixes), nullptr);
    EXPECT_EQ(StripNameCommand::create(Target::group, 1, "A", &model.pads, nullptr, &model.mixes), nullptr);
    EXPECT_EQ(StripNameCommand::create(Target::mix, mixId, "A", &model.pads, &model.groups, nullptr), nullptr);
}

TEST_F(StripNames, UndoGivesBackTheOldNameOrNone)
{
    // A group named for the first time loses the name again: it reads "Group 3" once more.
    auto group = make(Target::group, 3, "Perc");
    // Asserted and not just expected, because the next line dereferences the pointer.
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->perform());
    EXPECT_EQ(model.groups.displayName(3), "Perc");
    ASSERT_TRUE(group->undo());
    EXPECT_FALSE(model.groups.hasCustomName(3));
    EXPECT_EQ(model.groups.displayName(3), "Group 3");

    // A stored mix without a name of its own loses the property.
    auto mix = model.mixes.findMix(mixId);
    // The define command named this mix, so its name is removed first. The handle shares the
    // stored node and therefore shows each later change.
    mix.removeProperty(ids::mixName, nullptr);
    auto mixName = make(Target::mix, mixId, "Verse");
    ASSERT_NE(mixName, nullptr);
    mixName->perform();
    EXPECT_EQ(mix[ids::mixName].toString(), "Verse");
    mixName->undo();
    EXPECT_FALSE(mix.hasProperty(ids::mixName));
    // Performing again after undo is how redo works, so the command must still hold the new name.
    mixName->perform();
    EXPECT_EQ(mix[ids::mixName].toString(), "Verse");

    // A pad without a name keeps an empty padName after undo.
    model.padTree(6).removeProperty(ids::padName, nullptr);
    auto pad = make(Target::pad, 6, "Snare");
    ASSERT_NE(pad, nullptr);
    pad->perform();
    EXPECT_EQ(model.padValue(6, ids::padName).toString(), "Snare");
    pad->undo();
    // Pads differ from groups and mixes here: undo writes an empty name and does not remove the
    // property.
    EXPECT_TRUE(model.padTree(6).hasProperty(ids::padName));
    EXPECT_EQ(model.padValue(6, ids::padName).toString(), "");

    // A renamed group keeps its old name through undo and redo.
    model.groups.setName(5, "Bass");
    auto renamed = make(Target::group, 5, "Sub");
    renamed->perform();
    renamed->undo();
    EXPECT_EQ(model.groups.displayName(5), "Bass");
    renamed->perform();
    EXPECT_EQ(model.groups.displayName(5), "Sub");
    // JUCE's UndoManager adds up these sizes to decide when to drop old history; this command
    // reports a fixed 64.
    EXPECT_EQ(renamed->getSizeInUnits(), 64);
}
