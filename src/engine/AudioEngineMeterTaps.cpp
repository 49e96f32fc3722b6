// The mixer's level taps: the renderer's meters of the pads and groups and the master stage's
// meters around the master volume, in one order.
#include "engine/AudioEngine.h"
#include "engine/MeterTap.h"

namespace ovra
{
PeakMeter* AudioEngine::meterTap(int tap, bool preFader) noexcept
{
    if (tap < 0 || tap >= MeterTap::tapsPerSet)
        return nullptr;
    if (tap == MeterTap::masterTap)
        return preFader ? &mMaster.preVolumeMeter() : &mMaster.postVolumeMeter();
    if (tap < PadRenderer::numPads)
        return &mRenderer.meter(preFader ? PadRenderer::padPreFaderMeter(tap) : PadRenderer::padMeter(tap));
    const int group = tap - MeterTap::groupTap(1) + 1;
    return &mRenderer.meter(preFader ? PadRenderer::groupPreFaderMeter(group)
                                     : PadRenderer::groupMeter(group));
}

void AudioEngine::linkMeterTaps() noexcept
{
    for (int tap = 0; tap < MeterTap::tapsPerSet; ++tap)
        for (const bool preFader : {false, true})
            meterTap(tap, preFader)->soundFlag = &mMeterSound;
}
} // namespace ovra
