// The main view's name dialog, recent projects, recovery offer, views menu and pads, driven
// through the real view over a real processor and real files.
#include "ui/mainview/MachineView.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "platform/SettingsFileAccess.h"
#include "project/AutosaveController.h"
#include "support/QueuedMessages.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedFileSizeCap.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/plugins/PluginBrowserComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;

constexpr auto pluginBuild = juce::AudioProcessor::wrapperType_VST3;

// The value a saved project file keeps under `key` in its state JSON.
juce::var projectJsonValue(const juce::File& project, const char* key)
{
    juce::ZipFile zip(project);
    const int index = zip.getIndexOfFileName("project.json");
    if (index < 0)
        return {};
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    if (stream == nullptr)
        return {};
    return juce::JSON::parse(stream->readEntireStreamAsString()).getProperty(key, {});
}

juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            texts.add(it.getItem().text);
    return texts;
}

void writeSineWav(const juce::File& file)
{
    juce::AudioBuffer<float> buffer(1, 4410);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample(0, i, 0.5f * std::sin(0.06f * static_cast<float>(i)));
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

// Leaves the snapshot an earlier run would have left: a real project, with pad 4 named
// "Recovered Kick", under an untitled snapshot name in the autosave folder. The open project
// is then saved clean with pad 4 named "Newer".
juce::File leaveUntitledSnapshot(MainViewRig& rig, const juce::File& settingsFolder)
{
    auto& pads = rig.rig.processor().getPadManager();
    pads.padParameters(3).setPadName("Recovered Kick");
    rig.view->documents().saveProjectAsName("Source");
    rig.saved();
    const auto snapshot = settingsFolder.getChildFile("autosave/untitled-0123456789abcdef0123456789abcdef.ovra");
    snapshot.getParentDirectory().createDirectory();
    rig.projects().getChildFile("Source.ovra").copyFileTo(snapshot);
    pads.padParameters(3).setPadName("Newer");
    rig.view->documents().saveProjectAsName("Other");
    rig.saved();
    return snapshot;
}
} // namespace

TEST(MachineViewDocuments, TheNameDialogSavesUnderTheTypedNameWithTheSettings)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    auto& dialog = view.renamePadDialog();

    view.documents().saveProjectOrAskName(false);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.titleText(), "Save Project");
    EXPECT_TRUE(view.isModalDialogShowing());
    ComponentSnapshot::renderAndWrite(view, "main-view-name-dialog");

    dialog.nameField().setText("Night Drive");
    driver.click(driver.centreOf(dialog.renameButton()));
    EXPECT_FALSE(dialog.isVisible());
    const auto saved = rig.projects().getChildFile("Night Drive.ovra");
    ASSERT_TRUE(rig.waitFor([&] { return saved.existsAsFile() && !rig.document().isSaving(); }));
    EXPECT_EQ(rig.document().getFile(), saved);
    EXPECT_TRUE(static_cast<bool>(projectJsonValue(saved, "embedSettings")));
    EXPECT_TRUE(rig.lcdShows("Saved Night Drive"));

    // Save as offers the current name; keeping it saves in place, a new name saves elsewhere.
    rig.document().markExternalEdit();
    view.documents().saveProjectOrAskName(true);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.nameField().getText(), "Night Drive");
    dialog.commit();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isDirty() && !rig.document().isSaving(); }));
    EXPECT_EQ(rig.document().getFile(), saved);

    view.documents().saveProjectOrAskName(true);
    dialog.nameField().setText("Night Drive 2");
    dialog.commit();
    // Its file can be there while the save still finishes: the end of the save is waited for too.
    ASSERT_TRUE(rig.waitFor([&] {
        return rig.projects().getChildFile("Night Drive 2.ovra").existsAsFile() && !rig.document().isSaving();
    }));

    // Cancelling saves nothing.
    view.documents().saveProjectOrAskName(true);
    dialog.nameField().setText("Never");
    dialog.cancel();
    // A save starts at once: none runs, and no file is there.
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(rig.document().isSaving());
    EXPECT_FALSE(rig.projects().getChildFile("Never.ovra").exists());
}

