// The window's export verbs, disk-image saves and imports over a real document, engine and
// disk formats: every file is really written and read back.
#include "app/StandaloneWindow.h"

#include "app/WindowSettings.h"
#include "disk/DiskInterchange.h"
#include "processor/settings/SettingsStore.h"
#include "project/ExportTestFixture.h"
#include "project/FileNames.h"
#include "project/LegacyArchives.h"
#include "support/ScriptedShellDialogs.h"
#include "support/StagingFiles.h"

#include <gtest/gtest.h>

namespace
{
using Log = ovra::test::ScriptedShellDialogs::Log;
using ovra::ids::exportRealtimeCapture;

// The exact size the saved .sp12 file must have. It is compared for equality, so a change in the
// memory image's layout that adds or drops a single byte fails the disk image test.
constexpr juce::int64 memoryImageBytes = 824546;
// Serves two tests: as the exact size of the .hfe file that Save Project As writes, and as the
// length of the blank image that must fail to import.
constexpr juce::int64 floppyImageBytes = 2540544;

// The largest absolute sample value over all channels. A buffer without channels or samples gives
// 0, so a "greater than" check on the result also fails for empty audio.
float peakOf(const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max(peak, audio.getMagnitude(c, 0, audio.getNumSamples()));
    return peak;
}

// A window over a document with the real engine, sequencer and disk formats, scripted dialogs
// and a counted quit.
struct WindowExportTest : ExportTest
{
    // The window is given plain pointers to the document, the edit history and the pads, so these
    // have to outlive it. The disk formats are attached to the document before the window exists.
    WindowExportTest()
    {
        document->setDiskInterchange(&disks);
        settings = std::make_unique<juce::PropertiesFile>(temp.file("settings/daw-Ovra.settings"),
                                                          ovra::settingsFileOptions());
        ovra::app::StandaloneWindow::Parts parts;
        parts.document = document.get();
        parts.editHistory = &processor.model.history;
        parts.pads = &processor.model.pads;
        // Read through a callback at the time of need rather than stored once, so the window sees
        // the current root even after a load or a new project has put another one in place.
        parts.projectState = [this] { return processor.model.root; };
        // The window owns the dialogs object, while the log is shared with the fixture. That is
        // how a test can read the requests and answer them from outside the window.
        window = std::make_unique<ovra::app::StandaloneWindow>(parts, settings.get(),
                                                    std::make_unique<ovra::test::ScriptedShellDialogs>(dialogs));
        window->quitApplication = [this] { ++quits; };
        // Mixdowns render offline unless a test says otherwise. Only the waiting capture test
        // turns this back on, since a capture needs Play before it makes progress.
        setSetting(exportRealtimeCapture, false);
    }

    ~WindowExportTest() override
    {
        // The window goes first, while the document and the quit counter it refers to still exist.
        // The messages still queued are then delivered with the window gone but the rest of the
        // fixture intact.
        window.reset();
        ovra::test::deliverQueuedMessages();
    }

    void setName(const juce::String& name)
    {
        // The null undo manager keeps the rename out of the edit history.
        processor.model.root.getChildWithName(ovra::ids::metadata).setProperty(ovra::ids::name, name, nullptr);
    }

    void pumpFor(int milliseconds)
    {
        pumpUntil([until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds] {
            return juce::Time::getMillisecondCounter() >= until;
        });
    }

    // Needs at least one file request in the log, as back() on an empty list is undefined. Where a
    // command might not have opened a dialog, check the list first.
    const ovra::ui::ShellDialogs::FileRequest& lastRequest() const { return dialogs->fileRequests.back(); }

