// The main view's settings members: the settings screen opened from the gears, the colours laid
// over the machine at start, the picture behind it, the LCD's character colour and the files
// page moving the folder the next save goes to.
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"
#include "support/MessagePump.h"
#include "ui/editor/EditorRig.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/ViewIds.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::SettingsView;
using ovra::test::ComponentSnapshot;
using ovra::test::MainViewRig;
using ovra::test::UiDriver;
namespace ids = ovra::ids;

// The tint colours are set through static functions of MachineAssets, so they outlast the view
// that applied them. An instance of this guard puts the three kinds back to no colour when it
// leaves scope, also after a failed ASSERT has returned early, so tests that run later don't draw
// tinted buttons or pads.
struct TintsCleared
{
    ~TintsCleared()
    {
        for (auto kind :
             {ovra::ui::MachineAssets::TintKind::Button, ovra::ui::MachineAssets::TintKind::RedButton,
              ovra::ui::MachineAssets::TintKind::Pad})
            ovra::ui::MachineAssets::setTintColour(kind, std::nullopt);
    }
};

TEST(MachineViewSettings, TheGearsOpenTheSettingsScreenOverTheMachine)
{
    MainViewRig rig;
    EXPECT_TRUE(rig.view->header().settingsButton.isEnabled());
    EXPECT_FALSE(rig.view->isSettingsViewVisible());
    UiDriver driver(*rig.view);
    // The click goes through the view at the button's centre, so the test also fails if another
    // component covers the gears.
    driver.click(driver.centreOf(rig.view->header().settingsButton));
    EXPECT_TRUE(rig.view->isSettingsViewVisible());
    EXPECT_TRUE(rig.view->isFullScreenViewShowing());
    // The machine has to be hidden, not merely covered: its visible flag is what Escape has to
    // bring back below.
    EXPECT_FALSE(rig.view->machineArea().isVisible());
    EXPECT_EQ(static_cast<int>(rig.view->settingsView().getProperties()["ovraCloseCornerInset"]), 40);
    // The close area begins 80 pixels in from the right edge, twice the corner inset of 40: on a
    // screen 1000 wide it starts at 920.
    EXPECT_EQ(rig.view->settingsView().closeArea().getX(), rig.view->settingsView().getWidth() - 80);
    ComponentSnapshot::renderAndWrite(*rig.view, "mainview-settings");

    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.view->isSettingsViewVisible());
    EXPECT_TRUE(rig.view->machineArea().isVisible());
}

TEST(MachineViewSettings, OpeningTheMixerClosesTheSettingsAndTheSettingsCloseTheMixer)
{
    MainViewRig rig;
    rig.view->showSettings();
    // Both directions are checked because each opening has to hide whichever full-screen view was
    // there before; two visible ones would lie over each other.
    rig.view->openView(ovra::ui::ViewId::mixerDesk);
    EXPECT_FALSE(rig.view->isSettingsViewVisible());
    EXPECT_TRUE(rig.view->mixerDesk()->isVisible());
    rig.view->showSettings();
    EXPECT_TRUE(rig.view->isSettingsViewVisible());
    EXPECT_FALSE(rig.view->mixerDesk()->isVisible());
}

TEST(MachineViewSettings, AStoredColourTintsTheButtonsAtStart)
{
    // Declared first, so destroyed last: the view and the processor are gone before the tints are
    // cleared.
    TintsCleared cleared;
    ovra::test::FaceRig face;
    face.processor().getSettingsStore().set(ids::buttonColor, juce::String("00ff00"));
    // This is not a hex colour. The pads have to stay untinted, which the invalid pad image at the
    // end shows.
    face.processor().getSettingsStore().set(ids::padColor, juce::String("zz"));
    // The view is built after both settings are stored, since the test is about the colours read
    // at start rather than a later change.
    ovra::ui::mainview::MachineView view(face.processor(), face.folder.path().getChildFile("Textures"));
    const auto tinted =
        ovra::ui::MachineAssets::tintedImage(ovra::ui::MachineAssets::TintKind::Button, false);
    ASSERT_TRUE(tinted.isValid());
    // A grey button has about equal red and green, so a lead of more than 40 for green can only
    // come from the stored colour.
    const auto average = ovra::ui::MachineAssets::averageColour(tinted);
    EXPECT_GT(average.getGreen(), average.getRed() + 40) << average.toDisplayString(true);
    EXPECT_FALSE(
        ovra::ui::MachineAssets::tintedImage(ovra::ui::MachineAssets::TintKind::Pad, false).isValid());
}

