/*
 * Feeds made-up readings to a MixerMeterComponent and checks its level, lit segments, clip light
 * and timer. When tick runs, the meter fetches a reading through the source callback, turns it
 * into decibels, lets the level jump up or fall according to the milliseconds passed in, and
 * updates what the drawn values and segment counts report. All but the last test call tick
 * themselves, so time is just a number there; the last one pumps messages so that the meter's own
 * timer does it, against a clock the test moves by hand.
 */
#include "ui/mixer/MixerMeterComponent.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/UiWaits.h"
#include "ui/mixer/MixerStripLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ovra::MeterTap;
using ovra::ui::MixerMeterComponent;

// A meter that always polls, fed with whatever reading the test puts in `next`.
struct MeterRig
{
    MeterRig()
    {
        meter.setSize(60, 400);
        meter.isActive = [this] { return active; };
        meter.setSegmentLayout(ovra::ui::mixerstrip::meterSegments(ovra::assignTargets::DeskTier::group));
        meter.onClipExpired = [this] { ++expired; };
        meter.setReadingSource(
            [this]
            {
                ++reads;
                return next;
            });
        // Setting a source already reads it once, so the count starts again here and the tests see
        // only the reads made by ticks.
        reads = 0;
    }

    // The reading stays in place until the next call, so repeated ticks keep seeing the same level
    // and clip flag.
    void level(float linear, bool clip = false) { next = {linear, clip, linear, linear}; }

    MixerMeterComponent meter;
    MeterTap::Reading next;
    bool active = true;
    int reads = 0;
    int expired = 0;
};
} // namespace

TEST(MixerMeter, LevelsLightSegmentsFromTheBottomInTheirColours)
{
    MeterRig rig;
    ASSERT_EQ(rig.meter.segmentLayout().segments, 27);
    rig.level(1.0f);
    rig.meter.tick(33.0);
    EXPECT_FLOAT_EQ(rig.meter.drawnLevelDb(), 0.0f);
    EXPECT_EQ(rig.meter.litSegmentCount(), 27) << "0 dB lights every segment";

    MeterRig half;
    half.level(0.5f);
    half.meter.tick(33.0);
    EXPECT_NEAR(half.meter.drawnLevelDb(), -6.02f, 0.01f);
    // Segment 0 is the top one at 0 dB and each step down is 60 / 26 = 2.31 dB. At -6.02 dB
    // segment 2 (-4.62) stays dark and segment 3 (-6.92) lights, which leaves 3 to 26, or 24
    // segments.
    EXPECT_EQ(half.meter.litSegmentCount(), 24);
    int amber = 0;
    for (int k = 27 - 24; k < 27; ++k)
        amber += half.meter.segmentColour(k) == juce::Colour(0xffe8c22b) ? 1 : 0;
    EXPECT_EQ(amber, 3) << "-6.92, -9.23 and -11.54 dB";
    EXPECT_EQ(half.meter.segmentColour(26), juce::Colour(0xff3fd44b));
    // The colour belongs to the position, not to the level: segment 1 is unlit here and still
    // answers red.
    EXPECT_EQ(half.meter.segmentColour(1), juce::Colour(0xffe8342b));

    // What is drawn: the lowest segment lit green in both columns, the top one dark.
    const auto image = ovra::test::ComponentSnapshot::renderAndWrite(half.meter, "mixer-meter-half");
    const auto& layout = half.meter.segmentLayout();
    // The layout is in fractions of the component, scaled here by the rig's 60 by 400 pixels. The
    // row does not depend on the x arguments, so the calls that only want y pass zeros.
    const auto centreOf = [&](int k, float x0, float x1)
    {
        return juce::Point<int>(
            static_cast<int>((x0 + x1) / 2.0f * 60.0f),
            static_cast<int>(((k * layout.pitch + layout.top) + layout.segmentHeight / 2.0f) * 400.0f));
    };
    EXPECT_EQ(image.getPixelAt(centreOf(26, layout.leftX0, layout.leftX1).x, centreOf(26, 0, 0).y),
              juce::Colour(0xff3fd44b));
    EXPECT_EQ(image.getPixelAt(centreOf(26, layout.rightX0, layout.rightX1).x, centreOf(26, 0, 0).y),
              juce::Colour(0xff3fd44b));
    EXPECT_EQ(image.getPixelAt(centreOf(3, layout.leftX0, layout.leftX1).x, centreOf(3, 0, 0).y),
              juce::Colour(0xffe8c22b));
    // An unlit segment is left transparent, so the alpha is tested rather than a dark colour.
    EXPECT_EQ(image.getPixelAt(centreOf(0, layout.leftX0, layout.leftX1).x, centreOf(0, 0, 0).y).getAlpha(),
              0);
}

