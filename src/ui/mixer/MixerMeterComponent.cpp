/*
 * Turns level readings into lit segments. poll(), driven by the meter's timer or by its owner,
 * measures the time since the last poll and hands it to tick(), which reads the source, smooths
 * the level in dB and counts down the clip hold. The live values are kept apart from the drawn
 * ones, which tick() updates when the difference is worth a repaint. The segments are painted from
 * the drawn values alone.
 */
#include "ui/mixer/MixerMeterComponent.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr juce::uint32 meterRed = 0xffe8342b;
constexpr juce::uint32 meterAmber = 0xffe8c22b;
constexpr juce::uint32 meterGreen = 0xff3fd44b;
constexpr float fallTimeConstantMs = 300.0f;
constexpr float longestFallStepMs = 200.0f;
constexpr float redrawStepDb = 0.25f;

// A level as a reading may carry it: negative, absurd and undefined values are silence.
float usableLinear(float v)
{
    // NaN fails both comparisons, so it needs its own test; the bound of 1.0e6 is +120 dB.
    return std::isnan(v) || v < 0.0f || v >= 1.0e6f ? 0.0f : v;
}
} // namespace

MixerMeterComponent::MixerMeterComponent()
    : mClock([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setInterceptsMouseClicks(false, false);
    isActive = [this] { return isShowing(); };
    mLastMs = mClock();
    startTimer(pollMs);
}

MixerMeterComponent::~MixerMeterComponent()
{
    stopTimer();
}

void MixerMeterComponent::resetBallistics()
{
    mSmoothedDb = silenceDb;
    mDrawnLevelDb = silenceDb;
    mClipMs = 0.0f;
    mClipping = false;
    mDrawnClip = false;
    mPaintedSinceReset = false;
}

void MixerMeterComponent::setReadingSource(ReadingSource source)
{
    mReadingSource = std::move(source);
    if (mReadingSource)
        (void)mReadingSource();
    resetBallistics();
    repaint();
}

void MixerMeterComponent::setChannel(int channel)
{
    if (channel == mChannel)
        return;
    mChannel = channel;
    if (mReadingSource)
        (void)mReadingSource();
    // Only the live level restarts; the drawn level and the clip stay until a later tick() finds a
    // difference.
    mSmoothedDb = silenceDb;
}

void MixerMeterComponent::clearClip()
{
    if (!mClipping)
        return;
    mClipMs = 0.0f;
    // Runs while isClipping() is still true. tick() takes the flag from each reading, so the light
    // returns if the source goes on reporting a clip.
    if (onClipExpired)
        onClipExpired();
    mClipping = false;
    mDrawnClip = false;
    repaint();
}

void MixerMeterComponent::setSegmentLayout(const SegmentLayout& layout)
{
    mLayout = layout;
    repaint();
}

void MixerMeterComponent::setPolling(bool on)
{
    if (on == isPolling())
        return;
    if (!on)
    {
        stopTimer();
        mPolling = false;
        mPrimed = false;
        return;
    }
    // Restarts the time, so that the pause does not count as one long step.
    mLastMs = mClock();
    mPolling = true;
    if (!mPolledByOwner)
        startTimer(pollMs);
}

void MixerMeterComponent::setPolledByOwner()
{
    if (mPolledByOwner)
        return;
    // Taken before the timer stops, since isPolling() answers from this flag once the owner polls.
    mPolling = isTimerRunning();
    stopTimer();
    mPolledByOwner = true;
}

void MixerMeterComponent::poll()
{
    const auto now = mClock();
    const auto dt = now - mLastMs;
    mLastMs = now;
    tick(dt);
}

void MixerMeterComponent::setClock(std::function<double()> clock)
{
    mClock = clock ? std::move(clock) : [] { return juce::Time::getMillisecondCounterHiRes(); };
    // Another clock may count from another origin, so the old time must not enter the next
    // difference.
    mLastMs = mClock();
}

void MixerMeterComponent::timerCallback()
{
    poll();
}

void MixerMeterComponent::tick(double dt)
{
    if (!isActive || !isActive())
    {
        mPrimed = false;
        return;
    }
    if (!mReadingSource)
        return;
    if (!mPrimed)
    {
        (void)mReadingSource();
        mSmoothedDb = silenceDb;
        mPrimed = true;
    }
    const auto reading = mReadingSource();
    const auto v = usableLinear(mChannel == 1 ? reading.left : mChannel == 2 ? reading.right : reading.sum);
    const auto target = v > 0.0f ? std::max(20.0f * std::log10(v), silenceDb) : silenceDb;
    const auto m = dt > 0.0 && dt < 1.0e6 ? static_cast<float>(dt) : 1.0f;
    // A rise has keep = 0 and lands on the target at once. A fall keeps exp(-33 / 300), about
    // 0.896, of the distance in a 33 ms step: from 0 dB towards -120 dB it reaches about -12.5 dB.
    const auto keep =
        mSmoothedDb > target ? std::exp(-std::clamp(m, 1.0f, longestFallStepMs) / fallTimeConstantMs) : 0.0f;
    mSmoothedDb = (mSmoothedDb - target) * keep + target;

    mClipping = reading.clip;
    if (mClipping)
    {
        // The hold starts when the light is not yet drawn, and further clips do not renew it: at
        // 33 ms a tick, 2500 ms run out on the 76th.
        auto c = mDrawnClip ? mClipMs : clipHoldMs;
        c -= static_cast<float>(dt);
        mClipMs = c;
        if (c <= 0.0f)
            return clearClip();
    }
    // Measured against the drawn level, not the previous one, so a slow drift still adds up to a
    // repaint.
    if (std::abs(mSmoothedDb - mDrawnLevelDb) < redrawStepDb && mClipping == mDrawnClip)
        return;
    mDrawnLevelDb = mSmoothedDb;
    mDrawnClip = mClipping;
    repaint();
}

float MixerMeterComponent::thresholdDb(int k) const
{
    const int n = mLayout.segments;
    // Even steps from 0 dB at the top to -60 dB: 13 segments lie 5 dB apart. Fewer than two would
    // leave no step to divide by.
    return n < 2 ? 0.0f : static_cast<float>(k) / static_cast<float>(n - 1) * -60.0f;
}

int MixerMeterComponent::litSegmentCount() const
{
    const int n = mLayout.segments;
    if (n <= 0 || mDrawnLevelDb <= lowestShownDb)
        return 0;
    if (n == 1)
        return mDrawnLevelDb >= 0.0f ? 1 : 0;
    int lit = 0;
    // With 13 segments and a level of -12.5 dB, the thresholds from -15 to -60 dB are reached and
    // 10 segments light.
    for (int k = 0; k < n; ++k)
        if (thresholdDb(k) <= mDrawnLevelDb)
            ++lit;
    return lit;
}

juce::Colour MixerMeterComponent::segmentColour(int k) const
{
    const auto t = thresholdDb(k);
    if (mLayout.segments < 2 || t >= -3.0f)
        return juce::Colour(meterRed);
    return juce::Colour(t >= -12.0f ? meterAmber : meterGreen);
}

void MixerMeterComponent::paint(juce::Graphics& g)
{
    mPaintedSinceReset = true;
    ++mPaintCount;
    if (paintBackdrop)
        paintBackdrop(g);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const int n = mLayout.segments;
    if (w <= 0.0f || h <= 0.0f || n <= 0)
        return;
    const auto fillSegment = [&](int k, juce::Colour colour)
    {
        const auto y = (static_cast<float>(k) * mLayout.pitch + mLayout.top) * h;
        const auto height = mLayout.segmentHeight * h;
        g.setColour(colour);
        g.fillRect(mLayout.leftX0 * w, y, (mLayout.leftX1 - mLayout.leftX0) * w, height);
        g.fillRect(mLayout.rightX0 * w, y, (mLayout.rightX1 - mLayout.rightX0) * w, height);
    };
    const int lit = litSegmentCount();
    for (int i = 0; i < lit; ++i)
        fillSegment(n - 1 - i, segmentColour(n - 1 - i));
    // Painted last, so the clip light shows even when the level does not reach the top segment.
    if (mDrawnClip)
        fillSegment(0, juce::Colour(meterRed));
}
} // namespace ovra::ui
