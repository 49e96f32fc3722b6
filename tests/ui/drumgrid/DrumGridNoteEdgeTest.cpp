// A note's end in the piano roll, pointed at and pulled sideways through the window: a Gate
// pad's note offers the sideways cursor and stretches; a one-shot pad's note offers no stretch,
// stays where it is, and the view says once why.
#include "ui/drumgrid/DrumGridRig.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

struct NoteEdgeWindow final : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

TEST(DrumGridNoteEdge, OnlyAGatePadsNoteEndOffersToStretchAndAOneShotSaysWhy)
{
    DrumGridRig rig;
    NoteEdgeWindow window;
    window.setBounds(rig.grid.getLocalBounds());
    window.addChildComponent(rig.grid);
    UiDriver driver(window);
    struct Case
    {
        const char* name;
        const char* mode;
        bool stretches;
    };
    for (const auto& c : {Case{"gate", "gate", true}, Case{"one-shot", "oneShot", false}})
    {
        SCOPED_TRACE(c.name);
        juce::ValueTree events = rig.active().getEventsTree();
        events.removeAllChildren(nullptr);
        rig.pads.pad(0).getTree().setProperty(ids::triggerMode, c.mode, nullptr);
        deliverQueuedMessages();
        const auto note = rig.addEvent(0, 960, -1, 0.0f, 240);
        rig.toasts.clear();
        rig.history().clear();
        rig.open();
        rig.grid.setView(View::PianoRoll);
        const auto r = rig.grid.noteRect(note, 48);
        const juce::Point<int> end{static_cast<int>(r.getRight()) - 2, static_cast<int>(r.getCentreY())};

        driver.move(end);
        EXPECT_EQ(rig.grid.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor),
                  c.stretches);

        for (int pull = 0; pull < 2; ++pull)
        {
            const auto at = rig.grid.noteRect(*rig.active().findEvent(note.eventId), 48);
            const juce::Point<int> from{static_cast<int>(at.getRight()) - 2, static_cast<int>(at.getCentreY())};
            driver.press(from);
            driver.dragTo(from + juce::Point<int>(8, 0));
            driver.dragTo(from + juce::Point<int>(60, 0));
            driver.release(from + juce::Point<int>(60, 0));
        }
        const auto after = rig.active().findEvent(note.eventId);
        ASSERT_TRUE(after.has_value());
        if (c.stretches)
        {
            EXPECT_EQ(after->tick, 960);
            EXPECT_GT(after->gateLength, 240);
            EXPECT_TRUE(rig.toasts.empty() || rig.toasts.back() == "Set Gate Length");
        }
        else
        {
            EXPECT_EQ(after->tick, 960) << "the note stays where it is";
            EXPECT_EQ(after->gateLength, 240);
            EXPECT_FALSE(rig.history().getUndoManager().canUndo()) << "and nothing is recorded";
            // Said once for the two pulls, and nothing else was said.
            ASSERT_EQ(rig.toasts.size(), 1u);
            EXPECT_EQ(rig.toasts.front(), ui::drumgrid::Tuning::oneShotLengthHint);
        }
        rig.grid.close();
    }
}
} // namespace
} // namespace ovra::test
