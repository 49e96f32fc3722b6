// Entering notes one click at a time, as a musician clicks them in: every click on a cell where
// no note is adds a note, whatever was added just before, at any zoom, at the right edge, and
// whether the clicks come quickly or slowly. The pointer travels from cell to cell as a hand
// moves it, through the window, with the time of each event given by the test.
#include "ui/drumgrid/DrumGridRig.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ovra::test
{
namespace
{
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

// Pointer events through the window's peer, each stamped with a time the test moves on.
class HandMouse
{
public:
    explicit HandMouse(juce::Component& window)
        : mWindow(window)
    {
    }

    // Moves the pointer to a point of the window in small steps spread over the given time,
    // then presses and releases the left button there.
    void travelAndClick(juce::Point<int> to, int travelMs)
    {
        const auto from = mAt;
        const int steps = std::max(1, static_cast<int>(std::ceil(from.getDistanceFrom(to.toFloat()) / 3.0f)));
        const int stepMs = std::max(1, (travelMs - 30) / steps);
        for (int i = 1; i <= steps; ++i)
        {
            mTime += stepMs;
            send(from + (to.toFloat() - from) * (static_cast<float>(i) / static_cast<float>(steps)), {});
        }
        mTime += 10;
        send(to.toFloat(), juce::ModifierKeys::leftButtonModifier);
        mTime += 20;
        send(to.toFloat(), {});
        deliverQueuedMessages();
    }

private:
    void send(juce::Point<float> at, juce::ModifierKeys buttons)
    {
        mAt = at;
        auto* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               mTime);
    }

    juce::Component& mWindow;
    juce::Point<float> mAt{2.0f, 2.0f};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// The grid in a window of its own on the desktop.
struct ClickEntry : ::testing::Test
{
    DrumGridRig rig;
    juce::Component window;

    void SetUp() override
    {
        window.setBounds(0, 0, rig.grid.getWidth(), rig.grid.getHeight());
        window.addChildComponent(rig.grid);
        rig.grid.setTopLeftPosition(0, 0);
        window.addToDesktop(0);
        window.setVisible(true);
        rig.open();
    }
    void TearDown() override
    {
        rig.grid.close();
        window.removeFromDesktop();
    }

    void clearEvents()
    {
        juce::ValueTree events = rig.active().getEventsTree();
        events.removeAllChildren(nullptr);
    }

    // The cells of a row whose whole width shows in the grid area, as ticks.
    std::vector<int> visibleSteps()
    {
        std::vector<int> steps;
        const int step = rig.grid.divisionStep();
        const auto area = rig.grid.gridArea();
        for (int tick = 0; tick < rig.grid.segmentLengthTicks(); tick += step)
            if (rig.grid.xOf(tick) >= area.getX() && rig.grid.xOf(tick + step) <= area.getRight())
                steps.push_back(tick);
        return steps;
    }

    juce::Point<int> cellCentre(int row, int tick)
    {
        const double x = 0.5 * (rig.grid.xOf(tick) + rig.grid.xOf(tick + rig.grid.divisionStep()));
        return {static_cast<int>(std::lround(x)), rig.grid.rowBounds(row).getCentreY()};
    }
};

struct Pattern
{
    const char* name;
    View view;
    int zoomSteps;    // Zoom + presses before the clicks
    int stride;       // every step, every other, every third
    bool rightEdge;   // the last cells of the view, the rightmost last
    int intervalMs;   // from one click to the next
};

TEST_F(ClickEntry, EveryClickOnAnEmptyCellAddsANote)
{
    std::vector<Pattern> patterns;
    for (const auto view : {View::Grid, View::PianoRoll})
        for (const int zoom : {0, 1})
            for (const int stride : {1, 2, 3})
                for (const int interval : {100, 700})
                    patterns.push_back({view == View::Grid ? "grid" : "piano", view, zoom, stride, false, interval});
    for (const auto view : {View::Grid, View::PianoRoll})
        for (const int zoom : {0, 1})
            for (const int interval : {100, 700})
                patterns.push_back({view == View::Grid ? "grid edge" : "piano edge", view, zoom, 1, true, interval});

    for (const auto& p : patterns)
    {
        SCOPED_TRACE(juce::String(p.name) + " zoom+ x" + juce::String(p.zoomSteps) + " every " +
                     juce::String(p.stride) + " " + juce::String(p.intervalMs) + " ms");
        clearEvents();
        rig.history().clear();
        rig.open();
        HandMouse hand(window);
        if (p.view == View::PianoRoll)
        {
            hand.travelAndClick(rig.grid.areas().modeSwitch.getCentre(), p.intervalMs);
            ASSERT_EQ(rig.grid.view(), View::PianoRoll);
        }
        for (int i = 0; i < p.zoomSteps; ++i)
            hand.travelAndClick(rig.grid.areas().zoomIn.getCentre(), p.intervalMs);
        // Grid: pad 1's row; piano roll: the pad's own pitch.
        const int row = p.view == View::Grid ? 0 : 48;
        ASSERT_GT(rig.grid.rowBounds(row).getHeight(), 0);

        const auto steps = visibleSteps();
        ASSERT_GE(steps.size(), 8u);
        std::vector<int> aimed;
        if (p.rightEdge)
            aimed.assign(steps.end() - 5, steps.end());
        else
            for (size_t i = 0; i < steps.size() && aimed.size() < 12; i += static_cast<size_t>(p.stride))
                aimed.push_back(steps[i]);

        const auto before = ComponentSnapshot::render(rig.grid);
        for (const int tick : aimed)
            hand.travelAndClick(cellCentre(row, tick), p.intervalMs);

        EXPECT_EQ(rig.active().getEventsTree().getNumChildren(), static_cast<int>(aimed.size()));
        for (const int tick : aimed)
        {
            bool found = false;
            for (int i = 0; i < rig.active().getNumEvents(); ++i)
                found = found || rig.active().eventAt(i).tick == tick;
            EXPECT_TRUE(found) << "no note at tick " << tick;
        }
        // Each note shows where it was clicked in.
        const auto after = ComponentSnapshot::render(rig.grid);
        for (const int tick : aimed)
        {
            const juce::Point<int> body{static_cast<int>(std::lround(rig.grid.xOf(tick))) + 4,
                                        rig.grid.rowBounds(row).getBottom() - 4};
            EXPECT_NE(ComponentSnapshot::colourAt(after, body).getARGB(),
                      ComponentSnapshot::colourAt(before, body).getARGB())
                << "no note drawn at tick " << tick;
        }
    }
}

// The primary note's delete button lies on the note itself: a click on it deletes the note, one
// step named for it.
TEST_F(ClickEntry, TheDeleteButtonLiesOnTheNoteAndAClickOnItDeletes)
{
    for (const auto view : {View::Grid, View::PianoRoll})
    {
        SCOPED_TRACE(view == View::Grid ? "grid" : "piano");
        clearEvents();
        rig.history().clear();
        rig.open();
        rig.grid.setView(view);
        const int row = view == View::Grid ? 0 : 48;
        HandMouse hand(window);
        hand.travelAndClick(cellCentre(row, 960), 700);
        ASSERT_EQ(rig.active().getNumEvents(), 1);
        const auto note = rig.active().eventAt(0);
        const auto del = rig.grid.noteDeleteButtonArea();
        ASSERT_FALSE(del.isEmpty()) << rig.grid.noteRect(note, row).toString() << " in " << rig.grid.gridArea().toString()
                                    << " primary " << rig.grid.primaryEventId() << " note " << note.eventId;
        const auto body = rig.grid.noteRect(note, row);
        EXPECT_TRUE(body.contains(del.toFloat())) << del.toString() << " outside " << body.toString();
        // Drawn: its cross in white on the note.
        const auto image = ComponentSnapshot::render(rig.grid);
        EXPECT_GT(ComponentSnapshot::countDiffering(image, del, juce::Colours::white, 60), 0);
        EXPECT_LT(ComponentSnapshot::countDiffering(image, del, juce::Colours::white, 60), del.getWidth() * del.getHeight());

        hand.travelAndClick(del.getCentre(), 700);
        EXPECT_EQ(rig.active().getNumEvents(), 0);
        ASSERT_EQ(rig.stepCount(), 2);
        EXPECT_EQ(rig.history().getUndoManager().getUndoDescription(), "Delete Hit");
    }
}
} // namespace
} // namespace ovra::test