TEST(MachineViewDocuments, TheSaveChooserProposesUntitledAndEnforcesTheExtension)
{
    MainViewRig rig;
    auto& view = *rig.view;
    rig.projects();
    view.documents().requestSaveProjectToDisk();
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs->fileRequests[0].title, "Save Project");
    EXPECT_EQ(rig.dialogs->fileRequests[0].initial, rig.projects().getChildFile("Untitled.ovra"));
    EXPECT_TRUE(rig.dialogs->fileRequests[0].warnAboutOverwriting);

    // Another extension is replaced; a name the sanitiser empties saves nothing.
    rig.dialogs->choose(rig.projects().getChildFile("Loop.wav"));
    const auto loop = rig.projects().getChildFile("Loop.ovra");
    ASSERT_TRUE(rig.waitFor([&] { return loop.existsAsFile() && !rig.document().isSaving(); }));
    EXPECT_EQ(rig.document().getFile(), loop);

    // The chooser asked about "Take.wav"; the project would replace "Take.ovra", so the LCD
    // asks again: 0 keeps the other file.
    const auto take = rig.projects().getChildFile("Take.ovra");
    ASSERT_TRUE(take.replaceWithText("another project"));
    view.documents().requestSaveProjectToDisk();
    rig.dialogs->choose(rig.projects().getChildFile("Take.wav"));
    auto* panel = view.programmingPanel();
    ASSERT_TRUE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Overwrite?");
    UiDriver driver(view);
    driver.click(driver.centreOf(panel->numpadButton(0)));
    // A save starts at once: none runs, and the file is as it was.
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(rig.document().isSaving());
    EXPECT_EQ(take.loadFileAsString(), "another project");
    EXPECT_EQ(rig.document().getFile(), loop);

    view.documents().requestSaveProjectToDisk();
    EXPECT_EQ(rig.dialogs->fileRequests.back().initial, loop);
    rig.dialogs->choose(rig.projects().getChildFile("***.ovra"));
    EXPECT_TRUE(view.toast().isShowingNotice());
    EXPECT_EQ(view.toast().text(), "Name required");
}

TEST(MachineViewDocuments, TheCopyChooserEnforcesTheExtensionAndAsksBeforeReplacingAnotherFile)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.documents().saveProjectAsName("Beat");
    ASSERT_TRUE(rig.saved());
    ASSERT_TRUE(rig.document().getFile().existsAsFile());
    const auto own = rig.document().getFile();
    const auto folder = own.getParentDirectory();
    view.documents().requestSaveProjectCopyToDisk();
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs->fileRequests[0].title, "Save a Copy");
    EXPECT_EQ(rig.dialogs->fileRequests[0].initial, folder.getChildFile("Beat copy.ovra"));

    // The chooser asked about "Take.wav"; the copy would replace "Take.ovra", so the LCD asks
    // again: 0 keeps the other file.
    const auto take = folder.getChildFile("Take.ovra");
    ASSERT_TRUE(take.replaceWithText("another project"));
    rig.dialogs->choose(folder.getChildFile("Take.wav"));
    auto* panel = view.programmingPanel();
    ASSERT_TRUE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Overwrite?");
    UiDriver driver(view);
    driver.click(driver.centreOf(panel->numpadButton(0)));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(take.loadFileAsString(), "another project");

    // Another extension is replaced: the copy is written there and the document keeps its file.
    view.documents().requestSaveProjectCopyToDisk();
    rig.dialogs->choose(folder.getChildFile("Loop.wav"));
    const auto loop = folder.getChildFile("Loop.ovra");
    ASSERT_TRUE(rig.waitFor([&] { return loop.existsAsFile() && rig.lcdShows("Saved Loop"); }));
    EXPECT_EQ(rig.document().getFile(), own);
}

