/*
 * Drives a main view over a real processor and checks what its services do to pads, files, the
 * undo history and the LCD. Most tests build a MainViewRig, which bundles processor, view,
 * document and scripted dialogs; choosers are recorded in dialogs->fileRequests and answered with
 * choose, so no user is needed. A typical test calls a verb or clicks a button, then reads the LCD
 * rows, the model and the name of the undo step. Saves and cancels end later than the call that
 * starts them, so the tests wait before they look. The tests of mapping file names and of the
 * resample allowance need no view.
 */
#include "engine/AudioEngine.h"
#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"
#include "support/QueuedMessages.h"
#include "support/StagingFiles.h"
#include "support/ScriptedMidiDevices.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/ExportChooser.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mainview/MappingFileTransfer.h"
#include "ui/mainview/ResampleAllowance.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;

// Gives the name of the step that the next undo would take back, which is how the tests see that
// an edit was recorded and under which label.
juce::String undoName(MainViewRig& rig)
{
    return rig.rig.processor().getEditHistory().getUndoManager().getUndoDescription();
}

bool hasCheckpoint(MainViewRig& rig, const juce::String& label)
{
    for (const auto& row : rig.document().listCheckpoints())
        if (row.label == label)
            return true;
    return false;
}

// Writes an empty saved mapping for the device and returns its file.
juce::File saveEmptyMap(ovra::MidiMappingStore& store, const juce::String& device)
{
    const auto saved = store.fileForDevice(device);
    ovra::MidiDeviceProfile profile;
    profile.device = device;
    // The folder is created first, because the file cannot be written into a missing one. Write
    // results are not passed on, so the callers check that the file exists before they rely on it.
    saved.getParentDirectory().createDirectory();
    saved.replaceWithText(ovra::writeMappingJson(profile));
    return saved;
}

// Builds a result by hand, so that reporting can be tested without running an export. The tests
// add warnings, files or an error as their case needs.
ovra::project::ExportResult finishedExport(const juce::String& job, bool ok)
{
    ovra::project::ExportResult result;
    result.ok = ok;
    result.jobName = job;
    result.detail = "Beat";
    return result;
}
} // namespace

TEST(MachineViewServices, APlayedPadBecomesTheSelectedPadAtTheNextTick)
{
    MainViewRig rig;
    auto& pads = rig.rig.processor().getPadManager();
    auto& engine = rig.rig.engine();
    // A press before the view existed moves nothing.
    rig.view.reset();
    pads.setSelectedPad(0);
    engine.pressPad(30, 1.0f);
    // The view is built anew after the press on pad 30, so it has to take that press as already
    // seen.
    rig.view = std::make_unique<ovra::ui::mainview::MachineView>(rig.rig.processor(),
                                                       rig.rig.folder.path().getChildFile("textures"));
    rig.view->setSize(1317, 839);
    // The view's ticks, given here (the test runs no message loop meanwhile).
    const auto ticks = [&rig](int count)
    {
        for (int i = 0; i < count; ++i)
            rig.view->runTimerDuties();
    };
    // Several ticks, not one, so that a late reaction to the old press would show as well.
    ticks(12);
    EXPECT_EQ(pads.getSelectedPad(), 0);

    // A3, then B5 by the engine's live press (as MIDI notes reach it): B5 at the next tick.
    engine.pressPad(2, 1.0f);
    // Banks hold eight pads, so index 12 is 8 + 4, the fifth pad of bank B. Both presses fall
    // between two ticks, and the later one wins.
    engine.pressPad(12, 1.0f);
    ticks(1);
    EXPECT_EQ(pads.getSelectedPad(), 12);

    // A pad chosen by hand stays while nothing is played.
    pads.setSelectedPad(5);
    // The last pad played is still 12. It has been followed once and must not pull the selection
    // back on later ticks.
    ticks(12);
    EXPECT_EQ(pads.getSelectedPad(), 5);
}

