#include "app/StartupPrompts.h"

#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "model/Identifiers.h"
#include "platform/SettingsFileAccess.h"
#include "processor/settings/SettingsStore.h"
#include "project/AutosaveController.h"
#include "project/DocumentTestFixture.h"
#include "support/ScriptedShellDialogs.h"

#include <gtest/gtest.h>

namespace
{
using Log = ovra::test::ScriptedShellDialogs::Log;

// Adds a window with scripted dialogs to the document, processor and temporary folder of
// `DocumentTest`. The window is handed plain pointers to the document and the edit history, so
// both have to outlive it.
struct StartupPromptsTest : DocumentTest
{
    StartupPromptsTest()
    {
        // Document and history are borrowed from the base fixture. The project state is fetched
        // through a function instead, so it is looked up at the time of the call rather than fixed
        // here.
        ovra::app::StandaloneWindow::Parts parts;
        parts.document = document.get();
        parts.editHistory = &processor.model.history;
        parts.projectState = [this] { return processor.model.root; };
        window = std::make_unique<ovra::app::StandaloneWindow>(parts, nullptr,
                                                    std::make_unique<ovra::test::ScriptedShellDialogs>(dialogs));
        // Two questions are switched off by default: the legacy project offer and the reopening of
        // the last project. A test that wants one of them turns it back on before calling `start`;
        // otherwise an extra box would upset the counts.
        settings().set(ovra::ids::legacyScanDone, true);
        settings().set(ovra::ids::reopenLastProjectOnLaunch, false);
    }

    // The window goes first and the message queue is drained after it, while the log, the ready
    // count and the base fixture still exist. Left in the queue, a message posted by this test
    // could run after the members it refers to are gone.
    ~StartupPromptsTest() override
    {
        window.reset();
        ovra::test::deliverQueuedMessages();
    }

    // A reference to the processor's own store, so a value set by a test is what the chain reads,
    // and what the chain records can be read back here.
    ovra::SettingsStore& settings() { return processor.settings; }

    // Builds a fresh context whose callbacks point back into the fixture. Fields for the library
    // notice, the plugin scans and the unfinished writes are left as they come; the tests about
    // those fill them in on their own copy.
    ovra::app::StartupPrompts::Context context()
    {
        ovra::app::StartupPrompts::Context c;
        c.window = window.get();
        // The store is asked for through a function, which lets a test put a different
        // `SettingsStore` in its place without touching the window or the processor.
        c.settings = [this] { return &settings(); };
        c.markReadyForDocuments = [this] { ++readyMarks; };
        // Hands the parked path over and leaves an empty string behind, so one document is taken
        // at most once. An empty result means that nothing is waiting.
        c.takePendingDocument = [this] { return std::exchange(pending, {}); };
        return c;
    }

    // A saved project file in the temporary folder.
    juce::File savedProject(const juce::String& name)
    {
        // `saveAs` only begins the save, hence the wait before the file is used. The checks are
        // `EXPECT` because a function that returns a value cannot use `ASSERT`. The file also
        // becomes the document's current one, so the order of calls to this helper matters to a
        // test.
        const auto file = temp.file(name + ".ovra");
        EXPECT_TRUE(document->saveAs(file, name).ok);
        EXPECT_TRUE(waitForSave());
        return file;
    }

