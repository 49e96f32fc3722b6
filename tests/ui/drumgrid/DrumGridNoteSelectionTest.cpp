#include "ui/drumgrid/DrumGridNoteSelection.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::ui::drumgrid::NoteSelection;

TEST(DrumGridNoteSelection, ThePrimaryNoteIsOneOfTheSelectedWhileThereAreAny)
{
    NoteSelection notes;
    // Without a selection and without the select tool a lone primary note stays as it is.
    notes.setPrimary(7);
    notes.applyPrimaryRule(-1);
    EXPECT_EQ(notes.primary(), 7);
    // With the tool on and nothing selected there is none.
    notes.setSelectTool(true);
    notes.applyPrimaryRule(7);
    EXPECT_EQ(notes.primary(), -1);

    notes.setIds({3, 5, 9});
    notes.applyPrimaryRule(5);
    EXPECT_EQ(notes.primary(), 5) << "the one asked for, when selected";
    notes.applyPrimaryRule(4);
    EXPECT_EQ(notes.primary(), 9) << "else the last selected";
    notes.deselect(9);
    EXPECT_EQ(notes.ids(), (std::vector<int>{3, 5}));
    EXPECT_EQ(notes.primary(), 5);
    notes.deselect(3);
    EXPECT_EQ(notes.primary(), 5) << "a lone selected note is the primary";

    // Notes gone from the segment leave; the primary with them.
    notes.setIds({1, 2, 5});
    notes.setPrimary(2);
    notes.prune([](int id) { return id != 2; });
    EXPECT_EQ(notes.ids(), (std::vector<int>{1, 5}));
    EXPECT_EQ(notes.primary(), 5);
    notes.clear();
    EXPECT_TRUE(notes.ids().empty());
    EXPECT_EQ(notes.primary(), -1);
    EXPECT_TRUE(notes.selectTool()) << "clearing keeps the tool";
}