TEST(MachineViewServices, APadDroppedOnAnotherAsksThenCopiesWithACheckpoint)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    auto& pads = rig.rig.processor().getPadManager();
    pads.padParameters(0).setPadName("Kick");

    // A pad dropped on itself has nothing to copy or swap, so no question is asked.
    view.askCopyOrSwap(0, 0);
    EXPECT_FALSE(view.copySwapDialog().isVisible());

    // Index 19 is 2 * 8 + 3, the fourth pad of bank C, shown as C4.
    view.askCopyOrSwap(0, 19);
    ASSERT_TRUE(view.copySwapDialog().isVisible());
    EXPECT_EQ(view.copySwapDialog().message(), "Do you want to copy or swap pad A1 to pad C4?");
    ComponentSnapshot::renderAndWrite(view, "main-view-copy-swap");
    driver.click(driver.centreOf(view.copySwapDialog().copyButton()));
    EXPECT_FALSE(view.copySwapDialog().isVisible());
    EXPECT_EQ(pads.padParameters(19).getPadName(), "Kick");
    // The checkpoint is labelled with the target, the pad whose content is overwritten. It is
    // separate from the undo step, which has its own name.
    EXPECT_TRUE(hasCheckpoint(rig, "Copy C4"));
    EXPECT_EQ(undoName(rig), "Copy Pad");

    // C4 still holds Kick from the copy, so a swap must show on both pads; a second copy would
    // leave Snare on both.
    pads.padParameters(1).setPadName("Snare");
    view.askCopyOrSwap(1, 19);
    driver.click(driver.centreOf(view.copySwapDialog().swapButton()));
    EXPECT_EQ(pads.padParameters(19).getPadName(), "Snare");
    EXPECT_EQ(pads.padParameters(1).getPadName(), "Kick");
    EXPECT_TRUE(hasCheckpoint(rig, "Swap C4"));
    EXPECT_EQ(undoName(rig), "Swap Pads");
}

TEST(MachineViewServices, ClearingABankIsOneStepAfterACheckpointAndWaitsForAnExport)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& pads = rig.rig.processor().getPadManager();
    // Index 17 lies in bank C, which covers 16 to 23. clearBank counts banks from zero, so C is 2.
    pads.padParameters(17).setPadName("Clap");

    // The flag is set by hand in place of a running export. The refusal has to come before
    // anything is touched: it returns false, tells the LCD and leaves the pad as it was.
    rig.document().setExporting(true);
    EXPECT_FALSE(view.clearBank(2));
    EXPECT_EQ(rig.lcdRow(0), "Export in progress");
    EXPECT_EQ(pads.padParameters(17).getPadName(), "Clap");
    rig.document().setExporting(false);

    ASSERT_TRUE(view.clearBank(2));
    EXPECT_TRUE(hasCheckpoint(rig, "Clear Bank C"));
    EXPECT_EQ(undoName(rig), "Clear Bank C");
    EXPECT_NE(pads.padParameters(17).getPadName(), "Clap");
    // A single undo brings the name back, so clearing the bank was one step.
    rig.rig.processor().getEditHistory().undo();
    EXPECT_EQ(pads.padParameters(17).getPadName(), "Clap");

    ASSERT_TRUE(view.clearAllBanks());
    // The name is read straight after the call, because the next clear puts its own step on top.
    EXPECT_EQ(undoName(rig), "Clear All Banks");
    ASSERT_TRUE(view.clearSequencer());
    EXPECT_EQ(undoName(rig), "Clear Seg+Songs");
}

TEST(MachineViewServices, TheSavePageReadsTheDocumentAnewEachTime)
{
    MainViewRig rig;
    auto& view = *rig.view;
    // The state is a copy from the moment of reading and does not follow the document, so it is
    // fetched again after each change.
    auto state = view.documents().savePageState();
    EXPECT_FALSE(state.hasFile);
    EXPECT_FALSE(state.saving);
    view.documents().saveProjectAsName("Page");
    // saveProjectAsName returns before the save has ended, and the page has to report it as
    // running until then.
    EXPECT_TRUE(view.documents().savePageState().saving);
    ASSERT_TRUE(rig.saved());
    state = view.documents().savePageState();
    EXPECT_TRUE(state.hasFile);
    EXPECT_FALSE(state.saving);
    EXPECT_FALSE(state.dirty);
    EXPECT_EQ(state.projectName, rig.document().projectName());
}

