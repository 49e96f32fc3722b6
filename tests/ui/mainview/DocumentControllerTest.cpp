// The document verbs' decisions without a window or a programming panel: what they ask before
// a save, what they save and what they tell when a save cannot go ahead, over a real processor,
// its document and real files, with the message boxes scripted. The parts record holds the
// view's other parts too, so their types are complete here.
#include "ui/mainview/DocumentController.h"

#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "support/FailingFolders.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ScriptedShellDialogs.h"
#include "support/TempFolder.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/mainview/ProjectLoadDialog.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ovra::test::ScriptedShellDialogs;

struct DocumentsRig
{
    DocumentsRig()
        : owner(folder.path(), "DocumentsRig", juce::AudioProcessor::wrapperType_Standalone)
    {
        ovra::project::setDocumentsRootFromSetting(folder.path().getChildFile("docs").getFullPathName());
        parts.dialogs = std::make_unique<ScriptedShellDialogs>(dialogs);
        parts.toast = std::make_unique<ovra::ui::mainview::MainViewToast>();
        parts.renamePadDialog = std::make_unique<ovra::ui::RenamePadDialog>();
        parts.confirmDialog = std::make_unique<ovra::ui::ConfirmDialog>();
        parts.projectLoadDialog = std::make_unique<ovra::ui::mainview::ProjectLoadDialog>();
        ovra::ui::mainview::DocumentServices services;
        services.panel = [] { return nullptr; };
        services.restoreFocus = [this] { ++focusReturns; };
        services.area = [] { return juce::Rectangle<int>(0, 0, 894, 671); };
        services.prepareRenameDialog = [this](const juce::String& text) { renameButton = text; };
        services.shellSave = [this](bool saveAs)
        {
            shellSaves += saveAs ? "as " : "in place ";
            return shellTakesSaves;
        };
        services.shellNewProject = [] { return false; };
        services.afterRead = [] {};
        documents =
            std::make_unique<ovra::ui::mainview::DocumentController>(processor(), parts, std::move(services));
    }
    ~DocumentsRig()
    {
        documents.reset();
        ovra::project::setDocumentsRootFromSetting(juce::String());
    }

    ovra::PluginProcessor& processor() { return *owner.processor; }
    ovra::project::ProjectDocument& document() { return processor().getProjectDocument(); }
    juce::File projects() { return ovra::project::ensureFolder(ovra::project::projectsFolder()); }
    // Runs the message loop until the save ends; false (a failure) when it has not after a minute.
    bool saved()
    {
        return ovra::test::pumpMessagesUntil([this] { return !document().isSaving(); }, 60.0);
    }
    void edit(const juce::String& padName)
    {
        processor().getPadManager().padParameters(0).setPadName(padName);
        document().markExternalEdit();
    }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner;
    std::shared_ptr<ScriptedShellDialogs::Log> dialogs = std::make_shared<ScriptedShellDialogs::Log>();
    ovra::ui::mainview::MachineViewParts parts;
    int focusReturns = 0;
    juce::String renameButton;
    juce::String shellSaves;
    bool shellTakesSaves = false;
    std::unique_ptr<ovra::ui::mainview::DocumentController> documents;
};

// A project whose folder went read-only is not saved in place: the box says why and offers Save
// As..., which starts in the projects folder and keeps the work there.
TEST(DocumentController, ASaveIntoAReadOnlyFolderOffersSaveAsInTheProjectsFolder)
{
    DocumentsRig rig;
    const auto file = rig.folder.path().getChildFile("shelf/Beat.ovra");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(rig.document().saveAs(file, "Beat").ok);
    ASSERT_TRUE(rig.saved());
    ovra::test::ScopedReadOnlyFolder readOnly(file.getParentDirectory());
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only folder to try";
    rig.edit("kept");
    rig.documents->saveProjectInPlace();
    ASSERT_TRUE(rig.saved());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !rig.dialogs->shown.empty(); }, 60.0)) << "nothing is told";
    const auto& box = rig.dialogs->shown.back();
    EXPECT_EQ(box.title, "Save failed");
    EXPECT_EQ(box.buttons, juce::StringArray("OK", "Save As..."));
    EXPECT_TRUE(box.text.startsWith("The project was not saved.\n\n")) << box.text;
    EXPECT_GT(box.text.fromFirstOccurrenceOf("\n\n", false, false).length(), 8) << "a reason: " << box.text;
    EXPECT_TRUE(rig.document().isDirty()) << "the work is still unsaved";

    rig.dialogs->answer(1);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !rig.dialogs->fileRequests.empty(); }, 60.0))
        << "no chooser";
    const auto& request = rig.dialogs->fileRequests.back();
    EXPECT_EQ(request.title, "Save Project");
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.initial, rig.projects().getChildFile("Beat.ovra")) << "a place that takes writing";
    rig.dialogs->choose(request.initial);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return rig.document().getFile() == rig.projects().getChildFile("Beat.ovra") && !rig.document().isSaving(); },
        60.0));
    EXPECT_FALSE(rig.document().isDirty());
}

