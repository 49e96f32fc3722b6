// The waveform editor's edit model without a window: the gesture a press starts, the selection a
// drag gives and the undo step its release makes, as tables of press, drags and release.
#include "ui/waveform/WaveformEditModel.h"

#include "ui/waveform/PlayRangeMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Model = ovra::ui::waveform::WaveformEditModel;

// A 1000-sample sound shown whole over 1000 px: one pixel per sample.
Model::Canvas canvasOf(int64_t start, int64_t end, bool moveMode = true, std::vector<ovra::ui::waveform::SampleRange> regions = {},
                       int selectedRegion = -1)
{
    Model::Canvas canvas;
    // The view holds the sound's length, the first shown sample and the end of the shown part.
    // With the width also 1000, a pixel x and a sample position are the same number in the tables
    // below.
    canvas.view = {1000, 0, 1000};
    canvas.widthPx = 1000;
    canvas.start = start;
    canvas.end = end;
    // End positions are inclusive, so 0..999 is the whole of 1000 samples and counts as no part
    // selected, while 200..400 does count as one.
    canvas.partSelected = !(start == 0 && end == 999);
    canvas.moveMode = moveMode;
    canvas.regions = std::move(regions);
    canvas.selectedRegion = selectedRegion;
    return canvas;
}

// The model takes the play range at the start of a gesture as fractions of the sound, while the
// tables give sample positions. This converts them for a length of 1000, the length the tests pass
// to the model's other calls.
ovra::PadPointState pointsOf(int64_t start, int64_t end)
{
    ovra::PadPointState points;
    points.startPoint = ovra::ui::waveform::fractionOfPosition(start, 1000);
    points.endPoint = ovra::ui::waveform::fractionOfPosition(end, 1000);
    return points;
}
} // namespace

TEST(WaveformEditModelPress, APressStartsTheGestureUnderIt)
{
    // The numbers in press are, in order: the selection gesture (1 start edge, 2 end edge, 3 new
    // selection, 4 move, 0 none), the chop gesture (1 start, 2 end, 3 body, 0 none), the index of
    // the pressed chop or -1, and a flag that is true where the pressed chop is not yet the
    // selected one.
    struct Case
    {
        const char* what;
        Model::Canvas canvas;
        double x;
        Model::Press press;
    };
    // The chop lies well away from the selection 200..400, so a press near one cannot be taken for
    // a press on the other. Only the last row lays the selection over the chop.
    const std::vector<ovra::ui::waveform::SampleRange> chops{{600, 700}};
    const Case cases[] = {
        {"the start edge", canvasOf(200, 400), 205.0, {1, 0, -1, false}},
        {"the end edge", canvasOf(200, 400), 396.0, {2, 0, -1, false}},
        {"inside the selection: a move", canvasOf(200, 400), 300.0, {4, 0, -1, false}},
        {"inside without move mode: a new selection", canvasOf(200, 400, false), 300.0, {3, 0, -1, false}},
        {"beside the selection: a new one", canvasOf(200, 400), 500.0, {3, 0, -1, false}},
        {"the whole sample selected: a new one", canvasOf(0, 999), 500.0, {3, 0, -1, false}},
        {"inside a narrow selection, by an edge: a move", canvasOf(200, 210), 205.0, {4, 0, -1, false}},
        {"a chop's body", canvasOf(200, 400, true, chops), 650.0, {0, 3, 0, true}},
        {"a chop's start", canvasOf(200, 400, true, chops), 602.0, {0, 1, 0, true}},
        {"a chop's end", canvasOf(200, 400, true, chops), 698.0, {0, 2, 0, true}},
        {"the selection that is the selected chop moves the chop", canvasOf(600, 700, true, chops, 0), 650.0,
         {0, 3, 0, false}},
    };
    // pressAt wants the pointer both as a pixel and as a sample position. The cast is enough to
    // get the second from the first because the canvas shows one sample per pixel.
    for (const auto& c : cases)
        EXPECT_EQ(Model::pressAt(c.canvas, c.x, static_cast<int64_t>(c.x)), c.press) << c.what;

    // This is the canvas and the pointer of the row "a chop's body". Only the instance flag
    // differs, and it turns the chop press into a new selection.
    auto onInstance = canvasOf(200, 400, true, chops);
    onInstance.onInstance = true;
    EXPECT_EQ(Model::pressAt(onInstance, 650.0, 650), (Model::Press{3, 0, -1, false})) << "an instance has no chops";
}