TEST(MachineViewSettings, TheChosenBackgroundCoversTheView)
{
    MainViewRig rig;
    // Stored after the view exists, so the view has to take up the change without being built
    // again.
    rig.rig.processor().getSettingsStore().set(ids::machineBackground, juce::String("stone"));
    const auto image = ComponentSnapshot::renderAndWrite(*rig.view, "mainview-background-stone");
    // A point three pixels in from the top right corner shows whether the picture reaches the
    // edges of the view.
    const auto corner = ComponentSnapshot::colourAt(image, {rig.view->getWidth() - 3, 3});
    EXPECT_NE(corner, juce::Colour(0xff1a1a1a)) << "the bare view colour";
    const auto stone = rig.view->backgroundsCatalogue()->imageForId("stone");
    ASSERT_TRUE(stone.isValid());
    // One drawing of the view prepares the picture once; a higher count would mean the work is
    // repeated for the same size and picture.
    EXPECT_EQ(rig.view->backgroundImageCache().rebuildCount(), 1);
}

// The LCD read its text colour digit by digit: "xyz" gave a transparent colour and invisible
// characters.
TEST(MachineViewSettings, AnUnreadableCharacterColourDrawsTheLcdInItsDefault)
{
    MainViewRig rig;
    auto& lcd = rig.view->programmingPanel()->lcd();
    lcd.setSize(574, 242);
    lcd.setLine(0, "HELLO", 0);
    auto& settings = rig.rig.processor().getSettingsStore();
    // The reference picture uses an explicit colour, so the test also pins down the default:
    // near-black, fully opaque.
    settings.set(ids::lcdTextColor, juce::String("ff020202"));
    const auto normal = lcd.createComponentSnapshot(lcd.getLocalBounds(), true, 1.0f);
    settings.set(ids::lcdTextColor, juce::String("xyz"));
    const auto unreadable = lcd.createComponentSnapshot(lcd.getLocalBounds(), true, 1.0f);
    // The differing pixels are counted over the whole picture, so a failure tells how much
    // changed. Characters that vanished would differ wherever HELLO was drawn.
    int differing = 0;
    for (int y = 0; y < normal.getHeight(); ++y)
        for (int x = 0; x < normal.getWidth(); ++x)
            differing += normal.getPixelAt(x, y) != unreadable.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// The row hands the mode to the main view, which starts a new project in it (at once: nothing
// is unsaved).
TEST(MachineViewSettings, TheSp1200ModeRowSwitchesThroughTheMainView)
{
    MainViewRig rig;
    rig.view->showSettings();
    auto& settings = rig.view->settingsView();
    // The rows belong to the selected tab, so the tab comes first. The row is then found by its
    // component ID, which keeps the test valid when rows are added or reordered.
    settings.selectTab(SettingsView::Tab::engine);
    juce::ComboBox* mode = nullptr;
    for (int i = 0; i < settings.rowCount(); ++i)
        if (settings.rowControl(i)->getComponentID() == "setting.sp1200Mode")
            mode = dynamic_cast<juce::ComboBox*>(settings.rowControl(i));
    ASSERT_NE(mode, nullptr);
    // The synchronous notification runs the change handler inside this call. Item IDs of a combo
    // box start at 1, because 0 means nothing is selected, so item 2 stands for the engine's mode
    // 1.
    mode->setSelectedId(2, juce::sendNotificationSync); // Original
    // The engine may take the mode later than the row asks for it, so the test polls instead of
    // reading it once.
    ASSERT_TRUE(rig.waitFor([&] { return rig.rig.engine().getMachineMode() == 1; }));
    // What the view's timer does at its next tick.
    settings.refreshRows();
    EXPECT_EQ(mode->getText(), "Original") << "the row shows the mode in force";
}

TEST(MachineViewSettings, TheChromeSnapshotIsEmptyWithoutAWidth)
{
    MainViewRig rig;
    // A width of zero has to give an invalid image rather than a division by zero or an empty
    // picture that looks usable.
    EXPECT_FALSE(rig.view->machineChromeSnapshot(0).image.isValid());
    const auto snapshot = rig.view->machineChromeSnapshot(640);
    ASSERT_TRUE(snapshot.image.isValid());
    EXPECT_EQ(snapshot.image.getWidth(), 640);
    EXPECT_EQ(snapshot.sourceArea, rig.view->machineArea().getLocalBounds());
    EXPECT_EQ(snapshot.faceplateBounds, rig.view->faceplate().getBounds());
    // The faceplate's flag has to be off again after the snapshot, or the next normal drawing
    // would still be affected by it.
    EXPECT_FALSE(rig.view->faceplate().suppressBackground);
}

TEST(MachineViewSettings, TheHelpPageOffersTheNewsOnlyWhileThereIsSome)
{
    MainViewRig rig;
    int manuals = 0;
    int news = 0;
    rig.view->onOpenManual = [&] { ++manuals; };
    rig.view->onShowNews = [&] { ++news; };
    auto& settings = rig.view->settingsView();
    rig.view->showSettings();
    settings.selectTab(SettingsView::Tab::help);
    EXPECT_EQ(settings.rowCount(), 1);
    rig.view->setNewsAvailable(true);
    // The page was built while there was no news, so it is rebuilt here to get its second row. The
    // row controls are fetched afterwards, as the earlier ones belong to the old page.
    settings.rebuildPage();
    ASSERT_EQ(settings.rowCount(), 2);
    // A triggered click is a posted message.
    dynamic_cast<juce::Button*>(settings.rowControl(0))->triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(manuals, 1);
    dynamic_cast<juce::Button*>(settings.rowControl(1))->triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(news, 1);
    EXPECT_FALSE(rig.view->isSettingsViewVisible()) << "the news closes the settings";
}

// Picking the program's own folder keeps it where it is: "/x/Ovra" stores "/x", and the next
// save goes to /x/Ovra/Projects.
TEST(MachineViewSettings, TheFilesPageMovesTheFolderTheNextSaveGoesTo)
{
    MainViewRig rig;
    const auto x = rig.rig.folder.path().getChildFile("x");
    rig.view->showSettings();
    auto& settings = rig.view->settingsView();
    settings.selectTab(SettingsView::Tab::files);
    ASSERT_NE(settings.filesHeader(), nullptr);
    auto* change = dynamic_cast<juce::Button*>(settings.rowControl(0));
    auto* useDocuments = dynamic_cast<juce::Button*>(settings.rowControl(1));
    ASSERT_TRUE(change != nullptr && useDocuments != nullptr);
    change->triggerClick();
    ovra::test::deliverQueuedMessages();
    // The rig records the request instead of opening a dialog, and the test answers it with
    // choose().
    ASSERT_EQ(rig.dialogs->fileRequests.size(), 1u);
    EXPECT_TRUE(rig.dialogs->fileRequests.back().folders);
    // The folder is picked in capitals on purpose: the name has to match without regard to case,
    // so x is stored, not x/OVRA, and the header still spells it Ovra.
    rig.dialogs->choose(x.getChildFile("OVRA"));
    EXPECT_EQ(rig.rig.processor().getSettingsStore().get(ids::ovraFolderLocation).toString(), x.getFullPathName());
    EXPECT_EQ(settings.filesHeader()->getText(),
              "Projects and exports are saved in " + x.getChildFile("Ovra").getFullPathName());
    EXPECT_TRUE(useDocuments->isEnabled());

    rig.view->documents().saveProjectAsName("Moved");
    // The save has to be finished before the disk is looked at.
    ASSERT_TRUE(rig.saved());
    EXPECT_TRUE(x.getChildFile("Ovra/Projects/Moved.ovra").existsAsFile());

    useDocuments->triggerClick();
    ovra::test::deliverQueuedMessages();
    // Going back to the documents folder clears the stored location, and with nothing left to undo
    // the button is disabled.
    EXPECT_EQ(rig.rig.processor().getSettingsStore().get(ids::ovraFolderLocation).toString(), "");
    EXPECT_FALSE(useDocuments->isEnabled());
}
} // namespace

