// The checks every effect type passes (tests/support/EffectConformance.h), run for each type
// the factory makes.
#include "effects/Effect.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/EffectConformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <cstring>
#include <limits>
#include <ostream>
#include <set>
#include <vector>

namespace ovra
{
void PrintTo(EffectType type, std::ostream* os)
{
    *os << effectIdFromType(static_cast<int>(type));
}
} // namespace ovra

namespace
{
using ovra::EffectType;
namespace test = ovra::test;

class EffectConformance : public ::testing::TestWithParam<EffectType>
{
};

// The table is usable by editors, presets and control addresses, and the fresh effect holds
// every default.
TEST_P(EffectConformance, ParameterTableIsSaneAndStartsAtDefaults)
{
    auto effect = ovra::createEffect(GetParam());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getType(), static_cast<int>(GetParam()));
    const auto& table = effect->getParameterTable();
    ASSERT_LE(table.size(), static_cast<size_t>(ovra::Effect::maxParams));
    EXPECT_EQ(effect->getParamCount(), static_cast<int>(table.size()));

    std::set<juce::String> ids;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& d = table[i];
        SCOPED_TRACE(d.id.toStdString());
        EXPECT_TRUE(d.id.isNotEmpty());
        EXPECT_TRUE(juce::Identifier::isValidIdentifier(d.id)) << "stored as a property name";
        EXPECT_TRUE(ids.insert(d.id).second) << "ids are unique";
        EXPECT_TRUE(d.name.isNotEmpty());
        EXPECT_TRUE(std::isfinite(d.minValue) && std::isfinite(d.maxValue) && std::isfinite(d.defaultValue));
        EXPECT_LT(d.minValue, d.maxValue);
        EXPECT_GE(d.defaultValue, d.minValue);
        EXPECT_LE(d.defaultValue, d.maxValue);
        EXPECT_GT(d.skew, 0.0f);
        EXPECT_NE(d.choices.size(), 1) << "a stepped parameter offers at least two steps";
        EXPECT_EQ(effect->getValue(static_cast<int>(i)), d.defaultValue);
    }
}

// Each parameter at its minimum, default and maximum (the others at their defaults) keeps
// the output of programme material finite.
TEST_P(EffectConformance, EveryParameterKeepsTheOutputFiniteOverItsRange)
{
    const auto table = ovra::createEffect(GetParam())->getParameterTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& d = table[i];
        for (const float value : {d.minValue, d.defaultValue, d.maxValue})
        {
            auto effect = test::preparedEffect(GetParam());
            effect->setValue(static_cast<int>(i), value);
            effect->setParameter(static_cast<int>(i), value);
            effect->reset();
            EXPECT_TRUE(test::runProgramme(*effect, 0.25)) << d.id << " = " << value;
        }
    }
}

// Saved into a slot node and loaded into a new effect of the same type, the state gives the
// same values, the same saved node and the same sound.
TEST_P(EffectConformance, StateSurvivesSaveAndLoad)
{
    auto original = ovra::createEffect(GetParam());
    const auto& table = original->getParameterTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const float value = test::otherValueOf(table[i]);
        original->setValue(static_cast<int>(i), value);
        original->setParameter(static_cast<int>(i), value);
    }
    juce::ValueTree saved(ovra::ids::effectSlot);
    original->saveState(saved);

    auto loaded = ovra::createEffect(GetParam());
    loaded->loadState(saved);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(loaded->getValue(static_cast<int>(i)), original->getValue(static_cast<int>(i))) << table[i].id;
    const auto blob = original->getStateBlob();
    const auto loadedBlob = loaded->getStateBlob();
    ASSERT_EQ(loadedBlob.getSize(), blob.getSize());
    // Compared by hand: the framework's comparison hands memcmp a null pointer when both are empty.
    if (blob.getSize() > 0)
    {
        EXPECT_EQ(std::memcmp(loadedBlob.getData(), blob.getData(), blob.getSize()), 0);
    }

    juce::ValueTree savedAgain(ovra::ids::effectSlot);
    loaded->saveState(savedAgain);
    EXPECT_TRUE(savedAgain.isEquivalentTo(saved)) << savedAgain.toXmlString() << "\nversus\n" << saved.toXmlString();

    juce::AudioBuffer<float> first;
    juce::AudioBuffer<float> second;
    original->prepare(test::kConformanceRate, test::kConformanceBlock);
    loaded->prepare(test::kConformanceRate, test::kConformanceBlock);
    ASSERT_TRUE(test::runProgramme(*original, 0.1, test::kConformanceBlock, &first));
    ASSERT_TRUE(test::runProgramme(*loaded, 0.1, test::kConformanceBlock, &second));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < test::kConformanceBlock; ++i)
            ASSERT_EQ(first.getSample(c, i), second.getSample(c, i)) << "channel " << c << " frame " << i;
}

