// The drum grid header's controls as components of their own: each lies at its area and takes
// the presses there, what one draws does not depend on its neighbours, and the view switch's
// labels answer for their own views.
#include "ui/drumgrid/DrumGridRig.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace ovra::test
{
namespace
{
using HeaderAreas = ui::drumgrid::DrumGridEditorComponent::Areas;
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

// Compares the two pictures exactly, but only inside the area, and stops at the first pixel that
// differs. Both are read at the same coordinates with the right and bottom edges left out, so an
// empty area counts as the same.
bool samePixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(DrumGridHeaderControls, EachControlIsTheComponentUnderItsAreaAndTheLampsLetClicksThrough)
{
    DrumGridRig rig;
    rig.open();
    const auto& a = rig.grid.areas();
    for (const auto& area : {a.close, a.modeSwitch, a.undo, a.redo, a.segmentDown, a.segmentReadout, a.segmentUp,
                             a.lengthDown, a.lengthReadout, a.lengthUp, a.zoomIn, a.zoomOut, a.scroll, a.clear, a.copy,
                             a.paste, a.select, a.bankReadout, a.divisionReadout, a.swingReadout, a.tempoReadout, a.play,
                             a.record})
    {
        // An empty area still has a centre, and a lookup there could find some other control, so
        // the test stops here first.
        ASSERT_FALSE(area.isEmpty());
        // The lookup gives the grid itself where no child takes the point; the cast turns that, or
        // a child of another type, into null.
        auto* control = dynamic_cast<ui::drumgrid::HeaderControl*>(rig.grid.getComponentAt(area.getCentre()));
        ASSERT_NE(control, nullptr) << area.toString();
        // A control may be larger than its area, but it must cover the whole of it.
        EXPECT_TRUE(control->getBounds().contains(area)) << area.toString();
        EXPECT_FALSE(control->getWantsKeyboardFocus());
    }
    // Getting the grid itself back means that no child claims the lamp's centre.
    for (const auto& lamp : {a.playLamp, a.recordLamp})
        EXPECT_EQ(rig.grid.getComponentAt(lamp.getCentre()), &rig.grid);
}

TEST(DrumGridHeaderControls, PressesOnTheControlsReachTheGridAndTheSwitchLabelsPickTheirViews)
{
    DrumGridRig rig;
    rig.addEvent(0, 0);
    rig.open();
    const auto& a = rig.grid.areas();
    // Read before the first press, so the checks hold whichever segment is active at the start.
    const int segment = rig.activeSegment();
    GridMouse(rig.grid).click(a.segmentUp.getCentre());
    EXPECT_EQ(rig.activeSegment(), segment + 1);
    GridMouse(rig.grid).click(a.segmentDown.getCentre());
    EXPECT_EQ(rig.activeSegment(), segment);
    GridMouse(rig.grid).click(a.zoomIn.getCentre());
    EXPECT_GT(rig.grid.timeZoom(), 1.0);

    // A press on the switch itself flips the view, while one 30 pixels to its left picks the grid
    // and one 30 pixels to its right the piano roll. The rows that start in the label's own view
    // tell the two apart: a label that merely flipped would turn Grid into PianoRoll in the fourth
    // row.
    const struct
    {
        juce::Point<int> at;
        View before;
        View after;
    } switches[] = {
        {a.modeSwitch.getCentre(), View::Grid, View::PianoRoll},
        {a.modeSwitch.getCentre(), View::PianoRoll, View::Grid},
        {{a.modeSwitch.getX() - 30, a.modeSwitch.getCentreY()}, View::PianoRoll, View::Grid},
        {{a.modeSwitch.getX() - 30, a.modeSwitch.getCentreY()}, View::Grid, View::Grid},
        {{a.modeSwitch.getRight() + 30, a.modeSwitch.getCentreY()}, View::Grid, View::PianoRoll},
        {{a.modeSwitch.getRight() + 30, a.modeSwitch.getCentreY()}, View::PianoRoll, View::PianoRoll},
    };
    for (const auto& c : switches)
    {
        // Each row sets its own starting view, so no row depends on how the one before it ended.
        rig.grid.setView(c.before);
        GridMouse(rig.grid).click(c.at);
        EXPECT_EQ(rig.grid.view(), c.after) << c.at.toString();
    }
}

// A disabled button's veil is its own: the button drawn after it shows its whole face.
TEST(DrumGridHeaderControls, ADisabledButtonLeavesItsNeighboursFaceAsItIs)
{
    // Declared before the rig, so the assets are destroyed after it.
    LoadedFaceAssets assets;
    DrumGridRig rig;
    rig.open();
    const auto& a = rig.grid.areas();
    // Each action enables only the button beside the neighbour: a new hit gives undo something to
    // take back, and a step of zoom in leaves room to zoom out. The rows share one rig, so the
    // second starts with the first one's hit in place.
    const struct
    {
        const char* name;
        juce::Rectangle<int> neighbour;
        std::function<void()> enableTheOther;
    } cases[] = {
        {"redo beside a disabled undo", a.redo, [&rig] { rig.grid.addHit(2, 480); }},
        {"scroll beside a disabled zoom out", a.scroll, [&rig] { rig.grid.stepTimeZoom(1); }},
    };
    for (const auto& c : cases)
    {
        // Taken anew for each row, before its action, so that only this action can make a
        // difference.
        const auto before = ComponentSnapshot::render(rig.grid);
        c.enableTheOther();
        const auto after = ComponentSnapshot::render(rig.grid);
        EXPECT_TRUE(samePixels(before, after, c.neighbour)) << c.name;
    }
}
} // namespace ovra::test
