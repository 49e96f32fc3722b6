#include "app/StandaloneWindow.h"

#include "app/WindowSettings.h"
#include "processor/settings/SettingsStore.h"
#include "project/AutosaveController.h"
#include "project/DocumentTestFixture.h"
#include "project/ProjectLock.h"
#include "support/FailingFolders.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/ScopedFileSizeCap.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/kit/ScriptFallbackLook.h"

#include <gtest/gtest.h>

namespace
{
using Log = ovra::test::ScriptedShellDialogs::Log;

// A window over a real project document in a temporary folder, with scripted dialogs and a
// counted quit.
struct StandaloneWindowTest : DocumentTest
{
    StandaloneWindowTest()
    {
        settings = std::make_unique<juce::PropertiesFile>(temp.file("settings/daw-Ovra.settings"),
                                                          ovra::settingsFileOptions());
        ovra::app::StandaloneWindow::Parts parts;
        parts.document = document.get();
        parts.editHistory = &processor.model.history;
        parts.projectState = [this] { return processor.model.root; };
        window = std::make_unique<ovra::app::StandaloneWindow>(parts, settings.get(),
                                                    std::make_unique<ovra::test::ScriptedShellDialogs>(dialogs));
        window->quitApplication = [this] { ++quits; };
    }

    ~StandaloneWindowTest() override
    {
        window.reset();
        ovra::test::deliverQueuedMessages();
    }

    void makeDirty()
    {
        document->markExternalEdit();
        ASSERT_TRUE(document->isDirty());
    }

    // A saved project with a change whose save has started and not ended.
    void startSavingChanges()
    {
        const auto file = temp.file("Saved.ovra");
        ASSERT_TRUE(document->saveAs(file, "Saved").ok);
        ASSERT_TRUE(waitForSave());
        makeDirty();
        ASSERT_TRUE(document->saveTo(file).ok);
        ASSERT_TRUE(document->isSaving());
    }