    ovra::disk::DiskInterchange disks;
    std::shared_ptr<Log> dialogs = std::make_shared<Log>();
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<ovra::app::StandaloneWindow> window;
    int quits = 0;
};

// Runs the four commands from a table, each with two project names, and cancels every dialog. A
// new export command with a fixed proposal needs only another row.
TEST_F(WindowExportTest, EachCommandProposesItsFolderNameAndPattern)
{
    struct Case
    {
        // A pointer to a member function, so that one loop can call each verb on the window with
        // ->* and compare its request with the row's strings.
        void (ovra::app::StandaloneWindow::*command)();
        ovra::project::ExportKind kind;
        const char* title;
        const char* fileName;
        const char* pattern;
    };
    const Case cases[] = {
        {&ovra::app::StandaloneWindow::exportMixdownRequested, ovra::project::exportKindBeats,
         "Export Mixdown", "Untitled.wav", "*.wav"},
        {&ovra::app::StandaloneWindow::exportStemsRequested, ovra::project::exportKindStems, "Export Stems",
         "Untitled-stems.zip", "*.zip"},
        {&ovra::app::StandaloneWindow::exportSp12Requested, ovra::project::exportKindSp12,
         "Save as SP1200 Disk (.sp12)", "Untitled.sp12", "*.sp12"},
        {&ovra::app::StandaloneWindow::exportHfeRequested, ovra::project::exportKindHfe,
         "Save as SP1200 Disk (.HFE)", "Untitled.hfe", "*.hfe"},
    };
    // An empty name and one made only of slashes leave nothing usable for a file name, so both
    // must fall back to "Untitled": the stems row then expects "Untitled-stems.zip".
    for (const auto* name : {"", "///"})
    {
        setName(name);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.title);
            (window.get()->*c.command)();
            ASSERT_FALSE(dialogs->fileRequests.empty());
            const auto folder = ovra::project::exportFolderFor(c.kind);
            EXPECT_TRUE(folder.isDirectory()) << "the folder is made before the dialog opens";
            EXPECT_EQ(lastRequest().title, c.title);
            EXPECT_EQ(lastRequest().initial, folder.getChildFile(c.fileName));
            EXPECT_EQ(lastRequest().patterns, c.pattern);
            EXPECT_TRUE(lastRequest().save);
            EXPECT_TRUE(lastRequest().warnAboutOverwriting);
            dialogs->choose({}); // cancelled: nothing happens
        }
    }
    // After eight cancelled dialogs, two names times four commands, no message was shown and no
    // export was started.
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(listener.started.empty());
    EXPECT_EQ(ovra::project::exportFolderFor(ovra::project::exportKindSp12).getParentDirectory().getFileName(),
              "SP-1200");

    // With a usable name the stems suffix goes between the name and the extension: "Beat Tape"
    // becomes "Beat Tape-stems.zip".
    setName("Beat Tape");
    window->exportStemsRequested();
    EXPECT_EQ(lastRequest().initial.getFileName(), "Beat Tape-stems.zip");
    dialogs->choose({});
}

// The mixdown renders the sequence offline into the chosen file; a chosen .aif becomes .wav.
TEST_F(WindowExportTest, TheMixdownIsRenderedIntoAWavWithTheEnforcedExtension)
{
    giveConstantSound(0, "test:kick", 0.5f, 4000);
    makeSegment(1, 1, {{0, 0}});
    window->exportMixdownRequested();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    dialogs->choose(temp.file("out/beat.aif"));
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.jobName, "Record Beat");

    const auto target = temp.file("out/beat.wav");
    EXPECT_EQ(result.files, juce::StringArray(target.getFullPathName()));
    EXPECT_FALSE(temp.file("out/beat.aif").exists());
    const auto wav = decodeWav(target);
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.channels, 2);
    // The sound is 4000 samples long, so more than 40000 samples show that the file covers the
    // sequence and not just the one hit. It is a lower bound, not the exact length.
    EXPECT_GT(wav.audio.getNumSamples(), 40000);
    // Only shows that the mix is not silent. The sound's level is 0.5, and the bound lies far
    // below it so that gain on the way through the mix does not matter.
    EXPECT_GT(peakOf(wav.audio), 0.05f);
    EXPECT_TRUE(dialogs->shown.empty()) << "success is reported by the document's other listeners";
}

TEST_F(WindowExportTest, StemsArriveAsAZipArchive)
{
    giveConstantSound(0, "test:kick", 0.5f, 3000);
    makeSegment(1, 1, {{0, 0}});
    window->exportStemsRequested();
    // The chosen name has no extension at all. The archive must still end up with one, so
    // "out/stems" is looked for as "out/stems.zip" below.
    dialogs->choose(temp.file("out/stems"));
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    const auto archiveFile = temp.file("out/stems.zip");
    ASSERT_TRUE(archiveFile.existsAsFile());
    juce::ZipFile archive(archiveFile);
    // Opening the result as a zip tests its contents too: a file that is not an archive would list
    // no entries.
    EXPECT_GE(archive.getNumEntries(), 1);
}

