// The waveform editor's view without a window: zoom, scroll, fit, a span brought into view, the
// pixel <-> sample mapping and each pad's remembered view, as tables of (view, operation) ->
// (view, whether it was set).
#include "ui/waveform/WaveformViewport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace
{
using ovra::ui::waveform::ViewRange;
using ovra::ui::waveform::WaveformViewport;

// A 10000-sample sound showing [start, end).
WaveformViewport viewportShowing(int64_t start, int64_t end, int64_t length = 10000)
{
    WaveformViewport viewport;
    // The rules of showSpan apply here too, so a start and end less than 16 samples apart would
    // give a wider view than asked for, unless the sound itself is shorter.
    viewport.showSpan(length, start, end);
    return viewport;
}

struct ViewportCase
{
    const char* what;
    WaveformViewport before;
    std::function<bool(WaveformViewport&)> operation;
    // What the operation returns: true when it set a view, even one equal to the view before.
    // Zooming out from the whole sound is true; an operation refused for want of a sound, a width
    // or a usable factor is false.
    bool set;
    // Written as length, start, end, with the end exclusive.
    ViewRange after;
};

void checkViewportCases(const std::vector<ViewportCase>& cases)
{
    for (const auto& c : cases)
    {
        // The operation works on a copy because the table is const.
        auto viewport = c.before;
        EXPECT_EQ(c.operation(viewport), c.set) << c.what;
        EXPECT_EQ(viewport.range(), c.after) << c.what;
    }
}
} // namespace

// The zoom rows cover the fixed steps, the zoom about a pointer and fit. Each result keeps its
// anchor in place where it can, then is held between 16 samples and the length of the sound.
TEST(WaveformViewportZoom, StepsAndPinchesZoomAboutTheirPoint)
{
    const auto in = [](WaveformViewport& v) { return v.zoomIn(); };
    const auto out = [](WaveformViewport& v) { return v.zoomOut(); };
    // The returned lambda captures by value, since it runs after these parameters have gone.
    const auto around = [](int width, double x, double factor)
    { return [=](WaveformViewport& v) { return v.zoomAround(width, x, factor); }; };
    // Zooming out from 2000 to 4000 makes the span 2000 * 1.25 = 2500 about 3000, so 1750 to 4250.
    // With the pointer at 250 of 1000 pixels over the whole sound, sample 2500 must stay a quarter
    // across: half the span is 5000, and 2500 - 1250 = 1250 is the new start. A factor of 0 is
    // refused, not raised to 0.2.
    checkViewportCases({
        {"in: 0.8 of the span about the middle", viewportShowing(0, 10000), in, true, {10000, 1000, 9000}},
        {"out: 1.25 of the span about the middle", viewportShowing(2000, 4000), out, true, {10000, 1750, 4250}},
        {"out from the whole: stays whole", viewportShowing(0, 10000), out, true, {10000, 0, 10000}},
        {"in past 16 samples: holds 16", viewportShowing(0, 16), in, true, {10000, 0, 16}},
        {"in on a sample under 16 long: holds the whole", viewportShowing(0, 10, 10), in, true, {10, 0, 10}},
        {"in without a sample: nothing", WaveformViewport{}, in, false, {}},
        {"out without a sample: nothing", WaveformViewport{}, out, false, {}},
        {"about a pointer: the sample under it stays there", viewportShowing(0, 10000), around(1000, 250.0, 0.5),
         true, {10000, 1250, 6250}},
        {"about the right edge", viewportShowing(2000, 4000), around(1000, 1000.0, 0.5), true, {10000, 3000, 4000}},
        {"a pointer past the canvas counts as its edge", viewportShowing(2000, 4000), around(1000, 2000.0, 0.5),
         true, {10000, 3000, 4000}},
        {"a factor over 5 counts as 5, held to the sample", viewportShowing(4000, 5000), around(1000, 500.0, 10.0),
         true, {10000, 2000, 7000}},
        {"a factor under 0.2 counts as 0.2", viewportShowing(0, 10000), around(1000, 0.0, 0.01), true,
         {10000, 0, 2000}},
        {"a factor of 0: nothing", viewportShowing(2000, 4000), around(1000, 500.0, 0.0), false,
         {10000, 2000, 4000}},
        {"a canvas of no width: nothing", viewportShowing(2000, 4000), around(0, 500.0, 0.5), false,
         {10000, 2000, 4000}},
        {"fit", viewportShowing(2000, 4000), [](WaveformViewport& v) { return v.fit(); }, true, {10000, 0, 10000}},
        {"fit without a sample: nothing", WaveformViewport{}, [](WaveformViewport& v) { return v.fit(); }, false, {}},
    });
}