    // Shared with the dialogs object the window owns, so it stays readable from the test. `shown`
    // keeps answered boxes too: a test expecting a second question looks for a size of 2, not 1.
    std::shared_ptr<Log> dialogs = std::make_shared<Log>();
    std::unique_ptr<ovra::app::StandaloneWindow> window;
    int readyMarks = 0;
    // Full path of a document waiting to be opened, as from a command line or a second launch.
    // Empty when there is none.
    juce::String pending;
};

// Being ready is never reported from inside `start` itself: the count is 0 on return and 1 once
// the queue has run. A caller can therefore finish its own setup after the call.
TEST_F(StartupPromptsTest, NothingToAskMakesTheApplicationReadyAfterThePostedStep)
{
    ovra::app::StartupPrompts::start(context(), std::nullopt);
    EXPECT_EQ(readyMarks, 0);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(readyMarks, 1);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(StartupPromptsTest, ADocumentFromTheCommandLineWinsOverTheLastProject)
{
    const auto last = savedProject("Last");
    const auto wanted = savedProject("Wanted");
    settings().set(ovra::ids::reopenLastProjectOnLaunch, true);
    settings().set(ovra::ids::lastOpenedProject, last.getFullPathName());
    // Both sources are armed at once: the setting names `Last` and the parked path names `Wanted`.
    // The parked one must be taken without the reopen question appearing.
    pending = wanted.getFullPathName();

    ovra::app::StartupPrompts::start(context(), std::nullopt);
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(readyMarks, 1);
    EXPECT_EQ(document->getFile(), wanted);
}

// The last project on a drive that is gone is told with its file, once, and the start goes on.
TEST_F(StartupPromptsTest, ALastProjectWhoseFileIsGoneIsToldOnceWithItsFile)
{
    const auto gone = juce::File("/media/gone-drive/Beats/Last.ovra");
    // Guards the premise: if this path existed on the machine running the test, the missing-file
    // branch would not be reached and the later checks would mean nothing.
    ASSERT_FALSE(gone.exists());
    settings().set(ovra::ids::reopenLastProjectOnLaunch, true);
    settings().set(ovra::ids::lastOpenedProject, gone.getFullPathName());

    ovra::app::StartupPrompts::start(context(), std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Last project not found");
    EXPECT_TRUE(dialogs->last()->text.contains(gone.getFullPathName())) << dialogs->last()->text;
    EXPECT_TRUE(dialogs->last()->text.contains("Last")) << dialogs->last()->text;
    EXPECT_EQ(readyMarks, 0) << "the start waits for the box";
    // Closing the box is what releases the chain. The ready count goes from 0 to 1 only after this
    // answer and another run of the queue.
    dialogs->answer(0);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(readyMarks, 1);
    EXPECT_EQ(dialogs->shown.size(), 1u) << "nothing more is asked";

    // The next start does not tell it again.
    ovra::app::StartupPrompts::start(context(), std::nullopt);
    // The setting that asks for the last project has not been changed by the test, so the silence
    // has to come from what the first start did. The log stays at 1 box over both starts.
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(dialogs->shown.size(), 1u);
}

TEST_F(StartupPromptsTest, ADocumentParkedWhileTheReopenQuestionIsOpenIsLoadedWhateverTheAnswer)
{
    const auto last = savedProject("Last");
    const auto second = savedProject("Second");
    settings().set(ovra::ids::reopenLastProjectOnLaunch, true);
    settings().set(ovra::ids::lastOpenedProject, last.getFullPathName());

    ovra::app::StartupPrompts::start(context(), std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Reopen last project?");
    EXPECT_EQ(dialogs->last()->text, "Reopen \"Last\"?");

    // Parked after the question is on screen, so a chain that looked for a pending document only
    // before asking would miss it. It has to look again once the answer is in.
    pending = second.getFullPathName(); // a second launch meanwhile
    dialogs->answer(1);
    EXPECT_EQ(document->getFile(), second);
    EXPECT_EQ(readyMarks, 1);
}

TEST_F(StartupPromptsTest, LegacyProjectsAreOfferedOnceAndNoIsRemembered)
{
    // Undoes the fixture's default so that the scan for legacy projects runs.
    settings().set(ovra::ids::legacyScanDone, false);
    auto folder = ovra::project::projectsFolder();
    ASSERT_TRUE(folder.createDirectory());
    {
        // Makes a minimal legacy project: a zip archive under the `.ovra` extension holding a
        // `config.json` with an empty object. The builder owns the added stream, which carries its
        // own copy of the two bytes. The block ends before `start` so that the output stream is
        // flushed and closed when the scan reads the file.
        juce::ZipFile::Builder builder;
        juce::MemoryBlock config("{}", 2);
        builder.addEntry(new juce::MemoryInputStream(config, true), 9, "config.json", juce::Time::getCurrentTime());
        juce::FileOutputStream out(folder.getChildFile("Old.ovra"));
        ASSERT_TRUE(builder.writeToStream(out, nullptr));
    }

    ovra::app::StartupPrompts::start(context(), std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Import legacy projects?");
    EXPECT_EQ(dialogs->last()->text, "1 legacy project found.\nImport it?");
    dialogs->answer(1);
    // Declining counts as done: the flag is set by the answer "no" as well, so the offer is not
    // repeated at a later start.
    EXPECT_TRUE((bool) settings().get(ovra::ids::legacyScanDone));
    // The wording depends on the count. One project gives "Import it?", while 3 gives the plural
    // and "Import one?", since one project is chosen from several.
    EXPECT_EQ(ovra::app::StartupPrompts::legacyQuestionText(3), "3 legacy projects found.\nImport one?");
}

TEST_F(StartupPromptsTest, RecoveryIsOfferedUnderItsDisplayNameAndLaterGoesOnToReopen)
{
    // Filled in by hand, with nothing written to disk by this test: the question takes its wording
    // from the display name, not from the file name `untitled.ovra`.
    ovra::project::RecoverableSnapshot snapshot;
    snapshot.snapshot = temp.file("autosave/untitled.ovra");
    snapshot.untitled = true;
    snapshot.displayName = "Untitled";
    ovra::app::StartupPrompts::start(context(), snapshot);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Recover unsaved project");
    EXPECT_EQ(dialogs->last()->text, "Recover unsaved project \"Untitled\"?");
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"Recover", "Discard", "Later"}));
    // Index 2 is "Later" in the button list checked above. With reopening switched off nothing
    // else is left to ask, so the chain runs through to ready.
    dialogs->answer(2);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(readyMarks, 1);
}

// A snapshot a crashed run left in the autosave folder: its file, dated `age` ago, and, for a
// saved project, an owner file that names the project and no live process.
ovra::project::RecoverableSnapshot leftSnapshot(const juce::File& snapshot, const juce::File& project,
                                                juce::RelativeTime age)
{
    // The folder has to exist before the file can be written, and the date is set last because
    // writing would stamp the file with the current time again.
    EXPECT_TRUE(snapshot.getParentDirectory().createDirectory());
    EXPECT_TRUE(snapshot.replaceWithText("snapshot"));
    EXPECT_TRUE(snapshot.setLastModificationTime(juce::Time::getCurrentTime() - age));
    ovra::project::RecoverableSnapshot found;
    found.snapshot = snapshot;
    // An empty `project` means the snapshot belongs to work never saved. It is then called
    // "Untitled" and gets no owner file; a project `Song.ovra` would be called "Song".
    found.untitled = project == juce::File();
    found.projectFile = project;
    found.displayName = found.untitled ? "Untitled" : project.getFileNameWithoutExtension();
    if (!found.untitled)
    {
        EXPECT_TRUE(ovra::project::AutosaveController::ownerFileFor(snapshot).replaceWithText(
            "project=" + project.getFullPathName() + "\r\n"));
    }
    return found;
}

// "Later" left no way back while the program ran: the question comes again, in the same words,
// once the project is saved (or another loaded), and "Discard" then removes the snapshot.
TEST_F(StartupPromptsTest, RecoveryPutOffIsAskedAgainAfterTheNextSaveAndDiscardRemovesTheSnapshot)
{
    const auto snapshot = leftSnapshot(temp.file("autosave/untitled-1.ovra"), {}, juce::RelativeTime::minutes(5));
    ovra::app::StartupPrompts::start(context(), snapshot);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    dialogs->answer(2);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(readyMarks, 1);
    EXPECT_EQ(dialogs->shown.size(), 1u) << "nothing asked until the project is saved";

    // The save is the trigger for the question to return. Running the queue after "Later" was not
    // enough, as the count of 1 just above shows.
    savedProject("Other");
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->last()->title, "Recover unsaved project");
    EXPECT_EQ(dialogs->last()->text, "Recover unsaved project \"Untitled\"?");
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"Recover", "Discard", "Later"}));
    // -1 stands for a box closed without choosing a button. It has the effect of "Later": the file
    // stays, the recovery remains put off, and the next save asks for the third time.
    dialogs->answer(-1);
    EXPECT_TRUE(snapshot.snapshot.existsAsFile()) << "a box closed unanswered keeps the snapshot";
    EXPECT_TRUE(window->hasPutOffRecovery());

    savedProject("Other");
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 3u);
    // "Discard" deletes the file and ends the put-off state together. The save that follows checks
    // the second part: the count stays at 3.
    dialogs->answer(1);
    EXPECT_FALSE(snapshot.snapshot.exists());
    EXPECT_FALSE(window->hasPutOffRecovery());

    savedProject("Other");
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(dialogs->shown.size(), 3u) << "a discarded snapshot is not asked about again";
}