// Known fault: the dialog asked about "beat.aif"; the export goes to "beat.wav", which exists.
TEST_F(WindowExportTest, AnExistingFileOfTheAdjustedNameIsReplacedOnlyWhenConfirmed)
{
    giveConstantSound(0, "test:kick", 0.5f, 4000);
    makeSegment(1, 1, {{0, 0}});
    const auto existing = temp.file("out/beat.wav");
    ASSERT_TRUE(existing.getParentDirectory().createDirectory());
    // The text is no valid audio, which lets both outcomes be told apart later: it reads back
    // unchanged after a refusal, and the file decodes as a WAV after a replacement.
    ASSERT_TRUE(existing.replaceWithText("keep me"));

    window->exportMixdownRequested();
    dialogs->choose(temp.file("out/beat.aif"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Replace file?");
    EXPECT_EQ(dialogs->last()->text, "\"beat.wav\" already exists. Replace it?");
    // Answers are button positions counted from 0. Here 1 declines, so no export may start and the
    // file keeps its text; the second round answers 0 and lets the export run.
    dialogs->answer(1);
    EXPECT_FALSE(document->isExporting());
    EXPECT_EQ(existing.loadFileAsString(), "keep me");

    window->exportMixdownRequested();
    dialogs->choose(temp.file("out/beat.aif"));
    dialogs->answer(0);
    ASSERT_TRUE(waitForExport().ok);
    EXPECT_TRUE(decodeWav(existing).ok);
}

TEST_F(WindowExportTest, ThePadSelectedAtTheCommandIsExportedUnderItsLabel)
{
    // Pad 3 has no sound yet, so the command must answer with an information box and never get as
    // far as asking for a file.
    processor.model.pads.setSelectedPad(3);
    window->exportPadRequested();
    EXPECT_TRUE(dialogs->fileRequests.empty());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->icon, ovra::ui::ShellDialogs::Icon::info);
    EXPECT_EQ(dialogs->last()->title, "Could not export");
    EXPECT_EQ(dialogs->last()->text, "No sample on pad");
    dialogs->answer(0);

    giveConstantSound(10, "test:snare", 0.5f, 3000);
    processor.model.pads.setSelectedPad(10);
    window->exportPadRequested();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(lastRequest().title, "Export Pad");
    // Pad indices count from 0 through banks of eight: 10 is 8 + 2, the third pad of the second
    // bank, hence "B3". Index 0 is "A1" in the same way.
    EXPECT_EQ(lastRequest().initial,
              ovra::project::exportFolderFor(ovra::project::exportKindPads).getChildFile("B3.wav"));

    processor.model.pads.setSelectedPad(3); // another pad, while the dialog is open
    dialogs->choose(temp.file("out/snare.wav"));
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    const auto wav = decodeWav(temp.file("out/snare.wav"));
    ASSERT_TRUE(wav.ok);
    // The peak of pad 10's constant 0.5 sound proves that the pad was fixed when the command was
    // given. Pad 3, selected by now, has no sample to export.
    EXPECT_NEAR(peakOf(wav.audio), 0.5f, 0.02f);

    // A pad with a name of its own is proposed under that name instead of "B3". The expected name
    // goes through the same sanitiser, so the test does not depend on how the colon is replaced.
    processor.model.padTree(10).setProperty(ovra::ids::padName, "Snare: Tight", nullptr);
    processor.model.pads.setSelectedPad(10);
    window->exportPadRequested();
    EXPECT_EQ(lastRequest().initial.getFileName(),
              ovra::project::sanitiseFileName("Snare: Tight") + ".wav");
    dialogs->choose({});
}

// Busy when the command is given: nothing at all. Busy only when the dialog closes: the
// document's reason under "Could not export".
TEST_F(WindowExportTest, ABusyDocumentIsLeftAloneOrRefusesWithItsReason)
{
    // Sets the busy state by hand, without a running export, so it has to be cleared by hand
    // before the second half of the test.
    document->setExporting(true);
    for (auto command : {&ovra::app::StandaloneWindow::exportMixdownRequested,
                         &ovra::app::StandaloneWindow::exportStemsRequested,
                         &ovra::app::StandaloneWindow::exportSp12Requested,
                         &ovra::app::StandaloneWindow::exportHfeRequested})
        (window.get()->*command)();
    EXPECT_TRUE(dialogs->fileRequests.empty());
    EXPECT_TRUE(dialogs->shown.empty());
    document->setExporting(false);

    const auto saved = temp.file("Saved.ovra");
    ASSERT_TRUE(document->saveAs(saved, "Saved").ok);
    // The save goes on after saveAs returns. It has to finish before the same file is opened
    // below.
    ASSERT_TRUE(pumpUntil([&] { return !document->isSaving(); }));
    window->exportMixdownRequested();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    // The order matters: the dialog is already open when the load starts, and the choice follows
    // without pumping messages, so the document is still loading when the export is attempted.
    ASSERT_TRUE(document->open(saved).ok); // a load now runs
    dialogs->choose(temp.file("out/beat.wav"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->icon, ovra::ui::ShellDialogs::Icon::warning);
    EXPECT_EQ(dialogs->last()->title, "Could not export");
    EXPECT_EQ(dialogs->last()->text, "A load is in progress");
    // Lets the load finish, so that it is not still running when the fixture is torn down.
    ASSERT_TRUE(pumpUntil([&] { return !document->isLoading(); }));
}

// A memory image written by the export command comes back through the import verb, and a
// floppy image through Save Project As; neither touches the project's own file or name.
TEST_F(WindowExportTest, DiskImagesAreWrittenAndImportedAgain)
{
    processor.giveSound(0, "kick", 2000, 1, 0.25f);
    processor.giveSound(9, "snare", 500, 1, 0.5f);
    setName("Kit");
    ASSERT_TRUE(temp.file("disks").createDirectory());

    window->exportSp12Requested();
    dialogs->choose(temp.file("disks/Disk.SP12"));
    const auto memoryImage = temp.file("disks/Disk.SP12");
    ASSERT_TRUE(memoryImage.existsAsFile()) << "the extension's case is kept";
    EXPECT_EQ(memoryImage.getSize(), memoryImageBytes);

    window->saveProjectAsRequested();
    EXPECT_EQ(lastRequest().patterns, "*.ovra;*.sp12;*.hfe");
    dialogs->choose(temp.file("disks/kit.hfe"));
    // Checked right after the choice, with no pumping: a disk image is complete when the dialog's
    // callback returns, unlike a project save.
    EXPECT_EQ(temp.file("disks/kit.hfe").getSize(), floppyImageBytes);
    EXPECT_TRUE(dialogs->shown.empty());
    // Choosing a disk extension in Save Project As must not turn into a project save. The project
    // stays untitled, keeps the name "Kit" and has no save under way.
    EXPECT_EQ(document->getFile(), juce::File());
    EXPECT_EQ(document->projectName(), "Kit");
    EXPECT_FALSE(document->isSaving());

    // Both pads lose their samples and the modified flag is cleared, so the sample ids and the
    // dirty state found after the import can only come from the import.
    processor.model.padTree(0).removeProperty(ovra::ids::sampleId, nullptr);
    processor.model.padTree(9).removeProperty(ovra::ids::sampleId, nullptr);
    document->clearModified();
    window->importSp12ProjectRequested();
    ASSERT_EQ(dialogs->fileRequests.size(), 3u);
    EXPECT_EQ(lastRequest().title, "Import SP-1200 Disk");
    EXPECT_EQ(lastRequest().patterns, "*.sp12;*.hfe");
    EXPECT_FALSE(lastRequest().save);
    dialogs->choose(memoryImage);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->getFile(), juce::File());
    for (int pad : {0, 9})
    {
        const auto id = processor.model.padTree(pad)[ovra::ids::sampleId].toString();
        ASSERT_TRUE(id.isNotEmpty()) << pad;
        // An id in the pad's tree is not enough. The cache must also hold audio under it, or the
        // pad would refer to a sound that cannot be played.
        EXPECT_NE(processor.cache().getBuffer(id), nullptr) << pad;
    }

    // The floppy, opened as a document under any name, is imported too.
    const auto renamed = temp.file("disks/floppy.ovra");
    // The copy has a project's extension but a floppy's content, so the load must go by what is in
    // the file.
    ASSERT_TRUE(temp.file("disks/kit.hfe").copyFileTo(renamed));
    processor.model.padTree(0).removeProperty(ovra::ids::sampleId, nullptr);
    int continued = 0;
    window->loadAndReport(renamed, [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(processor.model.padTree(0)[ovra::ids::sampleId].toString().isNotEmpty());
}

// A sound of 70000 samples does not fit the disk format. The failure is reached twice: through
// Save while New Project waits for it, and through the export command directly.
TEST_F(WindowExportTest, ADiskImageThatCannotBeMadeIsReportedAndAWaitingVerbDropped)
{
    processor.giveSound(0, "long", 70000);
    // Makes the document dirty, without which New Project would have no reason to offer saving
    // first.
    document->markExternalEdit();
    window->newProjectRequested();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    dialogs->answer(0); // "Save": the untitled project asks for a file first
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    dialogs->choose(temp.file("Long.sp12"));

    EXPECT_FALSE(temp.file("Long.sp12").exists());
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->last()->title, "Could not export");
    EXPECT_EQ(dialogs->last()->text, "Pad A1 too long");
    // The failed save must also end the flow that waited for it. Otherwise New Project would
    // remain pending and could run after some later save.
    EXPECT_EQ(window->discardFlowState(), ovra::app::StandaloneWindow::DiscardFlowState::Idle);
    EXPECT_TRUE(document->isDirty()) << "the new project was not made";

    window->exportSp12Requested();
    dialogs->choose(temp.file("Long.sp12"));
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->last()->text, "Pad A1 too long");
}

// A floppy image by its header whose tracks hold nothing readable.
TEST_F(WindowExportTest, AnImportFailureShowsTheDocumentsReasonOnOneLine)
{
    juce::MemoryBlock bytes(static_cast<size_t>(floppyImageBytes), true);
    // Overwrites the first 8 bytes with the signature and leaves the rest zero, so the file is
    // recognised as a floppy image and fails only when its tracks are read.
    bytes.copyFrom("HXCPICFE", 0, 8);
    const auto image = temp.file("blank.hfe");
    ASSERT_TRUE(image.replaceWithData(bytes.getData(), bytes.getSize()));
    // The document is asked directly first, to obtain the reason. The window's text is then
    // compared with it, so rewording the reason does not break this test.
    const auto expected = document->importSamplerFile(image, nullptr);
    ASSERT_FALSE(expected.ok);

    window->importSp12ProjectRequested();
    dialogs->choose(image);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Could not import project");
    EXPECT_EQ(dialogs->last()->text, expected.error.replace("\n", " "));
    EXPECT_FALSE(dialogs->last()->text.containsChar('\n'));
}

// Builds a small archive with one named pad and imports it over a project that has a file, then
// tries a file that is no archive.
TEST_F(WindowExportTest, ALegacyArchiveIsImportedAsAnUntitledDirtyProject)
{
    const auto archive = temp.file("Old Beat.ovra");
    const auto config = ovra::test::thirdGenerationConfig(R"([{"end": 300}])", R"([{"lengthBars": 1, "events": []}])");
    ASSERT_TRUE(ovra::test::writeArchive(archive, {{"config.json", ovra::test::jsonBytes(config), 6},
                                                   {"bank-A/pad-1-Kick.wav", ovra::test::makeLegacyWav({1, 300, 44100}), 0}}));
    // Gives the document a file and a name first, so the checks below show that the import
    // detaches it from "Current.ovra" and takes the name from the archive's own file name.
    const auto saved = temp.file("Current.ovra");
    ASSERT_TRUE(document->saveAs(saved, "Current").ok);
    ASSERT_TRUE(pumpUntil([&] { return !document->isSaving(); }));

    int continued = 0;
    window->importLegacyWithContinuation([&] { ++continued; });
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(lastRequest().title, "Import Legacy Project");
    EXPECT_EQ(lastRequest().patterns, "*.ovra");
    dialogs->choose(archive);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->getFile(), juce::File());
    EXPECT_EQ(document->projectName(), "Old Beat");
    // The pad and its label come from the entry's path: "bank-A/pad-1-Kick.wav" lands on index 0
    // with the name "Kick".
    EXPECT_EQ(processor.model.padTree(0)[ovra::ids::padName].toString(), "Kick");

    // Not a legacy archive: the document's reason.
    const auto notLegacy = temp.file("plain.ovra");
    ASSERT_TRUE(notLegacy.replaceWithText("plain text"));
    const auto expected = document->importLegacy(notLegacy, nullptr);
    ASSERT_FALSE(expected.ok);
    // The import above left the document dirty. With the flag cleared, the single box expected
    // below is the failure message and not a question about unsaved changes.
    document->clearModified();
    window->importLegacyProjectRequested();
    dialogs->choose(notLegacy);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Could not import project");
    EXPECT_EQ(dialogs->last()->text, expected.error);
}

