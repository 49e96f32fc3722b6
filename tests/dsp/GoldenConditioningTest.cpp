// Golden conditioning runs: hashes of the exact output samples of the import conditioning
// (DC removal, input stage, input filter, rate conversion, sample-and-hold curve, converter,
// noise floor and clock bleed), recorded from the conditioning as it was before its speed
// work. Any change to a single output bit of any case fails here. The cases cover mono, stereo
// and three-channel sounds at every common source rate (reducing, raising and keeping the
// rate), every setting that switches a stage on or off, other bit depths and target rates,
// and sources holding silence, loud overloads, NaN, infinities, negative zero and subnormals.
#include "dsp/ImportConditioner.h"
#include "support/AudioHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace ovra
{
namespace
{
// A deterministic source: two partials and noise from a fixed generator, each channel its
// own, a stretch of exact silence, a loud overload burst driving the input stage into its
// rails, and a few special values (NaN, infinities, negative zero, subnormals).
juce::AudioBuffer<float> makeSource(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    uint32_t state = 2024u;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* out = buffer.getWritePointer(ch);
        for (int i = 0; i < samples; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.08;
            const double decay = std::exp(-2.0 * i / samples);
            double value = decay * (0.55 * std::sin(i * 0.043 * (ch + 1)) + 0.3 * std::sin(i * 0.0061 + ch)) +
                           noise + 0.02 * ch;
            const int part = samples > 0 ? (8 * i) / samples : 0;
            if (part == 3)
                value = 0.0; // silence
            else if (part == 5)
                value *= 9.0; // overload, beyond the negative rail's inversion point
            out[i] = static_cast<float>(value);
        }
        if (samples > 64)
        {
            out[samples / 9] = std::numeric_limits<float>::quiet_NaN();
            out[samples / 7] = std::numeric_limits<float>::infinity();
            out[samples / 6] = -std::numeric_limits<float>::infinity();
            out[(3 * samples) / 8 + 5] = -0.0f;
            out[(3 * samples) / 8 + 9] = 1.0e-40f;
            out[(3 * samples) / 8 + 13] = -2.0e-39f;
        }
    }
    return buffer;
}

using test::hashChannels;

using Change = std::function<void(ConditioningSettings&)>;

struct ConditioningCase
{
    const char* name;
    int channels;
    double sourceRate;
    int samples;
    Change change;
    uint64_t expected;
    float sourceGain = 1.0f; // above 1 drives the input stage into saturation and its rails
};

void keep(ConditioningSettings&) {}

std::ostream& operator<<(std::ostream& os, const ConditioningCase& c)
{
    return os << c.name;
}

// clang-format off
const ConditioningCase cases[] = {
    // Every source rate, stereo and mono, default settings.
    {"stereo44100",          2, 44100.0, 26471, keep, 0x98d7c04e60aebe0bull},
    {"mono44100",            1, 44100.0, 26471, keep, 0x308b5fd608af38full},
    {"stereo48000",          2, 48000.0, 28802, keep, 0x9883c12469b52b27ull},
    {"mono48000",            1, 48000.0, 28802, keep, 0x8ef6655027cfdb43ull},
    {"stereo96000",          2, 96000.0, 57603, keep, 0x7f3d5e61ca27833aull},
    {"mono96000",            1, 96000.0, 57603, keep, 0x4edfc62b4930a061ull},
    {"stereo22050",          2, 22050.0, 13237, keep, 0x96641f4a72e64400ull},
    {"mono22050",            1, 22050.0, 13237, keep, 0xe337c7f859cec813ull},
    {"stereo26040",          2, 26040.0, 15629, keep, 0x63b3979e75672eb8ull},
    {"mono26040",            1, 26040.0, 15629, keep, 0x9138bb9e3d71a96eull},
    {"stereo32000",          2, 32000.0, 19201, keep, 0xa21e934e9c90d690ull},
    {"threeChannels44100",   3, 44100.0, 26471, keep, 0x4cb62cc99a7d7e72ull},
    {"stereo44100Short",     2, 44100.0, 203,   keep, 0x85d436d94afacee9ull},
    {"mono26040Long",        1, 26040.0, 1100000, keep, 0xf5eaa14199e1ed83ull},
    {"stereo44100Tiny",      2, 44100.0, 3,     keep, 0x48f642a3bac8946full},
    // Each stage switched on its own, stereo 44.1 kHz.
    {"noInputStage",         2, 44100.0, 26471, [](ConditioningSettings& s) { s.inputStage = false; }, 0xe51a826face6d090ull},
    {"noSaturation",         2, 44100.0, 26471, [](ConditioningSettings& s) { s.saturation = false; }, 0x98d7c04e60aebe0bull},
    {"noSlew",               2, 44100.0, 26471, [](ConditioningSettings& s) { s.slew = false; }, 0x69fef4e6cef536ddull},
    {"noPreampNoise",        2, 44100.0, 26471, [](ConditioningSettings& s) { s.preampNoise = false; }, 0x2da70d41e19c22a1ull},
    {"noHfDroop",            2, 44100.0, 26471, [](ConditioningSettings& s) { s.hfDroop = false; }, 0x81bd5adcd8cc69cdull},
    {"phaseInversion",       2, 44100.0, 26471, [](ConditioningSettings& s) { s.phaseInversion = true; }, 0x98d7c04e60aebe0bull},
    {"noAntiAlias",          2, 44100.0, 26471, [](ConditioningSettings& s) { s.antiAlias = false; }, 0x9fb11ece7504f872ull},
    {"noSampleHold",         2, 44100.0, 26471, [](ConditioningSettings& s) { s.sampleHold = false; }, 0x98da8ecc81b956fdull},
    {"noDacInl",             2, 44100.0, 26471, [](ConditioningSettings& s) { s.dacInl = false; }, 0xac3a043ef9719f9ull},
    {"noCarryGlitch",        2, 44100.0, 26471, [](ConditioningSettings& s) { s.carryGlitch = false; }, 0xebb9ec9d221c5af1ull},
    {"noComparatorDither",   2, 44100.0, 26471, [](ConditioningSettings& s) { s.comparatorDither = false; }, 0xbae510105e34ca3full},
    {"noSettling",           2, 44100.0, 26471, [](ConditioningSettings& s) { s.settling = false; }, 0xc299a42e1be58b57ull},
    {"noNoiseFloor",         2, 44100.0, 26471, [](ConditioningSettings& s) { s.noiseFloor = false; }, 0x1210577167472621ull},
    {"noClockBleed",         2, 44100.0, 26471, [](ConditioningSettings& s) { s.clockBleed = false; }, 0xe8ddc15136fdce6aull},
    {"noNoiseNorBleed",      2, 44100.0, 26471, [](ConditioningSettings& s) { s.noiseFloor = false; s.clockBleed = false; }, 0x29dec66fbc9e627dull},
    {"liveTake",             2, 44100.0, 26471, [](ConditioningSettings& s) { s.liveTake = true; }, 0x1ccac695deca5bd8ull},
    {"liveTakeMono48000",    1, 48000.0, 28802, [](ConditioningSettings& s) { s.liveTake = true; }, 0x62e3e84b78bf4799ull},
    {"noDcRemoval",          2, 44100.0, 26471, [](ConditioningSettings& s) { s.dcRemoval = false; }, 0x1911faa42f658530ull},
    {"converterOff",         2, 44100.0, 26471, [](ConditioningSettings& s) {
         s.dacInl = false; s.carryGlitch = false; s.comparatorDither = false; s.settling = false; }, 0xba852a148f31d92eull},
    {"everythingOff",        2, 48000.0, 28802, [](ConditioningSettings& s) {
         s.inputStage = false; s.dcRemoval = false; }, 0x6e3984cf17f0698dull},
    // Other depths and target rates.
    {"eightBits",            2, 44100.0, 26471, [](ConditioningSettings& s) { s.bitDepth = 8; }, 0x259230e9638ab794ull},
    {"sixBitsMono",          1, 96000.0, 57603, [](ConditioningSettings& s) { s.bitDepth = 6; }, 0xfa60cc1531fcf484ull},
    {"eightBitsPlain",       2, 44100.0, 26471, [](ConditioningSettings& s) { s.bitDepth = 8; s.inputStage = false; }, 0xb044cd18e471b888ull},
    {"sixteenBits",          2, 44100.0, 26471, [](ConditioningSettings& s) { s.bitDepth = 16; }, 0xfd8d648a3b08f012ull},
    {"twentyFourBits",       2, 48000.0, 28802, [](ConditioningSettings& s) { s.bitDepth = 24; }, 0x838eb14b64f9597cull},
    {"target48000From44100", 2, 44100.0, 26471, [](ConditioningSettings& s) { s.targetRate = 48000.0; }, 0x1f06713c9111268full},
    {"target8000From96000",  2, 96000.0, 57603, [](ConditioningSettings& s) { s.targetRate = 8000.0; }, 0xf367a9590eadc89eull},
    {"target44100Same",      2, 44100.0, 26471, [](ConditioningSettings& s) { s.targetRate = 44100.0; }, 0x2f2599818430bb1dull},
    {"target22050From48000", 1, 48000.0, 28802, [](ConditioningSettings& s) { s.targetRate = 22050.0; }, 0xbbc0a616d47ea6f0ull},
    // Sources far beyond full scale: saturation, the rails and the inversion latch at work.
    {"overload",                 2, 44100.0, 26471, keep, 0x56794cfc22aa72e4ull, 14.0f},
    {"overloadNoSaturation",     2, 44100.0, 26471, [](ConditioningSettings& s) { s.saturation = false; }, 0xd5b2b2003596c68dull, 14.0f},
    {"overloadPhaseInversion",   2, 44100.0, 26471, [](ConditioningSettings& s) { s.phaseInversion = true; }, 0x228c0ca8aba8db9full, 14.0f},
    {"overloadInversionMono",    1, 48000.0, 28802, [](ConditioningSettings& s) { s.phaseInversion = true; }, 0x25374c142596f7efull, 14.0f},
    {"overloadNoSlewNoDroop",    2, 96000.0, 57603, [](ConditioningSettings& s) { s.slew = false; s.hfDroop = false; }, 0xf71f28317e09b5f0ull, 14.0f},
    {"overloadThreeChannels",    3, 44100.0, 26471, [](ConditioningSettings& s) { s.phaseInversion = true; }, 0x7c1cbc288dacd208ull, 14.0f},
};
// clang-format on

class GoldenConditioningTest : public ::testing::TestWithParam<ConditioningCase>
{
};

TEST_P(GoldenConditioningTest, OutputMatchesTheRecordedHash)
{
    const auto& c = GetParam();
    ConditioningSettings settings;
    c.change(settings);

    ImportConditioner conditioner;
    conditioner.setSettings(settings);
    auto source = makeSource(c.channels, c.samples);
    source.applyGain(c.sourceGain);

    std::ostringstream discardedLog;
    auto* oldLog = std::cerr.rdbuf(discardedLog.rdbuf());
    const auto result = conditioner.condition(source, c.sourceRate);
    std::cerr.rdbuf(oldLog);

    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_NE(result.buffer, nullptr);
    EXPECT_EQ(result.buffer->getNumChannels(), c.channels);
    EXPECT_EQ(result.buffer->getNumSamples(),
              static_cast<int>(std::ceil(c.samples * settings.targetRate / c.sourceRate)));
    EXPECT_EQ(result.rate, settings.targetRate);
    EXPECT_EQ(result.bitDepth, settings.bitDepth);

    const uint64_t actual = hashChannels(*result.buffer);
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llxull", static_cast<unsigned long long>(actual));
    EXPECT_EQ(actual, c.expected) << c.name << " now hashes to " << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenConditioningTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One conditioner used for run after run (longer, shorter, other rates, beyond what it keeps
// between runs) gives exactly what a fresh conditioner gives for each run.
TEST(GoldenConditioningSequence, RunsSharingOneConditionerMatchFreshOnes)
{
    struct Run
    {
        int channels;
        double sourceRate;
        int samples;
        double targetRate;
    };
    const Run runs[] = {
        {2, 44100.0, 9000, 26040.0},  {1, 26040.0, 30000, 26040.0},  {2, 48000.0, 4000, 26040.0},
        {1, 26040.0, 1100000, 26040.0}, {1, 32000.0, 12000, 22050.0}, {2, 26040.0, 1050000, 26040.0},
        {1, 44100.0, 20000, 26040.0},
    };

    std::ostringstream discardedLog;
    auto* oldLog = std::cerr.rdbuf(discardedLog.rdbuf());
    ImportConditioner shared;
    for (const auto& run : runs)
    {
        ConditioningSettings settings;
        settings.targetRate = run.targetRate;
        shared.setSettings(settings);
        ImportConditioner fresh;
        fresh.setSettings(settings);

        auto first = makeSource(run.channels, run.samples);
        auto second = makeSource(run.channels, run.samples);
        const auto fromShared = shared.condition(first, run.sourceRate);
        const auto fromFresh = fresh.condition(second, run.sourceRate);
        ASSERT_TRUE(fromShared.ok && fromFresh.ok);
        EXPECT_EQ(hashChannels(*fromShared.buffer), hashChannels(*fromFresh.buffer))
            << run.samples << " samples at " << run.sourceRate << " Hz to " << run.targetRate << " Hz";
    }
    std::cerr.rdbuf(oldLog);
}

} // namespace
} // namespace ovra