// Opening another project is the other point the question comes back at, and "Recover" then
// makes the snapshot the open project, with unsaved changes.
TEST_F(StartupPromptsTest, RecoveryPutOffIsAskedAgainWhenAProjectIsOpenedAndRecoverRestoresIt)
{
    const auto other = savedProject("Other");
    const auto snapshotFile = temp.file("autosave/untitled-2.ovra");
    ASSERT_TRUE(snapshotFile.getParentDirectory().createDirectory());
    // The snapshot is a copy of a real project, unlike the plain text written by `leftSnapshot`,
    // because "Recover" has to load it.
    ASSERT_TRUE(other.copyFileTo(snapshotFile));
    ovra::project::RecoverableSnapshot snapshot;
    snapshot.snapshot = snapshotFile;
    snapshot.untitled = true;
    snapshot.displayName = "Untitled";
    ovra::app::StartupPrompts::start(context(), snapshot);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    dialogs->answer(2);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);

    // The load runs in the background, so it is waited for first, and the queue is run afterwards
    // to let the question come up.
    window->loadAndReport(other, {});
    ASSERT_TRUE(waitForLoad());
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->last()->title, "Recover unsaved project");
    // Checked before the answer so that the change to dirty can only come from the recovery and
    // not from the load. The snapshot file survives "Recover", because until the next save it is
    // the only copy on disk of the recovered work.
    EXPECT_FALSE(document->isDirty());
    dialogs->answer(0);
    EXPECT_TRUE(document->isDirty()) << "the recovered work is not saved yet";
    EXPECT_TRUE(snapshotFile.existsAsFile());
    EXPECT_FALSE(window->hasPutOffRecovery());
}

