// The main menus panel at 780 x 400 under the test display: its geometry, its LEDs following the
// menu model, row clicks that choose an item at once, the hover growth of a row and the layout
// switches; a snapshot of each arrangement.
#include "ui/frontpanel/MainMenusComponent.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include "frontpanel/MenuNavigationManager.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

namespace
{
// Keeps each selection as a pair of menu id and item number, in the order they arrive. The id is
// stored as an int so that a test can compare it with a plain pair; the panel's section i reports
// menu i + 1.
struct ChosenItems : ovra::frontpanel::MenuNavigationManager::Listener
{
    void menuChanged(ovra::frontpanel::MenuNavigationManager::MenuId) override {}
    void highlightChanged(ovra::frontpanel::MenuNavigationManager::MenuId, int) override {}
    void submenuSelected(ovra::frontpanel::MenuNavigationManager::MenuId menu, int item) override
    {
        chosen.push_back({static_cast<int>(menu), item});
    }
    std::vector<std::pair<int, int>> chosen;
};

// The panel with its model and a listener on that model. Members are destroyed in reverse order,
// so the panel goes first, while the navigation model, the stage and the assets it was set up with
// still exist.
struct MenusStage
{
    MenusStage()
        : stage(780, 400)
    {
        menus.setBounds(0, 0, 780, 400);
        stage.addAndMakeVisible(menus);
        menus.setMenuNavigationManager(&navigation);
        navigation.addListener(&chosen);
    }
    // The recorder is destroyed before the navigation model, so it has to be taken off the
    // listener list while both are alive.
    ~MenusStage() { navigation.removeListener(&chosen); }

    // Reads the LEDs in section order, so index 0 is the set-up key and index 1 the disk key.
    std::vector<bool> lamps()
    {
        std::vector<bool> lit;
        for (int i = 0; i < 4; ++i)
            lit.push_back(menus.menuKey(i).led->isLit());
        return lit;
    }

    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage;
    ovra::frontpanel::MenuNavigationManager navigation;
    ChosenItems chosen;
    ovra::ui::MainMenusComponent menus;
};
} // namespace