    std::shared_ptr<Log> dialogs = std::make_shared<Log>();
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<ovra::app::StandaloneWindow> window;
    int quits = 0;
};

TEST_F(StandaloneWindowTest, ShowsTheMenuBarAndTheProjectInItsTitle)
{
    EXPECT_TRUE(window->isOnDesktop());
    ASSERT_NE(window->menuBar(), nullptr);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(window->menuModel().getMenuBarNames(), juce::StringArray({"File", "Edit", "View", "Options", "Help"}));
    EXPECT_EQ(window->getName(), "Untitled - Ovra");
    // Its menus (Open Recent, the Save item) draw names in any script.
    EXPECT_NE(dynamic_cast<ovra::ui::ScriptFallbackLookAndFeel*>(&window->menuBar()->getLookAndFeel()), nullptr);

    setName("Beat Tape");
    makeDirty();
    EXPECT_EQ(window->getName(), "Beat Tape* - Ovra");
    EXPECT_EQ(window->getWidth() >= ovra::app::minWindowWidth, true);
}

TEST_F(StandaloneWindowTest, F11TogglesFullScreenAndShiftF11IsLeftAlone)
{
    EXPECT_TRUE(window->keyPressed(juce::KeyPress(juce::KeyPress::F11Key)));
    EXPECT_TRUE(window->isFullscreenOn());
    EXPECT_TRUE(window->keyPressed(juce::KeyPress(juce::KeyPress::F11Key)));
    EXPECT_FALSE(window->isFullscreenOn());
    EXPECT_FALSE(window->keyPressed(juce::KeyPress(juce::KeyPress::F11Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE(window->isFullscreenOn());
}

TEST_F(StandaloneWindowTest, ACleanProjectQuitsAtOnceAndStoresTheBounds)
{
    window->setBounds(30, 40, 900, 700);
    window->closeButtonPressed();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(dialogs->shown.empty());
    settings->reload();
    EXPECT_EQ(settings->getIntValue("windowWidth"), 900);
}

TEST_F(StandaloneWindowTest, UnsavedChangesAskOnceAndCancelLetsALaterQuitThrough)
{
    makeDirty();
    window->requestQuit();
    window->requestQuit(); // ignored while the question is open
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Unsaved changes");
    EXPECT_EQ(dialogs->last()->text, "Save changes to \"Untitled\" before quitting?");
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"Save", "Don't Save", "Cancel"}));

    dialogs->answer(2);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(window->isQuitting());

    window->requestQuit();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    dialogs->answer(1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(listener.count("discarded"), 1);
}

// "Save" in the question while the document refuses to save (a load runs): the quit must not
// stay stuck waiting for a save that never started.
TEST_F(StandaloneWindowTest, ASaveTheDocumentRefusesReportsAndLetsTheNextQuitThrough)
{
    const auto file = temp.file("Saved.ovra");
    ASSERT_TRUE(document->saveAs(file, "Saved").ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_EQ(document->getFile(), file);
    makeDirty();

    window->requestQuit();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    ASSERT_TRUE(document->open(file).ok); // a load is now in progress
    dialogs->answer(0);

    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->last()->title, "Could not save project");
    EXPECT_EQ(dialogs->last()->text, "A load is in progress");
    EXPECT_EQ(window->discardFlowState(), ovra::app::StandaloneWindow::DiscardFlowState::Idle);
    EXPECT_FALSE(window->isQuitting());
    ASSERT_TRUE(waitForLoad());

    window->requestQuit();
    EXPECT_EQ(quits, 1);
}

TEST_F(StandaloneWindowTest, SaveChosenInTheQuestionQuitsAfterTheSaveFinished)
{
    const auto file = temp.file("Saved.ovra");
    ASSERT_TRUE(document->saveAs(file, "Saved").ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_EQ(document->getFile(), file);
    makeDirty();
    window->requestQuit();
    dialogs->answer(0);
    EXPECT_EQ(window->discardFlowState(), ovra::app::StandaloneWindow::DiscardFlowState::AwaitingSave);
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(waitForSave());
    // The quit polls for the save's end on a timer.
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return quits > 0; }, 60.0));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(document->isDirty());
}

// A quit waiting for an export that does not end asks whether to keep waiting.
TEST_F(StandaloneWindowTest, AQuitWaitingForAnExportOffersToStopWaiting)
{
    window->setQuitPatienceMs(150);
    document->setExporting(true);
    window->requestQuit();
    EXPECT_TRUE(window->isWaitingToQuit());
    // The question comes once the patience is out (a slow build may take longer to get there).
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !dialogs->shown.empty(); }));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"Keep Waiting", "Quit Anyway"}));
    // Keep waiting, now without a patience that could run out again during the test: the
    // quit keeps polling (every 50 ms) and does not quit.
    window->setQuitPatienceMs(3600000);
    dialogs->answer(0);
    EXPECT_TRUE(window->isWaitingToQuit());
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(ovra::app::StandaloneWindow::quitPollMs, 3));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->isWaitingToQuit());

    document->setExporting(false);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return quits == 1; })); // the export ended: the quit went on by itself
    EXPECT_EQ(dialogs->shown.size(), 1u);
}

TEST_F(StandaloneWindowTest, QuitAnywayEndsAWaitThatNeverEnds)
{
    window->setQuitPatienceMs(100);
    document->setExporting(true);
    window->requestQuit();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !dialogs->shown.empty(); }));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    dialogs->answer(1);
    EXPECT_EQ(quits, 1);
    document->setExporting(false);
}

TEST_F(StandaloneWindowTest, NewProjectDuringAnExportIsRefusedWithTheVerb)
{
    document->setExporting(true);
    window->newProjectRequested();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Export in progress");
    EXPECT_TRUE(dialogs->last()->text.startsWith("Wait for the export to finish before creating a new project.\n\n"))
        << dialogs->last()->text;
    EXPECT_TRUE(dialogs->last()->text.endsWith("An export is running (0%): Cancel Export stops it."));
    document->setExporting(false);
}