namespace
{
// The help texts tell the settings screen apart from the machine.
TEST(MachineViewSettings, HelpKnowsTheSettingsScreenIsOpen)
{
    ovra::test::EditorRig rig;
    auto& editor = rig.open();
    EXPECT_EQ(editor.helpContext().openView, 0);
    editor.machineView()->showSettings();
    // The help context gives 0 for the machine and 13 for the settings screen, and closing has to
    // bring back 0.
    EXPECT_EQ(editor.helpContext().openView, 13);
    editor.machineView()->settingsView().close();
    EXPECT_EQ(editor.helpContext().openView, 0);
}
} // namespace

namespace
{
// A colour call-out that closed, or the menu bar, can leave the keys with nothing: Escape still
// closes the settings screen.
TEST(MachineViewSettings, EscapeClosesTheSettingsAfterTheKeysWentElsewhere)
{
    ovra::test::EditorRig rig;
    auto& editor = rig.open();
    UiDriver driver(editor);
    editor.machineView()->showSettings();
    ASSERT_TRUE(editor.machineView()->isSettingsViewVisible());
    editor.grabKeyboardFocus();
    // Passing true also asks the children, so this proves that neither the screen nor a control on
    // it has the keys. Otherwise the screen's own key handling could make the test pass.
    ASSERT_FALSE(editor.machineView()->settingsView().hasKeyboardFocus(true));
    driver.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(editor.machineView()->isSettingsViewVisible());
}
} // namespace

