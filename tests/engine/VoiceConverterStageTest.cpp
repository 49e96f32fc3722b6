// The converter stage on a steadily playing voice (step 1, gate open, envelope held) for the
// awkward inputs: NaN, infinities, values beyond full scale, exactly +1 and -1 (the top code
// clamps), -0.0 and exact halves of the 16-bit grid (which round to even). Each output
// sample must be the stage's level for that input times the voice's gain and pan, with the
// code worked out here independently (lrint rounds to nearest even). A voice given the
// sound's converted twin reads the twin instead and must give the same; a twin that does not
// match the sound is ignored.
#include "dsp/ConverterModel.h"
#include "engine/ConverterStage.h"
#include "engine/VoiceRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ovra
{
namespace
{
float expectedLevel(const float* table, float x)
{
    const float clamped = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    const long code = std::min(32767L, std::lrint(clamped * 32768.0f));
    const int c = static_cast<int>(code >> 4);
    return (static_cast<float>(c) + table[c + 2048]) / 2048.0f;
}

std::vector<float> awkwardValues()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0f, -1.0f, 1.5f, -7.0f,
                                 -0.0f, 0.0f, std::nextafter(1.0f, 0.0f), std::nextafter(-1.0f, 0.0f)};
    for (int step = -40; step <= 40; ++step)
    {
        // Halves between 16-bit codes, and the codes either side of a 12-bit boundary.
        values.push_back((static_cast<float>(step) * 16.0f + 0.5f) / 32768.0f);
        values.push_back((static_cast<float>(step) * 16.0f - 0.5f) / 32768.0f);
        values.push_back((static_cast<float>(step) * 16.0f + 15.0f) / 32768.0f);
        values.push_back(static_cast<float>(step) * 0.0249f);
    }
    return values;
}

enum class Twin
{
    none,
    made,
    wrongLength,
};

struct ConverterCase
{
    const char* name;
    int channels;
    bool sharedLevels;
    Twin twin = Twin::none;
};

void PrintTo(const ConverterCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceConverterStage : public ::testing::TestWithParam<ConverterCase>
{
};

TEST_P(VoiceConverterStage, EveryInputGivesItsLevelTimesGainAndPan)
{
    const auto& param = GetParam();
    static const ConverterModel model;
    const float* table = model.errorTable().data();
    std::array<float, ConverterModel::numCodes> levels{};
    for (int c = -2048; c < 2048; ++c)
        levels[static_cast<size_t>(c + 2048)] = converterstage::level(table, c);

    // The gate opens after its fade-in; the awkward values come after that, on both sides
    // (the right channel holds them in reverse order).
    constexpr int lead = 200;
    const auto values = awkwardValues();
    const int length = lead + static_cast<int>(values.size()) + 2;
    juce::AudioBuffer<float> sound(param.channels, length);
    sound.clear();
    for (size_t i = 0; i < values.size(); ++i)
    {
        sound.setSample(0, lead + static_cast<int>(i), values[i]);
        if (param.channels > 1)
            sound.setSample(1, lead + static_cast<int>(i), values[values.size() - 1 - i]);
    }

    std::unique_ptr<juce::AudioBuffer<float>> twin;
    if (param.twin == Twin::made)
        twin = converterstage::makeConvertedTwin(sound);
    else if (param.twin == Twin::wrongLength)
    {
        twin = std::make_unique<juce::AudioBuffer<float>>(param.channels, length + 1);
        for (int ch = 0; ch < param.channels; ++ch)
            juce::FloatVectorOperations::fill(twin->getWritePointer(ch), 0.5f, length + 1);
    }
    if (param.twin != Twin::none)
    {
        ASSERT_NE(twin, nullptr);
    }

    VoiceRenderer voice;
    voice.prepare(44100.0);
    VoiceRenderer::PlaybackSettings playback;
    playback.volume = 0.75f;
    playback.pan = 0.3f;
    voice.start({.sound = &sound,
                 .envelope = {},
                 .filter = {},
                 .playback = playback,
                 .velocity = 0.875f,
                 .pitch = 0.0f,
                 .soundRate = 0.0,
                 .pad = 0,
                 .liveParameters = nullptr,
                 .fixedParameters = true,
                 .parameterPad = -1,
                 .sevenBitPitch = true,
                 .convertedSound = twin.get()});
    voice.setConverter(table, true, param.sharedLevels ? levels.data() : nullptr);

    juce::AudioBuffer<float> out(2, length);
    out.clear();
    voice.renderVoice(out, 0, length);

    const float gain = 0.875f * 0.75f;
    int mismatches = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const int at = lead + static_cast<int>(i);
        const float left = expectedLevel(table, values[i]);
        const float right = param.channels > 1 ? expectedLevel(table, values[values.size() - 1 - i]) : left;
        const float wantLeft = left * gain * voice.getLeftGain();
        const float wantRight = right * gain * voice.getRightGain();
        if (out.getSample(0, at) != wantLeft || out.getSample(1, at) != wantRight)
        {
            if (++mismatches < 8)
                ADD_FAILURE() << param.name << ": input " << values[i] << " gives " << out.getSample(0, at) << " / "
                              << out.getSample(1, at) << ", not " << wantLeft << " / " << wantRight;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

const ConverterCase converterCases[] = {
    {"stereoOwnTable", 2, false},
    {"stereoSharedLevels", 2, true},
    {"monoOwnTable", 1, false},
    {"monoSharedLevels", 1, true},
    {"stereoTwin", 2, true, Twin::made},
    {"monoTwin", 1, true, Twin::made},
    {"stereoWrongTwinIgnored", 2, true, Twin::wrongLength},
};

INSTANTIATE_TEST_SUITE_P(Sounds, VoiceConverterStage, ::testing::ValuesIn(converterCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace ovra