TEST(MainMenusComponent, LandscapeGeometryAt780By400)
{
    MenusStage s;
    // The four sections stand 195 pixels apart, a quarter of 780, and each title is 163 wide,
    // which leaves a gap of 32.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.menus.sectionTitle(i).getBounds(), juce::Rectangle<int>(195 * i, 0, 163, 34));
        EXPECT_EQ(s.menus.menuKey(i).getBounds(), juce::Rectangle<int>(195 * i + 5, 42, 33, 56));
    }
    EXPECT_EQ(s.menus.sampleGainKnob().getBounds(), juce::Rectangle<int>(688, 54, 60, 60));
    EXPECT_EQ(s.menus.gainCaptionArea(), juce::Rectangle<int>(688, 118, 60, 17));
    // Rows of sections 0 and 1 stand beside their key, 47 pixels in, which leaves 163 - 47 = 116
    // for the text. Rows of sections 2 and 3 start at y 104, under the key that ends at 42 + 56 =
    // 98, and so begin at the section's left edge. The sample rows end at 585 + 99 = 684, 4 pixels
    // before the knob.
    EXPECT_EQ(s.menus.row(0, 0).getBounds(), juce::Rectangle<int>(47, 42, 116, 17));
    EXPECT_EQ(s.menus.row(1, 3).getBounds(), juce::Rectangle<int>(195 + 47, 42 + 3 * 17, 116, 17));
    EXPECT_EQ(s.menus.row(2, 0).getBounds(), juce::Rectangle<int>(390, 104, 163, 17));
    EXPECT_EQ(s.menus.row(3, 4).getBounds(), juce::Rectangle<int>(585, 104 + 4 * 17, 99, 17))
        << "the sample rows reach to the knob";
    EXPECT_EQ(s.menus.rowCount(0), 12);
    EXPECT_EQ(s.menus.rowCount(1), 15);
    EXPECT_EQ(s.menus.rowCount(2), 6);
    EXPECT_EQ(s.menus.rowCount(3), 5);
    EXPECT_EQ(s.menus.row(2, 5).text(), "6. Bluetooth MIDI");
    EXPECT_NE(ComponentSnapshot::findById(s.menus, "label-disk-14"), nullptr);
    EXPECT_NE(ComponentSnapshot::findById(s.menus, "button-sample"), nullptr);
    EXPECT_EQ(s.menus.getComponentID(), "mainMenus");

    // The face's panel (223 high): the set-up rows close up to 15 pixels, the disk list stands in
    // two sub-columns of eight and seven in a wider column, and every row keeps a height.
    s.menus.setBounds(0, 0, 782, 223);
    // Twelve rows of 17 would end at 42 + 204 = 246, past the height of 223; at 15 they end at
    // 222.
    EXPECT_EQ(s.menus.row(0, 11).getBounds(), juce::Rectangle<int>(47, 42 + 11 * 15, 121, 15));
    EXPECT_EQ(s.menus.row(1, 7).getBounds(), juce::Rectangle<int>(172 + 47, 42 + 7 * 15, 115, 15));
    // Row 8 starts the second sub-column at the top again, at x 172 + 47 + 115 + 6 = 340. Row 14
    // is therefore the seventh there, six steps down. That sub-column ends at 455, just before the
    // next section at 460.
    EXPECT_EQ(s.menus.row(1, 8).getBounds(), juce::Rectangle<int>(172 + 47 + 115 + 6, 42, 115, 15));
    EXPECT_EQ(s.menus.row(1, 14).getBounds(), juce::Rectangle<int>(172 + 47 + 115 + 6, 42 + 6 * 15, 115, 15));
    EXPECT_EQ(s.menus.row(2, 5).getBounds(), juce::Rectangle<int>(460, 104 + 5 * 17, 121, 17));
    EXPECT_EQ(s.menus.sectionTitle(3).getBounds(), juce::Rectangle<int>(585, 0, 165, 34));
    // The pixel comparison below relies on the 195 pixel spacing, which holds at this size and not
    // at 782 by 223.
    s.menus.setBounds(0, 0, 780, 400);

    s.navigation.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    const auto image = ComponentSnapshot::renderAndWrite(s.stage, "main-menus-landscape");
    EXPECT_EQ(image.getWidth(), 780);
    // The lit disk LED differs from the dark set-up LED.
    const auto litArea = s.menus.menuKey(1).getBounds();
    // The set-up key moved one section to the right must cover the disk key exactly; only then can
    // the loop compare the two pixel by pixel at a distance of 195.
    const auto darkArea = s.menus.menuKey(0).getBounds().translated(195, 0);
    EXPECT_EQ(litArea, darkArea);
    int differing = 0;
    for (int y = 0; y < litArea.getHeight(); ++y)
        for (int x = 0; x < litArea.getWidth(); ++x)
            if (image.getPixelAt(litArea.getX() + x, litArea.getY() + y) !=
                image.getPixelAt(litArea.getX() - 195 + x, litArea.getY() + y))
                ++differing;
    // The two areas have the same size, so the count comes from how the keys are painted and not
    // from a shifted position.
    EXPECT_GT(differing, 10) << "one LED lit";
}