TEST(MachineViewDocuments, PluginBuildsRecordRecentProjectsAndGiveUpOnAStuckLock)
{
    MainViewRig rig(pluginBuild);
    auto& view = *rig.view;
    view.documents().saveProjectAsName("One");
    ASSERT_TRUE(rig.saved());
    view.documents().saveProjectAsName("Two");
    ASSERT_TRUE(rig.saved());
    const auto one = rig.projects().getChildFile("One.ovra");
    const auto two = rig.projects().getChildFile("Two.ovra");
    auto recent = view.documents().recentProjects();
    ASSERT_GE(recent.size(), 2);
    EXPECT_EQ(recent[0], two);
    EXPECT_EQ(recent[1], one);

    // Reopening a recorded project adds no second entry.
    view.documents().openFileFromShell(one.getFullPathName());
    ASSERT_TRUE(rig.waitFor([&] { return rig.document().getFile() == one && !rig.document().isLoading(); }));
    recent = view.documents().recentProjects();
    EXPECT_EQ(recent[0], one);
    EXPECT_EQ(recent.size(), 2);

    // A lock another thread keeps costs the entry, not the view: the update gives up.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder(
        [&held, released = release.get_future()]
        {
            const juce::ScopedLock lock(ovra::platform::settingsFileMutex());
            held.set_value();
            released.wait();
        });
    held.get_future().wait();
    view.documents().saveProjectAsName("Three");
    const bool finished = rig.saved();
    release.set_value();
    holder.join();
    ASSERT_TRUE(finished);
    recent = view.documents().recentProjects();
    EXPECT_EQ(recent[0], one);

    // A deleted entry is no longer offered.
    ASSERT_TRUE(two.deleteFile());
    recent = view.documents().recentProjects();
    EXPECT_FALSE(recent.contains(two));
}

// Inside a host the host's session keeps the project: an instance starts from the state its host
// hands it and never offers (or takes) a snapshot another instance or an earlier run left, not at
// its first layout, not when a load or a host's restore finishes.
TEST(MachineViewDocuments, APlugInNeverOffersASnapshotAnotherInstanceLeft)
{
    ovra::test::TempFolder settings;
    ovra::test::ScopedEnvironment environment("OVRA_SETTINGS_DIR",
                                              settings.path().getFullPathName().toRawUTF8());
    MainViewRig rig(pluginBuild);
    auto& view = *rig.view;
    auto& processor = rig.rig.processor();
    EXPECT_FALSE(processor.getAutosave().isRunning()) << "a plug-in keeps no snapshot of its own";
    const auto snapshot = leaveUntitledSnapshot(rig, settings.path());
    ASSERT_TRUE(snapshot.existsAsFile());

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    view.setSize(view.getWidth() + 10, view.getHeight());
    ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isLoading(); }));
    ovra::test::deliverQueuedMessages();

    EXPECT_TRUE(rig.dialogs->shown.empty());
    EXPECT_EQ(processor.getPadManager().padParameters(3).getPadName(), "Newer");
    EXPECT_TRUE(snapshot.existsAsFile());
    EXPECT_FALSE(ovra::project::AutosaveController::ownerFileFor(snapshot).exists());
}

TEST(MachineViewDocuments, StandaloneBuildsNeitherOfferRecoveryNorRecordRecents)
{
    MainViewRig rig;
    rig.view->documents().saveProjectAsName("Kept");
    ASSERT_TRUE(rig.saved());
    EXPECT_TRUE(rig.dialogs->shown.empty());
    EXPECT_FALSE(
        rig.view->documents().recentProjects().contains(rig.projects().getChildFile("Nothing.ovra")));
}

