/*
 * Picks the transport for one chunk, checking the cases in order of priority and returning at the
 * first that fits. The standalone case comes first and leaves the play-head and the stored host
 * tempo untouched. Inside a host the tempo is published before the choice, whichever transport
 * wins.
 */
#include "processor/TransportChoice.h"

#include "engine/AudioEngine.h"
#include "model/MachineMode.h"

#include <cmath>

namespace ovra
{
void TransportChoice::choose(AudioEngine& engine, bool standalone, juce::AudioPlayHead* playHead, int chunkOffset,
                             double deviceRate) noexcept
{
    auto& internal = engine.getInternalTransport();
    // Read once, so the whole call decides on one value even if playing changes meanwhile.
    const bool internalPlaying = internal.playing.load();

    if (standalone)
    {
        auto* clock = engine.getMidiClockTransport();
        if (!internalPlaying && mFollowExternalClock.load() && clock != nullptr)
            engine.setCurrentTransport(clock);
        else
            engine.setCurrentTransport(&internal);
        return;
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (playHead != nullptr)
        position = playHead->getPosition();

    double tempo = 0.0;
    if (position.hasValue())
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite(*bpm) && *bpm > 0.0)
            tempo = *bpm;
    // A missing, non-finite or non-positive tempo is stored as 0, replacing an earlier one.
    mHostTempo.store(tempo, std::memory_order_relaxed);

    if (internalPlaying)
    {
        // Without a host tempo the internal transport keeps its own bpm.
        if (tempo > 0.0)
        {
            const double clamped = tempoRangeForMode(engine.getMachineMode()).clamp(tempo);
            if (!juce::approximatelyEqual(clamped, internal.bpm.load()))
                internal.bpm.store(clamped);
        }
        engine.setCurrentTransport(&internal);
        return;
    }

    if (position.hasValue())
    {
        followHost(engine, *position, chunkOffset, deviceRate);
        return;
    }
    // No play-head, or one that gave no position.
    engine.setCurrentTransport(&internal);
}

void TransportChoice::followHost(AudioEngine& engine, juce::AudioPlayHead::PositionInfo info, int chunkOffset,
                                 double deviceRate) noexcept
{
    // At offset 0 the position passes unchanged; the rate check keeps the division below valid.
    if (chunkOffset > 0 && deviceRate > 0.0)
    {
        const double seconds = chunkOffset / deviceRate;
        const auto bpm = info.getBpm();
        const auto ppq = info.getPpqPosition();
        // At 120 bpm, 480 samples into a block at 48000 Hz is 0.01 s, so the position moves on by
        // 120 / 60 * 0.01 = 0.02 quarter notes.
        if (bpm.hasValue() && ppq.hasValue())
            info.setPpqPosition(*ppq + *bpm / 60.0 * seconds);
        if (const auto samples = info.getTimeInSamples(); samples.hasValue())
            info.setTimeInSamples(*samples + chunkOffset);
        if (const auto time = info.getTimeInSeconds(); time.hasValue())
            info.setTimeInSeconds(*time + seconds);
    }
    engine.updateHostTransport(info);
}
} // namespace ovra