// A project without a file is named first; the name given saves it under the projects folder.
TEST(DocumentController, ASaveWithoutAFileAsksForANameAndSavesUnderIt)
{
    DocumentsRig rig;
    ASSERT_EQ(rig.document().getFile(), juce::File());
    rig.documents->saveProjectOrAskName(false);
    EXPECT_EQ(rig.renameButton, "Save");
    ASSERT_TRUE(rig.parts.renamePadDialog->isVisible());
    ASSERT_TRUE(rig.parts.renamePadDialog->onRename);
    EXPECT_TRUE(rig.dialogs->shown.empty()) << "no box before the name";

    rig.parts.renamePadDialog->onRename("Fresh Beat");
    ASSERT_TRUE(rig.saved());
    EXPECT_EQ(rig.document().getFile(), rig.projects().getChildFile("Fresh Beat.ovra"));
    EXPECT_TRUE(rig.document().getFile().existsAsFile());
    EXPECT_TRUE(rig.dialogs->shown.empty()) << "a save that went well tells nothing in a box";
}

// Names that cannot be saved under are refused before anything is written, and told in a box
// the user dismisses, with the reason on one line.
TEST(DocumentController, ANameThatCannotBeSavedUnderIsToldInABox)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"nothing left of the name", " /:* ", "Name required"},
        {"a folder under the name", "Taken", "A folder has that name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DocumentsRig rig;
        ASSERT_TRUE(rig.projects().getChildFile("Taken.ovra").createDirectory());
        rig.documents->saveProjectAsName(c.name);
        ASSERT_TRUE(rig.saved());
        ASSERT_EQ(rig.dialogs->shown.size(), 1u);
        const auto& box = rig.dialogs->shown.front();
        EXPECT_EQ(box.title, "Save failed");
        EXPECT_EQ(box.icon, ovra::ui::ShellDialogs::Icon::warning);
        EXPECT_EQ(box.text, juce::String("The project was not saved.\n\n") + c.reason);
        EXPECT_EQ(rig.document().getFile(), juce::File()) << "nothing was saved";
        rig.dialogs->answer(0);
        EXPECT_EQ(rig.focusReturns, 1) << "the view takes the keys back once the box is read";
    }
}

// A project of that name in the folder is replaced only once the user says so.
TEST(DocumentController, AnExistingProjectIsReplacedOnlyAfterTheUserAgrees)
{
    DocumentsRig rig;
    const auto other = rig.projects().getChildFile("Other.ovra");
    ASSERT_TRUE(other.replaceWithText("kept until replaced"));
    rig.edit("Replacing");
    rig.documents->saveProjectAsName("Other");
    ASSERT_TRUE(rig.parts.confirmDialog->isVisible());
    EXPECT_EQ(rig.parts.confirmDialog->message(), "\"Other\" already exists. Replace it?");
    EXPECT_EQ(other.loadFileAsString(), "kept until replaced") << "nothing written before the answer";
    ASSERT_TRUE(rig.parts.confirmDialog->onConfirm);

    rig.parts.confirmDialog->onConfirm();
    ASSERT_TRUE(rig.saved());
    EXPECT_EQ(rig.document().getFile(), other);
    EXPECT_NE(other.loadFileAsString(), "kept until replaced");
    EXPECT_FALSE(rig.document().isDirty());
    EXPECT_TRUE(rig.dialogs->shown.empty());
}

// Where the shell keeps saves of its own (the standalone window), the verb is its; otherwise a
// project with a file saves in place without a question.
TEST(DocumentController, TheShellsOwnSaveTakesTheVerbWhereItHasOne)
{
    DocumentsRig rig;
    rig.documents->saveProjectAsName("Placed");
    ASSERT_TRUE(rig.saved());
    const auto placed = rig.projects().getChildFile("Placed.ovra");
    ASSERT_EQ(rig.document().getFile(), placed);

    rig.shellTakesSaves = true;
    rig.edit("Shell");
    rig.documents->saveProjectOrAskName(true);
    rig.documents->saveProjectOrAskName(false);
    EXPECT_EQ(rig.shellSaves, "as in place ");
    EXPECT_TRUE(rig.document().isDirty()) << "the shell saves, not the verb";
    EXPECT_FALSE(rig.parts.renamePadDialog->isVisible());

    rig.shellTakesSaves = false;
    rig.documents->saveProjectOrAskName(false);
    ASSERT_TRUE(rig.saved());
    EXPECT_FALSE(rig.document().isDirty());
    EXPECT_EQ(rig.document().getFile(), placed);
    EXPECT_FALSE(rig.parts.renamePadDialog->isVisible()) << "no name asked for a project with a file";
}
} // namespace