// The dialog asked about "beat.wav"; the project goes to "beat.ovra", which exists: ask again.
TEST_F(StandaloneWindowTest, SaveAsAsksAgainWhenTheAdjustedNameExists)
{
    const auto existing = temp.file("beat.ovra");
    existing.replaceWithText("keep me");
    window->saveProjectAsRequested();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Save Project");
    EXPECT_EQ(dialogs->fileRequests[0].initial.getFileName(), "Untitled.ovra");
    dialogs->choose(temp.file("beat.wav"));

    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"Replace", "Cancel"}));
    dialogs->answer(1);
    EXPECT_EQ(existing.loadFileAsString(), "keep me");
    EXPECT_FALSE(document->isSaving());

    window->saveProjectAsRequested();
    dialogs->choose(temp.file("fresh"));
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(document->getFile(), temp.file("fresh.ovra"));
    EXPECT_EQ(document->projectName(), "fresh");
}

// Save As with names in any script: the file keeps the name chosen, the project is called by
// it (cut to 40 characters), and both come back when the file is opened again.
TEST_F(StandaloneWindowTest, SaveAsKeepsANameInAnyScriptThroughAReopen)
{
    const auto u = [](const char* utf8) { return juce::String(juce::CharPointer_UTF8(utf8)); };
    const auto beat = u("\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88"); // ビート
    const auto longName = juce::String::repeatedString(beat, 15);
    const struct
    {
        const char* label;
        juce::String chosen;
        juce::String name;
    } cases[] = {
        {"Latin with accents", u("Caf\xc3\xa9 B\xc3\xb6se"), u("Caf\xc3\xa9 B\xc3\xb6se")},
        {"Japanese", beat, beat},
        {"mixed", u("Caf\xc3\xa9 ") + beat + u(" \xc3\xb1" "and\xc3\xba"),
         u("Caf\xc3\xa9 ") + beat + u(" \xc3\xb1" "and\xc3\xba")},
        {"emoji", u("Kick \xf0\x9f\xa5\x81"), u("Kick \xf0\x9f\xa5\x81")},
        {"characters a name cannot hold", beat + u("?*"), beat},
        {"very long", longName, longName.substring(0, 40)},
    };
    for (const auto& c : cases)
    {
        window->saveProjectAsRequested();
        ASSERT_FALSE(dialogs->fileRequests.empty()) << c.label;
        dialogs->choose(temp.file(c.chosen + ".ovra"));
        ASSERT_TRUE(waitForSave()) << c.label;
        EXPECT_TRUE(dialogs->shown.empty()) << c.label << ": " << (dialogs->shown.empty() ? "" : dialogs->last()->title);
        const auto file = temp.file(c.chosen + ".ovra");
        EXPECT_TRUE(file.existsAsFile()) << c.label;
        EXPECT_EQ(document->getFile(), file) << c.label;
        EXPECT_EQ(document->projectName(), c.name) << c.label;
        EXPECT_EQ(window->getName(), c.name + " - Ovra") << c.label;

        setName("Other");
        ASSERT_TRUE(document->open(file).ok) << c.label;
        ASSERT_TRUE(waitForLoad()) << c.label;
        EXPECT_EQ(document->projectName(), c.name) << c.label << " after a reopen";
        EXPECT_EQ(document->getFile().getFileName(), c.chosen + ".ovra") << c.label;
    }

    // Only a name with nothing a file can be called by is refused, and the box says why.
    window->saveProjectAsRequested();
    dialogs->choose(temp.file(" ?*. .ovra"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Name required");
    EXPECT_TRUE(dialogs->last()->text.contains("cannot name a file")) << dialogs->last()->text;
}

// A project another running copy holds opens as an untitled copy, whether the user chose "Open a
// Copy" or the open found it held; the title says so until the copy is saved under a name.
TEST_F(StandaloneWindowTest, ACopyOfAProjectHeldElsewhereSaysSoInTheTitle)
{
    const auto project = temp.file("Beat.ovra");
    ASSERT_TRUE(document->saveAs(project, "Beat").ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(window->getName(), "Beat - Ovra");
    ASSERT_TRUE(document->newProject(false).ok);
    ovra::project::ProjectLock otherCopy;
    ASSERT_FALSE(otherCopy.acquire(project, false).has_value());

    using Access = ovra::project::ProjectDocument::OpenAccess;
    for (const auto access : {Access::copy, Access::owner})
    {
        SCOPED_TRACE(static_cast<int>(access));
        ASSERT_TRUE(document->open(project, access).ok);
        ASSERT_TRUE(waitForLoad());
        ASSERT_EQ(document->getFile(), juce::File());
        EXPECT_EQ(document->copiedFrom(), project);
        EXPECT_EQ(window->getName(), "Beat (copy) - Ovra");
        makeDirty();
        EXPECT_EQ(window->getName(), "Beat (copy)* - Ovra");
        ASSERT_TRUE(document->newProject(false).ok);
        EXPECT_EQ(window->getName(), "Untitled - Ovra") << "a new project is no copy";
    }

    ASSERT_TRUE(document->open(project, Access::copy).ok);
    ASSERT_TRUE(waitForLoad());
    window->saveProjectAsRequested();
    ASSERT_FALSE(dialogs->fileRequests.empty());
    dialogs->choose(temp.file("Beat 2.ovra"));
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(document->copiedFrom(), juce::File());
    EXPECT_EQ(window->getName(), "Beat 2 - Ovra") << "saved under its own name: no longer a copy";
    EXPECT_TRUE(otherCopy.holds(project)) << "the other copy keeps its project";
}

// A project opened from a place nothing can be written to says so in the title, before a save
// would fail there.
TEST_F(StandaloneWindowTest, AProjectOpenedFromAReadOnlyFolderSaysSoInTheTitle)
{
    const auto project = temp.file("shelf/Beat.ovra");
    ASSERT_TRUE(project.getParentDirectory().createDirectory());
    ASSERT_TRUE(document->saveAs(project, "Beat").ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(window->getName(), "Beat - Ovra");
    ASSERT_TRUE(document->newProject(false).ok);
    ovra::test::ScopedReadOnlyFolder readOnly(project.getParentDirectory());
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only folder to try";
    ASSERT_TRUE(document->open(project).ok);
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(document->getFile(), project);
    EXPECT_EQ(window->getName(), "Beat (read-only) - Ovra");
    makeDirty();
    EXPECT_EQ(window->getName(), "Beat (read-only)* - Ovra");
    ASSERT_TRUE(document->newProject(false).ok);
    EXPECT_EQ(window->getName(), "Untitled - Ovra");
}

TEST_F(StandaloneWindowTest, SavingRecordsTheProjectInTheRecentList)
{
    window->saveProjectAsRequested();
    dialogs->choose(temp.file("Song.ovra"));
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            settings->reload();
            return settings->getValue("recentProjects") == temp.file("Song.ovra").getFullPathName();
        },
        60.0));
    EXPECT_EQ(window->getName(), "Song - Ovra");
}

TEST_F(StandaloneWindowTest, ASpTwelveOrHfeFileThatIsNoImageIsReported)
{
    const auto fake = temp.file("disk.hfe");
    fake.replaceWithText("not a floppy");
    int continued = 0;
    window->loadAndReport(fake, [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Could not import project");
    EXPECT_EQ(dialogs->last()->text, "Not an SP-1200 image (wrong size)");
}
// A file of the memory image's size goes to the SP-1200 import, unless it is a ZIP archive:
// a project container of that size is loaded (and reported) as a project.
TEST_F(StandaloneWindowTest, AZipArchiveOrAProjectOfTheMemoryImageSizeIsNeverTakenForAnImage)
{
    constexpr size_t imageBytes = 824546;
    juce::MemoryBlock bytes(imageBytes, true);
    const auto zipLike = temp.file("Looks.ovra");
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 3;
    bytes[3] = 4;
    ASSERT_TRUE(zipLike.replaceWithData(bytes.getData(), bytes.getSize()));
    const auto image = temp.file("Memory.bin");
    bytes[0] = 0;
    ASSERT_TRUE(image.replaceWithData(bytes.getData(), bytes.getSize()));
    // A project file is never taken for an image, whatever its size.
    const auto projectSized = temp.file("Memory.ovra");
    ASSERT_TRUE(projectSized.replaceWithData(bytes.getData(), bytes.getSize()));

    int continued = 0;
    window->loadAndReport(image, [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    // Handed to the disk import (this document has no disk formats), not opened as a project.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Could not import project");
    EXPECT_EQ(dialogs->last()->text, "Unrecognized sampler file format");

    window->loadAndReport(zipLike, [&] { ++continued; });
    EXPECT_EQ(continued, 2);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->last()->title, "Could not open project");

    window->loadAndReport(projectSized, [&] { ++continued; });
    EXPECT_EQ(continued, 3);
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->last()->title, "Could not open project");
}

// A settings folder that is full: the user is told once that the settings could not be saved,
// however many saves fail after.
TEST_F(StandaloneWindowTest, ASettingsFileThatCannotBeSavedIsToldOnce)
{
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, "/projects/First.ovra"));
    const auto file = settings->getFile();
    ASSERT_TRUE(file.existsAsFile());
    {
        const ovra::test::ScopedFileSizeCap cap(static_cast<rlim_t>(file.getSize() / 2));
        ASSERT_TRUE(cap.active());
        EXPECT_FALSE(ovra::app::storeWindowPlacement(*settings, {40, 50, 1200, 800}, false));
        ovra::test::deliverQueuedMessages();
        EXPECT_FALSE(ovra::app::storeWindowPlacement(*settings, {60, 70, 1200, 800}, false));
        EXPECT_FALSE(ovra::app::storeRecentProject(*settings, "/projects/Second.ovra"));
        ovra::test::deliverQueuedMessages();
    }
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Settings");
    EXPECT_TRUE(dialogs->last()->text.startsWith("Could not save the settings file " + file.getFullPathName()))
        << dialogs->last()->text;
    // What is lost with it, not only that the old file stays.
    EXPECT_TRUE(dialogs->last()->text.contains(
        "changed settings, the recent projects and the window's place are not kept while it cannot be written"))
        << dialogs->last()->text;
}

// A Save As whose write fails leaves the project as it was: its name, its file, its change mark
// and the recent list; quitting then asks about the unsaved changes.
TEST_F(StandaloneWindowTest, ASaveAsThatFailsLeavesTheProjectAsItWas)
{
    const auto original = temp.file("Original.ovra");
    ASSERT_TRUE(document->saveAs(original, "Original").ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(original.existsAsFile());

    const auto notAFolder = temp.file("plain.txt");
    ASSERT_TRUE(notAFolder.replaceWithText("a file, not a folder"));
    const ovra::test::ScopedReadOnlyFolder readOnly(temp.file("locked"));
    const ovra::test::ScopedFullDisk fullDisk(temp.file("full"));
    struct Case
    {
        const char* what;
        juce::File target;
        bool usable;
        const char* reason; // what the failure says
    };
    const Case cases[] = {
        {"read-only folder", temp.file("locked/newname.ovra"), readOnly.usable(), "newname.ovra"},
        {"full disk", temp.file("full/newname.ovra"), fullDisk.usable(), "the disk is full"},
        {"parent is a file", notAFolder.getChildFile("newname.ovra"), true, "plain.txt"},
        {"name too long", temp.file(juce::String::repeatedString("n", 300) + ".ovra"), true, "too long"},
    };
    int tried = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.usable)
            continue;
        ++tried;
        makeDirty();
        settings->reload();
        const auto recentBefore = settings->getValue("recentProjects");
        const auto titleBefore = window->getName();
        ASSERT_EQ(titleBefore, "Original* - Ovra");

        window->saveProjectAsRequested();
        ASSERT_FALSE(dialogs->pendingChoices.empty());
        dialogs->choose(c.target);
        ASSERT_TRUE(pumpUntil([&] { return listener.count("saveFailed") == tried; }));
        ASSERT_TRUE(waitForSave());
        ovra::test::deliverQueuedMessages();

        EXPECT_TRUE(listener.lastSave.error.contains(c.reason)) << listener.lastSave.error;
        EXPECT_EQ(document->getFile(), original);
        EXPECT_EQ(document->projectName(), "Original");
        EXPECT_TRUE(document->isDirty());
        EXPECT_EQ(window->getName(), titleBefore);
        EXPECT_FALSE(c.target.existsAsFile());
        settings->reload();
        EXPECT_EQ(settings->getValue("recentProjects"), recentBefore);

        const auto shownBefore = dialogs->shown.size();
        window->requestQuit();
        EXPECT_EQ(quits, 0);
        ASSERT_EQ(dialogs->shown.size(), shownBefore + 1);
        EXPECT_EQ(dialogs->last()->title, "Unsaved changes");
        dialogs->answer(2);
        while (!dialogs->pendingAnswers.empty())
            dialogs->answer(0);
    }
    EXPECT_GE(tried, 2);
}