TEST(MixerMeter, ReadingsThatMakeNoSenseAreSilence)
{
    for (const float v : {0.0f, -0.5f, 1.0e6f, 4.0e9f, std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()})
    {
        // A fresh meter for each value, as a level left by an earlier one would take time to fall
        // and hide the result.
        MeterRig rig;
        rig.level(v);
        rig.meter.tick(33.0);
        EXPECT_EQ(rig.meter.levelDb(), MixerMeterComponent::silenceDb) << v;
        EXPECT_EQ(rig.meter.litSegmentCount(), 0) << v;
    }
}

TEST(MixerMeter, LevelsRiseAtOnceAndFallWithAThreeHundredMillisecondConstant)
{
    struct Case
    {
        std::vector<double> ticks;
        float expectedDb;
    };
    // The level decays towards -120 dB, its distance shrinking by exp(-dt / 300). One tick of 33
    // ms gives 120 * 0.896 - 120 = -12.5 dB; ten of 30 ms add up to one full constant, 120 * 0.368
    // - 120 = -75.85 dB.
    const Case cases[] = {{{33.0}, 120.0f * std::exp(-0.11f) - 120.0f},
                          {std::vector<double>(10, 30.0), -75.85f},
                          // A pause of five seconds falls by one 200 ms step only.
                          {{5000.0}, 120.0f * 0.5134f - 120.0f}};
    for (const auto& c : cases)
    {
        MeterRig rig;
        rig.level(1.0f);
        rig.meter.tick(33.0);
        rig.level(0.0f);
        for (const auto dt : c.ticks)
            rig.meter.tick(dt);
        EXPECT_NEAR(rig.meter.levelDb(), c.expectedDb, 0.05f) << c.ticks.size();
    }
    MeterRig rig;
    rig.level(1.0f);
    rig.meter.tick(33.0);
    rig.level(0.0f);
    rig.meter.tick(33.0);
    EXPECT_NEAR(rig.meter.levelDb(), -12.5f, 0.05f) << "one tick after 0 dB";
}

TEST(MixerMeter, AClipHoldsForTwoAndAHalfSecondsThenTellsItsOwner)
{
    MeterRig rig;
    rig.level(0.2f, true);
    double elapsed = 0.0;
    // The limit of 4000 ms ends the loop if the clip never expires.
    while (rig.expired == 0 && elapsed < 4000.0)
    {
        rig.meter.tick(33.0);
        elapsed += 33.0;
        if (rig.expired == 0)
        {
            EXPECT_TRUE(rig.meter.drawnClip()) << elapsed;
        }
    }
    EXPECT_EQ(rig.expired, 1);
    // Time moves in steps of 33 ms, so expiry can fall on tick 75 (2475 ms) or tick 76 (2508 ms);
    // both lie within one step of 2500.
    EXPECT_NEAR(elapsed, 2500.0, 33.0);
    EXPECT_FALSE(rig.meter.drawnClip());
    // The source still reports a clip on the very tick that expires, yet the light has to go out
    // before it may come on again.
    EXPECT_FALSE(rig.meter.isClipping()) << "dark for at least one tick";
    rig.meter.tick(33.0);
    EXPECT_TRUE(rig.meter.drawnClip()) << "a tap still clipping lights it again";

    MeterRig quiet;
    // clearClip and the timeout share onClipExpired, but it is called only if a clip was actually
    // showing.
    quiet.meter.clearClip();
    EXPECT_EQ(quiet.expired, 0) << "clearing no clip tells nobody";
    quiet.level(0.1f, true);
    quiet.meter.tick(33.0);
    quiet.meter.clearClip();
    EXPECT_EQ(quiet.expired, 1);
    EXPECT_FALSE(quiet.meter.drawnClip());
}

