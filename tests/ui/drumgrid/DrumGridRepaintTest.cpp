// The grid paints its notes, rows and header from images it keeps between passes: every change a
// user makes or sees arrive must show in the very next paint, never a stale picture.
#include "ui/drumgrid/DrumGridRig.h"

#include "engine/SampleCache.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
juce::Image paintOf(DrumGridRig& rig, const juce::String& name, float scale = 1.0f)
{
    return ComponentSnapshot::renderAndWrite(rig.grid, name, scale);
}

juce::uint32 pixel(const juce::Image& image, juce::Point<int> at, float scale = 1.0f)
{
    return ComponentSnapshot::colourAt(image, at, scale).getARGB();
}

// An empty cell of row 0 far from every note, to read the grid's own background.
juce::Point<int> emptyCell(DrumGridRig& rig)
{
    return rig.cellAt(0, rig.grid.segmentLengthTicks() - 480);
}

struct RepaintedGrid : ::testing::Test
{
    DrumGridRig rig;
    void SetUp() override { rig.open(); }
};

TEST_F(RepaintedGrid, AnAddedNoteShowsInTheNextPaintAndItsUndoTakesItAway)
{
    const auto cell = rig.cellAt(0, 480);
    const auto before = paintOf(rig, "drum-grid-repaint-before-edit");
    const auto background = pixel(before, emptyCell(rig));
    ASSERT_EQ(pixel(before, cell), background);

    GridMouse(rig.grid).click(cell);
    ASSERT_EQ(rig.active().getEventsTree().getNumChildren(), 1);
    const auto added = paintOf(rig, "drum-grid-repaint-after-edit");
    EXPECT_NE(pixel(added, cell), background);

    rig.grid.undoEdit();
    ASSERT_EQ(rig.active().getEventsTree().getNumChildren(), 0);
    EXPECT_EQ(pixel(paintOf(rig, "drum-grid-repaint-after-undo"), cell), background);

    rig.grid.redoEdit();
    EXPECT_EQ(pixel(paintOf(rig, "drum-grid-repaint-after-redo"), cell), pixel(added, cell));
}

TEST_F(RepaintedGrid, SteppingToAnotherSegmentShowsItsNotes)
{
    const int first = rig.activeSegment();
    rig.addEvent(1, 960, first + 1);
    const auto cell = rig.cellAt(1, 960);
    const auto background = pixel(paintOf(rig, "drum-grid-repaint-first-segment"), cell);
    ASSERT_EQ(background, pixel(paintOf(rig, "drum-grid-repaint-first-segment"), emptyCell(rig)));

    rig.grid.stepSegment(1);
    ASSERT_EQ(rig.activeSegment(), first + 1);
    EXPECT_NE(pixel(paintOf(rig, "drum-grid-repaint-next-segment"), cell), background);

    rig.grid.stepSegment(-1);
    EXPECT_EQ(pixel(paintOf(rig, "drum-grid-repaint-back-to-first"), cell), background);
}

// A zoom or a new window size moves the note: it shows where it now stands, no longer where it
// stood.
TEST_F(RepaintedGrid, AZoomAndAResizeMoveTheNoteInTheNextPaint)
{
    rig.addEvent(2, 2880);
    const auto before = paintOf(rig, "drum-grid-repaint-zoom-1");
    const auto background = pixel(before, emptyCell(rig));
    const auto oldCell = rig.cellAt(2, 2880);
    ASSERT_NE(pixel(before, oldCell), background);

    rig.grid.stepTimeZoom(1);
    const auto zoomedCell = rig.cellAt(2, 2880);
    ASSERT_GT(std::abs(zoomedCell.x - oldCell.x), 30);
    const auto zoomed = paintOf(rig, "drum-grid-repaint-zoomed");
    EXPECT_NE(pixel(zoomed, zoomedCell), background);
    EXPECT_EQ(pixel(zoomed, oldCell), background);

    rig.grid.stepTimeZoom(-1);
    rig.grid.setSize(1317, 839);
    const auto widerCell = rig.cellAt(2, 2880);
    ASSERT_GT(std::abs(widerCell.x - oldCell.x) + std::abs(widerCell.y - oldCell.y), 30);
    const auto wider = paintOf(rig, "drum-grid-repaint-resized");
    EXPECT_NE(pixel(wider, widerCell), background);
    EXPECT_EQ(pixel(wider, oldCell), background);
}

// A note dragged away leaves its old place empty while the drag runs, not only after it.
TEST_F(RepaintedGrid, ADraggedNoteLeavesItsOldPlaceWhileTheDragRuns)
{
    const auto moved = rig.addEvent(0, 480);
    const auto from = rig.cellAt(0, 480);
    const auto to = rig.cellAt(0, 1440);
    const auto before = paintOf(rig, "drum-grid-repaint-before-drag");
    const auto background = pixel(before, emptyCell(rig));
    ASSERT_NE(pixel(before, from), background);
    ASSERT_EQ(pixel(before, to), background);

    GridMouse mouse(rig.grid);
    mouse.press(from);
    mouse.drag(to);
    ASSERT_EQ(rig.active().findEvent(moved.eventId)->tick, 1440);
    const auto during = paintOf(rig, "drum-grid-repaint-during-drag");
    EXPECT_EQ(pixel(during, from), background);
    EXPECT_NE(pixel(during, to), background);
    mouse.release(to);
    const auto after = paintOf(rig, "drum-grid-repaint-after-drag");
    EXPECT_EQ(pixel(after, from), background);
    EXPECT_EQ(pixel(after, to), pixel(during, to));
}

// A waveform the timer builds after the paint asked for it shows in the note, at 1x and 2x.
TEST_F(RepaintedGrid, ANoteShowsItsSoundsWaveformOnceItArrives)
{
    juce::AudioBuffer<float> sound(1, 20000);
    for (int i = 0; i < sound.getNumSamples(); ++i)
        sound.setSample(0, i, std::sin(1.3f * static_cast<float>(i)));
    ASSERT_TRUE(rig.pads.processor.getEngine().commitSample("test:grid-repaint-wave", std::move(sound), 26040.0).ok);
    rig.pads.pad(0).resetSampleInfo("test:grid-repaint-wave");
    const auto note = rig.addEvent(0, 480);
    deliverQueuedMessages();
    const auto r = rig.grid.noteRect(note, 0);
    ASSERT_GE(r.getHeight(), 5.0f);
    const juce::Point<int> centre(static_cast<int>(r.getCentreX()), static_cast<int>(r.getCentreY()));

    for (const float scale : {1.0f, 2.0f})
    {
        rig.grid.close();
        rig.open();
        const auto without = paintOf(rig, "drum-grid-repaint-no-wave-" + juce::String(scale), scale);
        ASSERT_FALSE(rig.grid.hasWaveformFor("test:grid-repaint-wave"));
        rig.grid.timerCallback();
        ASSERT_TRUE(rig.grid.hasWaveformFor("test:grid-repaint-wave"));
        const auto with = paintOf(rig, "drum-grid-repaint-wave-" + juce::String(scale), scale);
        EXPECT_NE(pixel(with, centre, scale), pixel(without, centre, scale)) << scale;
    }
}
} // namespace
} // namespace ovra::test
