/*
 * Drives the main view as a user would and checks what it then shows. Apart from the file
 * classifier's, each test builds its own MainViewRig, which holds the view together with its
 * processor, document, folders and recorded dialogs, so no state passes from one test to the next.
 * Requests go in through clicks, keys or the view's document controller, and results are read back
 * from component state, LCD rows and rendered pixels. Saves, loads and mode changes may finish
 * later, so tests wait on a condition with waitFor before reading their outcome.
 */
#include "ui/mainview/MachineView.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "support/QueuedMessages.h"
#include "ui/kit/ViewIds.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mainview/OpenedFileKind.h"
#include "ui/plugins/PluginBrowserComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;
using ovra::test::writeBytes;
} // namespace

// Covers layout at two sizes. The first checks use the size the rig gives the view, and the later
// ones shrink it to 800 x 600 to force another scale.
TEST(MachineView, TheMachineIsScaledBesideTheLauncherOverADarkBackground)
{
    MainViewRig rig;
    auto& view = *rig.view;
    EXPECT_EQ(view.getComponentID(), "machineView");
    EXPECT_EQ(view.machineArea().getComponentID(), "contentContainer");
    // The three bands are given in the machine's own unscaled coordinates and must stack without a
    // gap: 43 + 754 = 797 is where the footer starts, and 797 + 42 = 839 is the full height.
    EXPECT_EQ(view.header().getBounds(), juce::Rectangle<int>(0, 0, 1117, 43));
    EXPECT_EQ(view.faceplate().getBounds(), juce::Rectangle<int>(0, 43, 1117, 754));
    EXPECT_EQ(view.footer().getBounds(), juce::Rectangle<int>(0, 797, 1117, 42));
    EXPECT_TRUE(view.launcher().isVisible());
    EXPECT_EQ(view.launcher().getBoundsInParent().getWidth(), 188);

    // The chosen background (the wooden table at first) lies behind the machine.
    auto image = ComponentSnapshot::renderAndWrite(view, "main-view-1317x839");
    // The sample point x = 194 is chosen to fall in the gap, past the launcher's width of 188 and
    // before the machine's left edge, which is checked below to be at least 199. Moving either
    // edge means moving this point too.
    EXPECT_NE(ComponentSnapshot::colourAt(image, {194, 420}), juce::Colour(0xFF1A1A1A));
    // With none chosen the gap between the launcher and the machine shows the view's own colour.
    rig.rig.processor().getSettingsStore().set(ovra::ids::machineBackground, juce::String());
    image = ComponentSnapshot::renderAndWrite(view, "main-view-1317x839-no-background");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {194, 420}), juce::Colour(0xFF1A1A1A));
    EXPECT_GE(view.machineBounds().getX(), 199.0f);

    view.setSize(800, 600);
    image = ComponentSnapshot::renderAndWrite(view, "main-view-800x600");
    const auto m = view.machineBounds();
    // The scale is the smaller of what the width and the height allow. At 800 x 600 the launcher
    // takes 188.018 * 600 / 839 = 134.46, leaving 635.54 across, so the width gives 635.54 /
    // 1117.4 = 0.5688 while the height gives 564 / 839 = 0.6722. The width decides.
    EXPECT_NEAR(m.getWidth() / 1117.0f,
                std::min((800.0f - 188.018f * 600.0f / 839.0f - 12.0f - 18.0f) / 1117.4f, (600.0f - 36.0f) / 839.0f),
                1e-4f);
    // With a scale of 0.5688 the machine is only about 477 pixels tall in a view of 600, so row 5
    // above its centre must show the view's own colour.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {juce::roundToInt(m.getCentreX()), 5}),
              juce::Colour(0xFF1A1A1A));
    // 797 is the footer's top in unscaled coordinates. It is brought into the view by the
    // machine's scale, its shown height over 839, and then by its top edge.
    EXPECT_EQ(view.footerTopInView(), juce::roundToInt(m.getY() + 797.0f * m.getHeight() / 839.0f));
}

// The browser and the launcher share the left side, so showing one hides the other. The machine's
// left edge must land on the browser's width of 300, and hiding the browser must bring the
// launcher back.
TEST(MachineView, OpeningThePluginBrowserPutsItBesideTheMachine)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.openView(ovra::ui::ViewId::pluginBrowser);
    ASSERT_NE(view.pluginBrowser(), nullptr);
    EXPECT_TRUE(view.pluginBrowser()->isVisible());
    EXPECT_FALSE(view.launcher().isVisible());
    EXPECT_EQ(view.pluginBrowser()->getWidth(), 300);
    EXPECT_NEAR(view.machineBounds().getX(), 300.0f, 1e-3f);
    ComponentSnapshot::renderAndWrite(view, "main-view-plugin-browser");
    view.hidePluginBrowser();
    EXPECT_TRUE(view.launcher().isVisible());
}