// A project saved after its snapshot was put off made the snapshot older than the project: it
// was never offered again and stayed in the autosave folder for good. Asked about after that
// save and put off again, it is kept and offered at the next start.
TEST_F(StartupPromptsTest, ASnapshotPutOffAgainAfterItsProjectWasSavedIsOfferedAtTheNextStart)
{
    const auto project = temp.file("Song.ovra");
    // Dated an hour back, so that the save further down makes the project clearly newer than its
    // snapshot without the test having to wait.
    const auto snapshot = leftSnapshot(temp.file("autosave/Song--0123456789abcdef0123456789abcdef.ovra"), project,
                                       juce::RelativeTime::hours(1));
    ovra::app::StartupPrompts::start(context(), snapshot);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->text, "Recover unsaved project \"Song\" (" + project.getFullPathName() + ")?")
        << "named with its file: two projects may share a name";
    dialogs->answer(2);
    ovra::test::deliverQueuedMessages();

    // The helper must write to the very path the owner file names; a different one would leave the
    // snapshot without its newer project and the test without its point.
    ASSERT_EQ(savedProject("Song"), project);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->last()->text, "Recover unsaved project \"Song\" (" + project.getFullPathName() + ")?")
        << "named with its file: two projects may share a name";
    dialogs->answer(2);
    ASSERT_TRUE(snapshot.snapshot.existsAsFile());
    // Plays the part of the next launch: the search is given folders only, so both the snapshot
    // and the project it belongs to have to be found from what is on disk. On failure the two file
    // times and the recorded project path are printed, to show which of them ruled it out.
    const auto next = ovra::project::AutosaveController::findRecoverableSnapshots(snapshot.snapshot.getParentDirectory(),
                                                                                 temp.file("projects"));
    ASSERT_TRUE(next.has_value()) << snapshot.snapshot.getLastModificationTime().toMilliseconds() << " "
                                  << project.getLastModificationTime().toMilliseconds() << " "
                                  << ovra::project::AutosaveController::readOwnerFile(snapshot.snapshot).projectPath;
    EXPECT_EQ(next->snapshot, snapshot.snapshot);
    EXPECT_EQ(next->projectFile, project);
}

} // namespace

