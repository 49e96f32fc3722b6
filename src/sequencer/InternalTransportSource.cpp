/*
 * Adds elapsed audio time or a direct nudge to one shared position, counted in quarter notes; both
 * paths meet in addToPosition.
 */
#include "sequencer/InternalTransportSource.h"

namespace ovra
{
TransportPosition InternalTransportSource::getPosition() const
{
    // Each load stands alone, so a concurrent writer can leave old and new values mixed.
    TransportPosition p;
    p.isPlaying = playing.load(std::memory_order_relaxed);
    p.ppqPosition = position.load(std::memory_order_relaxed);
    p.bpm = bpm.load(std::memory_order_relaxed);
    p.timeSigNumerator = timeSigNumerator.load(std::memory_order_relaxed);
    p.timeSigDenominator = timeSigDenominator.load(std::memory_order_relaxed);
    return p;
}

void InternalTransportSource::advance(int numSamples, double sampleRate)
{
    // The negated test also turns away a NaN sample rate.
    if (numSamples <= 0 || !(sampleRate > 0.0) || !playing.load(std::memory_order_relaxed))
        return;
    // At 120 bpm, 22050 samples at 44100 Hz add 1 quarter.
    addToPosition(bpm.load(std::memory_order_relaxed) / 60.0 * static_cast<double>(numSamples) / sampleRate);
}

void InternalTransportSource::nudge(double deltaQuarters)
{
    addToPosition(deltaQuarters);
}

void InternalTransportSource::addToPosition(double deltaQuarters) noexcept
{
    double current = position.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so the delta is added to the newest position.
    while (!position.compare_exchange_weak(current, current + deltaQuarters, std::memory_order_acq_rel,
                                           std::memory_order_relaxed))
    {
    }
}
} // namespace ovra
