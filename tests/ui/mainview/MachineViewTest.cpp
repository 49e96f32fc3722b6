#include "ui/mainview/MachineView.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mainview/OpenedFileKind.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;
using ovra::test::writeBytes;
} // namespace

TEST(MachineView, TheMachineIsScaledBesideTheLauncherOverADarkBackground)
{
    MainViewRig rig;
    auto& view = *rig.view;
    EXPECT_EQ(view.getComponentID(), "machineView");
    EXPECT_EQ(view.machineArea().getComponentID(), "contentContainer");
    EXPECT_EQ(view.header().getBounds(), juce::Rectangle<int>(0, 0, 1117, 43));
    EXPECT_EQ(view.faceplate().getBounds(), juce::Rectangle<int>(0, 43, 1117, 754));
    EXPECT_EQ(view.footer().getBounds(), juce::Rectangle<int>(0, 797, 1117, 42));
    EXPECT_TRUE(view.launcher().isVisible());
    EXPECT_EQ(view.launcher().getBoundsInParent().getWidth(), 188);

    auto image = ComponentSnapshot::renderAndWrite(view, "main-view-1317x839");
    // The gap between the launcher and the machine shows the view's own background.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {194, 420}), juce::Colour(0xFF1A1A1A));
    EXPECT_GE(view.machineBounds().getX(), 199.0f);

    view.setSize(800, 600);
    image = ComponentSnapshot::renderAndWrite(view, "main-view-800x600");
    const auto m = view.machineBounds();
    EXPECT_NEAR(m.getWidth() / 1117.0f,
                std::min((800.0f - 188.018f * 600.0f / 839.0f - 12.0f) / 1117.4f, 600.0f / 839.0f), 1e-4f);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {juce::roundToInt(m.getCentreX()), 5}),
              juce::Colour(0xFF1A1A1A));
    EXPECT_EQ(view.footerTopInView(), juce::roundToInt(m.getY() + 797.0f * m.getHeight() / 839.0f));
}

TEST(MachineView, OpeningThePluginBrowserPutsItBesideTheMachine)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.openView(5);
    ASSERT_NE(view.pluginBrowser(), nullptr);
    EXPECT_TRUE(view.pluginBrowser()->isVisible());
    EXPECT_FALSE(view.launcher().isVisible());
    EXPECT_EQ(view.pluginBrowser()->getWidth(), 300);
    EXPECT_NEAR(view.machineBounds().getX(), 300.0f, 1e-3f);
    ComponentSnapshot::renderAndWrite(view, "main-view-plugin-browser");
    view.hidePluginBrowser();
    EXPECT_TRUE(view.launcher().isVisible());
}

TEST(MachineView, UndoButtonsFollowTheHistoryAndHooksLeaveWithTheView)
{
    MainViewRig rig;
    auto& history = rig.rig.processor().getEditHistory();
    EXPECT_FALSE(rig.view->header().undoButton.isEnabled());
    struct Step : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    ASSERT_TRUE(history.perform(new Step, -1, "Edit"));
    history.sendSynchronousChangeMessage();
    EXPECT_TRUE(rig.view->header().undoButton.isEnabled());

    // The memory-full notices of the sample loader and the recorder reach the LCD.
    auto& processor = rig.rig.processor();
    ASSERT_TRUE(static_cast<bool>(processor.getRecorder().onMemoryFull));
    processor.getRecorder().onMemoryFull();
    EXPECT_EQ(rig.lcdRow(0), "MEMORY FULL!");

    rig.view.reset();
    // The history's veto and the processor's, loader's and recorder's hooks no longer reach the
    // destroyed view.
    EXPECT_TRUE(history.undo());
    EXPECT_FALSE(static_cast<bool>(processor.onMachineModeConformed));
    EXPECT_FALSE(static_cast<bool>(processor.getSampleLoader().hooks.onMemoryFull));
    EXPECT_FALSE(static_cast<bool>(processor.getRecorder().onMemoryFull));
}