namespace
{
// In the program's window with a news feed, the help page's News row closes the settings screen
// and shows the news over the machine.
TEST(MachineViewSettings, TheNewsRowOfTheEditorsSettingsShowsTheNews)
{
    ovra::test::EditorRig rig;
    rig.settings().set(ids::helpIntroSeen, true);
    ovra::test::CachedNewsClient news({{"a", "New kit pack"}}, {"a"});
    auto& editor = rig.open(&news.client);
    auto* overlay = editor.overlays().newsOverlay();
    ASSERT_NE(overlay, nullptr);
    // The overlay has to start hidden, or the wait at the end would succeed without the click.
    ASSERT_FALSE(overlay->isVisible());
    auto& settings = editor.machineView()->settingsView();
    editor.machineView()->showSettings();
    settings.selectTab(SettingsView::Tab::help);
    // Two rows show that the editor passed the news on to the page by itself: nothing here calls
    // setNewsAvailable or rebuildPage.
    ASSERT_EQ(settings.rowCount(), 2);
    auto* newsButton = dynamic_cast<juce::Button*>(settings.rowControl(1));
    ASSERT_NE(newsButton, nullptr);
    EXPECT_EQ(newsButton->getButtonText(), "Show news...");
    UiDriver driver(editor);
    driver.click(driver.centreOf(*newsButton));
    // The overlay may appear only after queued messages have run, so the test waits for it.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return overlay->isVisible(); }));
    EXPECT_FALSE(editor.machineView()->isSettingsViewVisible());
    EXPECT_EQ(editor.helpContext().openView, 0);
}
} // namespace