TEST(MachineViewDocuments, TheViewsMenuListsTheLauncherEntriesAndHelpMode)
{
    MainViewRig rig;
    auto& view = *rig.view;
    const auto menu = view.buildViewsMenu();
    EXPECT_EQ(itemTexts(menu),
              juce::StringArray({"Sequencer", "Piano Roll", "Waveform Editor", "Song Timeline", "Song Tracker",
                                 "Mixer", "Effects", "Turntable", "Library", "Plugins", "Help mode"}));
    view.handleViewsMenuResult(
        ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::pluginBrowser));
    ASSERT_NE(view.pluginBrowser(), nullptr);
    EXPECT_TRUE(view.pluginBrowser()->isVisible());
    EXPECT_FALSE(view.launcher().isVisible());

    EXPECT_FALSE(view.getHelpModeViewModel().isHelpMode());
    view.handleViewsMenuResult(1001);
    EXPECT_TRUE(view.getHelpModeViewModel().isHelpMode());
    view.handleViewsMenuResult(0); // dismissed
    EXPECT_TRUE(view.getHelpModeViewModel().isHelpMode());
    // The header's help button and the editor's help mode share the view's model.
    view.header().helpButton.triggerClick();
    ASSERT_TRUE(rig.waitFor([&] { return !view.getHelpModeViewModel().isHelpMode(); }));
}

TEST(MachineViewDocuments, TheFacePadsAreTheRealGridWiredToTheProcessor)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& grid = view.faceplate().bottom().padGrid();
    auto* pad = grid.pad(1);
    ASSERT_NE(pad, nullptr);
    const auto wav = rig.rig.folder.file("hit.wav");
    writeSineWav(wav);
    pad->filesDropped({wav.getFullPathName()}, 5, 5);
    auto& parameters = rig.rig.processor().getPadManager().padParameters(1);
    ASSERT_TRUE(rig.waitFor([&] { return parameters.sampleIdSnapshot().isNotEmpty(); }));
    ComponentSnapshot::renderAndWrite(view, "main-view-pad-loaded");
}

TEST(MachineViewDocuments, TheMixKnobFollowsTheEngineMasterGain)
{
    MainViewRig rig;
    auto& knob = rig.view->programmingPanel()->mixVolumeKnob();
    EXPECT_EQ(static_cast<int>(knob.getValue()), 64);
    rig.rig.engine().setMasterOutputGain(2.0f);
    ASSERT_TRUE(rig.waitFor([&] { return static_cast<int>(knob.getValue()) == 85; }));
}

TEST(MachineViewDocuments, AskingForTheSettingsEndsAWaitingMacro)
{
    MainViewRig rig;
    auto& assign = rig.rig.processor().getMidiAssignController();
    assign.beginMacroAssign(3);
    ASSERT_EQ(assign.pendingMacro(), 3);
    rig.view->showSettings();
    EXPECT_EQ(assign.pendingMacro(), 0);
}