// A quit during an offline mixdown stops the render; only after it ended is the user asked.
TEST_F(WindowExportTest, QuittingStopsARunningExportBeforeAskingAboutChanges)
{
    giveConstantSound(0, "test:kick", 0.5f, 4000);
    // Uses 16 where the other mixdown tests use 1, so that the render is still running when the
    // quit is requested.
    makeSegment(1, 16, {{0, 0}});
    document->markExternalEdit();
    window->exportMixdownRequested();
    dialogs->choose(temp.file("out/long.wav"));
    ASSERT_TRUE(document->isExporting());

    window->requestQuit();
    EXPECT_TRUE(dialogs->shown.empty());
    const auto result = waitForExport();
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(temp.file("out/long.wav").exists());
    // The question comes only after the cancelled export has been dealt with, so messages are
    // pumped until it appears.
    ASSERT_TRUE(pumpUntil([&] { return !dialogs->shown.empty(); }, 5));
    EXPECT_EQ(dialogs->last()->title, "Unsaved changes");
    // The second button goes on without saving, as 0 is "Save". The quit must then be carried out
    // exactly once.
    dialogs->answer(1);
    EXPECT_EQ(quits, 1);
}
} // namespace

namespace
{
// Searches the top level only, as the iterator does not enter submenus by default. The result
// points into the given menu, so the menu has to be kept in a variable for as long as the item is
// used.
const juce::PopupMenu::Item* menuItem(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}
} // namespace