TEST_F(StartupPromptsTest, TheSampleLibrarysNoticeIsShownFirstAndOnceThenTheChainGoesOn)
{
    auto c = context();
    // Counts the calls as well as choosing the result: the first call gives the notice, later ones
    // an empty string. The final value of 1 shows that the chain fetched it a single time, even
    // though it went on after the answer.
    int asked = 0;
    c.takeLibraryNotice = [&asked]
    {
        return asked++ == 0
                   ? juce::String("The sample library could not be read and was started afresh; the old "
                                  "file was kept as library-damaged-20260101-120000.db.")
                   : juce::String();
    };
    ovra::app::StartupPrompts::start(c, std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].title, "Sample library");
    EXPECT_TRUE(dialogs->shown[0].text.contains("library-damaged-20260101-120000.db"));
    EXPECT_EQ(readyMarks, 0) << "the questions wait for the notice";
    dialogs->answer(0);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(readyMarks, 1);
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(asked, 1);
}

// The first-run scan offer is one of the window's own questions, drawn in the machine's look
// like the others (the framework's native box hung its icon off the box's corner).
TEST_F(StartupPromptsTest, TheFirstRunScanOfferIsAskedThroughTheWindowsDialogs)
{
    // Declared before the controller that is built on it, so it is destroyed after it.
    ovra::PluginSettings pluginSettings(temp.file("daw-Ovra.plugins.settings"));
    // The transport factory returns null and the work list is empty, so the offer can be tested
    // without a scan doing real work.
    ovra::ScanController scans(
        pluginSettings, true, [](const std::atomic<bool>*) -> std::unique_ptr<ovra::IPluginScanTransport>
        { return nullptr; },
        [] { return std::vector<ovra::ScanWork>{}; });
    auto c = context();
    c.scans = [&scans] { return &scans; };

    ovra::app::StartupPrompts::start(c, std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Scan for plugins");
    EXPECT_EQ(dialogs->last()->text, juce::String(ovra::ScanController::offerMessage));
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"OK", "Cancel"}));
    // Index 1 is "Cancel". The offer is recorded as made even when it is declined, and no scan
    // starts.
    dialogs->answer(1);
    EXPECT_TRUE(pluginSettings.scanOffered());
    EXPECT_FALSE(scans.isScanning());
}