// A save that cannot be written is told in a box the user must dismiss, with the whole reason,
// as well as on the LCD; the project saved before keeps every byte. Two places: the project's
// own file on a full disk, and a copy under a "folder" that is a file.
TEST(MachineViewDocuments, AFailedSaveIsToldInABoxWithTheWholeReasonAndKeepsWhatWasSaved)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.documents().saveProjectAsName("Kept");
    ASSERT_TRUE(rig.saved());
    const auto kept = rig.projects().getChildFile("Kept.ovra");
    ASSERT_TRUE(kept.existsAsFile());
    juce::MemoryBlock before;
    ASSERT_TRUE(kept.loadFileAsData(before));
    ASSERT_GT(before.getSize(), 1024u);
    const auto notAFolder = rig.projects().getChildFile("notes.txt");
    ASSERT_TRUE(notAFolder.replaceWithText("a file, not a folder"));

    struct Case
    {
        const char* what;
        std::function<void()> save;
        bool fullDisk;
    };
    const Case cases[] = {
        {"in place on a full disk", [&] { view.documents().saveProjectInPlace(); }, true},
        {"a copy where no folder can be",
         [&] { view.documents().saveProjectCopyTo(notAFolder.getChildFile("Copy.ovra"), {}); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        rig.rig.processor().getPadManager().padParameters(0).setPadName(juce::String("Unsaved ") + c.what);
        rig.document().markExternalEdit();
        ASSERT_TRUE(rig.document().isDirty());
        const auto boxes = rig.dialogs->shown.size();
        {
            std::optional<ovra::test::ScopedFileSizeCap> full;
            if (c.fullDisk)
            {
                full.emplace(512);
                ASSERT_TRUE(full->active());
            }
            c.save();
            ASSERT_TRUE(rig.waitFor([&] { return rig.dialogs->shown.size() > boxes && !rig.document().isSaving(); }))
                << "boxes " << rig.dialogs->shown.size() << ", project file " << kept.getSize() << " bytes, was "
                << before.getSize();
        }
        const auto& box = rig.dialogs->shown.back();
        EXPECT_EQ(box.title, "Save failed");
        EXPECT_EQ(box.icon, ovra::ui::ShellDialogs::Icon::warning);
        EXPECT_EQ(box.buttons, juce::StringArray("OK", "Save As...")) << "dismissed, or the work kept elsewhere";
        EXPECT_TRUE(box.text.startsWith("The project was not saved.")) << box.text;
        const auto reason = box.text.fromFirstOccurrenceOf("\n\n", false, false);
        EXPECT_GT(reason.length(), 12) << "the whole reason: " << box.text;
        EXPECT_FALSE(reason.contains("\n")) << "the LCD's line breaks are not the box's";
        EXPECT_TRUE(rig.lcdShows("Save failed"));
        rig.dialogs->answer(0);

        juce::MemoryBlock after;
        ASSERT_TRUE(kept.loadFileAsData(after));
        EXPECT_TRUE(after == before) << "what was saved before is not lost";
        EXPECT_EQ(rig.document().getFile(), kept);
        EXPECT_TRUE(rig.document().isDirty()) << "the edit is still to be saved";
    }
    EXPECT_FALSE(notAFolder.getChildFile("Copy.ovra").exists());
}

// A project a host hands back lives in the host's session only, in no file: every verb that
// would replace it asks first (Open Recent and Open on the LCD, New and New SP1200 in a box),
// with no edit made since the restore. A host's state of an untouched new project asks nothing.
TEST(MachineViewDocuments, AProjectAHostHandedBackIsReplacedOnlyAfterAQuestion)
{
    juce::MemoryBlock edited;
    juce::MemoryBlock untouched;
    MainViewRig source(pluginBuild);
    source.rig.processor().getStateInformation(untouched);
    source.view->documents().saveProjectAsName("dp1");
    ASSERT_TRUE(source.saved());
    const auto recent = source.projects().getChildFile("dp1.ovra");
    ASSERT_TRUE(recent.existsAsFile());
    source.rig.processor().getPadManager().padParameters(3).setPadName("Session Only");
    ASSERT_TRUE(source.waitFor([&] { return source.document().isDirty(); }));
    source.rig.processor().getStateInformation(edited);

    const auto restoredInto = [](MainViewRig& rig, const juce::MemoryBlock& state)
    {
        rig.rig.processor().setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_TRUE(rig.waitFor([&] { return !rig.document().isLoading(); }));
        ovra::test::deliverQueuedMessages();
    };

    {
        MainViewRig rig(pluginBuild);
        restoredInto(rig, edited);
        auto& doc = rig.document();
        auto& pads = rig.rig.processor().getPadManager();
        ASSERT_EQ(pads.padParameters(3).getPadName(), "Session Only");
        EXPECT_FALSE(doc.isDirty()) << "no edit since the restore";
        EXPECT_TRUE(doc.holdsUnsavedWork());

        // Open Recent (and Open, which comes the same way) asks on the LCD.
        rig.view->documents().openProjectPath(recent.getFullPathName());
        ovra::test::deliverQueuedMessages();
        EXPECT_TRUE(rig.view->programmingPanel()->isConfirmPromptOpen());
        EXPECT_EQ(pads.padParameters(3).getPadName(), "Session Only");
        EXPECT_EQ(doc.getFile(), juce::File());

        // New Project and New SP1200 ask in a box; Cancel keeps the project.
        for (const int mode : {0, 1, 2})
        {
            SCOPED_TRACE(mode);
            const auto asked = rig.dialogs->shown.size();
            rig.view->documents().beginFreshProjectWithPrompt(mode);
            ASSERT_EQ(rig.dialogs->shown.size(), asked + 1);
            rig.dialogs->answer(2);
            ovra::test::deliverQueuedMessages();
            EXPECT_EQ(pads.padParameters(3).getPadName(), "Session Only");
        }
    }
    {
        MainViewRig rig(pluginBuild);
        restoredInto(rig, untouched);
        EXPECT_FALSE(rig.document().holdsUnsavedWork());
        rig.view->documents().beginFreshProjectWithPrompt(0);
        EXPECT_TRUE(rig.dialogs->shown.empty()) << "an untouched new project is replaced without a word";
    }
}

// A new SP-1200 project is untouched: its own start-up values (the pads' channels, the mode) are
// no edit, and the next New Project or New SP1200 asks nothing.
TEST(MachineViewDocuments, ANewMachineProjectIsUntouched)
{
    for (const int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        MainViewRig rig(pluginBuild);
        rig.view->documents().beginFreshProjectWithPrompt(mode);
        ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isLoading(); }));
        ovra::test::deliverQueuedMessages();
        EXPECT_FALSE(rig.document().holdsUnsavedWork());
        rig.view->documents().beginFreshProjectWithPrompt(mode == 1 ? 2 : 1);
        ovra::test::deliverQueuedMessages();
        rig.view->documents().newProjectFromMenu();
        ovra::test::deliverQueuedMessages();
        EXPECT_TRUE(rig.dialogs->shown.empty());
    }
}

