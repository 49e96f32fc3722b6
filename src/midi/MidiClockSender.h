#pragma once

#include "realtime/AudioThreadWake.h"

#include "midi/MidiClockEmitter.h"

#include <atomic>
#include <cstdint>

namespace ovra
{
class MidiOutputPort;

// Sends the machine's own MIDI clock at 24 clocks per quarter note: once per block the engine
// hands it the transport position, and it writes start or continue (with the song position),
// clock and stop messages at sample-accurate offsets through the MIDI output port.
//
// Audio thread, except setEnabled (any thread) and setPort (message thread, while no block
// renders).
class MidiClockSender : public MidiClockEmitter
{
public:
    explicit MidiClockSender(MidiOutputPort* port = nullptr) noexcept
        : mPort(port)
    {
    }

    void setPort(MidiOutputPort* port) noexcept { mPort = port; }

    // Send clock or not; switching it off while running sends stop at the next block.
    void setEnabled(bool enabled) noexcept { mEnabled.store(enabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return mEnabled.load(std::memory_order_relaxed); }

    // A start or continue has been sent and no stop since.
    bool isRunning() const noexcept { return mRunning; }

    void emit(const TransportPosition& position, int numSamples, double sampleRate) noexcept override;

    // While no block renders (release, shut-down): sends Stop at once when the clock runs and
    // marks it stopped. Returns whether a Stop was sent.
    bool sendStopNow() noexcept;

private:
    void startOrContinueAt(double quarters) noexcept;
    void send(int32_t offset, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0) noexcept;

    MidiOutputPort* mPort = nullptr;
    WakingAtomic<bool> mEnabled{false};
    bool mRunning = false;
    int64_t mNextTick = 0;    // index of the next clock, in 1/24 quarters
    double mLastEndPpq = 0.0; // where the previous block ended, in quarters
};
} // namespace ovra