// Record Beat in real time from the menu: while it waits for Play the File menu says so at its
// top with a way to cancel, Save writes the project, and a verb that waits for the export says
// why and cancels it when asked, then runs.
TEST_F(WindowExportTest, AWaitingCaptureIsShownInTheMenuLetsSaveWorkAndIsCancelledFromTheBox)
{
    setSetting(exportRealtimeCapture, true);
    ASSERT_TRUE(temp.file("docs").createDirectory());
    processor.startCallback();
    window->exportMixdownRequested();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    dialogs->choose(temp.file("docs/mix_b.wav"));
    ASSERT_TRUE(document->isExporting());
    // Nothing has pressed Play, so the capture stays in this phase while the menu, the saves and
    // New Project are tried.
    ASSERT_EQ(document->captureStatus().phase, ovra::project::CaptureStatus::Phase::waiting);

    using Model = ovra::ui::AppMenuBarModel;
    auto file = window->menuModel().getMenuForIndex(0, "File");
    const auto* status = menuItem(file, Model::exportStatusId);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text, "Record Beat is waiting for Play");
    EXPECT_FALSE(status->isEnabled);
    ASSERT_NE(menuItem(file, Model::cancelExportId), nullptr);
    EXPECT_TRUE(menuItem(file, Model::cancelExportId)->isEnabled);
    EXPECT_TRUE(menuItem(file, Model::saveId)->isEnabled);
    EXPECT_TRUE(menuItem(file, Model::openProjectId)->isEnabled) << "it answers with the reason";

    // File > Save: untitled, so it asks for a file, and writes it.
    window->saveProjectAsRequested();
    const auto project = temp.file("docs/Tape.ovra");
    dialogs->choose(project);
    // Waits for the file as well as for the end of the save, since the path is checked next.
    ASSERT_TRUE(pumpUntil([&] { return !document->isSaving() && project.existsAsFile(); }));
    EXPECT_EQ(document->getFile(), project);
    // The streamed text is evaluated only when the check fails, that is when a box exists, so
    // last() is not used on an empty log.
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->last()->text;
    setName("Tape 2");
    window->saveProjectRequested();
    ASSERT_TRUE(pumpUntil([&] { return !document->isSaving(); }));
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(dialogs->shown.empty());

    // New Project waits for the export: the box tells why, and cancels it on the user's word.
    window->newProjectRequested();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->last()->title, "Export in progress");
    EXPECT_EQ(dialogs->last()->text, "Wait for the export to finish before creating a new project.\n\n"
                                     "Record Beat is waiting for Play: Cancel Export stops it.");
    EXPECT_EQ(dialogs->last()->buttons, juce::StringArray({"OK", "Cancel Export"}));
    // Picks "Cancel Export", the second button. New Project is still waiting at this point and
    // goes ahead by itself once the export has ended.
    dialogs->answer(1);
    const auto result = waitForExport();
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0) << "the cancel takes the staging file away";
    EXPECT_FALSE(temp.file("docs/mix_b.wav").exists());
    // The document had "Tape.ovra" as its file, so an empty file shows that the new project has
    // really replaced it.
    ASSERT_TRUE(pumpUntil([&] { return document->getFile() == juce::File(); })) << "the new project follows";
    // The menu has to be fetched again to show the new state. Assigning it replaces the old items,
    // so the status pointer taken earlier must not be used from here on.
    file = window->menuModel().getMenuForIndex(0, "File");
    EXPECT_EQ(menuItem(file, Model::exportStatusId), nullptr);
}