TEST(WaveformEditModelGesture, PressDragReleaseGiveTheStepAndItsUndoName)
{
    struct Case
    {
        const char* name;
        int kind;
        int64_t start, end; // the play range when the gesture begins
        int64_t press;
        std::vector<int64_t> drags;
        int64_t release;
        Model::Release::What outcome;
        ovra::SelectionSpan span;
        const char* undoName;
    };
    // A move shifts both ends by the pointer's way from the press: 300 to 350 turns 200..400 into
    // 250..450. Past the end the length is kept: 300 to 900 would give 800..1000, so the range
    // stops at 799..999. In the leftward row the last drag is at 300 but the release at 100, and
    // the release decides the span, whose ends come out in rising order.
    const Case cases[] = {
        {"the start dragged right", 1, 200, 400, 200, {250, 300}, 300, Model::Release::commit, {300, 400}, "Trim Start"},
        {"the end dragged left", 2, 200, 400, 400, {350}, 350, Model::Release::commit, {200, 350}, "Trim End"},
        {"a new selection", 3, 0, 999, 100, {150, 500}, 500, Model::Release::commit, {100, 500}, "Set Region"},
        {"a new selection drawn leftwards", 3, 0, 999, 500, {300}, 100, Model::Release::commit, {100, 500},
         "Set Region"},
        {"a move", 4, 200, 400, 300, {350}, 350, Model::Release::commit, {250, 450}, "Move Selection"},
        {"a move past the end stops there", 4, 200, 400, 300, {900}, 900, Model::Release::commit, {799, 999},
         "Move Selection"},
        {"the start dragged away and back", 1, 200, 400, 200, {300, 250}, 200, Model::Release::restore, {200, 400},
         ""},
        {"a move away and back", 4, 200, 400, 300, {500}, 300, Model::Release::restore, {200, 400}, ""},
        {"no drag: a click", 3, 200, 400, 500, {}, 500, Model::Release::click, {0, 0}, ""},
        {"a drag that stays on the press: a click", 1, 200, 400, 200, {200}, 200, Model::Release::click, {0, 0}, ""},
    };
    for (const auto& c : cases)
    {
        Model model;
        model.pressed(0, false);
        // The points given here are the state before the gesture. A release that ends on the same
        // range is a restore without an undo name, even if the drags in between changed the range.
        model.beginSelection(c.kind, c.press, pointsOf(c.start, c.end));
        ASSERT_TRUE(model.selecting()) << c.name;
        // The editor writes each drag's range onto the pad; the next step sees it there.
        ovra::SelectionSpan range{c.start, c.end};
        // Each result is fed into the next call, so a drag starts from the range the previous one
        // left and not from the original. With an empty list the range stays as it was and the
        // release must be a click.
        for (const auto pointer : c.drags)
            range = model.dragSelection(pointer, range.first, range.second, 1000);
        // Without an audio buffer there is no crossing to look for, so the expected spans are the
        // exact pointer positions.
        const auto release = model.releaseSelection(c.release, range.first, range.second, 1000, nullptr, 0.0);
        EXPECT_FALSE(model.selecting()) << c.name;
        EXPECT_EQ(release.what, c.outcome) << c.name;
        EXPECT_EQ(release.kind, c.kind) << c.name;
        // A click carries no range to apply. The {0, 0} in its rows only fills the field and is
        // not compared.
        if (c.outcome != Model::Release::click)
        {
            EXPECT_EQ(release.span, c.span) << c.name;
        }
        EXPECT_STREQ(release.undoName, c.undoName) << c.name;
    }
}

