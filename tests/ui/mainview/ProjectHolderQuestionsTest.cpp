// The main view's open and save verbs when a project is held by another running copy of the
// program or was changed by another program: the user is asked, and nothing is overwritten
// without an answer. The other copy is a lock held by this test.
#include "project/ContainerReader.h"
#include "project/ProjectLock.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

using ovra::test::MainViewRig;

namespace
{
// Reads the container back from disk into a throwaway bundle, so the name is the one in the file
// and not the one in memory. The load result isn't checked: a read that leaves no metadata gives
// an empty name, which fails the comparisons below.
juce::String savedName(const juce::File& file)
{
    ovra::project::ProjectBundle bundle;
    ovra::LoadResult result;
    ovra::project::readContainerFile(result, file, bundle, nullptr, {});
    return bundle.state.getChildWithName(ovra::ids::metadata).getProperty(ovra::ids::name).toString();
}

// Changes the name in the open project only, so the file keeps its old one until a save. The null
// undo manager keeps the change out of the undo history.
void rename(MainViewRig& rig, const juce::String& name)
{
    rig.rig.processor().getProjectState().getChildWithName(ovra::ids::metadata).setProperty(ovra::ids::name, name,
                                                                                            nullptr);
}
} // namespace

TEST(ProjectHolderQuestions, OpeningAProjectHeldElsewhereAsksAndOpensACopyOrTakesItOver)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.documents().saveProjectAsName("Beat");
    ASSERT_TRUE(rig.saved());
    const auto project = rig.projects().getChildFile("Beat.ovra");
    ASSERT_TRUE(project.existsAsFile());
    // The view lets go of Beat first, so that otherCopy can take the lock below; an empty result
    // from acquire counts as success.
    rig.document().newProject(false);
    ovra::ui::mainview::DocumentController& documents = view.documents();

    ovra::project::ProjectLock otherCopy;
    ASSERT_FALSE(otherCopy.acquire(project, false).has_value());

    // One answer and its outcome: button is the index into the dialog's buttons, opens tells
    // whether Beat gets loaded, and holds whether the document ends up with the file and its lock.
    struct Case
    {
        int button;
        bool opens;
        bool holds;
    };
    // Take Over must stay last: it takes the lock from otherCopy, which never asks for it again,
    // so a later round would find no other holder.
    for (const auto& c : {Case{2, false, false}, Case{0, true, false}, Case{1, true, true}})
    {
        SCOPED_TRACE(c.button);
        // Clears what the round before loaded, so the empty name and file expected after Cancel
        // can't be leftovers.
        rig.document().newProject(false);
        rig.dialogs->shown.clear();
        documents.openFileFromShell(project.getFullPathName());
        ASSERT_EQ(rig.dialogs->shown.size(), 1u);
        EXPECT_EQ(rig.dialogs->last()->title, "Project open elsewhere");
        // The process number is this test's own, since otherCopy lives in the same process.
        EXPECT_TRUE(rig.dialogs->last()->text.startsWith("\"Beat\" is open in another copy of Ovra (process " +
                                                           juce::String(static_cast<int>(::getpid()))))
            << rig.dialogs->last()->text;
        EXPECT_EQ(rig.dialogs->last()->buttons, juce::StringArray({"Open a Copy", "Take Over", "Cancel"}));
        EXPECT_FALSE(rig.document().isLoading()) << "nothing is read before the answer";
        rig.dialogs->answer(c.button);
        ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isLoading(); }));
        EXPECT_EQ(rig.document().projectName(), c.opens ? "Beat" : "");
        // A copy leaves the document without a file, though its name is still Beat; only a
        // takeover ties it to the project.
        EXPECT_EQ(rig.document().getFile(), c.holds ? project : juce::File());
        EXPECT_EQ(otherCopy.holds(project), !c.holds) << "taken over only when asked";
        // The report of a copy says it is one, next to the name it came from.
        const auto& report = view.projectLoadDialog().state();
        // The report shows after Cancel too, there with the title for a failed load.
        ASSERT_TRUE(view.projectLoadDialog().isVisible());
        EXPECT_EQ(report.resultTitle, c.opens ? "Project loaded" : "Load failed");
        const bool copy = c.opens && !c.holds;
        EXPECT_EQ(report.lines.indexOf("Opened as a copy: saving asks for a name"), copy ? 1 : -1)
            << report.lines.joinIntoString(" | ");
        EXPECT_EQ(rig.document().copiedFrom(), copy ? project : juce::File());
    }
}

TEST(ProjectHolderQuestions, SavingOverAProjectChangedElsewhereAsksFirst)
{
    MainViewRig rig;
    auto& view = *rig.view;
    rename(rig, "Beat");
    view.documents().saveProjectAsName("Beat");
    ASSERT_TRUE(rig.saved());
    const auto project = rig.projects().getChildFile("Beat.ovra");
    ASSERT_EQ(savedName(project), "Beat");

    // Another program writes its own version over the file.
    const auto theirs = rig.rig.folder.path().getChildFile("theirs.ovra");
    // The copy carries its file's name as project name, so after the move savedName tells the
    // foreign version from ours.
    ASSERT_TRUE(rig.document().saveCopyAs(theirs).ok);
    ASSERT_TRUE(rig.saved());
    ASSERT_TRUE(theirs.moveFileTo(project));
    ASSERT_EQ(savedName(project), "theirs");

    // With Beat in memory and theirs on disk, each later read shows whose version the file holds.
    rename(rig, "Beat");
    // The dialog counts of one, two and three below go on from this clearing.
    rig.dialogs->shown.clear();
    view.documents().saveProjectInPlace();
    ASSERT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(rig.dialogs->last()->title, "Project changed elsewhere");
    EXPECT_TRUE(rig.dialogs->last()->text.startsWith(
        "\"Beat.ovra\" was changed by another program since it was opened or saved here."));
    EXPECT_EQ(rig.dialogs->last()->buttons, juce::StringArray({"Overwrite", "Save As...", "Cancel"}));
    EXPECT_FALSE(rig.document().isSaving());
    rig.dialogs->answer(2);
    EXPECT_EQ(savedName(project), "theirs") << "cancelled: their work stays";

    view.documents().saveProjectInPlace();
    ASSERT_EQ(rig.dialogs->shown.size(), 2u);
    rig.dialogs->answer(1);
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u) << "Save As... opens the save chooser";
    EXPECT_EQ(rig.dialogs->fileRequests.back().title, "Save Project");
    // An empty choice stands for a closed chooser. Nothing is written, so the conflict remains and
    // the next save asks a third time.
    rig.dialogs->choose({});

    view.documents().saveProjectInPlace();
    ASSERT_EQ(rig.dialogs->shown.size(), 3u);
    rig.dialogs->answer(0);
    ASSERT_TRUE(rig.saved());
    EXPECT_EQ(savedName(project), "Beat");
    EXPECT_FALSE(rig.document().isDirty());
    // Overwriting also settles the conflict: the file now counts as known here, and another save
    // would have nothing to ask about.
    EXPECT_FALSE(rig.document().saveConflictFor(project));
}
