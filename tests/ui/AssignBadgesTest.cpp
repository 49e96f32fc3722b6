/*
 * Checks how assign badges are painted and their texts wrapped, and how clicks on assignable areas
 * reach the MIDI assign controller. The badge tests render a fixed board and compare its pixels
 * with blended colours. The hotspot test sends clicks through a small view, binds a control change
 * and reads the labels back from the areas. The last test takes a view's targets through hidden,
 * refreshed, visible and detached states and looks at what is registered after each step.
 */
#include "ui/assign/AssignableHotspots.h"
#include "ui/assign/ViewAssignTargets.h"
#include "ui/kit/AssignBadge.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

using ovra::ui::paintAssignBadge;
using ovra::ui::wrapAssignBadgeText;

namespace ovra
{
namespace
{
using test::ComponentSnapshot;

// Three badges, one per state, on a known grey background, and a fourth with a bound text.
struct BadgeBoard final : juce::Component
{
    BadgeBoard() { setSize(260, 80); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF404040));
        paintAssignBadge(g, "unbound", 0, 0, {10.0f, 10.0f, 50.0f, 50.0f});
        paintAssignBadge(g, "CC 7", 1, 1, {70.0f, 10.0f, 50.0f, 50.0f});
        paintAssignBadge(g, "", 2, 0, {130.0f, 10.0f, 50.0f, 50.0f});
        // The same text and width as in the wrapping test below, where they give at least two
        // lines; hence the taller patch.
        paintAssignBadge(g, "CC 7 +2", 1, 0, {190.0f, 10.0f, 40.0f, 60.0f});
    }
};

TEST(AssignBadge, StatesPaintTheirTranslucentColoursAndOnlyTextsOfBindings)
{
    BadgeBoard board;
    for (const float scale : {1.0f, 2.0f})
    {
        const auto image = ComponentSnapshot::render(board, scale);
        ComponentSnapshot::write(image, "assign-badges-" + juce::String(static_cast<int>(scale)) + "x");
        const auto background = juce::Colour(0xFF404040);
        // Alpha 0x99 is 60 %, so the grey shows through. For state 0 the red channel is 0.6 * 138
        // + 0.4 * 64, about 108; the tolerance of 2 below covers rounding.
        const juce::uint32 fills[] = {0x998A2F2Fu, 0x992E7D46u, 0x99CC7A1Eu};
        const int centres[] = {12, 72, 132}; // near a corner: inside the patch, away from text
        for (int i = 0; i < 3; ++i)
        {
            const auto expected = background.overlaidWith(juce::Colour(fills[i]));
            // For the first badge this reads the point 35, 50: the middle of its width and 10
            // above its bottom edge.
            const auto seen = ComponentSnapshot::colourAt(image, {centres[i] + 23, 50}, scale);
            EXPECT_NEAR(seen.getRed(), expected.getRed(), 2) << i;
            EXPECT_NEAR(seen.getGreen(), expected.getGreen(), 2) << i;
            EXPECT_NEAR(seen.getBlue(), expected.getBlue(), 2) << i;
        }
        // The count has to equal the whole patch, 2500 pixels at 1x and 10000 at 2x, so a single
        // near-white pixel of text would fail it.
        EXPECT_EQ(ComponentSnapshot::countDiffering(image, {10, 10, 50, 50}, juce::Colours::white, 60, scale),
                  static_cast<int>(50 * 50 * scale * scale))
            << "\"unbound\" draws no white";
        // Here the count must fall short of the full patch, which takes at least one near-white
        // pixel.
        EXPECT_LT(ComponentSnapshot::countDiffering(image, {190, 10, 40, 60}, juce::Colours::white, 60, scale),
                  static_cast<int>(40 * 60 * scale * scale))
            << "a binding text is drawn";
    }
}

TEST(AssignBadge, TextsWrapAtBlanksAndLongWordsBreakBetweenCharacters)
{
    const juce::Font font(12.0f, juce::Font::plain);
    // 40 is the width of the badge, not of a line: the lines have to fit in 24, which leaves 16
    // for margins.
    const auto lines = wrapAssignBadgeText("CC 7 +2", 40.0f);
    ASSERT_GE(lines.size(), 2);
    for (const auto& line : lines)
        EXPECT_LE(font.getStringWidthFloat(line), 24.0f) << line;
    // Joining with blanks restores the text, so a wrap replaces the blank it falls on and loses
    // nothing else.
    EXPECT_EQ(lines.joinIntoString(" "), "CC 7 +2");

    const auto broken = wrapAssignBadgeText("Programming", 30.0f);
    EXPECT_GT(broken.size(), 1);
    // Joined without a separator, the pieces give the word back: a break inside a word adds no
    // hyphen and drops no character.
    EXPECT_EQ(broken.joinIntoString(""), "Programming");
}

// In assign mode a click is offered to the hotspots first, a popup click to clear and any other to
// arm. One they refuse, or one made outside the mode, is counted as ordinary, which is how the
// test sees a miss.
struct HotspotView final : juce::Component
{
    HotspotView() { setSize(200, 100); }
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (hotspots.isAssignMode() &&
            (e.mods.isPopupMenu() ? hotspots.clearAt(e.getPosition()) : hotspots.handleMouseDown(e.getPosition())))
            return;
        ++ordinaryClicks;
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        hotspots.paintBadges(g);
    }
    ui::AssignableHotspots hotspots;
    int ordinaryClicks = 0;
};