// Scrolling moves the span without changing its length. At an end of the sound it stops there and
// still reports the view as set.
TEST(WaveformViewportScroll, WheelKeysAndOverviewMoveTheSpanInsideTheSample)
{
    // A positive wheel movement goes towards the start: on a span of 2000, 1.0 moves it by 500,
    // from 4000 to 3500.
    const auto wheel = [](double dx) { return [=](WaveformViewport& v) { return v.scrollByWheel(1000, dx); }; };
    const auto step = [](int direction) { return [=](WaveformViewport& v) { return v.scrollByStep(direction); }; };
    const auto centre = [](int64_t a, int64_t b)
    {
        return [=](WaveformViewport& v)
        {
            // The request gives only a centre; the view keeps its own length. A request of 9800 to
            // 10800 on a span of 1000 would end past the sound, so it slides back to 9000 to
            // 10000. The true below comes from this wrapper, so for these rows the range is the
            // real check.
            v.centreOn(a, b);
            return true;
        };
    };
    checkViewportCases({
        {"the wheel: a quarter of the span left", viewportShowing(4000, 6000), wheel(1.0), true, {10000, 3500, 5500}},
        {"the wheel the other way", viewportShowing(4000, 6000), wheel(-1.0), true, {10000, 4500, 6500}},
        {"the wheel at the start stops there", viewportShowing(0, 2000), wheel(1.0), true, {10000, 0, 2000}},
        {"no sideways wheel: nothing", viewportShowing(4000, 6000), wheel(0.0), false, {10000, 4000, 6000}},
        {"the wheel on a canvas of no width: nothing", viewportShowing(4000, 6000),
         [](WaveformViewport& v) { return v.scrollByWheel(0, 1.0); }, false, {10000, 4000, 6000}},
        {"left arrow: an eighth of the span", viewportShowing(4000, 6000), step(-1), true, {10000, 3750, 5750}},
        {"right arrow", viewportShowing(4000, 6000), step(1), true, {10000, 4250, 6250}},
        {"right arrow at the end stops there", viewportShowing(9000, 10000), step(1), true, {10000, 9000, 10000}},
        {"an arrow without a sample: nothing", WaveformViewport{}, step(1), false, {}},
        {"the overview centres the span on its request", viewportShowing(0, 1000), centre(6000, 7000), true,
         {10000, 6000, 7000}},
        {"the overview past the end", viewportShowing(0, 1000), centre(9800, 10800), true, {10000, 9000, 10000}},
        {"the overview without a sample", WaveformViewport{}, centre(100, 200), true, {}},
    });
}