TEST(MixerMeter, AnInactiveMeterNeitherReadsNorDrawsAndDiscardsItsFirstReadingAfter)
{
    MeterRig rig;
    rig.active = false;
    rig.level(1.0f);
    rig.meter.tick(33.0);
    EXPECT_EQ(rig.reads, 0);
    EXPECT_EQ(rig.meter.drawnLevelDb(), MixerMeterComponent::silenceDb);

    rig.active = true;
    rig.meter.tick(33.0);
    // Both reads happen within the one tick: the first is dropped and the second used.
    EXPECT_EQ(rig.reads, 2) << "the first reading after is thrown away";

    // A reading source set afresh is read once and the ballistics start from silence.
    rig.meter.setReadingSource([&rig] { return rig.next; });
    // The source still offers 0 dB, so silence here shows that the read made on setting it did not
    // reach the level.
    EXPECT_EQ(rig.meter.drawnLevelDb(), MixerMeterComponent::silenceDb);
    EXPECT_FALSE(rig.meter.drawnClip());
}

TEST(MixerMeter, ASingleSegmentLightsRedOnlyAtFullScale)
{
    for (const float level : {0.99f, 1.0f, 1.5f})
    {
        MeterRig rig;
        rig.meter.setSegmentLayout({1, 0.1f, 0.4f, 0.6f, 0.9f, 0.1f, 0.5f, 0.5f});
        rig.level(level);
        rig.meter.tick(33.0);
        // 0.99 is about -0.09 dB and just misses the 0 dB threshold that a lone segment takes from
        // the top position; 1.5 is above it and still lights one.
        EXPECT_EQ(rig.meter.litSegmentCount(), level < 1.0f ? 0 : 1) << level;
        EXPECT_EQ(rig.meter.segmentColour(0), juce::Colour(0xffe8342b));
    }
}

TEST(MixerMeter, TheTimerPollsWithItsClockAndStopsWhenPollingIsOff)
{
    MeterRig rig;
    double now = 1000.0;
    // The clock stands still unless the test moves it, so polls in between see no time pass and a
    // level does not fall however many of them run.
    rig.meter.setClock([&now] { return now; });
    rig.level(1.0f);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.reads >= 2; }, 30.0));
    EXPECT_EQ(rig.meter.drawnLevelDb(), 0.0f);
    rig.level(0.0f);
    // The clock says 5 s went by: the fall is one 200 ms step.
    now += 5000.0;
    const int before = rig.reads;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.reads > before; }, 30.0));
    // Further polls before this check do no harm: after the one capped step of 200 ms the elapsed
    // time is 0 again. The result is 120 * 0.513 - 120, about -58.4 dB.
    EXPECT_NEAR(rig.meter.levelDb(), 120.0f * std::exp(-2.0f / 3.0f) - 120.0f, 0.05f);

    rig.meter.setPolling(false);
    EXPECT_FALSE(rig.meter.isPolling());
    const int stopped = rig.reads;
    // Had the poll gone on, it would have ticked before a timer of its interval started now.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(MixerMeterComponent::pollMs, 3));
    EXPECT_EQ(rig.reads, stopped) << "no tick while polling is off";
}