TEST(MachineView, OpenedFilesAreRoutedByTheirContentNotOnlyTheirSize)
{
    ovra::test::TempFolder temp;
    using Kind = ovra::OpenedFileKind::Kind;
    const auto memory = temp.file("disk.bin");
    writeBytes(memory, 824546);
    const auto zipSized = temp.file("zip.bin");
    writeBytes(zipSized, 824546, juce::MemoryBlock("PK\x03\x04", 4));
    const auto ovraSized = temp.file("beat.ovra");
    writeBytes(ovraSized, 824546);
    const auto badHeader = temp.file("floppy.hfe");
    writeBytes(badHeader, 2540544);
    const auto small = temp.file("small.hfe");
    writeBytes(small, 1000);

    EXPECT_EQ(ovra::classifyOpenedFile(memory).kind, Kind::memoryImage);
    EXPECT_EQ(ovra::classifyOpenedFile(zipSized).kind, Kind::project);
    EXPECT_EQ(ovra::classifyOpenedFile(ovraSized).kind, Kind::project);
    EXPECT_EQ(ovra::classifyOpenedFile(badHeader).reason, "Not an SP-1200 image\n(bad HFE header)");
    EXPECT_EQ(ovra::classifyOpenedFile(small).reason, "Not an SP-1200 image\n(wrong size)");
}