// Loading clamps values outside a parameter's range and leaves a parameter alone whose
// stored value is no number.
TEST_P(EffectConformance, LoadingClampsAndSkipsValuesThatAreNoNumber)
{
    auto effect = ovra::createEffect(GetParam());
    const auto table = effect->getParameterTable();
    if (table.empty())
        GTEST_SKIP() << "no parameters";
    for (const bool high : {true, false})
    {
        juce::ValueTree slot(ovra::ids::effectSlot);
        juce::ValueTree params(ovra::ids::effectParams);
        for (const auto& d : table)
            params.setProperty(juce::Identifier(d.id), high ? d.maxValue + 1000.0 : d.minValue - 1000.0, nullptr);
        slot.appendChild(params, nullptr);
        effect->loadState(slot);
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(effect->getValue(static_cast<int>(i)), high ? table[i].maxValue : table[i].minValue)
                << table[i].id;
    }

    const float before = effect->getValue(0);
    juce::ValueTree slot(ovra::ids::effectSlot);
    juce::ValueTree params(ovra::ids::effectParams);
    params.setProperty(juce::Identifier(table[0].id), std::numeric_limits<double>::quiet_NaN(), nullptr);
    slot.appendChild(params, nullptr);
    effect->loadState(slot);
    EXPECT_EQ(effect->getValue(0), before);
}

// A block of NaN and infinite samples neither crashes the effect nor poisons it: once the
// input is finite again, so is the output within half a second, without any reset.
TEST_P(EffectConformance, NonFiniteInputDoesNotPoisonTheEffect)
{
    auto effect = test::preparedEffect(GetParam());
    ASSERT_TRUE(test::runProgramme(*effect, 0.1));

    juce::AudioBuffer<float> bad(2, test::kConformanceBlock);
    test::fillProgramme(bad, test::kConformanceBlock, 0);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < test::kConformanceBlock; i += 7)
        for (int c = 0; c < 2; ++c)
            bad.setSample(c, i, specials[static_cast<size_t>((i / 7 + c) % 3)]);
    std::vector<float> key(static_cast<size_t>(test::kConformanceBlock), std::numeric_limits<float>::quiet_NaN());
    ovra::EffectTransportInfo transport{120.0, 0.0, true};
    effect->process(bad, test::kConformanceBlock, &transport, effect->usesSidechain() ? key.data() : nullptr);

    (void) test::runProgramme(*effect, 0.5, test::kConformanceBlock, nullptr, 48000);
    juce::AudioBuffer<float> last;
    EXPECT_TRUE(test::runProgramme(*effect, 0.05, test::kConformanceBlock, &last, 72000))
        << "still not finite half a second after the bad block";
    EXPECT_TRUE(std::isfinite(effect->getMeterDb()));
}