//==============================================================================
TEST(MachineViewExports, ABusyDocumentRefusesOnTheLcdWithoutAChooser)
{
    MainViewRig rig;
    rig.document().setExporting(true);
    rig.view->documents().exportMixdownVerb();
    // The refusal comes before the chooser, so nobody picks a file for an export that cannot
    // start.
    EXPECT_TRUE(rig.dialogs->fileRequests.empty());
    EXPECT_EQ(rig.lcdRow(0), "Export failed");
    EXPECT_EQ(rig.lcdRow(1), "Export in progress");
}

TEST(MachineViewExports, TheChooserProposesTheProjectNameInItsExportFolder)
{
    MainViewRig rig;
    rig.view->documents().exportMixdownVerb();
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u);
    const auto& request = rig.dialogs->fileRequests.back();
    EXPECT_EQ(request.title, "Record Beat");
    EXPECT_EQ(request.patterns, "*.wav");
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.warnAboutOverwriting);
    // The project has no name yet, so the proposal falls back to Untitled with the verb's own
    // extension.
    EXPECT_EQ(request.initial,
              ovra::project::exportFolderFor(ovra::project::exportKindBeats).getChildFile("Untitled.wav"));
    // An empty file stands for a cancelled chooser and ends this request before the next verb
    // opens its own.
    rig.dialogs->choose({});

    rig.view->documents().exportHfeVerb();
    EXPECT_EQ(rig.dialogs->fileRequests.back().title, "Save as SP1200 Disk (.HFE)");
    EXPECT_EQ(rig.dialogs->fileRequests.back().initial.getFileName(), "Untitled.hfe");
    rig.dialogs->choose({});
    EXPECT_EQ(ovra::ui::mainview::exportBaseName(""), "Untitled");
}

// The extension the verb forces can name a file the chooser never asked about: the view asks
// before it is replaced.
TEST(MachineViewExports, AForcedExtensionAsksBeforeReplacingAnotherFile)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    const auto folder = rig.rig.folder.path().getChildFile("out");
    ASSERT_TRUE(folder.createDirectory());
    const auto existing = folder.getChildFile("Disk.sp12");
    ASSERT_TRUE(existing.replaceWithText("keep me"));

    view.documents().exportSp12Verb();
    // No file is called plain Disk, so a chooser would have nothing to ask about. With the
    // extension forced, the export would land on Disk.sp12.
    rig.dialogs->choose(folder.getChildFile("Disk"));
    auto* panel = view.programmingPanel();
    ASSERT_TRUE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Overwrite?");
    // Key 0 answers the prompt with no.
    driver.click(driver.centreOf(panel->numpadButton(0)));
    // An export starts at once: none runs, and the file is as it was.
    ovra::test::deliverQueuedMessages();
    // The queued messages are delivered before this check, so an export that was posted instead of
    // started directly would show here too.
    EXPECT_FALSE(rig.document().isExporting());
    EXPECT_EQ(existing.loadFileAsString(), "keep me");

    // A file chosen with the verb's extension was asked about by the chooser itself.
    view.documents().exportSp12Verb();
    // Disk.sp12 is the one file that the test put in this folder, so the name made from Fresh.txt
    // replaces nothing and no prompt opens.
    rig.dialogs->choose(folder.getChildFile("Fresh.txt"));
    EXPECT_FALSE(panel->isConfirmPromptOpen());
}

