// Pointer gestures through the window: a vertical drag on a note sets its velocity by the
// distance dragged, the same in every bank view however tall the rows are, and shows the value
// while it runs; the labels and lamps of the view switch take a click; the grid opens again as
// it was left, its top row whole; and the piano roll keeps the pad's notes in view when resized.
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

    // The peer is given only the button state, so press, drag and release come from how it changes
    // between calls: up then down is a press, down again at another place a drag, down then up a
    // release. A missing peer fails the test but returns from this call alone.
    void send(juce::Point<int> at, bool down)
    {
        // The clock starts at the present time and moves on 20 ms an event without any real
        // waiting.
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
    // The window holds the grid as a child without owning it. Declared after the rig, it is
    // destroyed first, while the grid still exists.
    DrumGridRig rig;
    juce::Component window;

    void SetUp() override
    {
        window.setBounds(0, 0, rig.grid.getWidth(), rig.grid.getHeight());
        window.addChildComponent(rig.grid);
        // This creates the peer that VelocityHand sends through, so it must come before any
        // gesture.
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
        // The cases share one rig. Emptying the events and the history keeps an earlier case's
        // "Set Velocity" from satisfying the undo check at the end.
        juce::ValueTree events = rig.active().getEventsTree();
        events.removeAllChildren(nullptr);
        rig.history().clear();
        rig.grid.applyBankMenuResult(c.bankMenuResult);
        deliverQueuedMessages();
        const auto note = rig.addEvent(c.pad, 480);
        // With all pads showing, the row is the pad number; within a bank, it is the pad's place
        // among eight.
        const int row = c.bankMenuResult == 100 ? c.pad : c.pad % 8;
        const auto centre = rig.grid.noteRect(note, row).getCentre().toInt();
        ASSERT_TRUE(rig.grid.gridArea().contains(centre));

        VelocityHand hand(window);
        // A move with no button comes first, so the pointer is already over the note when the
        // press arrives.
        hand.send(centre, false);
        hand.send(centre, true);
        EXPECT_TRUE(rig.grid.velocityDragReadout().isEmpty()) << "nothing shows before the drag";
        for (const int down : {2, 5, 10, 15, 40})
        {
            // Each distance is measured from the press point, not from the last move: the 40 px
            // step stands for 40 px in all.
            hand.send(centre.translated(0, down), true);
            const auto dragged = rig.active().findEvent(note.eventId);
            ASSERT_TRUE(dragged.has_value());
            // The note starts at full velocity. Were the range 200 px, 10 px down would give 0.95
            // and a readout of "95%".
            const double expected = 1.0 - down / ui::drumgrid::Tuning::velocityDragRangePx;
            // Shorter moves are sent as well, but for them only the note's existence is checked.
            if (down >= ui::drumgrid::dragThresholdPx)
            {
                EXPECT_NEAR(dragged->velocity, expected, 0.002) << down << " px down";
                EXPECT_EQ(rig.grid.velocityDragReadout(),
                          juce::String(juce::roundToInt(expected * 100.0)) + "%")
                    << down << " px down";
            }
        }
        // Releasing where the last move ended adds no distance, so the velocity must stay at its
        // 40 px value.
        hand.send(centre.translated(0, 40), false);
        EXPECT_TRUE(rig.grid.velocityDragReadout().isEmpty()) << "the value goes with the drag";
        const auto released = rig.active().findEvent(note.eventId);
        ASSERT_TRUE(released.has_value());
        EXPECT_NEAR(released->velocity, 1.0 - 40.0 / ui::drumgrid::Tuning::velocityDragRangePx, 0.002);
        EXPECT_EQ(rig.history().getUndoManager().getUndoDescription(), "Set Velocity");
    }
}
TEST_F(VelocityDrag, TheSwitchsLabelsAndLampsShowTheirViews)
{
    const auto s = rig.grid.areas().modeSwitch;
    const int label = s.getY() + s.getHeight() / 2 - 5;
    const int lamp = s.getY() + s.getHeight() / 2 + 9;
    VelocityHand hand(window);
    // All clicks share one hand and its clock, so the presses of two clicks in a row are 60 ms
    // apart.
    const auto click = [&](juce::Point<int> at)
    {
        hand.send(at, false);
        hand.send(at, true);
        hand.send(at, false);
    };
    using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;
    struct Case
    {
        const char* what;
        juce::Point<int> at;
        View shows;
    };
    // Order matters, as each click starts from the view the last one left. "Piano again" shows
    // that a label picks its view rather than flipping it, while the switch itself must flip from
    // Grid to PianoRoll.
    const Case cases[] = {
        {"Piano label", {s.getRight() + 30, label}, View::PianoRoll},
        {"Piano again", {s.getRight() + 30, label}, View::PianoRoll},
        {"Grid lamp", {s.getX() - 30, lamp}, View::Grid},
        {"Piano lamp", {s.getRight() + 24, lamp}, View::PianoRoll},
        {"Grid label", {s.getX() - 40, label}, View::Grid},
        {"the switch", s.getCentre(), View::PianoRoll},
    };
    for (const auto& c : cases)
    {
        click(c.at);
        EXPECT_EQ(rig.grid.view(), c.shows) << c.what;
    }
}
TEST_F(VelocityDrag, TheGridReopensOnTheBankViewItWasLeftInWithItsTopRowWhole)
{
    struct Case
    {
        const char* what;
        int bankMenuResult; // 3 Bank C, 100 all 32 pads
        int notePad;        // the last note added, whose row the grid shows on opening
        bool all;
        int bank;
    };
    // Notes from earlier cases stay in the segment. Pad 19 is in bank 19 / 8 = 2, counted from
    // zero, on row 19 % 8 = 3.
    for (const auto& c : {Case{"all pads, a note on pad 5", 100, 5, true, 0}, Case{"all pads, on pad 20", 100, 20, true, 0},
                          Case{"Bank C", 3, 19, false, 2}})
    {
        SCOPED_TRACE(c.what);
        rig.grid.applyBankMenuResult(c.bankMenuResult);
        rig.addEvent(c.notePad, 240);
        rig.grid.close();
        rig.open();
        EXPECT_EQ(rig.grid.showsAllPads(), c.all);
        if (!c.all)
        {
            EXPECT_EQ(rig.grid.shownBank(), c.bank);
        }
        const int scroll = rig.grid.rowScroll();
        // With rows 30 px tall, a scroll of 90 lands on the top of row 3 and passes; 100 is still
        // in row 3, whose top is 90, and fails.
        EXPECT_EQ(rig.grid.rowTop(rig.grid.rowAtOffset(scroll)), scroll) << "the top row shows whole";
        const int row = c.all ? c.notePad : c.notePad % 8;
        const auto bounds = rig.grid.rowBounds(row);
        EXPECT_TRUE(rig.grid.gridArea().contains(bounds)) << "the note's row shows";
    }
}
TEST_F(VelocityDrag, ThePianoRollKeepsThePadsNotesInViewThroughAResize)
{
    rig.pads.processor.getPadManager().setSelectedPad(0);
    for (const float pitch : {-2.0f, 0.0f, 3.0f})
        rig.addEvent(0, 480, -1, pitch);
    rig.grid.setView(ui::drumgrid::DrumGridEditorComponent::ViewMode::PianoRoll);
    // One note is enough, judged by the centre of its lane. A negative lane is skipped before its
    // bounds are asked for.
    const auto noteShows = [&]
    {
        for (const auto& node : rig.active().getEventsTree())
            if (const int lane = rig.grid.rowOfEvent(SegmentEvents::readEvent(node)); lane >= 0 &&
                rig.grid.gridArea().contains(rig.grid.rowBounds(lane).getCentre()))
                return true;
        return false;
    };
    ASSERT_TRUE(noteShows());
    // The sizes follow one another on the same grid, and 700 x 1000 is reached twice: first from
    // the opening size, then from the largest.
    for (const auto& size : {juce::Point<int>(700, 1000), juce::Point<int>(894, 671), juce::Point<int>(1920, 1080),
                             juce::Point<int>(700, 1000)})
    {
        // The window is a plain component that doesn't lay out its children, so the grid is
        // resized separately.
        window.setSize(size.x, size.y);
        rig.grid.setSize(size.x, size.y);
        EXPECT_TRUE(noteShows()) << size.toString();
    }
}
} // namespace ovra::test