// Checks both directions of the wiring between view and processor: changes reach the view while it
// lives, and the hooks are empty once it is gone. The processor outlives the view here, so a hook
// left behind would call into a destroyed object.
TEST(MachineView, UndoButtonsFollowTheHistoryAndHooksLeaveWithTheView)
{
    MainViewRig rig;
    auto& history = rig.rig.processor().getEditHistory();
    EXPECT_FALSE(rig.view->header().undoButton.isEnabled());
    struct Step : juce::UndoableAction
    {
        // Both methods report success without doing anything, since a juce::UndoManager drops an
        // action whose perform fails and clears its history when an undo fails.
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    ASSERT_TRUE(history.perform(new Step, -1, "Edit"));
    // A change broadcaster normally tells its listeners through the message queue. The synchronous
    // call reaches them before it returns, so the button can be read on the next line without
    // waiting.
    history.sendSynchronousChangeMessage();
    EXPECT_TRUE(rig.view->header().undoButton.isEnabled());

    // The memory-full notices of the sample loader and the recorder reach the LCD.
    auto& processor = rig.rig.processor();
    // Asserted rather than expected, because the next line calls the hook and an unset one cannot
    // be called.
    ASSERT_TRUE(static_cast<bool>(processor.getRecorder().onMemoryFull));
    processor.getRecorder().onMemoryFull();
    EXPECT_EQ(rig.lcdRow(0), "MEMORY FULL!");

    // Destroys the view alone. The processor belongs to the inner rig, so the references to it and
    // to its history taken above stay valid for the checks that follow.
    rig.view.reset();
    // The history's veto and the processor's, loader's and recorder's hooks no longer reach the
    // destroyed view.
    EXPECT_TRUE(history.undo());
    EXPECT_FALSE(static_cast<bool>(processor.onMachineModeConformed));
    EXPECT_FALSE(static_cast<bool>(processor.getSampleLoader().hooks.onMemoryFull));
    EXPECT_FALSE(static_cast<bool>(processor.getRecorder().onMemoryFull));
}

// Two pairs separate the rules. Files of equal size differ by their first bytes or by their name,
// and the two .hfe files fail at different checks, so each reason can be told from the other.
TEST(MachineView, OpenedFilesAreRoutedByTheirContentNotOnlyTheirSize)
{
    ovra::test::TempFolder temp;
    using Kind = ovra::ui::mainview::OpenedFileKind::Kind;
    const auto memory = temp.file("disk.bin");
    writeBytes(memory, 824546);
    const auto zipSized = temp.file("zip.bin");
    // These four bytes are the signature a zip file begins with. They outweigh the size, which
    // alone would make the file a memory image like disk.bin.
    writeBytes(zipSized, 824546, juce::MemoryBlock("PK\x03\x04", 4));
    const auto ovraSized = temp.file("beat.ovra");
    writeBytes(ovraSized, 824546);
    const auto badHeader = temp.file("floppy.hfe");
    // This size gets past the size check, so the refusal comes from the header. The 1000 bytes of
    // small.hfe already fail on size.
    writeBytes(badHeader, 2540544);
    const auto small = temp.file("small.hfe");
    writeBytes(small, 1000);

    EXPECT_EQ(ovra::ui::mainview::classifyOpenedFile(memory).kind, Kind::memoryImage);
    EXPECT_EQ(ovra::ui::mainview::classifyOpenedFile(zipSized).kind, Kind::project);
    EXPECT_EQ(ovra::ui::mainview::classifyOpenedFile(ovraSized).kind, Kind::project);
    EXPECT_EQ(ovra::ui::mainview::classifyOpenedFile(badHeader).reason, "Not an SP-1200 image\n(bad HFE header)");
    EXPECT_EQ(ovra::ui::mainview::classifyOpenedFile(small).reason, "Not an SP-1200 image\n(wrong size)");
}

// Follows two failures to the same dialog. The bad image is reported before openFileFromShell
// returns, while the text project's result has to be waited for.
TEST(MachineView, ABadImageAndATextProjectReportTheirFailure)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    const auto small = rig.rig.folder.file("small.hfe");
    writeBytes(small, 1000);
    view.documents().openFileFromShell(small.getFullPathName());
    auto& dialog = view.projectLoadDialog();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.state().resultTitle, "Import failed");
    // The classifier's reason holds a line break and is shown as two lines here, below the file's
    // name without its extension.
    EXPECT_EQ(dialog.state().lines, juce::StringArray({"small", "Not an SP-1200 image", "(wrong size)"}));
    ComponentSnapshot::renderAndWrite(view, "main-view-import-failed");
    int dismissed = 0;
    // Two callbacks are registered before one dismissal, and both must run once. The amounts tell
    // the cases apart: 1 + 10 = 11, whereas a second registration replacing the first would leave
    // 10, and one being ignored would leave 1.
    view.documents().setOnLoadReportDismissedOnce([&] { ++dismissed; });
    view.documents().setOnLoadReportDismissedOnce([&] { dismissed += 10; });
    driver.click(driver.centreOf(dialog.okButton()));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dismissed, 11);

    const auto text = rig.rig.folder.file("notes.ovra");
    ASSERT_TRUE(text.replaceWithText("just some words"));
    view.documents().openFileFromShell(text.getFullPathName());
    // Phase 2 is the state with a result to show; phase 1 is the load still working.
    ASSERT_TRUE(rig.waitFor([&] { return dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Load failed");
    EXPECT_EQ(rig.lcdRow(0), "Load failed");
    // The return key must be taken by the view and dismiss the report just as a click on OK did
    // above.
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(MachineView, ALoadResultFromAWorkerIsHandledOnTheMessageThread)
{
    MainViewRig rig;
    auto& view = *rig.view;
    const auto text = rig.rig.folder.file("worker.ovra");
    ASSERT_TRUE(text.replaceWithText("not a project"));
    view.documents().openFileFromShell(text.getFullPathName());
    auto& dialog = view.projectLoadDialog();
    ASSERT_TRUE(dialog.isWorking());
    // Reports a result from a foreign thread, as a background load may. Components belong to the
    // message thread, so loadFinished may not change the dialog here.
    std::thread worker([&] { view.documents().loadFinished(ovra::LoadResult::failure("from the worker")); });
    // Joining first means the call has returned before the dialog is read. This thread is blocked
    // meanwhile and delivers no messages, so the phase below must still be 1.
    worker.join();
    // The worker touched neither the dialog nor the pending load.
    EXPECT_EQ(dialog.state().phase, 1);
    ASSERT_TRUE(rig.waitFor([&] { return dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Load failed");
}

// Goes through the outcomes of saving under a name: a free name, a name taken by a file, answered
// both ways, and a name taken by a folder.
TEST(MachineView, SaveUnderANameAsksBeforeReplacingAndRefusesAFolder)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    view.documents().saveProjectAsName("My/Beat");
    // The file name keeps what the sanitiser keeps of the typed name.
    const auto saved = rig.projects().getChildFile("MyBeat.ovra");
    // Waits for both conditions, since the file can exist on disk while the save is still running.
    ASSERT_TRUE(rig.waitFor([&] { return saved.existsAsFile() && !rig.document().isSaving(); }));
    EXPECT_TRUE(rig.rig.processor().holdsProjectSettings());
    EXPECT_EQ(rig.document().getFile(), saved);

    // Another project of that name: the LCD asks; 0 keeps it, 9 replaces it.
    const auto other = rig.projects().getChildFile("Other.ovra");
    ASSERT_TRUE(other.replaceWithText("another project"));
    // The content is kept for comparison: it must be equal after the answer 0 and different after
    // the answer 9.
    const auto before = other.loadFileAsString();
    view.documents().saveProjectAsName("Other");
    auto* panel = view.programmingPanel();
    ASSERT_TRUE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Overwrite?");
    driver.click(driver.centreOf(panel->numpadButton(0)));
    EXPECT_FALSE(panel->isConfirmPromptOpen());
    // A save starts at once: none runs, and the file is as it was.
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(rig.document().isSaving());
    EXPECT_EQ(other.loadFileAsString(), before);

    view.documents().saveProjectAsName("Other");
    driver.click(driver.centreOf(panel->numpadButton(9)));
    // The document takes the new file as its own when the save succeeds, so waiting for that and
    // for the save's end covers the whole replacement.
    ASSERT_TRUE(rig.waitFor([&] { return rig.document().getFile() == other && !rig.document().isSaving(); }));
    EXPECT_NE(other.loadFileAsString(), before);

    // A folder of that name is never the target.
    ASSERT_TRUE(rig.projects().getChildFile("Drums.ovra").createDirectory());
    view.documents().saveProjectAsName("Drums");
    // No question is asked for a folder, as there is nothing that a yes could replace. The failure
    // goes straight to the LCD.
    EXPECT_FALSE(panel->isConfirmPromptOpen());
    EXPECT_EQ(rig.lcdRow(0), "Save failed");
    EXPECT_TRUE(rig.projects().getChildFile("Drums.ovra").isDirectory());
}

TEST(MachineView, ACopyIsNamedOnTheLcdAndTheDocumentKeepsItsFile)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.documents().saveProjectAsName("Beat");
    ASSERT_TRUE(rig.saved());
    ASSERT_TRUE(rig.document().getFile().existsAsFile());
    // Held by value, so that it still names the original file if the document's own were to change
    // during the copy.
    const auto own = rig.document().getFile();
    const auto copy = rig.projects().getChildFile("Beat copy.ovra");
    int notStarted = 0;
    // The second argument is a callback for a copy that could not be started. This copy runs, so
    // its count must stay 0.
    view.documents().saveProjectCopyTo(copy, [&] { ++notStarted; });
    ASSERT_TRUE(rig.waitFor([&] { return copy.existsAsFile() && rig.lcdShows("Saved Beat copy"); }));
    EXPECT_EQ(rig.document().getFile(), own);
    EXPECT_EQ(notStarted, 0);
}

// Walks one project through the mode changes in order, and each part relies on the state left by
// the one before: mode 2, back to 0, an edit, then requests for mode 1 answered with Cancel, Yes
// and No.
TEST(MachineView, Sp1200ModeRequestsAreRefusedOrStartAFreshProject)
{
    MainViewRig rig;
    auto& view = *rig.view;
    UiDriver driver(view);
    auto& engine = rig.rig.engine();
    ASSERT_EQ(engine.getMachineMode(), 0);
    view.documents().requestSp1200Mode(2);
    ASSERT_TRUE(rig.waitFor([&] { return engine.getMachineMode() == 2; }));
    EXPECT_EQ(static_cast<int>(rig.rig.processor().getSettingsStore().get(ovra::ids::sp1200Mode)), 2);

    // The readout appears within a tick: an empty kit leaves all of the memory free.
    ASSERT_TRUE(rig.waitFor([&] { return view.header().remReadoutShown; }));
    EXPECT_TRUE(view.header().remReadoutText.startsWith("Memory "));
    EXPECT_EQ(view.header().remReadoutColour, juce::Colour(0xFF43A047));
    ComponentSnapshot::renderAndWrite(view, "main-view-sp1200-readout");

    // An edit makes the document dirty: turning the mode back on later asks first.
    view.documents().requestSp1200Mode(0);
    ASSERT_TRUE(rig.waitFor([&] { return engine.getMachineMode() == 0; }));
    // From here on the document counts as changed, which is what makes the next request ask
    // instead of switching.
    rig.document().markExternalEdit();
    view.documents().requestSp1200Mode(1);
    EXPECT_TRUE(view.documents().isFreshProjectPromptOpen());
    ASSERT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(rig.dialogs->last()->title, "Enable SP-1200 Mode");
    EXPECT_EQ(rig.dialogs->last()->text,
              "SP-1200 mode starts a new project. Save the current project first?");
    EXPECT_EQ(rig.dialogs->last()->buttons, juce::StringArray({"Yes", "No", "Cancel"}));
    view.documents().requestSp1200Mode(2); // ignored while the question is open
    EXPECT_EQ(rig.dialogs->shown.size(), 1u);
    EXPECT_EQ(engine.getMachineMode(), 0);
    // Answers are indexes into the button list checked above: 0 is Yes, 1 is No and 2 is Cancel.
    rig.dialogs->answer(2);
    EXPECT_FALSE(view.documents().isFreshProjectPromptOpen());
    EXPECT_EQ(engine.getMachineMode(), 0);

    // Yes on an untitled project cannot save it first: nothing changes.
    view.documents().requestSp1200Mode(1);
    rig.dialogs->answer(0);
    EXPECT_EQ(rig.lcdRow(0), "Name project first");
    EXPECT_EQ(rig.lcdRow(1), "Mode unchanged");
    EXPECT_TRUE(rig.document().isDirty());

    // No starts the fresh project in the mode at once: the pads alternate channels 7 and 8.
    view.documents().requestSp1200Mode(1);
    rig.dialogs->answer(1);
    ASSERT_TRUE(rig.waitFor([&] { return engine.getMachineMode() == 1; }));
    // Pad 0 has an even index and gets channel 7; pad 5 has an odd one and gets channel 8. One pad
    // of each parity is enough to show the alternation.
    EXPECT_EQ(rig.rig.processor().getPadManager().padParameters(0).mirror().getInt(
                  ovra::PadMirrorField::channelAssignment),
              7);
    EXPECT_EQ(rig.rig.processor().getPadManager().padParameters(5).mirror().getInt(
                  ovra::PadMirrorField::channelAssignment),
              8);
}

// The screens the program does not have yet are offered disabled by the launcher, the views
// menu and the settings gears; the mixer desk opens with its header and closes back to the face.
namespace
{
using ViewId = ovra::ui::ViewId;

// Turns an area given in a component's own coordinates into a point of the view, which is what a
// UiDriver built over the view clicks on.
juce::Point<int> centreInView(ovra::ui::mainview::MachineView& view, juce::Component& component,
                              juce::Rectangle<int> area)
{
    return view.getLocalPoint(&component, area.getCentre());
}

// Nothing but the face with its launcher: no full-screen view, no browser.
void expectTheFaceAlone(ovra::ui::mainview::MachineView& view)
{
    EXPECT_FALSE(view.isFullScreenViewShowing());
    EXPECT_TRUE(view.machineArea().isVisible());
    EXPECT_TRUE(view.launcher().isVisible());
    // The browser must exist even while hidden. A failed ASSERT leaves only this helper, not the
    // calling test, but it does keep the next line from using a null pointer.
    ASSERT_NE(view.pluginBrowser(), nullptr);
    EXPECT_FALSE(view.pluginBrowser()->isVisible());
}
} // namespace

TEST(MachineView, TheLauncherAndTheViewsMenuOfferOnlyTheScreensThatExist)
{
    MainViewRig rig;
    auto& view = *rig.view;
    auto& launcher = view.launcher();
    for (int entry = 0; entry < ovra::ui::EditorLauncherComponent::entryCount; ++entry)
    {
        const auto editor = *ovra::ui::viewAtLauncherEntry(entry);
        EXPECT_TRUE(launcher.isEditorShown(editor)) << entry;
        // Compares against an explicit list, so an editor that becomes enabled, or stops being so,
        // fails here until the list is changed with it.
        EXPECT_EQ(launcher.isEditorEnabled(editor),
                  editor == ViewId::pluginBrowser || editor == ViewId::mixerDesk ||
                      editor == ViewId::libraryBrowser || editor == ViewId::waveformEditor ||
                      editor == ViewId::turntable || editor == ViewId::drumGrid ||
                      editor == ViewId::pianoRoll || editor == ViewId::effectsRack ||
                      editor == ViewId::songTimeline || editor == ViewId::songTracker)
            << ovra::ui::EditorLauncherComponent::labelOf(editor);
    }

    juce::StringArray enabled;
    juce::StringArray disabled;
    // The menu is kept in a variable because the iterator walks its items in place; a temporary
    // would be gone before the loop body ran.
    const auto menu = view.buildViewsMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            (it.getItem().isEnabled ? enabled : disabled).add(it.getItem().text);
    // The comparison includes the order of the items, not just which are present: ten screens and
    // then the help mode.
    EXPECT_EQ(enabled, juce::StringArray({"Sequencer", "Piano Roll", "Waveform Editor", "Song Timeline",
                                          "Song Tracker", "Mixer", "Effects", "Turntable", "Library", "Plugins",
                                          "Help mode"}));
    EXPECT_TRUE(disabled.isEmpty()) << disabled.joinIntoString(", ");
    // A result outside the menu's items (a stale menu) opens nothing either.
    for (const int id : {0, 99})
    {
        view.handleViewsMenuResult(id);
        expectTheFaceAlone(view);
    }

    // The settings screen exists: both gears offer it.
    EXPECT_TRUE(view.header().settingsButton.isEnabled());
    ASSERT_NE(view.programmingPanel(), nullptr);
    EXPECT_TRUE(view.programmingPanel()->settingsButton().isEnabled());
}

// Clicks each launcher entry that is disabled and checks that nothing moves: no screen, no focus,
// no hover mark, no pending assignment.
TEST(MachineView, ClicksOnTheMissingScreensDoNothing)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    // Taken before any click, as the reference the focus is compared with after each one.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto& assign = rig.rig.processor().getMidiAssignController();
    // A pending assignment serves as a probe: opening the settings screen ends it, so it must
    // still be 3 after the disabled entries and 0 after the gear.
    assign.beginMacroAssign(3);

    auto& launcher = view.launcher();
    for (int entry = 0; entry < ovra::ui::EditorLauncherComponent::entryCount; ++entry)
    {
        const auto editor = *ovra::ui::viewAtLauncherEntry(entry);
        if (launcher.isEditorEnabled(editor))
            continue;
        // A screen opens at the click, and what it posts is delivered here.
        driver.click(centreInView(view, launcher, launcher.cellRect(editor)));
        ovra::test::deliverQueuedMessages();
        expectTheFaceAlone(view);
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focused)
            << "the focus stays after " << ovra::ui::EditorLauncherComponent::labelOf(editor);
        // -1 stands for no entry, so a disabled cell must not be left highlighted with the pointer
        // on it.
        EXPECT_EQ(launcher.hoveredEntry(), -1);
    }
    // The missing screens left the waiting Macro assignment alone; the settings gear opens the
    // settings screen, which ends it.
    ComponentSnapshot::renderAndWrite(view, "main-view-missing-screens-disabled");
    EXPECT_EQ(assign.pendingMacro(), 3);
    auto& gear = view.header().settingsButton;
    driver.click(centreInView(view, gear, gear.getLocalBounds()));
    ASSERT_TRUE(rig.waitFor([&] { return view.isSettingsViewVisible(); }));
    EXPECT_EQ(assign.pendingMacro(), 0);
}

TEST(MachineView, TheMixerDeskOpensWithItsHeaderAndItsCloseCornerReturnsToTheFace)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    auto& launcher = view.launcher();
    driver.click(centreInView(view, launcher, launcher.cellRect(ViewId::mixerDesk)));
    auto* desk = view.mixerDesk();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return desk->isVisible(); }));
    EXPECT_FALSE(view.machineArea().isVisible());

    auto& header = desk->header();
    EXPECT_TRUE(header.isShowing());
    // The bar spans the desk and is 46 high. The close corner, 38 square and starting at y = 4,
    // ends at 42, which leaves 4 above and below it and sets its right edge on the desk's.
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(0, 0, desk->getWidth(), 46));
    auto& close = header.closeCorner();
    EXPECT_EQ(close.getComponentID(), "view.close");
    EXPECT_TRUE(close.isShowing());
    EXPECT_EQ(close.getBounds(), juce::Rectangle<int>(desk->getWidth() - 38, 4, 38, 38));
    const auto image = ComponentSnapshot::renderAndWrite(view, "main-view-mixer-desk-header");
    // The bar stands out from the desk, its title is written in the bar's dark ink, and the close
    // corner's cross is the round close button's white one.
    const auto bar = view.getLocalArea(
        &header, header.getLocalBounds().withWidth(header.getWidth() / 2).withX(header.getWidth() / 4));
    const auto deskColour = desk->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    // The area is the middle half of the bar, clear of both its ends. More than half of its pixels
    // must differ from the desk's colour, which leaves room for some that happen to come close.
    EXPECT_GT(ComponentSnapshot::countDiffering(image, bar, deskColour, 30),
              bar.getWidth() * bar.getHeight() / 2);
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (auto* part : {static_cast<juce::Component*>(&header), static_cast<juce::Component*>(&close)})
    {
        const auto area = part == &close ? view.getLocalArea(&close, close.getLocalBounds())
                                         : view.getLocalArea(&header, header.titleBounds());
        const int total = area.getWidth() * area.getHeight();
        const auto ink = part == &close ? juce::Colours::white : juce::Colour(0xff343434);
        // Counts the pixels close to the ink colour by taking those that differ from the total.
        const int inked = total - ComponentSnapshot::countDiffering(image, area, ink, 40);
        // The two bounds belong together: over 10 pixels shows that something is drawn in the ink,
        // and under six tenths shows that the area is not simply filled with it. For a corner of
        // 38 x 38 = 1444 pixels the upper limit is 866.
        EXPECT_GT(inked, 10) << area.toString();
        EXPECT_LT(inked, total * 6 / 10) << area.toString();
    }

    driver.click(centreInView(view, close, close.getLocalBounds()));
    ASSERT_TRUE(rig.waitFor([&] { return !desk->isVisible(); }));
    expectTheFaceAlone(view);
}