// Reveal moves the view only when the span is not yet in it, and then just far enough to bring the
// nearer side in. The showSpan rows at the end set a view outright.
TEST(WaveformViewportReveal, ASpanComesIntoViewWithAMarginMovingTheViewLeast)
{
    const auto reveal = [](int64_t a, int64_t b) { return [=](WaveformViewport& v) { return v.reveal(a, b); }; };
    const auto span = [](int64_t length, int64_t first, int64_t last)
    {
        return [=](WaveformViewport& v)
        {
            v.showSpan(length, first, last);
            return true;
        };
    };
    // The margin is an eighth of the revealed span. For 7000 to 7400 it is 50, so the view of 2000
    // ends at 7450 and starts at 5450. For 1000 to 1500 it is 62.5, and the start lands on 938. A
    // span too short for the 16 sample minimum grows to the right, or slides back at the end of
    // the sound: 9995 to 10000 becomes 9984 to 10000.
    checkViewportCases({
        {"in view already: nothing", viewportShowing(0, 2000), reveal(100, 200), false, {10000, 0, 2000}},
        {"right of the view: its end lands there", viewportShowing(0, 2000), reveal(7000, 7400), true,
         {10000, 5450, 7450}},
        {"either order", viewportShowing(0, 2000), reveal(7400, 7000), true, {10000, 5450, 7450}},
        {"left of the view: its start lands there", viewportShowing(4000, 6000), reveal(1000, 1500), true,
         {10000, 938, 2938}},
        {"wider than the view: the view widens, held to the sample", viewportShowing(4000, 6000), reveal(500, 9500),
         true, {10000, 0, 10000}},
        {"a span", WaveformViewport{}, span(10000, 2000, 3000), true, {10000, 2000, 3000}},
        {"a span of no length shows 16 samples", WaveformViewport{}, span(10000, 5000, 5000), true,
         {10000, 5000, 5016}},
        {"a short span at the end", WaveformViewport{}, span(10000, 9995, 10000), true, {10000, 9984, 10000}},
    });
}