// A plug-in keeps its recent projects in its one settings file, the processor's. The list an
// earlier build kept in a file of its own (in a folder of the home folder) is taken over once,
// behind the current entries, and that file goes with its folder.
TEST(MachineViewDocuments, PluginBuildsKeepRecentProjectsInTheirSettingsFileAndTakeOverTheEarlierList)
{
    MainViewRig rig(pluginBuild);
    auto& view = *rig.view;
    const auto settingsFile = rig.rig.processor().getSettingsStore().file();
    view.documents().saveProjectAsName("Earlier");
    ASSERT_TRUE(rig.saved());
    const auto earlierProject = rig.projects().getChildFile("Earlier.ovra");
    ASSERT_TRUE(earlierProject.existsAsFile());

    const auto earlierFolder = rig.rig.folder.path().getChildFile("home").getChildFile("daw-Ovra");
    const auto earlierFile = earlierFolder.getChildFile("daw-Ovra.settings");
    ASSERT_TRUE(earlierFolder.createDirectory());
    {
        // Written as an earlier build wrote it: by the framework's own writer.
        auto written = ovra::settingsFileOptions();
        written.doNotSave = false;
        juce::PropertiesFile earlier(earlierFile, written);
        earlier.setValue("recentProjects", earlierProject.getFullPathName() + "\n/nowhere/Gone.ovra");
        ASSERT_TRUE(earlier.save());
    }
    view.documents().setRecentProjectsFiles(settingsFile, earlierFile);

    view.documents().saveProjectAsName("Now");
    ASSERT_TRUE(rig.saved());
    const auto now = rig.projects().getChildFile("Now.ovra");
    const auto recent = view.documents().recentProjects();
    ASSERT_GE(recent.size(), 2);
    EXPECT_EQ(recent[0], now);
    EXPECT_EQ(recent[1], earlierProject);
    EXPECT_FALSE(earlierFile.exists()) << "the earlier file is taken over once and goes";
    EXPECT_FALSE(earlierFolder.exists());

    juce::PropertiesFile kept(settingsFile, ovra::settingsFileOptions());
    EXPECT_TRUE(kept.getValue("recentProjects").contains("Now.ovra"));
    EXPECT_TRUE(kept.getValue("recentProjects").contains("Earlier.ovra"));
}
