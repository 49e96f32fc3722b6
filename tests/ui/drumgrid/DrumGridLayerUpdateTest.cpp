// The grid keeps its notes in an image between paints and brings it up to date by drawing only
// what changed: the places of the notes an edit added, removed or moved, the strip a time scroll
// uncovered. What it then shows is what a grid drawing everything afresh shows, at zoom 1 and
// zoomed in.
#include "ui/drumgrid/DrumGridRig.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
struct LayerUpdateWindow final : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

// Four bars long, pad 0 with a sound whose waveform shows in its notes.
void giveSound(DrumGridRig& rig)
{
    rig.setLengthBars(rig.activeSegment(), 4);
    juce::AudioBuffer<float> sound(1, 30000);
    for (int i = 0; i < sound.getNumSamples(); ++i)
        sound.setSample(0, i, std::sin(0.05f * static_cast<float>(i)) * std::exp(-0.0001f * static_cast<float>(i)));
    ASSERT_TRUE(rig.pads.processor.getEngine().commitSample("test:grid-layer-wave", std::move(sound), 26040.0).ok);
    rig.pads.pad(0).resetSampleInfo("test:grid-layer-wave");
}

// Sixteenths on pads 0..3 at changing strengths.
void fillNotes(DrumGridRig& rig, bool withSound)
{
    if (withSound)
        giveSound(rig);
    else
        rig.setLengthBars(rig.activeSegment(), 4);
    juce::ValueTree events = rig.active().getEventsTree();
    for (int step = 0; step < 64; ++step)
        for (int pad = 0; pad < 4; ++pad)
        {
            EventRecord e;
            e.eventPad = pad;
            e.tick = step * 240;
            e.velocity = 0.4f + 0.2f * static_cast<float>((step + pad) % 4);
            e.eventId = rig.sequencer().takeNextEventId();
            juce::ValueTree node(ids::event);
            SegmentEvents::writeEvent(node, e);
            events.appendChild(node, nullptr);
        }
    deliverQueuedMessages();
}

// Opened, zoomed in a number of steps, the sound's waveform built by the timer after a paint
// asked for it.
void openZoomed(DrumGridRig& rig, int zoomSteps, bool withSound)
{
    rig.open();
    for (int i = 0; i < zoomSteps; ++i)
        rig.grid.stepTimeZoom(1);
    (void) ComponentSnapshot::render(rig.grid);
    if (!withSound)
        return;
    EXPECT_TRUE(waitUntil(
        [&rig]
        {
            (void) ComponentSnapshot::render(rig.grid);
            rig.grid.timerCallback();
            return rig.grid.hasWaveformFor("test:grid-layer-wave");
        }));
}

// A grid over the same notes, view and selection that draws everything once.
juce::Image freshPaintLike(DrumGridRig& fresh, DrumGridRig& edited, int zoomSteps, bool withSound,
                           const juce::String& name)
{
    juce::ValueTree events = fresh.active().getEventsTree();
    events.copyPropertiesAndChildrenFrom(edited.active().getEventsTree().createCopy(), nullptr);
    deliverQueuedMessages();
    openZoomed(fresh, zoomSteps, withSound);
    fresh.grid.setTimeScroll(edited.grid.timeScroll());
    fresh.grid.setRowScroll(edited.grid.rowScroll());
    fresh.grid.setSelection(edited.grid.selectedEventIds(), edited.grid.primaryEventId());
    EXPECT_EQ(fresh.grid.timeScroll(), edited.grid.timeScroll());
    return ComponentSnapshot::renderAndWrite(fresh.grid, name);
}

// Pixels of the grid area whose colour differs in any channel by more than the tolerance.
int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            const auto far = [tolerance](juce::uint8 u, juce::uint8 v) { return std::abs(int(u) - int(v)) > tolerance; };
            if (far(p.getRed(), q.getRed()) || far(p.getGreen(), q.getGreen()) || far(p.getBlue(), q.getBlue()) ||
                far(p.getAlpha(), q.getAlpha()))
                ++count;
        }
    return count;
}

struct LayerUpdate : ::testing::TestWithParam<int>
{
};

// Which of the edits below the grid paints before the next one comes: each paint brings the
// layer up to date with the edits since the last, so the places drawn again differ.
struct EditPaints
{
    bool afterAdd = false;
    bool afterErase = false;
};

