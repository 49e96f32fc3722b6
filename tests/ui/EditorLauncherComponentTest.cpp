/*
 * Drives the launcher with simulated pointer and key input and checks which entry numbers it
 * reports. Clicks, the return key, accessibility presses and MIDI setters are all expected to end
 * in the same onEditorChosen callback, which LauncherRig turns into numbers in its chosen list, so
 * the length of that list shows whether an input got through. The tests differ in the state they
 * set first: labels, hidden or disabled entries, assign mode. The strip test builds its own
 * launchers because the rig has the sidebar's size.
 */
#include "ui/face/EditorLauncherComponent.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using ViewId = ovra::ui::ViewId;
using test::ComponentSnapshot;
using test::UiDriver;

// Averages the brightness over the area, so two pixels of 1.0 and 0.5 give 0.75. An empty area
// skips the loops and returns 0 instead of dividing zero by zero, and pixels outside the image
// count as black.
float meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt(x, y).getBrightness();
    return area.isEmpty() ? 0.0f : sum / static_cast<float>(area.getWidth() * area.getHeight());
}

// Hosts one launcher at the sidebar's full size and records its choices in order. The callback
// captures this, so a rig must stay where it was built. The stage is declared before the launcher
// and therefore outlives it.
struct LauncherRig
{
    LauncherRig()
    {
        launcher.setBounds(0, 0, 188, 839);
        stage.addAndMakeVisible(launcher);
        launcher.onEditorChosen = [this](ViewId e)
        { chosen.push_back(ovra::ui::launcherEntryOf(e)); };
    }
    test::FaceStage stage{188, 839};
    ui::EditorLauncherComponent launcher;
    std::vector<int> chosen;
};

TEST(EditorLauncherComponent, TheSidebarCellsScaleTheArtAndChooseTheirEditor)
{
    LauncherRig rig;
    const auto waveform = rig.launcher.cellRect(ViewId::waveformEditor);
    EXPECT_EQ(waveform, juce::Rectangle<int>(53, 140, 81, 34));
    EXPECT_EQ(rig.launcher.labelBand(ViewId::waveformEditor), juce::Rectangle<int>(0, 116, 188, 69));
    UiDriver driver(rig.stage);
    // The centre is (93, 157), well inside the button. The later click at (5, 5) lies left of the
    // button and above its label band, which starts at 116, so the list must stay at one entry.
    driver.click(waveform.getCentre());
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0], 2);
    driver.click({5, 5});
    EXPECT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.launcher.helpTargetAt(waveform.getCentre()).id, "launcher.waveform");
    EXPECT_EQ(rig.launcher.helpTargetAt({5, 5}).id, "");
    ComponentSnapshot::renderAndWrite(rig.stage, "launcher-sidebar", 2.0f);
}

TEST(EditorLauncherComponent, LabelBandsCountOnlyForShownEntries)
{
    LauncherRig rig;
    rig.launcher.setShowLabels(true);
    const auto band = rig.launcher.labelBand(ViewId::drumGrid);
    UiDriver driver(rig.stage);
    // With x at 5 the click is far left of the buttons, so only the label band across the full
    // width can take it.
    driver.click({5, band.getY() + 4});
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0], 0);
    rig.launcher.setEditorShown(ViewId::libraryBrowser, false);
    rig.launcher.refreshSidebarArt();
    EXPECT_TRUE(rig.launcher.cellRect(ViewId::libraryBrowser).isEmpty());
    // Hiding an entry must switch off its band as well as its button, so the count stays at the
    // one choice made above.
    driver.click({5, rig.launcher.labelBand(ViewId::libraryBrowser).getY() + 4});
    EXPECT_EQ(rig.chosen.size(), 1u);
    EXPECT_FALSE(rig.launcher.proxy(ViewId::libraryBrowser).isVisible());
    ComponentSnapshot::renderAndWrite(rig.stage, "launcher-sidebar-labels", 2.0f);
}

