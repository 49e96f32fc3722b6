#pragma once

#include "engine/MeterTap.h"
#include "ui/kit/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The LED meter of a mixer strip: two columns of segments lit from the bottom up to the level,
// green below -12 dB, amber up to -3 dB, red above, the top segment doubling as the clip light.
// It polls its owner's reading function every 33 ms while it polls at all (from a timer of its
// own, or from its owner's, which then drives every meter it holds), rises at once, falls
// with a 300 ms time constant, holds a clip for at most 2.5 s, and repaints its own bounds only
// when what it shows has changed. It never takes a click: presses reach the strip beneath.
// Message thread only.
class MixerMeterComponent : public juce::Component, private FrameTimer
{
public:
    // Where the segments lie, as fractions of the meter's width (x) and height (y).
    struct SegmentLayout
    {
        int segments = 0;
        float leftX0 = 0.0f;
        float leftX1 = 0.0f;
        float rightX0 = 0.0f;
        float rightX1 = 0.0f;
        float top = 0.0f;
        float segmentHeight = 0.0f;
        float pitch = 0.0f;
    };

    using ReadingSource = std::function<MeterTap::Reading()>;

    static constexpr int pollMs = 33;
    static constexpr float silenceDb = -120.0f;
    // The lowest segment's threshold: at or below it no segment lights.
    static constexpr float lowestShownDb = -60.0f;
    static constexpr float clipHoldMs = 2500.0f;

    MixerMeterComponent();
    ~MixerMeterComponent() override;

    // Told when the clip light goes out after its hold or is cleared.
    std::function<void()> onClipExpired;
    // Whether to read at all; by default whether the meter is showing.
    std::function<bool()> isActive;
    // Paints what lies behind the meter, in the meter's coordinates. While it is set the owner
    // may make the meter opaque, so that a change of level repaints the meter alone.
    std::function<void(juce::Graphics&)> paintBackdrop;

    // Connects the meter to a tap: reads once and throws the reading away, then starts from
    // silence with no clip.
    void setReadingSource(ReadingSource source);
    const ReadingSource& readingSource() const noexcept { return mReadingSource; }
    // 0 both channels, 1 left, 2 right.
    void setChannel(int channel);
    int channel() const noexcept { return mChannel; }
    bool isClipping() const noexcept { return mClipping; }
    void clearClip();
    void setSegmentLayout(const SegmentLayout& layout);
    const SegmentLayout& segmentLayout() const noexcept { return mLayout; }

    // The timer runs while polling is on (from construction); the owner turns it off while the
    // meter cannot show, so that a hidden desk costs nothing. Turning it on again starts from a
    // fresh reading.
    void setPolling(bool on);
    bool isPolling() const noexcept { return mPolledByOwner ? mPolling : isTimerRunning(); }
    // Hands the polling to the owner for good: the meter's own timer stops, and the owner calls
    // poll() at its own pace while isPolling() says so (one timer for all the meters of a view).
    void setPolledByOwner();
    bool isPolledByOwner() const noexcept { return mPolledByOwner; }
    // One poll at the clock's time, as the timer makes it.
    void poll();
    // The clock the timer reads, in milliseconds (the high-resolution counter by default).
    void setClock(std::function<double()> clock);
    // One poll, dt milliseconds after the previous one.
    void tick(double dt);

    float levelDb() const noexcept { return mSmoothedDb; }
    float drawnLevelDb() const noexcept { return mDrawnLevelDb; }
    bool drawnClip() const noexcept { return mDrawnClip; }
    // Whether it painted since its reading source was last set.
    bool hasPaintedSinceReset() const noexcept { return mPaintedSinceReset; }
    int paintCount() const noexcept { return mPaintCount; }
    // How many segments of a column the drawn level lights, and the colour of segment k (0 the
    // top one).
    int litSegmentCount() const;
    juce::Colour segmentColour(int k) const;

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    void resetBallistics();
    float thresholdDb(int k) const;

    ReadingSource mReadingSource;
    float mSmoothedDb = silenceDb;
    bool mClipping = false;
    int mChannel = 0;
    SegmentLayout mLayout;
    float mClipMs = 0.0f;
    float mDrawnLevelDb = silenceDb;
    bool mDrawnClip = false;
    bool mPrimed = false;
    bool mPaintedSinceReset = false;
    int mPaintCount = 0;
    std::function<double()> mClock;
    double mLastMs = 0.0;
    bool mPolledByOwner = false;
    bool mPolling = false;
};
} // namespace ovra::ui