// Record Beat waits for Play: the LCD says so for as long as it waits, the project is saved
// meanwhile, and 0 on the numpad cancels it and takes its staging file away.
TEST(MachineViewExports, AWaitingCaptureStaysOnTheLcdLetsTheProjectBeSavedAndCancelsWithZero)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    auto& processor = rig.rig.processor();
    processor.prepareToPlay(48000.0, 512);
    processor.setAudioDeviceRunning(true);
    // With this setting on, Record Beat captures live playback and has to wait for Play. It is set
    // before the verb, because choosing the file already starts the export.
    processor.getSettingsStore().set(ovra::ids::exportRealtimeCapture, true);
    const auto folder = rig.rig.folder.path().getChildFile("out");
    ASSERT_TRUE(folder.createDirectory());

    view.documents().exportMixdownVerb();
    rig.dialogs->choose(folder.getChildFile("mix_b.wav"));
    // The export counts as running from the moment the file is chosen, although nothing is
    // recorded yet.
    ASSERT_TRUE(rig.document().isExporting());
    EXPECT_EQ(rig.lcdRow(0), "Record Beat");
    EXPECT_EQ(rig.lcdRow(1), "Press Play");
    EXPECT_EQ(rig.lcdRow(2), "mix_b");
    EXPECT_EQ(rig.lcdRow(3), "0=Cancel");
    EXPECT_TRUE(view.toast().text().startsWith("Record Beat is waiting for Play")) << view.toast().text();
    // The staging file may appear later than the choice, so the test polls for it. Without this
    // check, finding no file after the cancel would prove nothing.
    ASSERT_TRUE(rig.waitFor([&] { return ovra::test::stagingFilesIn(folder) == 1; })) << "the capture's file waits";

    // The project saves as ever; once the save's message has gone, the export page is back.
    view.documents().saveProjectAsName("Tape");
    // A waiting export does not block saving, unlike clearing a bank, which is refused while an
    // export runs.
    ASSERT_TRUE(rig.saved());
    const auto project = rig.projects().getChildFile("Tape.ovra");
    EXPECT_TRUE(project.existsAsFile());
    EXPECT_FALSE(rig.document().isDirty());
    EXPECT_TRUE(rig.dialogs->shown.empty()) << "no failure to tell";
    ASSERT_TRUE(rig.waitFor([&] { return rig.lcdRow(1) == "Press Play"; })) << "the export page comes back";

    auto* panel = view.programmingPanel();
    driver.click(driver.centreOf(panel->numpadButton(0)));
    // The cancel ends later than the click. The checks on files below hold once the export has
    // stopped, so they must come after this wait.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isExporting(); }));
    EXPECT_TRUE(rig.lcdShows("Export cancelled"));
    EXPECT_EQ(ovra::test::stagingFilesIn(folder), 0) << "the staging file goes with the cancel";
    // A cancelled capture must leave nothing under the chosen name either.
    EXPECT_FALSE(folder.getChildFile("mix_b.wav").exists());
}

TEST(MachineViewExports, FinishedExportsReportOnTheLcdAndAsNotices)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto stems = finishedExport("Export Stems", true);
    stems.stemCount = 12;
    stems.files.add(rig.rig.folder.path().getChildFile("Beat-stems.zip").getFullPathName());
    // The handler gets a made-up result directly, so no stems are rendered and the zip need not
    // exist.
    view.documents().exportFinished(stems);
    EXPECT_EQ(rig.lcdRow(1), "12 stems");
    // The notice names the file and where it went.
    EXPECT_EQ(view.toast().text(), "Exported Beat-stems.zip in " + rig.rig.folder.path().getFullPathName());
    EXPECT_EQ(rig.lcdRow(0), "Exported Beat");

    struct Case
    {
        juce::StringArray warnings;
        juce::String note;
    };
    // The note has room for a single warning: of the two given here the second is shown, and no
    // warnings give an empty note.
    for (const auto& c : {Case{{"x", "Clipped!"}, "Clipped!"}, Case{{"x"}, "x"}, Case{{}, ""}})
    {
        auto beat = finishedExport("Record Beat", true);
        beat.warnings = c.warnings;
        EXPECT_EQ(ovra::ui::mainview::exportNote(beat), c.note);
    }

    // A marker text. A cancel has ok false and an error text just like a failure, so the cancelled
    // flag alone must keep this notice in place.
    view.toast().show("before");
    auto cancelled = finishedExport("Record Beat", false);
    cancelled.cancelled = true;
    cancelled.error = "Cancelled";
    view.documents().exportFinished(cancelled);
    EXPECT_EQ(view.toast().text(), "before");
    // Without the cancelled flag the same kind of result is a failure, and its error goes to both
    // the notice and the LCD.
    auto failed = finishedExport("Record Beat", false);
    failed.error = "Disk full";
    view.documents().exportFinished(failed);
    EXPECT_EQ(view.toast().text(), "Disk full");
    EXPECT_EQ(rig.lcdRow(1), "Disk full");
}

