/*
 * Turns incoming clock messages into a position that moves on between them. The spacing of the
 * clocks gives the tempo, and while playing and locked each clock also adds 1/24 quarter to a
 * separate count. Advancing a block moves the reported position by tempo and trim, and the trim is
 * set from the gap between position and count. Start, continue and song position make the two
 * equal, so no old drift carries over.
 */
#include "midi/MidiClockTransportSource.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr double maxRateTrim = 0.02;
constexpr double jumpThresholdQuarters = 0.5;
} // namespace

TransportPosition MidiClockTransportSource::getPosition() const
{
    TransportPosition position;
    position.isPlaying = mPlaying && mLocked;
    position.ppqPosition = mPpqPosition;
    position.bpm = mBpm;
    position.timeSigNumerator = 4;
    position.timeSigDenominator = 4;
    return position;
}

void MidiClockTransportSource::reset() noexcept
{
    mPlaying = false;
    mLocked = false;
    mPpqPosition = 0.0;
    mBpm = 90.0;
    mHaveLastTick = false;
    mHaveSmoothed = false;
    mSmoothedInterval = 0.0;
    mTickCount = 0;
    mClockPpq = 0.0;
    mRateTrim = 0.0;
}

void MidiClockTransportSource::advance(int numSamples, double sampleRate)
{
    mSampleRate = sampleRate;
    const bool enabled = isEnabled();
    // The reset waits for this call because setEnabled may run on another thread and the other
    // fields are not atomic.
    if (mWasEnabled && !enabled)
        reset();
    else if (mPlaying && mLocked && numSamples > 0 && sampleRate > 0.0 && std::isfinite(sampleRate) &&
             mBpm > 0.0 && std::isfinite(mBpm))
        mPpqPosition += mBpm * (1.0 + mRateTrim) / 60.0 * numSamples / sampleRate;
    mWasEnabled = enabled;
    // Counts on while disabled and through a reset, so clock times keep rising and can be
    // subtracted across blocks.
    mSampleClock += numSamples;
}

void MidiClockTransportSource::handleRealtime(uint8_t status, uint8_t data1, uint8_t data2,
                                              int32_t sampleOffset) noexcept
{
    switch (status)
    {
        case 0xF2: // song position, in sixteenth notes
            // The low seven bits come first: data1 16 and data2 1 make 144 sixteenths, or 36
            // quarters.
            mPpqPosition = (data2 * 128 + data1) * 0.25;
            mClockPpq = mPpqPosition;
            mRateTrim = 0.0;
            mHaveLastTick = false;
            ++mResyncCount;
            break;
        case 0xF8:
            clockTick(mSampleClock + sampleOffset);
            break;
        case 0xFA: // start
            mPpqPosition = 0.0;
            mPlaying = true;
            // Forgetting the last clock keeps the gap around a start from being measured as an
            // interval; the smoothed tempo and the lock stay.
            mHaveLastTick = false;
            mClockPpq = 0.0;
            mRateTrim = 0.0;
            ++mResyncCount;
            break;
        case 0xFB: // continue
            mPlaying = true;
            mClockPpq = mPpqPosition;
            mRateTrim = 0.0;
            mHaveLastTick = false;
            ++mResyncCount;
            break;
        case 0xFC: // stop
            mPlaying = false;
            mHaveLastTick = false;
            break;
        default:
            break;
    }
}

void MidiClockTransportSource::clockTick(int64_t sampleTime) noexcept
{
    // A second clock on the same sample gives no interval but is still counted into the position
    // below.
    if (mHaveLastTick && sampleTime > mLastTickSample && mSampleRate > 0.0 && std::isfinite(mSampleRate))
    {
        const auto interval = static_cast<double>(sampleTime - mLastTickSample);
        // Smoothing with a time constant of a quarter second.
        const double alpha = std::clamp(1.0 - std::exp(-interval / (0.25 * mSampleRate)), 0.0, 1.0);
        if (!mHaveSmoothed)
        {
            mSmoothedInterval = interval;
            mHaveSmoothed = true;
        }
        else
            mSmoothedInterval += alpha * (interval - mSmoothedInterval);

        if (mSmoothedInterval > 0.0 && std::isfinite(mSmoothedInterval))
        {
            // 60 * rate / (24 * interval)
            const double tempo = mSampleRate * 2.5 / mSmoothedInterval;
            // At 48000 Hz, clocks 1000 samples apart give 120 bpm.
            if (tempo > 0.0 && std::isfinite(tempo))
                mBpm = std::clamp(tempo, 30.0, 400.0);
        }
        // Tested before the increment, so the lock comes with the fourth measured interval.
        const bool enoughMeasured = mTickCount >= 3;
        ++mTickCount;
        if (enoughMeasured && !mLocked)
        {
            mLocked = true;
            // Clocks before the lock were not counted, so the count starts from the position held
            // until now.
            mClockPpq = mPpqPosition;
            mRateTrim = 0.0;
        }
    }
    mLastTickSample = sampleTime;
    mHaveLastTick = true;

    if (mPlaying && mLocked)
    {
        mClockPpq += 1.0 / midiClocksPerQuarter;
        // Positive when the position is ahead: 0.02 quarters ahead gives a trim of -0.01, one
        // percent slower, and the trim reaches its limit at 0.04. More than half a quarter off in
        // either direction jumps instead.
        const double drift = mPpqPosition - mClockPpq;
        if (std::abs(drift) > jumpThresholdQuarters)
        {
            mPpqPosition = mClockPpq;
            mRateTrim = 0.0;
            ++mResyncCount;
        }
        else
            mRateTrim = std::clamp(-0.5 * drift, -maxRateTrim, maxRateTrim);
    }
}
} // namespace ovra
