/*
 * Feeds tap times in milliseconds to the meter and checks the tempo, 60000 divided by the mean
 * interval. A long gap or a clock running backwards gives no tempo.
 */
#include "frontpanel/TapTempoMeter.h"

#include <gtest/gtest.h>

TEST(TapTempoMeter, TapsGiveTheTempoOfTheirMeanInterval)
{
    ovra::frontpanel::TapTempoMeter meter;
    EXPECT_FALSE(meter.tap(1000.0).has_value()) << "the first tap only starts the series";
    EXPECT_DOUBLE_EQ(meter.tap(1500.0).value_or(0.0), 120.0);
    EXPECT_DOUBLE_EQ(meter.tap(1700.0).value_or(0.0), 60000.0 / 350.0) << "the mean of 500 and 200";
    EXPECT_FALSE(meter.tap(3800.0).has_value()) << "2100 ms later the series starts again";
    EXPECT_DOUBLE_EQ(meter.tap(4000.0).value_or(0.0), 300.0);

    // Taps from 4250 to 5500 push the earlier 200 ms interval out of the four kept, so the next
    // tap gives 60000 / 250 = 240.
    for (int i = 0; i < 6; ++i)
        meter.tap(4000.0 + 250.0 * (i + 1));
    EXPECT_EQ(meter.intervalCount(), 4) << "at most four intervals count";
    EXPECT_DOUBLE_EQ(meter.tap(4000.0 + 250.0 * 7).value_or(0.0), 240.0);
}

TEST(TapTempoMeter, SlowTapsAndABackwardsClockNeverGiveATempo)
{
    ovra::frontpanel::TapTempoMeter meter;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(meter.tap(2500.0 * i).has_value());
    // Without this, the tap at 100 would itself lie before the last one at 10000.
    meter.reset();
    meter.tap(100.0);
    EXPECT_FALSE(meter.tap(50.0).has_value()) << "a clock going backwards";
}