//==============================================================================
TEST(MappingFileTransfer, EveryChosenNameBecomesOneMappingFile)
{
    ovra::test::TempFolder folder;
    const auto source = folder.path().getChildFile("saved.ovramap.json");
    ASSERT_TRUE(source.replaceWithText("{\"v\": 1}"));
    const auto out = folder.path().getChildFile("out");
    ASSERT_TRUE(out.createDirectory());
    // The three spellings lead to one file: a missing ending or a plain .json becomes
    // .ovramap.json, and the full ending is not doubled.
    for (const auto* name : {"Pads", "Pads.json", "Pads.ovramap.json"})
    {
        // The copy from the first round has to go, or Pads.json would be refused in the second
        // because its corrected target exists.
        out.getChildFile("Pads.ovramap.json").deleteFile();
        EXPECT_EQ(ovra::ui::mainview::copyMappingFileTo(source, out.getChildFile(name)),
                  "Saved Pads.ovramap.json")
            << name;
        EXPECT_EQ(out.getChildFile("Pads.ovramap.json").loadFileAsString(), "{\"v\": 1}");
    }
    // An existing corrected target is refused unless it is the chosen file itself.
    EXPECT_EQ(ovra::ui::mainview::copyMappingFileTo(source, out.getChildFile("Pads")),
              "Export failed: file exists");
    // Here the chosen name and the target are the same, so replacing the file is what was asked
    // for and the copy goes ahead.
    EXPECT_EQ(ovra::ui::mainview::copyMappingFileTo(source, out.getChildFile("Pads.ovramap.json")),
              "Saved Pads.ovramap.json");
    // Names differing only in case are two files here.
    EXPECT_EQ(ovra::ui::mainview::copyMappingFileTo(source, out.getChildFile("PADS.OVRAMAP.JSON")),
              "Saved PADS.ovramap.json");
    // The ending is written in lower case, so the target is PADS.ovramap.json. It exists since the
    // call above and differs from the chosen name, so this second copy is refused.
    EXPECT_EQ(ovra::ui::mainview::copyMappingFileTo(source, out.getChildFile("PADS.OVRAMAP.JSON")),
              "Export failed: file exists");
    EXPECT_EQ(
        ovra::ui::mainview::copyMappingFileTo(folder.path().getChildFile("none.json"), out.getChildFile("N")),
        "Export failed");
}