// The audio thread's calls allocate nothing: blocks of any size up to the prepared one,
// shorter counts than the buffer, mono buffers, empty blocks, parameter moves between
// blocks, latency and meter reads and clearing.
TEST_P(EffectConformance, AudioThreadCallsAllocateNothing)
{
    auto effect = test::preparedEffect(GetParam());
    const auto table = effect->getParameterTable();
    juce::AudioBuffer<float> stereo(2, test::kConformanceBlock);
    juce::AudioBuffer<float> mono(1, test::kConformanceBlock);
    std::vector<float> key(static_cast<size_t>(test::kConformanceBlock), 0.25f);
    ovra::EffectTransportInfo transport{128.0, 0.0, true};
    test::fillProgramme(stereo, test::kConformanceBlock, 0);
    test::fillProgramme(mono, test::kConformanceBlock, 0);
    const float* sidechain = effect->usesSidechain() ? key.data() : nullptr;
    // One warm-up block: anything an effect sets up lazily must happen in prepare, but the
    // first block may still touch memory for the first time.
    effect->process(stereo, test::kConformanceBlock, &transport, sidechain);

    int latency = 0;
    float meter = 0.0f;
    {
        test::AllocationCounter allocations;
        for (int round = 0; round < 4; ++round)
        {
            for (const int n : {1, 17, 64, test::kConformanceBlock, 0})
            {
                for (size_t i = 0; i < table.size(); ++i)
                {
                    const auto& d = table[i];
                    const float value = round % 2 == 0 ? test::otherValueOf(d) : d.defaultValue;
                    effect->setValue(static_cast<int>(i), value);
                }
                effect->process(stereo, n, &transport, sidechain);
                effect->process(stereo, n, nullptr, nullptr);
                effect->process(mono, n, &transport, sidechain);
                transport.ppqPosition += 0.25;
            }
            latency += effect->getLatencySamples();
            meter += effect->getMeterDb();
            effect->clearBuffers();
        }
        EXPECT_EQ(allocations.count(), 0);
    }
    EXPECT_GE(latency, 0);
    EXPECT_TRUE(std::isfinite(meter));
}

