#pragma once

#include "realtime/AudioThreadWake.h"

#include "sequencer/TransportSource.h"

#include <atomic>
#include <cstdint>

namespace ovra
{
// The machine's own clock. Its owners write the fields directly (message thread, and the
// audio thread where a block ends a song); every field is atomic so that no lock is
// needed. The audio thread's per-block move is a compare-and-swap addition, so a plain
// store of a new position from the message thread lands wholly before or after it.
class InternalTransportSource : public TransportSource
{
public:
    WakingAtomic<bool> playing{false};
    WakingAtomic<double> bpm{90.0};
    WakingAtomic<double> position{0.0};
    WakingAtomic<int32_t> timeSigNumerator{4};
    WakingAtomic<int32_t> timeSigDenominator{4};

    TransportPosition getPosition() const override;
    void advance(int numSamples, double sampleRate) override;
    void nudge(double deltaQuarters) override;

private:
    void addToPosition(double deltaQuarters) noexcept;
};
} // namespace ovra