// The import reads only a bounded file of UTF-8 text, and a text that is not a mapping leaves
// the device's saved map byte for byte.
TEST(MappingFileTransfer, DamagedOrHugeImportsChangeNothing)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& store = rig.rig.processor().getMidiMappingStore();
    const auto saved = saveEmptyMap(store, "TestPad");
    ASSERT_TRUE(saved.existsAsFile());
    // The bytes are taken before the first import, so that the comparison in each round is against
    // the untouched map.
    juce::MemoryBlock before;
    ASSERT_TRUE(saved.loadFileAsData(before));

    const auto dir = rig.rig.folder.path();
    const auto empty = dir.getChildFile("empty.json");
    ASSERT_TRUE(empty.create());
    const auto huge = dir.getChildFile("huge.json");
    {
        juce::FileOutputStream out(huge);
        ASSERT_TRUE(out.openedOk());
        // Seeking to the last byte and writing one there makes a file of exactly 64 MiB without
        // building that much data in memory. The inner block closes the stream before the import
        // opens the file.
        ASSERT_TRUE(out.setPosition(64 * 1024 * 1024 - 1));
        out.writeByte('}');
    }
    const auto notUtf8 = dir.getChildFile("latin.json");
    // The byte E9 is a letter in Latin-1, but in UTF-8 it announces two more bytes, and a quote
    // follows instead. The array has no terminating zero, so sizeof gives just the 15 bytes of
    // text.
    const char latin[] = {'{', '"', 'v', '"', ':', '1', ',', '"', 'd', '"', ':', '"', '\xe9', '"', '}'};
    ASSERT_TRUE(notUtf8.replaceWithData(latin, sizeof(latin)));

    struct Case
    {
        juce::File file;
        juce::String lcd;
    };
    // The empty file can be read and fails as a mapping, while the other two already fail in
    // reading, hence the different messages.
    for (const auto& c : {Case{empty, "Bad mapping file"}, Case{huge, "Could not read file"},
                          Case{notUtf8, "Could not read file"}})
    {
        view.documents().importMidiMappingFromFile("TestPad");
        // The chooser counts as open until it is answered, and a bad file must not leave it marked
        // as open.
        EXPECT_TRUE(view.documents().isMappingChooserOpen());
        rig.dialogs->choose(c.file);
        EXPECT_FALSE(view.documents().isMappingChooserOpen());
        EXPECT_EQ(rig.lcdRow(0), c.lcd) << c.file.getFileName();
        juce::MemoryBlock after;
        ASSERT_TRUE(saved.loadFileAsData(after));
        EXPECT_EQ(after, before) << c.file.getFileName();
    }

    // A mapping written for another device is kept under this device's name, and loaded.
    ovra::test::ScriptedControllers controllers(rig.rig.processor().getMidiRouter().getDeviceManager());
    // A controller of this name is plugged in, so that the imported mapping has a device to be
    // loaded for. The profile below names another device.
    controllers.plug("TestPad", "20-0");
    ovra::MidiDeviceProfile other;
    other.device = "Other";
    const auto good = dir.getChildFile("other.json");
    ASSERT_TRUE(good.replaceWithText(ovra::writeMappingJson(other)));
    view.documents().importMidiMappingFromFile("TestPad");
    rig.dialogs->choose(good);
    EXPECT_EQ(rig.lcdRow(0), "Loaded: TestPad");
    // The map is found under TestPad: the name given to the import counts, not the one written in
    // the file.
    ASSERT_TRUE(store.loadUserMap("TestPad").has_value());
}

TEST(MappingFileTransfer, TheExportChooserCopiesTheSavedMap)
{
    MainViewRig rig;
    auto& view = *rig.view;
    // Without a saved map there is nothing to copy, so the verb fails before a chooser opens.
    view.documents().exportMidiMappingToFile("Nobody");
    EXPECT_TRUE(rig.dialogs->fileRequests.empty());
    EXPECT_EQ(rig.lcdRow(0), "Export failed");

    auto& store = rig.rig.processor().getMidiMappingStore();
    const auto saved = saveEmptyMap(store, "TestPad");
    ASSERT_TRUE(saved.existsAsFile());
    view.documents().exportMidiMappingToFile("TestPad");
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs->fileRequests.back().title, "Export MIDI Mapping");
    EXPECT_EQ(rig.dialogs->fileRequests.back().initial.getFileName(), "TestPad.ovramap.json");
    // The chosen name has no ending and gets the mapping one, so the copy is looked for as
    // Pads.ovramap.json below.
    rig.dialogs->choose(rig.rig.folder.path().getChildFile("Pads"));
    // The LCD shows the first 20 characters.
    EXPECT_EQ(rig.lcdRow(0), "Saved Pads.ovramap.j");
    EXPECT_EQ(rig.rig.folder.path().getChildFile("Pads.ovramap.json").loadFileAsString(),
              saved.loadFileAsString());
}