// A damaged settings file was read for what it still held and set aside: the user hears of it,
// once, before the questions.
TEST_F(StartupPromptsTest, ADamagedSettingsFileIsExplainedOnce)
{
    const auto file = temp.file("damaged/Ovra.settings");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // The text breaks off in the middle of a tag, after one complete value. The file is therefore
    // not valid XML, yet still holds something that can be read.
    ASSERT_TRUE(file.replaceWithText(
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"autosaveEnabled\" val=\"0\"/><VAL"));
    // A separate store on the damaged file, put into the context in place of the processor's. The
    // fixture's own settings stay as they were.
    ovra::SettingsStore damaged(file);
    damaged.load();
    auto c = context();
    c.settings = [&damaged] { return &damaged; };

    ovra::app::StartupPrompts::start(c, std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Settings");
    EXPECT_TRUE(dialogs->last()->text.contains("could not be read")) << dialogs->last()->text;
    EXPECT_TRUE(dialogs->last()->text.contains(".unreadable")) << dialogs->last()->text;

    // The first box has not been answered at this point. The notice must still not come a second
    // time.
    ovra::app::StartupPrompts::start(c, std::nullopt);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(dialogs->shown.size(), 1u) << "told again";
}

// A settings file refused whole when the program first opens it (a value nested deeper than any
// file of ours), before the machine settings are read: its values are kept, and the notice at
// the start says how many were kept, which were lost and where the old text is.
TEST_F(StartupPromptsTest, ASettingsFileRefusedWholeTellsWhatWasKeptAndLost)
{
    const auto file = temp.file("refused/Ovra.settings");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // Three values with different fates: `machineSettings` is sound, `deep` opens 300 nested tags
    // and closes none, and `empty` has neither a `val` attribute nor content. The notice lists
    // lost values by name, so the word "empty" expected below is the name of the third one.
    ASSERT_TRUE(file.replaceWithText(
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"machineSettings\"><settings theme=\"light\"/></VALUE>"
        "<VALUE name=\"deep\">" + juce::String::repeatedString("<a>", 300) + "</VALUE><VALUE name=\"empty\"/></PROPERTIES>"));
    // The program's own first look at the file.
    (void) ovra::platform::openPropertiesFile(file, ovra::platform::settingsFileOptions(), "App");
    // This local hides the fixture's `settings()` for the rest of the test, so the lambda below
    // hands out this store. The theme is checked first, to show that the sound value outlived the
    // refusal of the file.
    ovra::SettingsStore settings(file);
    EXPECT_EQ(settings.get(ovra::ids::theme).toString(), "light");
    auto c = context();
    c.settings = [&settings] { return &settings; };

    ovra::app::StartupPrompts::start(c, std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Settings");
    const auto text = dialogs->last()->text;
    EXPECT_TRUE(text.contains("could not be read whole")) << text;
    EXPECT_TRUE(text.contains("were kept")) << text;
    EXPECT_TRUE(text.contains("back at their defaults: empty")) << text;
    EXPECT_TRUE(text.contains("Ovra.settings.unreadable")) << text;
}

// An export the last run was writing when it ended is told once at the start, with its file,
// before the chain goes on; an unfinished save of a project is not an export to tell.
TEST_F(StartupPromptsTest, AnExportTheLastRunDidNotFinishIsToldOnceWithItsFile)
{
    const auto take = temp.file("Exports/Beats/Take.wav");
    auto c = context();
    // One entry of either kind, so that a chain which did not filter by kind would name
    // `Beat.ovra` as well. The exact text compared below leaves no room for it.
    c.unfinishedWrites = {{take, ovra::project::WriteKind::audioExport},
                          {temp.file("Beat.ovra"), ovra::project::WriteKind::project}};
    ovra::app::StartupPrompts::start(c, std::nullopt);
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Export did not finish");
    EXPECT_EQ(dialogs->last()->text, "The export of \"Take.wav\" did not finish: Ovra ended while it was being "
                                     "written, and what it had written was removed.\n" +
                                         take.getFullPathName());
    dialogs->answer(0);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(readyMarks, 1) << "the chain went on";
    EXPECT_EQ(dialogs->shown.size(), 1u);

    // With no export in the list the text is empty, which is the case with nothing to show.
    EXPECT_TRUE(ovra::app::StartupPrompts::unfinishedExportsText(
                    {{temp.file("Beat.ovra"), ovra::project::WriteKind::project}})
                    .isEmpty());
    // Two exports change the opening to the plural, and both full paths have to appear in the same
    // box.
    const auto two = ovra::app::StartupPrompts::unfinishedExportsText(
        {{take, ovra::project::WriteKind::audioExport}, {temp.file("Mix.wav"), ovra::project::WriteKind::audioExport}});
    EXPECT_TRUE(two.startsWith("These exports did not finish")) << two;
    EXPECT_TRUE(two.contains(take.getFullPathName()) && two.contains(temp.file("Mix.wav").getFullPathName())) << two;
}
