// What help mode names under a point of the editor: the drawn controls by their rectangles, and
// on the canvas the loop's remove handle, the chops, the start and end handles and the canvas.
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
// A control joined with its lamp or read-out: the smallest rectangle holding both when both are
// shown, else the one that is.
juce::Rectangle<int> joined(juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.getUnion(b);
}

bool inside(juce::Rectangle<int> area, juce::Point<int> p)
{
    return !area.isEmpty() && p.x >= area.getX() && p.x < area.getRight() && p.y >= area.getY() &&
           p.y < area.getBottom();
}
} // namespace

help::HelpTarget WaveformEditorComponent::helpTargetAt(juce::Point<int> point) const
{
    const auto& c = mControls;
    using Entry = std::pair<juce::Rectangle<int>, const char*>;
    const auto first = [&point](std::initializer_list<Entry> entries) -> help::HelpTarget
    {
        for (const auto& [area, id] : entries)
            if (inside(area, point))
                return {id, area};
        return {};
    };

    // 1. and 2. The overlay's answers alone; nothing under a dialog.
    if (mConfirmOpen)
        return first(
            {{c.confirmYes, "waveform.export-confirm-yes"},
             {c.confirmNo, "waveform.export-confirm-no"},
             {mConfirmIsDelete ? juce::Rectangle<int>() : c.sameChannel, "waveform.export-same-channel"}});
    if (mTimestretchDialog.isVisible() || mFinePitchDialog.isVisible())
        return {};

    // 3. The header and the toolbar's view and edit buttons.
    if (auto hit = first({{c.close, "view.close"},
                          {c.padSelector, "waveform.pad-selector"},
                          {c.zoomIn, "waveform.zoom-in"},
                          {c.zoomOut, "waveform.zoom-out"},
                          {c.fit, "waveform.fit"},
                          {c.undo, "waveform.undo"},
                          {c.redo, "waveform.redo"},
                          {c.move, "waveform.move"},
                          {c.cut, "waveform.cut"},
                          {c.copy, "waveform.copy"},
                          {c.paste, "waveform.paste"},
                          {joined(c.zeroCross, c.zeroCrossLamp), "waveform.zero-x"},
                          {joined(c.setLoop, c.setLoopLamp), "waveform.set-loop"},
                          {joined(c.loop, c.loopLamp), "waveform.loop"}});
        hit.id.isNotEmpty())
        return hit;

    // 4. to 6. The chop and sample tools, absent in a multi-mode bank.
    const bool multi = mPadManager != nullptr && selectedPad() >= 0 && selectedBankHasMultiMode();
    if (!multi)
        if (auto hit =
                first({{c.add, "waveform.add-chop"},
                       {c.remove, "waveform.remove-chop"},
                       {c.trim, "waveform.trim"},
                       {c.trimSilence, "waveform.trim-silence"},
                       {c.autoChop, "waveform.auto-chop"},
                       {hasMultipleRegions() ? c.exportToBank : juce::Rectangle<int>(), "waveform.export"},
                       {c.timeStretch, "waveform.time-stretch"},
                       {c.finePitch, "waveform.fine-pitch"},
                       {c.gridDivision, "waveform.grid-division"},
                       {c.gridChop, "waveform.grid-chop"}});
            hit.id.isNotEmpty())
            return hit;

    // 7. and 8. The bottom row.
    const bool inputStage = !mIsInputStageEnabled || mIsInputStageEnabled();
    if (inputStage)
        if (auto hit = first({{joined(mInputGainKnob.getBounds(), c.inputGainReadout), "waveform.input-gain"},
                              {joined(c.makeupGain, c.makeupLamp), "waveform.makeup-gain"}});
            hit.id.isNotEmpty())
            return hit;
    if (auto hit = first({{c.normalize, "waveform.normalize"},
                          {c.reverse, "waveform.reverse"},
                          {c.deletePad, "waveform.delete-pad"},
                          {joined(c.play, c.playingLamp), "waveform.play-stop"},
                          {c.bpmReadout, "waveform.bpm"},
                          {c.keyReadout, "waveform.key"},
                          {mChopNameEditor.isVisible() ? mChopNameEditor.getBounds() : juce::Rectangle<int>(),
                           "waveform.chop-name"},
                          {mOverview.getBounds(), "waveform.overview"}});
        hit.id.isNotEmpty())
        return hit;

    // 10. The canvas.
    const auto canvas = mDisplay.getBounds();
    if (!inside(canvas, point))
        return {};
    const int dx = point.x - canvas.getX();
    const int dy = point.y - canvas.getY();
    const int cw = canvas.getWidth();
    const int ch = canvas.getHeight();
    const int64_t vs = mView.range().start;
    const int64_t ve = mView.range().end;
    const double span = static_cast<double>(ve - vs);
    const auto exactX = [&](int64_t p)
    { return span > 0.0 && cw > 0 ? cw * static_cast<double>(p - vs) / span : 0.0; };
    const auto px = [&](int64_t p) { return static_cast<int>(std::lround(exactX(p))); };
    const auto strip = [&](int64_t p) {
        return juce::Rectangle<int>(canvas.getX() + px(p) - 12, canvas.getY(), 24, ch)
            .getIntersection(canvas);
    };

    // 1. The loop point's remove handle.
    if (mDisplay.mLoopVisible && mSampleBuffer != nullptr && mDisplay.mLoopPosition >= vs &&
        mDisplay.mLoopPosition < ve)
    {
        const int u = ve - vs == 0 || cw <= 0 ? -11 : px(mDisplay.mLoopPosition) - 11;
        const int x = u < 0 ? 0 : std::min(u, std::max(cw, 22) - 22);
        const juce::Rectangle<int> handle(x, ch / 2 - 11, 22, 22);
        if (inside(handle, {dx, dy}))
            return {"waveform.loop-clear", handle + canvas.getPosition()};
    }

    // 2. and 3.
    const int pad = selectedPad();
    if (mPadManager == nullptr || pad < 0 || mSampleBuffer == nullptr || mSampleLength == 0)
        return {"waveform.canvas-empty", canvas};
    if (mSetLoopMode)
        return {"waveform.canvas-set-loop", canvas};

    // 4. Chops first.
    if (!multi)
    {
        const auto ranges = regionSampleRanges(mPadManager->padParameters(pad));
        const auto hit = hitTestRegion(mView.range(), cw, ranges, gestureTolerancePx, static_cast<double>(dx));
        if (hit.index >= 0 && hit.index < static_cast<int>(ranges.size()))
        {
            const auto& range = ranges[static_cast<size_t>(hit.index)];
            if (hit.kind == RegionHit::body)
            {
                const auto body = juce::Rectangle<int>::leftTopRightBottom(
                                      canvas.getX() + px(range.start), canvas.getY(),
                                      canvas.getX() + px(range.end), canvas.getBottom())
                                      .getIntersection(canvas);
                return {"waveform.chop", body.isEmpty() ? canvas : body};
            }
            if (hit.kind == RegionHit::endEdge)
                return {"waveform.chop-edge", strip(range.end)};
            if (hit.kind == RegionHit::startEdge)
                return {"waveform.chop-edge", strip(range.start)};
        }
    }

    // 5. The start and end handles: the nearer one, the start one on a tie.
    const auto& params = editableParameters(pad);
    const auto handle = [this](float fraction)
    {
        return std::clamp<int64_t>(
            std::llround(static_cast<double>(mSampleLength) * (std::isfinite(fraction) ? fraction : 0.0f)), 0,
            mSampleLength - 1);
    };
    if (cw > 0 && mView.length() > 0)
    {
        const int64_t s = handle(params.mirror().getFloat(PadMirrorField::startPoint));
        const int64_t e = handle(params.mirror().getFloat(PadMirrorField::endPoint));
        double startDistance = 13.0;
        bool startNear = false;
        if (s >= vs && s < ve)
            if (const double d = std::abs(exactX(s) - dx); d <= 12.0)
            {
                startNear = true;
                startDistance = d;
            }
        bool endNear = false;
        if (e >= vs && e < ve)
            if (const double d = std::abs(exactX(e) - dx); d <= 12.0 && d < startDistance)
                endNear = true;
        if (endNear)
            return {"waveform.end-handle", strip(e)};
        if (startNear)
            return {"waveform.start-handle", strip(s)};
    }
    return {"waveform.canvas", canvas};
}
} // namespace ovra::ui