TEST(MachineView, ABadImageAndATextProjectReportTheirFailure)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    const auto small = rig.rig.folder.file("small.hfe");
    writeBytes(small, 1000);
    view.openFileFromShell(small.getFullPathName());
    auto& dialog = view.projectLoadDialog();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.state().resultTitle, "Import failed");
    EXPECT_EQ(dialog.state().lines, juce::StringArray({"small", "Not an SP-1200 image", "(wrong size)"}));
    ComponentSnapshot::renderAndWrite(view, "main-view-import-failed");
    int dismissed = 0;
    view.setOnLoadReportDismissedOnce([&] { ++dismissed; });
    view.setOnLoadReportDismissedOnce([&] { dismissed += 10; });
    driver.click(driver.centreOf(dialog.okButton()));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dismissed, 11);

    const auto text = rig.rig.folder.file("notes.ovra");
    ASSERT_TRUE(text.replaceWithText("just some words"));
    view.openFileFromShell(text.getFullPathName());
    ASSERT_TRUE(rig.waitFor([&] { return dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Load failed");
    EXPECT_EQ(rig.lcdRow(0), "Load failed");
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(MachineView, ALoadResultFromAWorkerIsHandledOnTheMessageThread)
{
    MainViewRig rig;
    auto& view = *rig.view;
    const auto text = rig.rig.folder.file("worker.ovra");
    ASSERT_TRUE(text.replaceWithText("not a project"));
    view.openFileFromShell(text.getFullPathName());
    auto& dialog = view.projectLoadDialog();
    ASSERT_TRUE(dialog.isWorking());
    std::thread worker([&] { view.loadFinished(ovra::LoadResult::failure("from the worker")); });
    worker.join();
    // The worker touched neither the dialog nor the pending load.
    EXPECT_EQ(dialog.state().phase, 1);
    ASSERT_TRUE(rig.waitFor([&] { return dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Load failed");
}

TEST(MachineView, SaveUnderANameAsksBeforeReplacingAndRefusesAFolder)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    view.saveProjectAsName("My/Beat");
    // The file name keeps what the sanitiser keeps of the typed name.
    const auto saved = rig.projects().getChildFile("MyBeat.ovra");
    ASSERT_TRUE(rig.waitFor([&] { return saved.existsAsFile() && !rig.document().isSaving(); }));
    EXPECT_TRUE(rig.rig.processor().holdsProjectSettings());
    EXPECT_EQ(rig.document().getFile(), saved);

    // Another project of that name: the LCD asks; 0 keeps it, 9 replaces it.
    const auto other = rig.projects().getChildFile("Other.ovra");
    ASSERT_TRUE(other.replaceWithText("another project"));
    const auto before = other.loadFileAsString();
    view.saveProjectAsName("Other");
    auto* panel = view.programmingPanel();
    ASSERT_TRUE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Overwrite?");
    driver.click(driver.centreOf(panel->numpadButton(0)));
    EXPECT_FALSE(panel->isConfirmPromptOpen());
    rig.waitFor([] { return false; }, 200);
    EXPECT_EQ(other.loadFileAsString(), before);

    view.saveProjectAsName("Other");
    driver.click(driver.centreOf(panel->numpadButton(9)));
    ASSERT_TRUE(rig.waitFor([&] { return rig.document().getFile() == other && !rig.document().isSaving(); }));
    EXPECT_NE(other.loadFileAsString(), before);

    // A folder of that name is never the target.
    ASSERT_TRUE(rig.projects().getChildFile("Drums.ovra").createDirectory());
    view.saveProjectAsName("Drums");
    EXPECT_FALSE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Save failed");
    EXPECT_TRUE(rig.projects().getChildFile("Drums.ovra").isDirectory());
}

TEST(MachineView, ACopyIsNamedOnTheLcdAndTheDocumentKeepsItsFile)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.saveProjectAsName("Beat");
    ASSERT_TRUE(
        rig.waitFor([&] { return rig.document().getFile().existsAsFile() && !rig.document().isSaving(); }));
    const auto own = rig.document().getFile();
    const auto copy = rig.projects().getChildFile("Beat copy.ovra");
    int notStarted = 0;
    view.saveProjectCopyTo(copy, [&] { ++notStarted; });
    ASSERT_TRUE(rig.waitFor([&] { return copy.existsAsFile() && rig.lcdShows("Saved Beat copy"); }));
    EXPECT_EQ(rig.document().getFile(), own);
    EXPECT_EQ(notStarted, 0);
}

TEST(MachineView, Sp1200ModeRequestsAreRefusedOrStartAFreshProject)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    auto& engine = rig.rig.engine();
    ASSERT_EQ(engine.getMachineMode(), 0);
    view.requestSp1200Mode(2);
    ASSERT_TRUE(rig.waitFor([&] { return engine.getMachineMode() == 2; }, 2000));
    EXPECT_EQ(static_cast<int>(rig.rig.processor().getSettingsStore().get(ovra::ids::sp1200Mode)), 2);

    // The readout appears within a tick: an empty kit leaves all of the memory free.
    ASSERT_TRUE(rig.waitFor([&] { return view.header().remReadoutShown; }, 1000));
    EXPECT_TRUE(view.header().remReadoutText.startsWith("Memory "));
    EXPECT_EQ(view.header().remReadoutColour, juce::Colour(0xFF43A047));
    ComponentSnapshot::renderAndWrite(view, "main-view-sp1200-readout");

    // An edit makes the document dirty: turning the mode back on later asks first.
    view.requestSp1200Mode(0);
    ASSERT_TRUE(rig.waitFor([&] { return engine.getMachineMode() == 0; }, 2000));
    rig.document().markExternalEdit();
    view.requestSp1200Mode(1);
    EXPECT_TRUE(view.isFreshProjectPromptOpen());
    ASSERT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(rig.dialogs->last()->title, "Enable SP-1200 Mode");
    EXPECT_EQ(rig.dialogs->last()->text,
              "SP-1200 mode starts a new project. Save the current project first?");
    EXPECT_EQ(rig.dialogs->last()->buttons, juce::StringArray({"Yes", "No", "Cancel"}));
    view.requestSp1200Mode(2); // ignored while the question is open
    EXPECT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(engine.getMachineMode(), 0);
    rig.dialogs->answer(2);
    EXPECT_FALSE(view.isFreshProjectPromptOpen());
    EXPECT_EQ(engine.getMachineMode(), 0);

    // Yes on an untitled project cannot save it first: nothing changes.
    view.requestSp1200Mode(1);
    rig.dialogs->answer(0);
    EXPECT_EQ(rig.lcdRow(0), "Name project first");
    EXPECT_EQ(rig.lcdRow(1), "Mode unchanged");
    EXPECT_TRUE(rig.document().isDirty());

    // No starts the fresh project in the mode at once: the pads alternate channels 7 and 8.
    view.requestSp1200Mode(1);
    rig.dialogs->answer(1);
    ASSERT_TRUE(rig.waitFor([&] { return engine.getMachineMode() == 1; }, 2000));
    EXPECT_EQ(rig.rig.processor().getPadManager().padParameters(0).mirror().getInt(
                  ovra::PadMirrorField::channelAssignment),
              7);
    EXPECT_EQ(rig.rig.processor().getPadManager().padParameters(5).mirror().getInt(
                  ovra::PadMirrorField::channelAssignment),
              8);
}