// Quit while a save runs: the quit waits for the save's end, then quits when the save wrote
// every change ...
TEST_F(StandaloneWindowTest, AQuitDuringASaveWaitsAndThenAsksNothingWhenAllIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(startSavingChanges());
    window->requestQuit();
    window->requestQuit();
    EXPECT_TRUE(dialogs->shown.empty()) << "asked about changes the running save writes";
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return quits == 1; }));
    EXPECT_TRUE(dialogs->shown.empty());
}

// ... and asks, once, only about a change made while it ran.
TEST_F(StandaloneWindowTest, AQuitDuringASaveAsksOnlyAboutWhatTheSaveDidNotWrite)
{
    ASSERT_NO_FATAL_FAILURE(startSavingChanges());
    window->requestQuit();
    EXPECT_TRUE(dialogs->shown.empty()) << "asked before the save ended";
    makeDirty(); // after the save took its copy
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !dialogs->shown.empty(); }));
    ASSERT_TRUE(waitForSave());
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Unsaved changes");
    EXPECT_EQ(quits, 0);
    dialogs->answer(1);
    EXPECT_EQ(quits, 1);
}

// A snapshot that cannot be recovered is told, set aside, and not offered at the next start.
TEST_F(StandaloneWindowTest, AnUnreadableSnapshotIsSetAsideAndNotOfferedAgain)
{
    using ovra::project::AutosaveController;
    const auto folder = ovra::project::ensureFolder(ovra::project::autosaveFolder());
    const auto snapshot = folder.getChildFile("untitled-0123456789abcdef0123456789abcdef.ovra");
    ASSERT_TRUE(snapshot.replaceWithText("not a project"));
    ASSERT_TRUE(AutosaveController::findRecoverableSnapshots(folder, ovra::project::projectsFolder()).has_value());

    int continued = 0;
    window->recoverAndReport(snapshot, {}, "Untitled", [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Could not recover project");
    EXPECT_TRUE(dialogs->last()->text.contains("not offered again")) << dialogs->last()->text;
    EXPECT_FALSE(AutosaveController::findRecoverableSnapshots(folder, ovra::project::projectsFolder()).has_value());
    EXPECT_TRUE(snapshot.getSiblingFile(snapshot.getFileName() + ".unreadable").existsAsFile());
}
} // namespace