TEST(EditorLauncherComponent, HoveringFadesTheLightInAndLeavingFadesItOut)
{
    LauncherRig rig;
    UiDriver driver(rig.stage);
    const auto cell = rig.launcher.cellRect(ViewId::mixerDesk);
    // Waits until the level equals the target exactly, so a fade has to end on 1 or 0 and not just
    // near it. After a time-out the level reached is returned, and the failed expectation then
    // prints it.
    const auto waitFor = [&](float level)
    {
        ovra::test::waitUntil([&] { return rig.launcher.hoverLevel(ViewId::mixerDesk) == level; },
                              ovra::test::uiWaitLimitMs);
        return rig.launcher.hoverLevel(ViewId::mixerDesk);
    };
    driver.move(cell.getCentre());
    // The hovered entry changes at once with the pointer; only the light level takes time.
    EXPECT_EQ(rig.launcher.hoveredEntry(), 9);
    EXPECT_FLOAT_EQ(waitFor(1.0f), 1.0f);
    driver.move({2, 2});
    EXPECT_EQ(rig.launcher.hoveredEntry(), -1);
    EXPECT_FLOAT_EQ(waitFor(0.0f), 0.0f);
}

TEST(EditorLauncherComponent, TheStripLaysOutShownEntriesFromTheLeft)
{
    ui::EditorLauncherComponent launcher;
    launcher.setLayoutMode(1);
    launcher.setSize(1000, 40);
    // The strip has an order of its own: the library, entry 8, comes first and the drum grid,
    // entry 0, second. Cells are 96 wide with gaps of 4, so they start at 0, 100 and so on, and
    // the mixer at 900 ends at 996.
    EXPECT_EQ(launcher.cellRect(ViewId::libraryBrowser), juce::Rectangle<int>(0, 0, 96, 40));
    EXPECT_EQ(launcher.cellRect(ViewId::drumGrid), juce::Rectangle<int>(100, 0, 96, 40));
    EXPECT_EQ(launcher.cellRect(ViewId::mixerDesk).getX(), 900);

    // Far too narrow for the entries: the first cell keeps a width of 1 and the last gets no area
    // at all.
    launcher.setSize(30, 40);
    EXPECT_EQ(launcher.cellRect(ViewId::libraryBrowser).getWidth(), 1);
    EXPECT_TRUE(launcher.cellRect(ViewId::mixerDesk).isEmpty());

    // With no entry shown there is nothing to share the width, and the layout must still give
    // empty cells.
    for (int i = 0; i < ui::EditorLauncherComponent::entryCount; ++i)
        launcher.setEditorShown(*ovra::ui::viewAtLauncherEntry(i), false);
    launcher.setSize(300, 40);
    for (int i = 0; i < ui::EditorLauncherComponent::entryCount; ++i)
        EXPECT_TRUE(launcher.cellRect(*ovra::ui::viewAtLauncherEntry(i)).isEmpty());

    test::FaceStage stage(1000, 40);
    ui::EditorLauncherComponent strip;
    strip.setLayoutMode(1);
    strip.setBounds(0, 0, 1000, 40);
    strip.setEditorActive(ViewId::turntable, true);
    stage.addAndMakeVisible(strip);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "launcher-strip", 2.0f);
    const auto turntable = strip.cellRect(ViewId::turntable);
    // Samples 3 pixels inside the cell's left edge, halfway down, in unscaled coordinates; the
    // last argument maps them to the doubled image. Only green is compared, 0xAE or 174.
    EXPECT_EQ(
        ComponentSnapshot::colourAt(image, {turntable.getX() + 3, turntable.getCentreY()}, 2.0f).getGreen(),
        juce::Colour(0xFF27AE60).getGreen());
}

TEST(EditorLauncherComponent, EntriesAreMidiTargetsAndAssignClicksNeverOpenAnEditor)
{
    // The registry and the controller outlive the views that register with them.
    test::AssignRig chain;
    auto& registry = chain.registry;
    auto& controller = chain.controller;
    LauncherRig rig;
    rig.launcher.setControlRegistry(&registry);
    rig.launcher.setMidiAssignController(&controller);
    const auto mixer = ControlAddress::stable("app", "sideMixer");
    const auto* descriptor = registry.resolve(mixer);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->label, "Mixer");
    descriptor->setter(0.0f);
    EXPECT_TRUE(rig.chosen.empty()) << "MIDI 0 does nothing";
    descriptor->setter(1.0f);
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0], 9);

    controller.setAssignMode(true);
    UiDriver driver(rig.stage);
    const auto cell = rig.launcher.cellRect(ViewId::mixerDesk);
    driver.click(cell.getCentre());
    EXPECT_TRUE(controller.isArmed(mixer));
    ASSERT_TRUE(chain.sendControlChange(7));
    EXPECT_EQ(controller.bindingSummary(mixer), "CC 7");
    driver.rightClick(cell.getCentre());
    EXPECT_EQ(controller.bindingSummary(mixer), "unbound");
    // The one choice is still the setter's from before assign mode; neither the arming click nor
    // the clearing one added to it.
    EXPECT_EQ(rig.chosen.size(), 1u);
    ComponentSnapshot::renderAndWrite(rig.stage, "launcher-assign-mode");
}