// A click adds a note, a right click erases another, the arrow key moves the added one: the next
// paint shows the new note where it went, neither the erased one nor the added one's first place.
void editAndCompareWithFresh(int zoomSteps, EditPaints paints)
{
    DrumGridRig rig;
    DrumGridRig fresh;
    ASSERT_NO_FATAL_FAILURE(fillNotes(rig, false));
    fresh.setLengthBars(fresh.activeSegment(), 4);
    LayerUpdateWindow window;
    window.setBounds(rig.grid.getLocalBounds().withWidth(rig.grid.getWidth() + 40));
    window.addChildComponent(rig.grid);
    UiDriver driver(window);
    openZoomed(rig, zoomSteps, false);
    const auto name = "drum-grid-layer-edit-zoom-" + juce::String(zoomSteps) + (paints.afterAdd ? "-a" : "") +
                      (paints.afterErase ? "-e" : "");
    const auto before = ComponentSnapshot::renderAndWrite(rig.grid, name + "-before");

    const int count = rig.active().getNumEvents();
    const auto added = rig.cellAt(5, 7200);
    const auto erased = rig.cellAt(1, 7680);
    driver.click(added);
    ASSERT_EQ(rig.active().getNumEvents(), count + 1);
    if (paints.afterAdd)
        (void) ComponentSnapshot::render(rig.grid);
    driver.rightClick(erased);
    ASSERT_EQ(rig.active().getNumEvents(), count);
    if (paints.afterErase)
        (void) ComponentSnapshot::render(rig.grid);
    ASSERT_GE(rig.grid.primaryEventId(), 0);
    const int addedId = rig.grid.primaryEventId();
    ASSERT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::rightKey)));
    const auto moved = rig.active().findEvent(addedId);
    ASSERT_TRUE(moved.has_value());
    ASSERT_GT(moved->tick, 7200);
    driver.move({rig.grid.getWidth() + 20, 10});
    deliverQueuedMessages();

    const auto after = ComponentSnapshot::renderAndWrite(rig.grid, name + "-after");
    const auto expected = freshPaintLike(fresh, rig, zoomSteps, false, name + "-fresh");
    const auto area = rig.grid.gridArea();
    // The edit showed: the erased note's place and the moved note's are no longer what they
    // were, and the picture is the fresh one.
    const auto now = rig.grid.noteRect(*moved, 5).getCentre().toInt();
    EXPECT_NE(before.getPixelAt(erased.x, erased.y), after.getPixelAt(erased.x, erased.y));
    EXPECT_NE(before.getPixelAt(now.x, now.y), after.getPixelAt(now.x, now.y));
    EXPECT_EQ(differingPixels(after, expected, area, 0), 0);
}

TEST_P(LayerUpdate, AnEditDrawsTheNotesItChangedAsAFreshGridDoes)
{
    editAndCompareWithFresh(GetParam(), {});
}

// The same edits with a paint between them, in each order the window may paint them: the layer
// brought up in steps is the fresh picture too.
TEST_P(LayerUpdate, EditsDrawnInStepsShowWhatAFreshGridShows)
{
    for (const auto paints : {EditPaints{true, false}, EditPaints{false, true}, EditPaints{true, true}})
    {
        SCOPED_TRACE(::testing::Message() << "paint after add " << paints.afterAdd << ", after erase "
                                          << paints.afterErase);
        editAndCompareWithFresh(GetParam(), paints);
    }
}

// The time scroll bar moved on and back in steps: each paint draws the uncovered strip, and the
// last one shows what a grid at that scroll draws afresh.
TEST_P(LayerUpdate, AScrolledGridShowsWhatAFreshGridAtThatScrollShows)
{
    const int zoomSteps = GetParam();
    if (zoomSteps == 0)
        GTEST_SKIP() << "zoom 1 does not scroll";
    DrumGridRig rig;
    DrumGridRig fresh;
    ASSERT_NO_FATAL_FAILURE(fillNotes(rig, true));
    ASSERT_NO_FATAL_FAILURE(giveSound(fresh));
    openZoomed(rig, zoomSteps, true);
    const auto name = "drum-grid-layer-scroll-zoom-" + juce::String(zoomSteps);
    (void) ComponentSnapshot::render(rig.grid);
    auto& bar = rig.grid.timeScrollBar();
    ASSERT_TRUE(bar.isVisible());
    for (const double step : {7.0, 23.0, -11.0, 150.0, 3.0, -40.0, 61.0})
    {
        bar.setCurrentRangeStart(bar.getCurrentRangeStart() + step, juce::sendNotificationSync);
        (void) ComponentSnapshot::render(rig.grid);
    }
    ASSERT_GT(rig.grid.timeScroll(), 150);
    const auto after = ComponentSnapshot::renderAndWrite(rig.grid, name + "-after");
    const auto expected = freshPaintLike(fresh, rig, zoomSteps, true, name + "-fresh");
    // The strips drawn after each step meet the moved pixels where a note's corners and shadow
    // are drawn from two scroll origins: a few levels apart there, nowhere more.
    const auto area = rig.grid.gridArea();
    EXPECT_EQ(differingPixels(after, expected, area, 8), 0);
    EXPECT_LT(differingPixels(after, expected, area, 0), area.getWidth() * area.getHeight() / 200);
}

INSTANTIATE_TEST_SUITE_P(Zooms, LayerUpdate, ::testing::Values(0, 3));
} // namespace
} // namespace ovra::test