TEST(MainMenusComponent, ButtonsLightTheOpenMenuAndRowsChooseAtOnce)
{
    MenusStage s;
    UiDriver driver(s.stage);
    driver.click(driver.centreOf(s.menus.menuKey(1).button));
    EXPECT_EQ(s.navigation.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::diskMenu);
    EXPECT_EQ(s.lamps(), (std::vector<bool>{false, true, false, false}));
    // A second press on the button of the open menu closes it.
    driver.click(driver.centreOf(s.menus.menuKey(1).button));
    EXPECT_EQ(s.navigation.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::noMenu);
    EXPECT_EQ(s.lamps(), (std::vector<bool>{false, false, false, false}));

    // Another menu is opened first, so the click on the row also has to switch the menu and move
    // the lit LED.
    s.navigation.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    driver.click(driver.centreOf(s.menus.row(2, 5)));
    EXPECT_EQ(s.navigation.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::midiMenu);
    EXPECT_EQ(s.navigation.getHighlightIndex(), 5);
    ASSERT_EQ(s.chosen.chosen.size(), 1u);
    // The highlight counts from 0 and the reported item from 1: row 5 of section 2 highlights
    // index 5 and arrives as menu 3, item 6.
    EXPECT_EQ(s.chosen.chosen[0], std::make_pair(3, 6));
    EXPECT_EQ(s.lamps(), (std::vector<bool>{false, false, true, false}));

    // Every row chooses its own item.
    const int counts[4] = {12, 15, 6, 5};
    // Set-up items are numbered from 10, so row 11 of section 0 arrives as (1, 21). The other
    // sections start at 1: row 14 of section 1 arrives as (2, 15).
    const int firstNumber[4] = {10, 1, 1, 1};
    for (int section = 0; section < 4; ++section)
        for (int index = 0; index < counts[section]; ++index)
        {
            // Emptied before each click, so a size of 1 shows that this click chose exactly one
            // item.
            s.chosen.chosen.clear();
            driver.click(driver.centreOf(s.menus.row(section, index)));
            ASSERT_EQ(s.chosen.chosen.size(), 1u) << section << " " << index;
            EXPECT_EQ(s.chosen.chosen[0], std::make_pair(section + 1, firstNumber[section] + index));
        }

    // The knob's gain.
    std::vector<float> gains;
    s.menus.onSampleGainChanged = [&gains](float gain) { gains.push_back(gain); };
    // The gain is the knob's value divided by 64: 127 gives 1.984375 and 64 gives 1. These are
    // exact in a float, so the lists can be compared with plain equality. The synchronous
    // notification runs the callback before setValue returns.
    for (const double value : {0.0, 127.0, 64.0})
        s.menus.sampleGainKnob().setValue(value, juce::sendNotificationSync);
    EXPECT_EQ(gains, (std::vector<float>{0.0f, 1.984375f, 1.0f}));
}

// Here setMenuNavigationManager is never called, so there is no menu state for the LEDs to follow.
// A button flips its own lamp, and a click on a row lights nothing.
TEST(MainMenusComponent, WithoutAModelTheButtonsToggleTheirOwnLamps)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage(780, 400);
    ovra::ui::MainMenusComponent menus;
    menus.setBounds(0, 0, 780, 400);
    stage.addAndMakeVisible(menus);
    UiDriver driver(stage);
    driver.click(driver.centreOf(menus.menuKey(2).button));
    EXPECT_TRUE(menus.menuKey(2).led->isLit());
    driver.click(driver.centreOf(menus.menuKey(2).button));
    EXPECT_FALSE(menus.menuKey(2).led->isLit());
    driver.click(driver.centreOf(menus.row(1, 0))); // ignored
    EXPECT_FALSE(menus.menuKey(1).led->isLit());
}