TEST(EditorLauncherComponent, DisabledEntriesAreVeiledAndAnswerNoClickKeyOrControl)
{
    test::AssignRig chain;
    LauncherRig rig;
    rig.launcher.setControlRegistry(&chain.registry);
    rig.launcher.setMidiAssignController(&chain.controller);
    UiDriver driver(rig.stage);
    // The reference picture has to be taken before any entry is disabled, as the later comparisons
    // measure against it.
    const auto lit = ComponentSnapshot::render(rig.stage);
    rig.launcher.setEditorEnabled(ViewId::libraryBrowser, false);
    rig.launcher.setEditorEnabled(ViewId::effectsRack, false);
    EXPECT_FALSE(rig.launcher.isEditorEnabled(ViewId::libraryBrowser));
    EXPECT_TRUE(rig.launcher.isEditorEnabled(ViewId::waveformEditor));
    const auto veiled = ComponentSnapshot::renderAndWrite(rig.stage, "launcher-sidebar-disabled");

    // The disabled entries' buttons and their printed names are darker; the others are drawn as
    // before.
    for (const auto editor : {ViewId::libraryBrowser, ViewId::effectsRack})
    {
        const auto cell = rig.launcher.cellRect(editor);
        // The printed name sits above its button: one cell height up, three quarters as tall. For
        // a cell at y 140 and 34 high that is y 106 to 131.
        const auto name = cell.withY(cell.getY() - cell.getHeight()).withHeight(cell.getHeight() * 3 / 4);
        EXPECT_LT(meanBrightness(veiled, cell), meanBrightness(lit, cell) * 0.6f)
            << ui::EditorLauncherComponent::labelOf(editor);
        EXPECT_LT(meanBrightness(veiled, name), meanBrightness(lit, name) * 0.85f)
            << ui::EditorLauncherComponent::labelOf(editor);
    }
    const auto waveform = rig.launcher.cellRect(ViewId::waveformEditor).getCentre();
    EXPECT_EQ(veiled.getPixelAt(waveform.x, waveform.y), lit.getPixelAt(waveform.x, waveform.y));

    // A click neither chooses nor lights the entry and leaves the keyboard focus where it was.
    const auto library = rig.launcher.cellRect(ViewId::libraryBrowser).getCentre();
    auto* focusBefore = juce::Component::getCurrentlyFocusedComponent();
    driver.move(library);
    EXPECT_EQ(rig.launcher.hoveredEntry(), -1);
    driver.click(library);
    EXPECT_TRUE(rig.chosen.empty());
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focusBefore);
    EXPECT_FALSE(rig.launcher.proxy(ViewId::libraryBrowser).isEnabled());
    auto handler = rig.launcher.proxy(ViewId::libraryBrowser).createAccessibilityHandler();
    handler->getActions().invoke(juce::AccessibilityActionType::press);
    // The setter is reached through the registry, so a disabled entry has to stay registered and
    // ignore the value itself.
    chain.registry.resolve(ControlAddress::stable("app", "sideLibrary"))->setter(1.0f);
    EXPECT_TRUE(rig.chosen.empty());

    // An enabled entry still opens its editor, and the click does not move the focus either.
    driver.click(waveform);
    EXPECT_EQ(rig.chosen, std::vector<int>({2}));
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focusBefore);
    rig.launcher.setEditorEnabled(ViewId::libraryBrowser, true);
    driver.click(library);
    EXPECT_EQ(rig.chosen, std::vector<int>({2, 8}));
}

TEST(EditorLauncherComponent, ProxiesOpenTheirEditorFromTheKeyboardAndScreenReaders)
{
    LauncherRig rig;
    auto& proxy = rig.launcher.proxy(ViewId::pluginBrowser);
    EXPECT_EQ(proxy.getTitle(), "Plugins");
    auto handler = proxy.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    ASSERT_EQ(rig.chosen.size(), 1u);
    EXPECT_EQ(rig.chosen[0], 7);

    UiDriver driver(rig.stage);
    // Focus must be on the proxy first, because the key press goes to the focused component.
    proxy.grabKeyboardFocus();
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(rig.chosen.size(), 2u);
}
} // namespace
} // namespace ovra