// zoomedSpan gives the span to carry over and keepSpan puts it on the new sound. An empty optional
// stands for a view of the whole, so that a replaced sound is then shown whole as well.
TEST(WaveformViewportKeep, AReplacedSoundKeepsTheSpanLookedAt)
{
    EXPECT_EQ(viewportShowing(0, 10000).zoomedSpan(), std::nullopt) << "the whole is no zoom";
    EXPECT_EQ(viewportShowing(2000, 4000).zoomedSpan(), (std::optional<std::pair<int64_t, int64_t>>{{2000, 4000}}));

    struct Case
    {
        const char* what;
        int64_t newLength;
        std::optional<std::pair<int64_t, int64_t>> span;
        bool set;
        ViewRange after;
    };
    // When the sound gets shorter the length of the span is kept before its place: 4000 to 6000 in
    // 5000 samples becomes 3000 to 5000.
    const Case cases[] = {
        {"the same place in a longer sound", 20000, std::pair<int64_t, int64_t>{2000, 4000}, true, {20000, 2000, 4000}},
        {"as near as a shorter sound allows", 5000, std::pair<int64_t, int64_t>{4000, 6000}, true, {5000, 3000, 5000}},
        {"wider than the new sound: the whole", 1000, std::pair<int64_t, int64_t>{0, 5000}, true, {1000, 0, 1000}},
        {"no zoom before: the whole new sound", 5000, std::nullopt, false, {5000, 0, 5000}},
        {"no sound now", 0, std::pair<int64_t, int64_t>{2000, 4000}, false, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        WaveformViewport viewport;
        // The new length has to be set first, because keepSpan is handed only the span and fits it
        // to the sound already shown.
        viewport.showWhole(c.newLength);
        EXPECT_EQ(viewport.keepSpan(c.span), c.set) << c.what;
        EXPECT_EQ(viewport.range(), c.after) << c.what;
    }
}

// A view is remembered per pad together with the length of its sound, and restore gives it back
// only if both match.
TEST(WaveformViewportPads, APadComesBackToItsLastViewOfTheSameSound)
{
    WaveformViewport viewport;
    viewport.showSpan(10000, 2000, 4000);
    viewport.remember(3);
    viewport.showSpan(8000, 100, 200);
    viewport.remember(4);
    // Numbers on either side of the pads 0 to 31 must be ignored, leaving the views of pads 3 and
    // 4 as they were.
    viewport.remember(-1);
    viewport.remember(32);
    WaveformViewport none;
    none.remember(5);
    EXPECT_FALSE(none.restore(5, 10000)) << "no sample is not remembered";

    struct Case
    {
        const char* what;
        int pad;
        int64_t length;
        bool restored;
        ViewRange after;
    };
    const Case cases[] = {
        {"its last view", 3, 10000, true, {10000, 2000, 4000}},
        {"another pad's", 4, 8000, true, {8000, 100, 200}},
        {"a sound of another length: none", 3, 9000, false, {1, 0, 1}},
        {"a pad never shown: none", 5, 10000, false, {1, 0, 1}},
        {"no pad", -1, 10000, false, {1, 0, 1}},
        {"no sound", 3, 0, false, {1, 0, 1}},
    };
    for (const auto& c : cases)
    {
        // This puts a known view in place before each row, so a failed restore shows as an
        // untouched 1, 0, 1 and not as the view left by the row before. It also shows that
        // changing the view does not drop the remembered ones.
        viewport.showWhole(1);
        EXPECT_EQ(viewport.restore(c.pad, c.length), c.restored) << c.what;
        EXPECT_EQ(viewport.range(), c.after) << c.what;
    }

    // A remembered view too wide for the rules now is held to them.
    WaveformViewport narrow;
    narrow.showSpan(10000, 0, 10000);
    narrow.remember(7);
    EXPECT_TRUE(narrow.restore(7, 10000));
    EXPECT_EQ(narrow.range(), (ViewRange{10000, 0, 10000}));
}

// Rows go from pixel to sample; the checks after them go the other way and then both ways.
TEST(WaveformViewportMapping, PixelsAndSamplesMapOverTheView)
{
    struct Case
    {
        const char* what;
        WaveformViewport viewport;
        int width;
        double x;
        int64_t sample;
    };
    // Ten samples over 1000 pixels are 100 pixels each, so 149 is sample 1.49 and rounds to 1,
    // while 151 rounds to 2.
    const Case cases[] = {
        {"the left edge", viewportShowing(2000, 4000), 1000, 0.0, 2000},
        {"a quarter across", viewportShowing(2000, 4000), 1000, 250.0, 2500},
        {"rounded to the nearest sample", viewportShowing(0, 10, 10), 1000, 149.0, 1},
        {"rounded up to the nearest sample", viewportShowing(0, 10, 10), 1000, 151.0, 2},
        {"the right edge is one past the view", viewportShowing(2000, 4000), 1000, 1000.0, 4000},
        {"no width: the view's start", viewportShowing(2000, 4000), 0, 250.0, 2000},
        {"no sample: 0", WaveformViewport{}, 1000, 250.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.viewport.sampleAt(c.x, c.width), c.sample) << c.what;

    const auto viewport = viewportShowing(2000, 4000);
    EXPECT_DOUBLE_EQ(viewport.xOf(2500, 1000), 250.0);
    // Positions outside the view are not clamped: 1000 samples before the start, at 2 samples a
    // pixel, is -500.
    EXPECT_DOUBLE_EQ(viewport.xOf(1000, 1000), -500.0) << "left of the view";
    EXPECT_DOUBLE_EQ(viewport.xOf(2500, 0), 0.0) << "no width";
    // An empty span must give 0 and not divide by its length.
    EXPECT_DOUBLE_EQ(WaveformViewport::viewXOf(10, 10, 1000, 10), 0.0) << "no span";
    // Sample 2345 lies at pixel 172.5, so xOf has to keep the fraction: a whole pixel, 172 or 173,
    // would come back as 2344 or 2346.
    for (const int64_t sample : {2000, 2345, 3999})
        EXPECT_EQ(viewport.sampleAt(viewport.xOf(sample, 1000), 1000), sample) << "there and back: " << sample;
}