// Everything an effect holds goes when it is cleared: fed 0.2 s of noise and cleared, it gives
// for 1 s of silence and then 0.25 s of programme what a freshly prepared effect of the same
// settings gives, sample for sample. Run with every parameter at its default and every one moved
// away from it, and with the continuous ones moved again just before the clear (a smoother must
// stand at its value afterwards). The run also prints the peak the silence reaches without the
// clear: what a chain that dropped nothing gave.
TEST_P(EffectConformance, ClearedAfterNoiseItSoundsAsAFreshEffect)
{
    constexpr int block = test::kConformanceBlock;
    const auto table = ovra::createEffect(GetParam())->getParameterTable();
    struct Settings
    {
        bool moved;
        bool movedBeforeClear;
    };
    for (const Settings settings : {Settings{false, false}, Settings{true, false}, Settings{true, true}})
    {
        SCOPED_TRACE(settings.moved ? (settings.movedBeforeClear ? "moved, and again before the clear" : "moved")
                                    : "defaults");
        std::vector<float> values;
        for (const auto& d : table)
            values.push_back(settings.moved ? test::otherValueOf(d) : d.defaultValue);
        const auto makeEffect = [&]
        {
            auto effect = ovra::createEffect(GetParam());
            for (size_t i = 0; i < values.size(); ++i)
            {
                effect->setValue(static_cast<int>(i), values[i]);
                effect->setParameter(static_cast<int>(i), values[i]);
            }
            effect->prepare(test::kConformanceRate, block);
            return effect;
        };
        auto used = makeEffect();
        auto uncleared = makeEffect();

        // Noise at about -6 dBFS on both channels (and as the key), the transport playing.
        juce::AudioBuffer<float> buffer(2, block);
        std::vector<float> key(static_cast<size_t>(block));
        ovra::EffectTransportInfo transport{120.0, 0.0, true};
        uint32_t noise = 0x2545f491u;
        const auto run = [&](ovra::Effect& effect, juce::AudioBuffer<float>& audio)
        {
            for (int i = 0; i < block; ++i)
                key[static_cast<size_t>(i)] = audio.getSample(0, i);
            effect.process(audio, block, &transport, effect.usesSidechain() ? key.data() : nullptr);
        };
        const int noiseBlocks = static_cast<int>(0.2 * test::kConformanceRate) / block;
        for (int b = 0; b < noiseBlocks; ++b)
        {
            juce::AudioBuffer<float> copy(2, block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    buffer.setSample(c, i, 0.5f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f));
                }
            copy.makeCopyOf(buffer);
            run(*used, buffer);
            run(*uncleared, copy);
            transport.ppqPosition += block / test::kConformanceRate * 2.0;
        }

        if (settings.movedBeforeClear)
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].choices.isEmpty())
                {
                    values[i] = 0.5f * (values[i] + table[i].defaultValue) + 0.1f * (table[i].maxValue - table[i].minValue);
                    values[i] = std::clamp(values[i], table[i].minValue, table[i].maxValue);
                    used->setValue(static_cast<int>(i), values[i]);
                    used->setParameter(static_cast<int>(i), values[i]);
                    uncleared->setValue(static_cast<int>(i), values[i]);
                    uncleared->setParameter(static_cast<int>(i), values[i]);
                }
        used->clearBuffers();
        auto fresh = makeEffect();

        // The same silence, then the same programme, into the cleared, the fresh and the
        // uncleared effect from the same transport position.
        const int silentBlocks = static_cast<int>(1.0 * test::kConformanceRate) / block;
        const int programmeBlocks = static_cast<int>(0.25 * test::kConformanceRate) / block;
        float largestDifference = 0.0f;
        float clearedPeak = 0.0f;
        float unclearedPeak = 0.0f;
        int unclearedRing = 0;
        int firstDifference = -1;
        for (int b = 0; b < silentBlocks + programmeBlocks; ++b)
        {
            juce::AudioBuffer<float> cleared(2, block);
            juce::AudioBuffer<float> reference(2, block);
            juce::AudioBuffer<float> old(2, block);
            cleared.clear();
            if (b >= silentBlocks)
                test::fillProgramme(cleared, block, static_cast<int64_t>(b - silentBlocks) * block);
            reference.makeCopyOf(cleared);
            old.makeCopyOf(cleared);
            run(*used, cleared);
            run(*fresh, reference);
            run(*uncleared, old);
            transport.ppqPosition += block / test::kConformanceRate * 2.0;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const float difference = std::abs(cleared.getSample(c, i) - reference.getSample(c, i));
                    if (difference > largestDifference && firstDifference < 0)
                        firstDifference = b * block + i;
                    largestDifference = std::max(largestDifference, difference);
                    if (b < silentBlocks)
                    {
                        clearedPeak = std::max(clearedPeak, std::abs(cleared.getSample(c, i)));
                        const float was = std::abs(old.getSample(c, i));
                        unclearedPeak = std::max(unclearedPeak, was);
                        if (was > 3.0e-5f) // -90 dBFS
                            unclearedRing = b * block + i;
                    }
                }
        }
        const auto dbfs = [](float peak)
        { return peak > 0.0f ? juce::String(20.0 * std::log10(peak), 1) + " dBFS" : juce::String("silent"); };
        std::cout << test::effectTestName(GetParam()) << (settings.moved ? " (moved)" : " (defaults)")
                  << ": silence after noise peaks at " << dbfs(unclearedPeak) << " for "
                  << juce::roundToInt(1000.0 * unclearedRing / test::kConformanceRate) << " ms uncleared, "
                  << dbfs(clearedPeak) << " cleared" << std::endl;
        EXPECT_EQ(largestDifference, 0.0f) << "cleared and fresh differ from sample " << firstDifference;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EffectConformance, ::testing::ValuesIn(test::builtInEffectTypes()),
                         [](const auto& info) { return test::effectTestName(info.param); });
} // namespace