TEST(WaveformEditModelGesture, AnEdgeDraggedNearACrossingLandsOnIt)
{
    // One crossing at 250 (negative before, positive from there on).
    juce::AudioBuffer<float> audio(1, 1000);
    // The signal is a step, so 250 is the only place in the sound where the sign changes.
    for (int i = 0; i < 1000; ++i)
        audio.setSample(0, i, i < 250 ? -0.5f : 0.5f);
    Model model;
    model.beginSelection(1, 200, pointsOf(200, 400));
    const auto range = model.dragSelection(245, 200, 400, 1000);
    EXPECT_EQ(range, (ovra::SelectionSpan{245, 400})) << "a drag shows where the pointer is";
    // Only the release gets the audio. The drag above kept 245 exactly, and now the start goes on
    // to the crossing five samples further, while the end, which was not dragged, stays at 400.
    const auto release = model.releaseSelection(245, range.first, range.second, 1000, &audio, 1000.0);
    EXPECT_EQ(release.what, Model::Release::commit);
    EXPECT_EQ(release.span.second, 400);
    // One sample of tolerance accepts either side of the sign change as the crossing.
    EXPECT_NEAR(static_cast<double>(release.span.first), 250.0, 1.0);
    EXPECT_STREQ(release.undoName, "Trim Start");

    // A move is never snapped.
    model.beginSelection(4, 300, pointsOf(200, 400));
    // The returned range is not needed: a pointer going from 300 to 345 shifts 200..400 by 45, and
    // the release below is given that 245..445 directly. Its start is again five samples from the
    // crossing, where a trimmed edge would have been pulled to 250.
    model.dragSelection(345, 200, 400, 1000);
    EXPECT_EQ(model.releaseSelection(345, 245, 445, 1000, &audio, 1000.0).span, (ovra::SelectionSpan{245, 445}));
}

TEST(WaveformEditModelGesture, AClickChoosesAChopOrDropsTheSelectionForTheCursor)
{
    const std::vector<ovra::ui::waveform::SampleRange> chops{{600, 700}};
    // In click, the second value is the chop to choose or -1, the third tells whether the
    // selection is dropped, and the fourth is the new cursor or -1. The first is false only for
    // the move, which leaves everything as it is.
    struct Case
    {
        const char* what;
        Model::Canvas canvas;
        int kind;
        bool onInstance;
        int64_t press;
        Model::Click click;
    };
    const Case cases[] = {
        {"beside everything, a part selected", canvasOf(200, 400, false, chops), 3, false, 500, {true, -1, true, 500}},
        {"beside everything, the whole selected", canvasOf(0, 999, false, chops), 3, false, 500,
         {true, -1, false, 500}},
        {"on a chop", canvasOf(200, 400, false, chops), 3, false, 650, {true, 0, false, -1}},
        {"on the start edge", canvasOf(200, 400, false, chops), 1, false, 200, {true, -1, false, -1}},
        {"on an instance", canvasOf(200, 400, false, chops), 3, true, 650, {true, -1, false, -1}},
        {"a move without a drag", canvasOf(200, 400, true, chops), 4, false, 300, {false, -1, false, -1}},
    };
    for (const auto& c : cases)
    {
        Model model;
        // The instance flag reaches clickAt through this call and the model's own state. The
        // canvas of the instance row does not set it, though its press at 650 lies on a chop.
        model.pressed(0, c.onInstance);
        model.beginSelection(c.kind, c.press, pointsOf(c.canvas.start, c.canvas.end));
        // Releasing at the press position with no drag between is what makes each of these
        // gestures a click.
        const auto release = model.releaseSelection(c.press, c.canvas.start, c.canvas.end, 1000, nullptr, 0.0);
        ASSERT_EQ(release.what, Model::Release::click) << c.what;
        EXPECT_EQ(model.clickAt(c.canvas, release.kind, static_cast<double>(c.press), 1000), c.click) << c.what;
    }
}