TEST(MainMenusComponent, HoverGrowsTheRowInFourTicks)
{
    MenusStage s;
    UiDriver driver(s.stage);
    auto& row = s.menus.row(1, 1);
    driver.move(driver.centreOf(row));
    // The ticks are run here; the row's own timer may already have ticked while the move was
    // delivered (a busy machine), so they are counted from where the row stands.
    const int done =
        juce::roundToInt((row.scale() - 1.0f) / ovra::ui::MainMenusComponent::ClickableLabel::scaleStep);
    ASSERT_GE(done, 0);
    ASSERT_LT(done, 4);
    EXPECT_NEAR(row.scale(), 1.0f + ovra::ui::MainMenusComponent::ClickableLabel::scaleStep * static_cast<float>(done), 1e-5f);
    // Ticks that already ran get a 0 as filler, so index n in the list remains tick n + 1. The
    // comparison below starts at done and skips the filler.
    std::vector<float> scales(static_cast<size_t>(done), 0.0f);
    // Runs one tick more than the growth needs. The fifth value is counted but not compared.
    for (int tick = done; tick < 5; ++tick)
    {
        row.timerCallback();
        scales.push_back(row.scale());
    }
    ASSERT_EQ(scales.size(), 5u);
    // The fourth step would reach 1.16 and is held at 1.15.
    const float expected[] = {1.04f, 1.08f, 1.12f, 1.15f};
    for (int tick = done; tick < 4; ++tick)
        EXPECT_NEAR(scales[static_cast<size_t>(tick)], expected[tick], 1e-5f) << "tick " << tick + 1;
    EXPECT_FALSE(row.isAnimating()) << "the timer stops at the target";
    ComponentSnapshot::renderAndWrite(s.stage, "main-menus-hover");
    // This point is below the last sample row, which ends at 104 + 5 * 17 = 189, so the pointer is
    // over no row. The shrinking is left to the row's own timer, hence the wait.
    driver.move({700, 380});
    EXPECT_TRUE(row.isAnimating());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !row.isAnimating(); }, ovra::test::uiWaitLimitMs));
    EXPECT_NEAR(row.scale(), 1.0f, 1e-5f);
    EXPECT_FALSE(row.isAnimating());
}

TEST(MainMenusComponent, PortraitAndLargeLabels)
{
    MenusStage s;
    // Only the flag changes; the panel keeps its size of 780 by 400, so the expected positions are
    // counted back from the right edge at 780.
    s.menus.setPortraitLayout(true);
    EXPECT_FALSE(s.menus.row(0, 0).isVisible());
    EXPECT_FLOAT_EQ(s.menus.sectionTitle(0).textScale, 1.25f);
    EXPECT_EQ(s.menus.menuKey(2).getBounds(), juce::Rectangle<int>(780 - 68, 44, 44, 66));
    EXPECT_EQ(s.menus.sampleGainKnob().getBounds(), juce::Rectangle<int>(780 - 67, 242, 42, 42));
    ComponentSnapshot::renderAndWrite(s.stage, "main-menus-portrait");
    s.menus.setLabelScale(false); // same value: nothing
    EXPECT_FALSE(s.menus.row(0, 0).isVisible());
    s.menus.setLabelScale(true);
    // Switching large labels off shows the rows whatever the portrait flag says, so the last of
    // the two calls decides what is visible.
    s.menus.setLabelScale(false);
    EXPECT_TRUE(s.menus.row(0, 0).isVisible()) << "shown again while the portrait flag stays on";
    s.menus.setPortraitLayout(false);
    EXPECT_TRUE(s.menus.row(0, 0).isVisible());
    EXPECT_FLOAT_EQ(s.menus.sectionTitle(0).textScale, 1.0f);

    // Large labels hide the rows in landscape too. The sections keep their spacing of 195, but the
    // title grows from 34 to 40 high and the key from 33 by 56 to 44 by 66, which moves the key
    // down from 42 to 48.
    s.menus.setLabelScale(true);
    EXPECT_FALSE(s.menus.row(0, 0).isVisible());
    EXPECT_EQ(s.menus.sectionTitle(1).getBounds(), juce::Rectangle<int>(195, 0, 163, 40));
    EXPECT_EQ(s.menus.menuKey(1).getBounds(), juce::Rectangle<int>(195 + 5, 48, 44, 66));
    EXPECT_EQ(s.menus.sampleGainKnob().getBounds(), juce::Rectangle<int>(585 + 92 - 25, 48, 46, 46));
    ComponentSnapshot::renderAndWrite(s.stage, "main-menus-large-labels");
}
