/*
 * Finds the help entry for a point on the canvas, with the rectangle it applies to. The tests run
 * from the most specific target to the whole canvas, and the first match wins, so their order is
 * part of the behaviour. Sample positions are mapped to pixels relative to the canvas's left edge,
 * then moved by its origin for the returned areas.
 */
#include "ui/waveform/WaveformCanvasHelp.h"

#include "ui/waveform/WaveformEditModel.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
namespace
{
// The right and bottom edges are outside: an area 22 wide at x 0 takes 0 to 21.
bool insideArea(juce::Rectangle<int> area, juce::Point<int> p)
{
    return !area.isEmpty() && p.x >= area.getX() && p.x < area.getRight() && p.y >= area.getY() &&
           p.y < area.getBottom();
}

// The canvas's pixels of sample positions, and the 24 pixel strip a handle or an edge takes.
struct CanvasPixels
{
    juce::Rectangle<int> canvas;
    int64_t vs = 0;
    int64_t ve = 0;

    // For a view from 1000 to 3000 on a canvas 400 wide, sample 1500 lies at 400 * 500 / 2000 =
    // 100. An empty view or canvas gives 0 instead of dividing by zero.
    double exactX(int64_t p) const
    {
        const double span = static_cast<double>(ve - vs);
        const int cw = canvas.getWidth();
        return span > 0.0 && cw > 0 ? cw * static_cast<double>(p - vs) / span : 0.0;
    }
    int px(int64_t p) const { return static_cast<int>(std::lround(exactX(p))); }
    juce::Rectangle<int> strip(int64_t p) const
    {
        // Centred on the position and cut at the canvas's edges, so at pixel 0 only the right 12
        // pixels remain.
        return juce::Rectangle<int>(canvas.getX() + px(p) - 12, canvas.getY(), 24, canvas.getHeight())
            .getIntersection(canvas);
    }
};

HelpTarget chopTarget(const WaveformCanvasHelpScene& scene, const CanvasPixels& pixels, int dx)
{
    const auto& canvas = scene.canvas;
    const auto hit = hitTestRegion(scene.view, canvas.getWidth(), scene.chops, WaveformEditModel::gestureTolerancePx,
                                   static_cast<double>(dx));
    if (hit.index < 0 || hit.index >= static_cast<int>(scene.chops.size()))
        return {};
    const auto& range = scene.chops[static_cast<size_t>(hit.index)];
    if (hit.kind == RegionHit::body)
    {
        const auto body = juce::Rectangle<int>::leftTopRightBottom(canvas.getX() + pixels.px(range.start),
                                                                  canvas.getY(), canvas.getX() + pixels.px(range.end),
                                                                  canvas.getBottom())
                              .getIntersection(canvas);
        // A chop too narrow for a pixel, or with no part in view, has an empty body; the whole
        // canvas is given instead.
        return {"waveform.chop", body.isEmpty() ? canvas : body};
    }
    if (hit.kind == RegionHit::endEdge)
        return {"waveform.chop-edge", pixels.strip(range.end)};
    if (hit.kind == RegionHit::startEdge)
        return {"waveform.chop-edge", pixels.strip(range.start)};
    return {};
}

// The start and end handles: the nearer one, the start one on a tie.
HelpTarget handleTarget(const WaveformCanvasHelpScene& scene, const CanvasPixels& pixels, int dx)
{
    if (scene.canvas.getWidth() <= 0 || scene.view.totalSamples <= 0)
        return {};
    const auto handle = [&scene](float fraction)
    {
        // A fraction that isn't finite counts as 0. With 1000 samples, a fraction of 1.0 gives
        // 1000 and is held at 999, the last sample.
        return std::clamp<int64_t>(
            std::llround(static_cast<double>(scene.sampleLength) * (std::isfinite(fraction) ? fraction : 0.0f)), 0,
            scene.sampleLength - 1);
    };
    const int64_t s = handle(scene.startFraction);
    const int64_t e = handle(scene.endFraction);
    // Just beyond the reach of 12, so a start handle that isn't near never keeps the end handle
    // from matching. With handles at 100 and 110, pixel 105 is 5 from both and goes to the start;
    // pixel 106 goes to the end.
    double startDistance = 13.0;
    bool startNear = false;
    if (s >= pixels.vs && s < pixels.ve)
        if (const double d = std::abs(pixels.exactX(s) - dx); d <= 12.0)
        {
            startNear = true;
            startDistance = d;
        }
    bool endNear = false;
    if (e >= pixels.vs && e < pixels.ve)
        if (const double d = std::abs(pixels.exactX(e) - dx); d <= 12.0 && d < startDistance)
            endNear = true;
    if (endNear)
        return {"waveform.end-handle", pixels.strip(e)};
    if (startNear)
        return {"waveform.start-handle", pixels.strip(s)};
    return {};
}
} // namespace

HelpTarget waveformCanvasHelpTarget(const WaveformCanvasHelpScene& scene, juce::Point<int> point)
{
    const auto& canvas = scene.canvas;
    if (!insideArea(canvas, point))
        return {};
    const int dx = point.x - canvas.getX();
    const int dy = point.y - canvas.getY();
    const int cw = canvas.getWidth();
    const int ch = canvas.getHeight();
    const CanvasPixels pixels{canvas, scene.view.start, scene.view.end};

    // The loop point's remove handle.
    if (scene.loopShown && scene.loopPosition >= pixels.vs && scene.loopPosition < pixels.ve)
    {
        // Centred on the loop point but kept inside the canvas: at width 400, a loop at pixel 395
        // gives 384, which is held at 378. An empty view or canvas gives -11, which becomes 0.
        const int u = pixels.ve - pixels.vs == 0 || cw <= 0 ? -11 : pixels.px(scene.loopPosition) - 11;
        const int x = u < 0 ? 0 : std::min(u, std::max(cw, 22) - 22);
        const juce::Rectangle<int> handle(x, ch / 2 - 11, 22, 22);
        if (insideArea(handle, {dx, dy}))
            return {"waveform.loop-clear", handle + canvas.getPosition()};
    }

    if (!scene.sampleShown)
        return {"waveform.canvas-empty", canvas};
    // Comes before the chops and handles, so in this mode neither is offered.
    if (scene.setLoopMode)
        return {"waveform.canvas-set-loop", canvas};
    if (scene.chopsShown)
        if (auto chop = chopTarget(scene, pixels, dx); chop.id.isNotEmpty())
            return chop;
    if (auto handle = handleTarget(scene, pixels, dx); handle.id.isNotEmpty())
        return handle;
    return {"waveform.canvas", canvas};
}
} // namespace ovra::ui::waveform
