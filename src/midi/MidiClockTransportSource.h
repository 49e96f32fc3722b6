#pragma once

#include "realtime/AudioThreadWake.h"

#include "midi/MidiClockSink.h"
#include "sequencer/TransportSource.h"

#include <atomic>
#include <cstdint>

namespace ovra
{
// Follows the MIDI clock of another device as a transport: the MIDI input hands it every
// clock, song position, start, continue and stop message with its sample offset, and the
// engine reads position and tempo from it while the machine follows external clock.
//
// The tempo is measured from the spacing of the clocks (smoothed over a quarter second);
// the reported transport stays stopped until enough clocks were measured to trust it, and
// the position is kept in step with the clock count by a small speed trim or, when it falls
// too far behind, a jump.
//
// Audio thread only, except setEnabled (any thread).
class MidiClockTransportSource : public TransportSource, public MidiClockSink
{
public:
    // Follow external clock or not; switching it off resets the source at the next advance.
    void setEnabled(bool enabled) noexcept { mEnabled.store(enabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return mEnabled.load(std::memory_order_relaxed); }

    TransportPosition getPosition() const override;
    void advance(int numSamples, double sampleRate) override;
    // The position follows the clock, not the engine: nudging does nothing.
    void nudge(double) override {}

    void handleRealtime(uint8_t status, uint8_t data1, uint8_t data2, int32_t sampleOffset) noexcept override;

    bool isLocked() const noexcept { return mLocked; }
    double getRateTrim() const noexcept { return mRateTrim; }
    int32_t getResyncCount() const noexcept { return mResyncCount; }

private:
    void clockTick(int64_t sampleTime) noexcept;
    void reset() noexcept;

    WakingAtomic<bool> mEnabled{false};
    bool mWasEnabled = false;
    int64_t mSampleClock = 0;
    double mSampleRate = 0.0;
    bool mPlaying = false;
    double mPpqPosition = 0.0;
    double mBpm = 90.0;
    bool mLocked = false;
    int64_t mLastTickSample = 0;
    bool mHaveLastTick = false;
    double mSmoothedInterval = 0.0;
    bool mHaveSmoothed = false;
    int32_t mTickCount = 0;
    double mClockPpq = 0.0;
    double mRateTrim = 0.0;
    int32_t mResyncCount = 0;
};
} // namespace ovra
