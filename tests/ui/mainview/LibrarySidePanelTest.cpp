// The library browser as the main view's side panel: opened and closed from the launcher, the
// views menu and its own close cross, sized by its handle, hidden under full-screen views, and
// absent from plug-in builds.
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MachineViewLayout.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;

// One rig goes through the ways to open and close the panel in turn, so each step starts from the
// state the step before left. The launcher and the panel take each other's place: opening the
// panel hides the launcher, and closing it brings the launcher back.
TEST(LibrarySidePanel, TheLauncherOpensItAndItsCloseCrossTheViewsMenuOrTheLauncherCloseIt)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    auto* library = view.libraryBrowser();
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->isVisible());
    // Compares addresses: the panel's help button must share the view's own help model, not hold
    // an equal one.
    EXPECT_TRUE(library->helpButton().viewModel() == &view.getHelpModeViewModel());

    auto& launcher = view.launcher();
    EXPECT_TRUE(launcher.isEditorEnabled(ovra::ui::ViewId::libraryBrowser));
    const auto cell = launcher.cellRect(ovra::ui::ViewId::libraryBrowser);
    // The cell's rectangle is in the launcher's coordinates and the driver clicks in the view's,
    // so the point is converted first.
    driver.click(view.getLocalPoint(&launcher, cell.getCentre()));
    ASSERT_TRUE(rig.waitFor([library] { return library->isVisible(); }));
    EXPECT_FALSE(launcher.isVisible());
    // A quarter of this small window: the machine beside it stays readable.
    const int width = ovra::ui::mainview::sidePanelWidth(300, 894, 671, false);
    // 894 / 4 is 223.5, cut to 223, which is below the 300 passed in.
    EXPECT_EQ(width, 223);
    EXPECT_EQ(library->getBounds(), juce::Rectangle<int>(0, 0, width, 671));
    // The panel takes the keyboard focus once it shows (Space previews).
    ASSERT_TRUE(rig.waitFor([library] { return library->hasKeyboardFocus(true); }));
    // The machine starts at or right of the panel's edge, so the two never overlap here.
    EXPECT_GE(view.machineBounds().getX(), static_cast<float>(width));
    ComponentSnapshot::renderAndWrite(view, "main-view-library-894x671");

    // Its close cross.
    driver.click(view.getLocalPoint(library, library->closeBounds().getCentre()));
    EXPECT_FALSE(library->isVisible());
    EXPECT_TRUE(launcher.isVisible());

    // The views menu ticks it while it shows; its item opens and closes it.
    view.handleViewsMenuResult(
        ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::libraryBrowser));
    EXPECT_TRUE(library->isVisible());
    // Stays false when the menu has no "Library" item at all, so a missing entry fails the check
    // as an unticked or disabled one does.
    bool ticked = false;
    const auto menu = view.buildViewsMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Library")
            ticked = it.getItem().isTicked && it.getItem().isEnabled;
    EXPECT_TRUE(ticked);
    // For the library, openView works as a toggle: called while the panel shows, it closes it.
    view.openView(ovra::ui::ViewId::libraryBrowser);
    EXPECT_FALSE(library->isVisible());
    // Hiding a panel that is already hidden must leave it hidden, not toggle it back.
    view.hideLibraryBrowser();
    EXPECT_FALSE(library->isVisible());
}

TEST(LibrarySidePanel, ItsHandleSetsItsWidthWithinTheLayoutsBounds)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setSize(1317, 839);
    view.showLibraryBrowser();
    auto* library = view.libraryBrowser();
    ASSERT_TRUE(library != nullptr && library->isVisible());
    // The test calls this callback itself, without a mouse, so it must be set before the first
    // call.
    ASSERT_TRUE(library->onResizeDrag);
    library->onResizeDrag(420);
    EXPECT_EQ(library->getWidth(), 420);
    // 50 is below the minimum width, so the panel stops at that minimum.
    library->onResizeDrag(50);
    EXPECT_EQ(library->getWidth(), ovra::ui::mainview::browserMinWidth);
    library->onResizeDrag(5000);
    // The machine keeps 420 pixels, so 5000 is cut to 1317 - 420 = 897.
    EXPECT_EQ(library->getWidth(), 1317 - 420);
}