TEST(WaveformEditModelCursor, TheCursorIsAPlaceForAPasteAndANegativeOneIsNone)
{
    struct Case
    {
        int64_t set;
        int64_t cursor;
        bool placeWithoutSelection;
    };
    // Any negative value reads back as -1, as -40 shows. 0 is a real place before the first sample
    // and must not be taken for "none".
    const Case cases[] = {{-1, -1, false}, {-40, -1, false}, {0, 0, true}, {500, 500, true}};
    for (const auto& c : cases)
    {
        Model model;
        EXPECT_EQ(model.cursor(), -1);
        model.setCursor(c.set);
        EXPECT_EQ(model.cursor(), c.cursor) << c.set;
        // The argument tells whether there is a selection. With one there is always a place to
        // paste; without one the cursor has to supply it.
        EXPECT_EQ(model.hasPastePlace(false), c.placeWithoutSelection) << c.set;
        EXPECT_TRUE(model.hasPastePlace(true)) << c.set;
    }

    // A click beside everything puts the cursor where it pressed, within the sound.
    Model model;
    model.pressed(0, false);
    model.beginSelection(3, 1200, pointsOf(0, 999));
    const auto release = model.releaseSelection(1200, 0, 999, 1000, nullptr, 0.0);
    // The expected cursor equals the length, one past the last index 999, so it may stand behind
    // the final sample.
    EXPECT_EQ(model.clickAt(canvasOf(0, 999), release.kind, 1000.0, 1000).cursor, 1000);
}

TEST(WaveformEditModelLoop, ALoopGoesInsideThePlayRangeAndItsReleaseIsSetLoop)
{
    struct Place
    {
        int64_t pointer, start, end, loop;
    };
    // A loop point lies strictly between the two ends: in 200..400 it is held to 201..399. The
    // range 200..202 leaves only 201, and with less than two samples between the ends there is no
    // place, which gives -1.
    const Place places[] = {
        {300, 200, 400, 300}, {200, 200, 400, 201}, {100, 200, 400, 201}, {399, 200, 400, 399},
        {900, 200, 400, 399}, {201, 200, 202, 201}, {300, 200, 201, -1},  {300, 200, 200, -1},
    };
    for (const auto& p : places)
        EXPECT_EQ(Model::placeLoop(p.pointer, p.start, p.end), p.loop) << p.pointer << " in " << p.start << ".." << p.end;

    struct Case
    {
        const char* name;
        float loopBefore;
        int64_t release, start, end;
        Model::Release::What outcome;
        int64_t loop;
        const char* undoName;
    };
    // The loop before is a fraction of the 1000 samples, so 0.25 is 250, and releasing there
    // restores. A fraction of 0 means no loop, which is why a release at 200 is still a commit: it
    // is held to 201, and that is a new loop. The range 200..201 has no place, so the old state is
    // restored.
    const Case cases[] = {
        {"a new loop", 0.0f, 300, 200, 400, Model::Release::commit, 300, "Set Loop"},
        {"a loop held inside the range", 0.0f, 900, 200, 400, Model::Release::commit, 399, "Set Loop"},
        {"a loop moved", 0.25f, 300, 200, 400, Model::Release::commit, 300, "Set Loop"},
        {"a loop back where it was", 0.25f, 250, 200, 400, Model::Release::restore, 250, ""},
        {"back where no loop was: a loop there", 0.0f, 200, 200, 400, Model::Release::commit, 201, "Set Loop"},
        {"a range too short", 0.0f, 300, 200, 201, Model::Release::restore, 0, ""},
    };
    for (const auto& c : cases)
    {
        Model model;
        ovra::TruncateState before;
        before.loopPoint = c.loopBefore;
        model.beginLoop(before);
        ASSERT_TRUE(model.loopDragging()) << c.name;
        const auto release = model.releaseLoop(c.release, c.start, c.end, 1000, nullptr, 0.0);
        EXPECT_FALSE(model.loopDragging()) << c.name;
        EXPECT_EQ(release.what, c.outcome) << c.name;
        // The release carries the loop position in the first half of its span.
        EXPECT_EQ(release.span.first, c.loop) << c.name;
        EXPECT_STREQ(release.undoName, c.undoName) << c.name;
    }
}
