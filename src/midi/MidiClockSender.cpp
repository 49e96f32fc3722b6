#include "midi/MidiClockSender.h"

#include "midi/MidiClockSink.h"
#include "midi/MidiOutputPort.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr uint8_t clockStatus = 0xF8;
constexpr uint8_t startStatus = 0xFA;
constexpr uint8_t continueStatus = 0xFB;
constexpr uint8_t stopStatus = 0xFC;
constexpr uint8_t songPositionStatus = 0xF2;
} // namespace

void MidiClockSender::send(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    if (mPort != nullptr)
        mPort->send(offset, status, data1, data2, false);
}

bool MidiClockSender::sendStopNow() noexcept
{
    if (!mRunning)
        return false;
    if (mPort != nullptr)
        mPort->sendUntimed(stopStatus, 0, 0);
    mRunning = false;
    return true;
}

void MidiClockSender::startOrContinueAt(double quarters) noexcept
{
    if (quarters <= 0.0)
    {
        send(0, startStatus);
        mNextTick = 0;
        return;
    }
    // The song position counts sixteenth notes.
    const auto sixteenths = static_cast<int64_t>(std::floor(4.0 * quarters));
    send(0, songPositionStatus, static_cast<uint8_t>(sixteenths & 0x7F),
         static_cast<uint8_t>((sixteenths >> 7) & 0x7F));
    send(0, continueStatus);
    mNextTick = static_cast<int64_t>(std::ceil(midiClocksPerQuarter * quarters));
}

void MidiClockSender::emit(const TransportPosition& position, int numSamples, double sampleRate) noexcept
{
    const bool active = isEnabled() && position.isPlaying;
    if (mRunning && !active)
    {
        send(0, stopStatus);
        mRunning = false;
        return;
    }
    if (!active)
        return;

    const double ppq = position.ppqPosition;
    const double bpm = position.bpm;
    if (!std::isfinite(ppq) || !std::isfinite(bpm) || bpm <= 0.0 || numSamples <= 0 ||
        !std::isfinite(sampleRate) || sampleRate <= 0.0)
        return;

    const double quartersPerSample = bpm / 60.0 / sampleRate;
    const double span = numSamples * quartersPerSample;

    if (mRunning)
    {
        // A jump of the transport (a loop, a relocation) re-sends the song position.
        if (std::abs(ppq - mLastEndPpq) > span)
            startOrContinueAt(ppq);
    }
    else
    {
        startOrContinueAt(ppq);
        mRunning = true;
    }

    // A clock goes out at its nearest sample. One whose nearest sample is the first of the next
    // block waits for that block rather than leaving a sample early: a clock is never more than
    // half a sample from its place, also across the ends of blocks.
    for (int sent = 0;
         sent < numSamples && static_cast<double>(mNextTick) / midiClocksPerQuarter < ppq + span; ++sent)
    {
        const double at =
            std::round((static_cast<double>(mNextTick) / midiClocksPerQuarter - ppq) / quartersPerSample);
        if (at >= numSamples)
            break;
        const auto offset = static_cast<int32_t>(std::clamp(at, 0.0, static_cast<double>(numSamples - 1)));
        send(offset, clockStatus);
        ++mNextTick;
    }
    mLastEndPpq = ppq + span;
}
} // namespace ovra