//==============================================================================
TEST(MixerStripEdits, ADragIsLiveAndRecordsOneStepOnlyWhenTheValueMoved)
{
    MainViewRig rig;
    auto& edits = rig.view->stripEdits();
    auto& pads = rig.rig.processor().getPadManager();
    auto& history = rig.rig.processor().getEditHistory();
    // The first number of a strip reference picks the kind, 2 for a pad and 1 for a group; the
    // second is its index.
    const ovra::ui::MixerStripRef pad3{2, 3};
    pads.padParameters(3).setVolume(0.5f);
    // The canUndo check below needs an empty history, whatever setting the volume may have
    // recorded.
    history.clear();

    edits.beginStripGesture(pad3, ovra::StripField::gain, 0.5f);
    edits.updateStripGesture(pad3, ovra::StripField::gain, 0.7f);
    // The value is read from the pad's tree while the gesture is still open: a drag writes at
    // once, not at its end.
    EXPECT_FLOAT_EQ(static_cast<float>(
                        static_cast<double>(pads.padParameters(3).getTree().getProperty(ovra::ids::volume))),
                    0.7f);
    // The drag returns to its start value of 0.5 before it ends, so there is nothing to undo
    // although the tree was changed on the way.
    edits.updateStripGesture(pad3, ovra::StripField::gain, 0.5f);
    edits.endStripGesture(pad3, ovra::StripField::gain, 0.5f);
    EXPECT_FALSE(history.getUndoManager().canUndo());

    edits.beginStripGesture(pad3, ovra::StripField::gain, 0.5f);
    edits.updateStripGesture(pad3, ovra::StripField::gain, 0.8f);
    edits.endStripGesture(pad3, ovra::StripField::gain, 0.8f);
    EXPECT_EQ(undoName(rig), "Mix");
    // Undo returns to 0.5, the value at the start of the gesture.
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(static_cast<float>(
                        static_cast<double>(pads.padParameters(3).getTree().getProperty(ovra::ids::volume))),
                    0.5f);

    auto& groups = rig.rig.processor().getMixerGroups();
    const ovra::ui::MixerStripRef group2{1, 2};
    // Groups take the same three calls, but the value lands in the mixer groups and the step has a
    // name of its own.
    edits.beginStripGesture(group2, ovra::StripField::eqHigh, 0.0f);
    edits.updateStripGesture(group2, ovra::StripField::eqHigh, 3.0f);
    EXPECT_FLOAT_EQ(groups.getStripParam(2, ovra::StripField::eqHigh), 3.0f);
    edits.endStripGesture(group2, ovra::StripField::eqHigh, 3.0f);
    EXPECT_EQ(undoName(rig), "Group EQ Hi");
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(groups.getStripParam(2, ovra::StripField::eqHigh), 0.0f);

    // Two gestures left open are committed when the desk closes, the later one first.
    edits.beginStripGesture(group2, ovra::StripField::compressor, 0.0f);
    // The order matters: the group's gesture is opened first, the pad's second. The pad is
    // therefore committed first, and the group's step ends on top of the history, where the first
    // undo finds it.
    edits.beginStripGesture(pad3, ovra::StripField::eqLow, 0.0f);
    edits.updateStripGesture(group2, ovra::StripField::compressor, 0.5f);
    edits.updateStripGesture(pad3, ovra::StripField::eqLow, -4.0f);
    edits.commitOpenGestures();
    EXPECT_EQ(edits.openGestureCount(), 0u);
    EXPECT_EQ(undoName(rig), "Group Comp");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(undoName(rig), "Pad EQ Low");
}