TEST(AssignableHotspots, EdgesOrderAndMacroWaitsDecideWhatAClickDoes)
{
    // Declared before the view, so the controller outlives the hotspots attached to it.
    test::AssignRig rig;
    float a = 0.0f;
    float b = 0.0f;
    rig.registry.registerControl(test::testTargetOn(a, "app", "first"));
    rig.registry.registerControl(test::testTargetOn(b, "app", "second"));
    const auto first = ControlAddress::stable("app", "first");
    const auto second = ControlAddress::stable("app", "second");
    HotspotView view;
    view.hotspots.add(first, [] { return juce::Rectangle<int>(10, 10, 60, 40); });
    // Overlaps the first area from 40 to 70 across and from 20 to 50 down, so the order of adding
    // decides there.
    view.hotspots.add(second, [] { return juce::Rectangle<int>(40, 20, 60, 40); });
    view.hotspots.add(ControlAddress::stable("app", "hidden"), [] { return juce::Rectangle<int>(0, 0, 0, 50); });
    view.hotspots.attach(&rig.controller, [&view] { view.repaint(); });
    rig.controller.setAssignMode(true);

    test::UiDriver driver(view);
    driver.click({50, 30});
    EXPECT_TRUE(rig.controller.isArmed(first)) << "the area added first wins";
    // The last pixel of the first area (10 + 60 - 1, 10 + 40 - 1), still inside the overlap.
    // Clicking an armed target again leaves it armed.
    driver.click({69, 49});
    EXPECT_TRUE(rig.controller.isArmed(first));
    // The last pixel of the second area, outside the first, so the arming moves over.
    driver.click({99, 59});
    EXPECT_TRUE(rig.controller.isArmed(second));
    // x 100 is 40 + 60, the first column past the second area; y 60 in the next click is 20 + 40,
    // the first row below it.
    driver.click({100, 30});
    driver.click({45, 60});
    EXPECT_EQ(view.ordinaryClicks, 2) << "right and bottom edges miss";

    // The two misses left the second target armed, so it takes the binding and the label appears
    // at index 1.
    ASSERT_TRUE(rig.sendControlChange(7));
    EXPECT_EQ(view.hotspots.hotspots()[1].label, "CC 7");
    EXPECT_EQ(view.hotspots.hotspots()[1].state, 1);
    ComponentSnapshot::renderAndWrite(view, "assign-hotspots");

    rig.controller.beginMacroAssign(4);
    driver.rightClick({99, 59});
    EXPECT_EQ(rig.controller.bindingSummary(second), "CC 7") << "a waiting Macro clears nothing";
    rig.controller.endMacroAssign();
    // Set again so that the next right-click reaches the hotspots whatever mode the end of the
    // Macro left behind.
    rig.controller.setAssignMode(true);
    driver.rightClick({99, 59});
    EXPECT_EQ(rig.controller.bindingSummary(second), "unbound");

    view.hotspots.attach(nullptr, {});
    for (const auto& hotspot : view.hotspots.hotspots())
        EXPECT_TRUE(hotspot.label.isEmpty());
}

// A view's targets register only while it shows or when it asks, its areas are added once,
// and a binding made meanwhile shows in its badges at the next refresh.
TEST(ViewAssignTargets, AViewRegistersWhileItShowsAndAddsItsAreasOnce)
{
    test::AssignRig rig;
    float value = 0.0f;
    const auto address = ControlAddress::stable("app", "view-action");
    juce::Component view;
    view.setSize(100, 60);
    int areaBuilds = 0;
    // The callbacks hold references to the counter, the address and the value, so all of these are
    // declared before the targets and outlive them.
    ui::ViewAssignTargets targets(
        view,
        [&](ui::AssignableHotspots& hotspots)
        {
            ++areaBuilds;
            hotspots.add(address, [] { return juce::Rectangle<int>(0, 0, 50, 30); });
        },
        [&] { return std::vector<ControlDescriptor>{test::testTargetOn(value, "app", "view-action")}; });

    view.setVisible(false);
    targets.setRegistry(&rig.registry);
    EXPECT_TRUE(targets.registration().addresses().empty()) << "a hidden view registers nothing";
    // Setting the controller builds the areas even though the view is hidden; registration stays a
    // separate matter.
    targets.setController(&rig.controller);
    EXPECT_EQ(areaBuilds, 1);
    ASSERT_EQ(targets.hotspots().hotspots().size(), 1u);
    EXPECT_TRUE(targets.registration().addresses().empty());

    // A refresh registers the target of a hidden view too. The second call shows that repeating it
    // duplicates neither the areas nor the registration.
    targets.refresh();
    targets.refresh();
    EXPECT_EQ(areaBuilds, 1) << "the areas are added once";
    ASSERT_EQ(targets.registration().addresses().size(), 1u);
    EXPECT_EQ(targets.registration().addresses()[0], address);

    rig.controller.setAssignMode(true);
    ASSERT_TRUE(rig.controller.armTarget(address));
    ASSERT_TRUE(rig.sendControlChange(9));
    targets.refresh();
    EXPECT_EQ(targets.hotspots().hotspots()[0].label, "CC 9");

    targets.unregister();
    EXPECT_TRUE(targets.registration().addresses().empty());
    // The view has no parent or window, so what counts is its own visible flag, not whether it is
    // really on screen.
    view.setVisible(true);
    targets.setRegistry(&rig.registry);
    EXPECT_EQ(targets.registration().addresses().size(), 1u) << "a visible view registers at once";
    targets.unregister();
    targets.detach();
    EXPECT_EQ(targets.hotspots().controller(), nullptr);
}
} // namespace
} // namespace ovra
