// Pointer gestures through the window: a vertical drag on a note sets its velocity by the
// distance dragged, the same in every bank view however tall the rows are, and shows the value
// while it runs.
#include "ui/drumgrid/DrumGridRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
// Pointer events through the window's peer, each a little later than the one before.
class VelocityHand
{
public:
    explicit VelocityHand(juce::Component& window)
        : mWindow(window)
    {
    }

    void send(juce::Point<int> at, bool down)
    {
        mTime += 20;
        auto* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                               down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               mTime);
    }

private:
    juce::Component& mWindow;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

struct VelocityDrag : ::testing::Test
{
    DrumGridRig rig;
    juce::Component window;

    void SetUp() override
    {
        window.setBounds(0, 0, rig.grid.getWidth(), rig.grid.getHeight());
        window.addChildComponent(rig.grid);
        window.addToDesktop(0);
        window.setVisible(true);
        rig.open();
    }
    void TearDown() override
    {
        rig.grid.close();
        window.removeFromDesktop();
    }
};
} // namespace

TEST_F(VelocityDrag, OneDistanceGivesOneVelocityInEveryBankViewAndTheValueShows)
{
    struct Case
    {
        const char* view;
        int bankMenuResult; // 1 Bank A, 100 all 32 pads
        int pad;
    };
    for (const auto& c : {Case{"Bank A", 1, 2}, Case{"All (32 pads)", 100, 2}, Case{"All, another row", 100, 6}})
    {
        SCOPED_TRACE(c.view);
        juce::ValueTree events = rig.active().getEventsTree();
        events.removeAllChildren(nullptr);
        rig.history().clear();
        rig.grid.applyBankMenuResult(c.bankMenuResult);
        deliverQueuedMessages();
        const auto note = rig.addEvent(c.pad, 480);
        const int row = c.bankMenuResult == 100 ? c.pad : c.pad % 8;
        const auto centre = rig.grid.noteRect(note, row).getCentre().toInt();
        ASSERT_TRUE(rig.grid.gridArea().contains(centre));

        VelocityHand hand(window);
        hand.send(centre, false);
        hand.send(centre, true);
        EXPECT_TRUE(rig.grid.velocityDragReadout().isEmpty()) << "nothing shows before the drag";
        for (const int down : {2, 5, 10, 15, 40})
        {
            hand.send(centre.translated(0, down), true);
            const auto dragged = rig.active().findEvent(note.eventId);
            ASSERT_TRUE(dragged.has_value());
            const double expected = 1.0 - down / ui::DrumGridEditorComponent::velocityDragRangePx;
            if (down >= ui::DrumGridEditorComponent::dragThresholdPx)
            {
                EXPECT_NEAR(dragged->velocity, expected, 0.002) << down << " px down";
                EXPECT_EQ(rig.grid.velocityDragReadout(),
                          juce::String(juce::roundToInt(expected * 100.0)) + "%")
                    << down << " px down";
            }
        }
        hand.send(centre.translated(0, 40), false);
        EXPECT_TRUE(rig.grid.velocityDragReadout().isEmpty()) << "the value goes with the drag";
        const auto released = rig.active().findEvent(note.eventId);
        ASSERT_TRUE(released.has_value());
        EXPECT_NEAR(released->velocity, 1.0 - 40.0 / ui::DrumGridEditorComponent::velocityDragRangePx, 0.002);
        EXPECT_EQ(rig.history().getUndoManager().getUndoDescription(), "Set Velocity");
    }
}
} // namespace ovra::test
