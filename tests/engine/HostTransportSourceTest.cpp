/*
 * Feeds host positions with missing or senseless fields into a HostTransportSource and checks what
 * it reports. Without a usable tempo the transport counts as stopped at 90 BPM, a position that is
 * not finite becomes 0, and a zero in either half of the time signature becomes 4.
 */
#include "engine/HostTransportSource.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HostTransportSource, MapsTheHostsOptionalFields)
{
    using Info = juce::AudioPlayHead::PositionInfo;
    using Sig = juce::AudioPlayHead::TimeSignature;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        bool playing;
        std::optional<double> bpm;
        std::optional<double> ppq;
        std::optional<Sig> sig;
        bool expectPlaying;
        double expectBpm;
        double expectPpq;
        int num, den;
    };
    const Case cases[] = {
        {true, 120.0, 8.5, Sig{3, 4}, true, 120.0, 8.5, 3, 4},
        {true, std::nullopt, 1.0, std::nullopt, false, 90.0, 1.0, 4, 4},
        {true, 0.0, 1.0, std::nullopt, false, 90.0, 1.0, 4, 4},
        {true, -10.0, 1.0, std::nullopt, false, 90.0, 1.0, 4, 4},
        {true, nan, 1.0, std::nullopt, false, 90.0, 1.0, 4, 4},
        {true, 100.0, nan, Sig{0, 8}, true, 100.0, 0.0, 4, 8},
        {false, 100.0, inf, Sig{7, 0}, false, 100.0, 0.0, 7, 4},
    };
    for (const auto& c : cases)
    {
        // Fields without a value are left unset, as by a host that does not report them.
        Info info;
        info.setIsPlaying(c.playing);
        if (c.bpm)
            info.setBpm(*c.bpm);
        if (c.ppq)
            info.setPpqPosition(*c.ppq);
        if (c.sig)
            info.setTimeSignature(*c.sig);

        // A new source per case, so the fallbacks cannot come from an earlier row.
        ovra::HostTransportSource host;
        host.update(info);
        // Neither call may move the host's position: 512 samples at 120 BPM would add about 0.021
        // beats to 8.5.
        host.advance(512, 48000.0);
        host.nudge(3.0);
        const auto p = host.getPosition();
        EXPECT_EQ(p.isPlaying, c.expectPlaying);
        EXPECT_EQ(p.bpm, c.expectBpm);
        EXPECT_EQ(p.ppqPosition, c.expectPpq);
        EXPECT_EQ(p.timeSigNumerator, c.num);
        EXPECT_EQ(p.timeSigDenominator, c.den);
    }
}