TEST(LibrarySidePanel, TheWidthItsHandleGaveItHoldsInTheNextRun)
{
    MainViewRig rig;
    rig.view->setSize(1317, 839);
    rig.view->setVisible(true);
    rig.view->showLibraryBrowser();
    auto* library = rig.view->libraryBrowser();
    ASSERT_TRUE(library != nullptr && library->isVisible());
    // 0 means that no width has been chosen yet; the panel then opens at its share of the window.
    EXPECT_EQ(library->storedWidth(), 0);
    {
        UiDriver driver(*rig.view);
        const auto handle = library->findChildWithID("library.resize");
        ASSERT_NE(handle, nullptr);
        const auto grip = rig.view->getLocalPoint(handle, handle->getLocalBounds().getCentre());
        driver.press(grip);
        driver.dragTo(grip.withX(300));
        // The drag passes through 300 first; the width kept must be the one at the release, 455,
        // not one from the way there.
        driver.dragTo(grip.withX(455));
        driver.release(grip.withX(455));
    }
    const int chosen = library->getWidth();
    EXPECT_EQ(chosen, 455);
    EXPECT_EQ(library->storedWidth(), chosen);

    // The settings file holds it once the store wrote it.
    auto& settings = rig.rig.processor().getSettingsStore();
    // Without the flush the second store below could read the file before the new width is in it.
    settings.flush();
    // A separate store on the same file proves that the width comes from disk and not from the
    // first store's memory.
    ovra::SettingsStore reread(settings.file());
    reread.load();
    EXPECT_EQ(static_cast<int>(reread.get(ovra::ids::libraryPanelWidth)), chosen);

    // A new view over those settings opens the panel at that width, not at its share of the window.
    rig.view.reset();
    rig.view = std::make_unique<ovra::ui::mainview::MachineView>(rig.rig.processor(),
                                                       rig.rig.folder.path().getChildFile("textures"));
    rig.view->setSize(1317, 839);
    rig.view->showLibraryBrowser();
    ASSERT_NE(rig.view->libraryBrowser(), nullptr);
    EXPECT_EQ(rig.view->libraryBrowser()->getWidth(), chosen);
    // A smaller window still bounds it.
    rig.view->setSize(700, 671);
    // 700 - 420 = 280, so the 455 from the settings gives way to the window's bound.
    EXPECT_EQ(rig.view->libraryBrowser()->getWidth(), 700 - 420);
}

TEST(LibrarySidePanel, AFullScreenViewCoversItAndHidingStopsItsPreview)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.openView(ovra::ui::ViewId::libraryBrowser);
    auto* library = view.libraryBrowser();
    ASSERT_TRUE(library->isVisible());
    view.openView(ovra::ui::ViewId::mixerDesk);
    ASSERT_NE(view.mixerDesk(), nullptr);
    EXPECT_TRUE(view.mixerDesk()->isVisible());
    EXPECT_FALSE(library->isVisible());
    // Closing the desk brings the panel back, because it was open when the desk covered it.
    view.mixerDesk()->closeDesk();
    EXPECT_TRUE(library->isVisible());
    // Hidden, the panel runs no timer of its own.
    view.openView(ovra::ui::ViewId::libraryBrowser);
    // The panel was showing again, so this second openView closed it.
    EXPECT_FALSE(library->isVisible());
    EXPECT_FALSE(library->isTimerRunning());
    EXPECT_FALSE(library->isPreviewPollRunning());
    EXPECT_EQ(library->previewSampleId(), -1);
}

TEST(LibrarySidePanel, TheWindowTakesTheKeyboardBackWhenADragOfSamplesEnds)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    view.grabKeyboardFocus();
    // The window must hold the focus first, or the loss and return checked below would prove
    // nothing.
    ASSERT_TRUE(rig.waitFor([&view] { return view.getPeer()->isFocused(); }));
    // A drag's image window took the focus, as the list's drags do.
    struct ImageWindow : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::grey); }
    } image;
    image.setWantsKeyboardFocus(true);
    image.setBounds(40, 40, 60, 30);
    // Gives the component a native window of its own, which can take the focus from the view's
    // window.
    image.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    image.setVisible(true);
    image.grabKeyboardFocus();
    ASSERT_TRUE(rig.waitFor([&view] { return !view.getPeer()->isFocused(); }));
    image.removeFromDesktop();
    // The drag's end is reported by a direct call, after the image window has gone; no real drag
    // runs.
    view.dragOperationEnded(juce::DragAndDropTarget::SourceDetails("librarySample:1", nullptr, {}));
    EXPECT_TRUE(rig.waitFor([&view] { return view.getPeer()->isFocused(); }));
}

TEST(LibrarySidePanel, APlugInBuildHasNoLibraryAndItsViewNumberDoesNothing)
{
    // The wrapper type makes the rig's processor a plug-in one; the other tests here use the rig's
    // default.
    MainViewRig rig(juce::AudioProcessor::wrapperType_VST3);
    auto& view = *rig.view;
    EXPECT_EQ(view.libraryBrowser(), nullptr);
    EXPECT_FALSE(view.launcher().isEditorShown(ovra::ui::ViewId::libraryBrowser));
    view.openView(ovra::ui::ViewId::libraryBrowser);
    view.toggleLibraryBrowser();
    // With no panel to show, both calls must return without hiding the launcher.
    EXPECT_TRUE(view.launcher().isVisible());
    const auto menu = view.buildViewsMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        EXPECT_NE(it.getItem().text, "Library");
}
} // namespace
