#include "engine/MetronomeClickRender.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
MetronomeClickRender::ClickStart MetronomeClickRender::makeClick(float gain, bool accented) noexcept
{
    const float level = accented ? 1.15f * gain : gain;
    return {std::clamp(level, 0.0f, 1.0f), accented ? 12.0f : 0.0f, accented};
}

void MetronomeClickRender::renderTo(Voice& voice, int sample) noexcept
{
    if (sample > mRenderedTo)
    {
        voice.renderSpan(mRenderedTo, sample);
        mRenderedTo = sample;
    }
}

void MetronomeClickRender::runGrid(Voice& voice, const BlockContext& ctx) noexcept
{
    const int n = ctx.numSamples;
    if (ctx.timeline != nullptr && ctx.timeline->count() > 0)
    {
        for (int i = 0; i < ctx.timeline->count(); ++i)
        {
            const auto& stretch = ctx.timeline->stretch(i);
            runStretch(voice, ctx, std::max(0, stretch.firstSample), std::min(n, ctx.timeline->stretchEnd(i, n)),
                       stretch.quarters, stretch.quartersPerSample, stretch.endQuarters);
        }
        return;
    }
    runStretch(voice, ctx, 0, n, ctx.position.positionQuarters, ctx.position.tempo / 60.0 / ctx.sampleRate,
               BlockTimeline::noEnd);
}

void MetronomeClickRender::runStretch(Voice& voice, const BlockContext& ctx, int from, int to, double position,
                                      double quartersPerSample, double endQuarters) noexcept
{
    if (from >= to || !(quartersPerSample > 0.0) || !std::isfinite(quartersPerSample) || !std::isfinite(position))
        return;
    const auto& pos = ctx.position;
    const int n = ctx.numSamples;
    const double stretchEnd = std::min(endQuarters, position + quartersPerSample * (to - from));
    const double interval = MetronomeSettings::intervalQuarters(ctx.settings.rateIndex);
    const double bar = pos.denominator > 0 ? pos.numerator * 4.0 / pos.denominator : 4.0;

    // Grid points are computed from their index rather than accumulated, so long runs
    // never drift off the grid.
    for (auto k = static_cast<int64_t>(std::ceil(position / interval - 1e-9));; ++k)
    {
        const double g = static_cast<double>(k) * interval;
        if (!(g < stretchEnd))
            break;
        if (g < position)
            continue;
        // A point belongs to the stretch whose positions hold it, even where it rounds onto
        // the next stretch's first sample.
        const auto offset = std::clamp<long long>(from + std::llround((g - position) / quartersPerSample), from,
                                                  std::min(to, n) - 1);
        renderTo(voice, static_cast<int>(offset));

        bool accented = false;
        if (bar > 0.0)
        {
            const double bars = g / bar;
            accented = std::fabs(bars - std::round(bars)) <= 1e-6;
        }
        voice.startClick(makeClick(ctx.settings.gain, accented));
    }
}

void MetronomeClickRender::render(Voice& voice, const BlockContext& ctx) noexcept
{
    const int n = ctx.numSamples;
    if (n <= 0 || !(ctx.sampleRate > 0.0) || !ctx.clickHasSound)
        return; // a pending preview request stays pending

    mRenderedTo = 0;
    const auto& pos = ctx.position;
    const auto mode = ctx.settings.mode;
    const bool active = mode == MetronomeSettings::whileRecording       ? ctx.recording
                        : mode == MetronomeSettings::whileSequencerRuns ? pos.playing
                                                                        : false;
    const bool gridRuns = !ctx.offline && active && pos.playing && std::isfinite(pos.tempo) &&
                          pos.tempo > 0.0 && std::isfinite(pos.positionQuarters);

    // A silent voice with no click due and no preview waiting: the block would only render
    // the silent voice. The request is looked at first with a load, so the block at rest
    // does no read-modify-write; a request stored after the load is served next block, as
    // one stored after the exchange below would be.
    if (!gridRuns && !ctx.voiceSounding && mPreviewClicksLeft == 0 &&
        !mPreviewRequest.load(std::memory_order_acquire))
        return;

    if (gridRuns)
    {
        runGrid(voice, ctx);
        mPreviewRequest.exchange(false, std::memory_order_acq_rel);
        mPreviewClicksLeft = 0;
    }
    else
    {
        if (mPreviewRequest.exchange(false, std::memory_order_acq_rel))
        {
            mPreviewClicksLeft = previewClickCount;
            mNextPreviewOffset = 0;
        }
        if (active || ctx.offline)
            mPreviewClicksLeft = 0;

        const int spacing = static_cast<int>(ctx.sampleRate * 0.5);
        while (mPreviewClicksLeft > 0)
        {
            if (mNextPreviewOffset >= n)
            {
                mNextPreviewOffset -= n;
                break;
            }
            const int at = std::max(mNextPreviewOffset, mRenderedTo);
            renderTo(voice, at);
            voice.startClick(makeClick(ctx.settings.gain, mPreviewClicksLeft == previewClickCount));
            --mPreviewClicksLeft;
            mNextPreviewOffset = at + spacing;
        }
    }

    renderTo(voice, n);
}
} // namespace ovra