TEST(MixerStripEdits, MutingAGroupMutesOnlyItsUnmutedPadsInOneStep)
{
    MainViewRig rig;
    auto& edits = rig.view->stripEdits();
    auto& processor = rig.rig.processor();
    auto& pads = processor.getPadManager();
    auto& sequencer = processor.getSequencerState();
    for (int pad = 0; pad < 32; ++pad)
        pads.padParameters(pad).setMixGroup(pad == 4 || pad == 9 || pad == 12 ? 3 : 1);
    // Pad 12 is muted beforehand and the history cleared after it, so that undo cannot reach this
    // mute.
    sequencer.setPadMuted(12, true);
    processor.getEditHistory().clear();

    const ovra::ui::MixerStripRef group3{1, 3};
    // One muted pad out of three does not make the group muted, so the toggle below mutes instead
    // of unmuting.
    EXPECT_FALSE(edits.isMuteSoloOn(group3, true));
    edits.toggleMixerMuteSolo(group3, true);
    EXPECT_EQ(undoName(rig), "Mute Pad");
    EXPECT_TRUE(sequencer.isPadMuted(4) && sequencer.isPadMuted(9) && sequencer.isPadMuted(12));
    // The mute has to reach the audio engine as well as the sequencer state.
    EXPECT_TRUE(processor.getEngine().isPadMuted(4));
    EXPECT_TRUE(edits.isMuteSoloOn(group3, true));
    // The step holds just the mutes it changed, those of pads 4 and 9. Pad 12 was muted before and
    // has to stay so.
    ASSERT_TRUE(processor.getEditHistory().undo());
    EXPECT_FALSE(sequencer.isPadMuted(4));
    EXPECT_FALSE(sequencer.isPadMuted(9));
    EXPECT_TRUE(sequencer.isPadMuted(12));
    EXPECT_FALSE(processor.getEditHistory().getUndoManager().canUndo());

    // The last argument chooses mute when true and solo when false.
    edits.toggleMixerMuteSolo({2, 7}, false);
    EXPECT_EQ(undoName(rig), "Solo Pad");
    EXPECT_EQ(processor.getEngine().getSoloCount(), 1);

    // Groups are limited to 8 in the machine's memory mode.
    processor.getEngine().setMachineMode(1);
    pads.padParameters(0).setMixGroup(8);
    processor.getEditHistory().clear();
    // The pad is already in group 8, the last one in this mode, so stepping up changes nothing and
    // records no step.
    edits.stepPadGroup(0, 1);
    EXPECT_FALSE(processor.getEditHistory().getUndoManager().canUndo());
    // Groups count from 1. A request for 0 is raised to 1 and, coming from 8, is recorded as a
    // change.
    edits.setPadMixGroup(0, 0);
    EXPECT_EQ(undoName(rig), "Pad Group");
    EXPECT_EQ(static_cast<int>(pads.padParameters(0).getTree().getProperty(ovra::ids::mixGroup)), 1);
    processor.getEngine().setMachineMode(0);
}

TEST(MixerStripEdits, TheDeskButtonsAreAssignTargetsOfEveryStrip)
{
    MainViewRig rig;
    // Mute and solo of 32 pads and 32 groups, and two group steps of every pad: the processor's,
    // with the view and without it.
    const auto countButtons = [&rig]
    {
        int count = 0;
        for (const auto& descriptor : rig.rig.processor().getControlRegistry().snapshot())
        {
            const auto& id = descriptor.address.id;
            // The scope is checked along with the id, so that a mute or solo outside the pad and
            // group strips would not be counted.
            const bool strip = descriptor.address.scope.startsWith("pad.") || descriptor.address.scope.startsWith("group.");
            count += strip && (id == "mute" || id == "solo" || id == "groupDown" || id == "groupUp") ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(countButtons(), 32 * 2 + 32 * 2 + 32 * 2);
    rig.view.reset();
    EXPECT_EQ(countButtons(), 32 * 2 + 32 * 2 + 32 * 2);
}

//==============================================================================
// Without a budget the allowance is the largest int, which must not be scaled into an overflow.
TEST(ResampleAllowance, FramesFollowTheRateAndNoBudgetMeansNoLimit)
{
    struct Case
    {
        int allowance;
        double rate;
        int frames;
    };
    // The allowance counts frames at 26040 Hz, so 44100 Hz gives 1000 * 44100 / 26040 = 1693.5,
    // cut to 1693. The largest int would grow to about 3.6 billion, which no int can hold, and
    // gives -1 for no limit instead. An allowance of 0 stays 0 and must not be mixed up with -1; a
    // rate of 0 leaves the allowance as it is.
    for (const auto& c : {Case{1000, 26040.0, 1000}, Case{1000, 26040.4, 1000}, Case{1000, 44100.0, 1693},
                          Case{1000, 0.0, 1000}, Case{-1, 44100.0, -1}, Case{2147483647, 44100.0, -1},
                          Case{2147483647, 26040.0, -1}, Case{0, 44100.0, 0}})
        EXPECT_EQ(ovra::ui::mainview::resampleFramesAtRate(c.allowance, c.rate), c.frames)
            << c.allowance << " at " << c.rate;
}
