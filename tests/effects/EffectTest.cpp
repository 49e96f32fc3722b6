/*
 * Checks what the Effect base class does for its subclasses: defaults, saving and loading,
 * smoothing and the noise generator. A probe subclass with three parameters stands on top of it
 * and records the setParameter and setStateBlob calls it receives. The tests compare those records
 * with the values the base holds, which shows both what was stored and what was passed on.
 * Smoothers and noise are checked after prepare, which sets their ramp length and seed.
 */
#include "effects/Effect.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace ids = ovra::ids;

// An effect that only records what the base hands it, and offers its smoothers and noise
// generator to the checks.
class ProbeEffect final : public ovra::Effect
{
public:
    // The three rows cover a range from zero, a range with negative values and a stepped choice.
    // Their defaults 2, 0 and 1 are the values the tests expect wherever nothing was set or
    // loaded.
    ProbeEffect()
    {
        ovra::EffectParamTable table;
        table.push_back({"drive", "Drive", 0.0f, 10.0f, 2.0f, "dB", 1.0f, true, {}});
        table.push_back({"tone", "Tone", -1.0f, 1.0f, 0.0f, "", 1.0f, true, {}});
        table.push_back({"mode", "Mode", 0.0f, 2.0f, 1.0f, "", 1.0f, true, {"A", "B", "C"}});
        setParameterTable(std::move(table));
    }

    int getType() const override { return 1; }
    void clearBuffers() noexcept override { ovra::Effect::clearBuffers(); }
    void process(juce::AudioBuffer<float>&, int, const ovra::EffectTransportInfo*,
                 const float*) noexcept override
    {
    }
    juce::MemoryBlock getStateBlob() const override { return blob; }
    // Received blobs go into a list of their own and leave blob alone, so a load can't change what
    // the next save writes.
    void setStateBlob(const juce::MemoryBlock& b) override { receivedBlobs.push_back(b); }
    // Recording without applying shows that the base updates getValue by itself. The calls that
    // arrive here come in addition to that.
    void setParameter(int index, float value) override { parameterCalls.push_back({index, value}); }

    using ovra::Effect::nextNoise;
    using ovra::Effect::smoother;
    using ovra::Effect::updateSmoothingTargets;

    juce::MemoryBlock blob;
    std::vector<juce::MemoryBlock> receivedBlobs;
    std::vector<std::pair<int, float>> parameterCalls;
};
} // namespace

TEST(Effect, AFreshEffectHoldsItsDefaultsAndTheNeutralAnswers)
{
    ProbeEffect effect;
    EXPECT_EQ(effect.getParamCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(effect.getValue(i), effect.getParameterTable()[static_cast<size_t>(i)].defaultValue);
    EXPECT_EQ(effect.getMeterDb(), -120.0f);
    EXPECT_EQ(effect.getLatencySamples(), 0);
    EXPECT_EQ(effect.getSampleRate(), 44100.0);
    EXPECT_EQ(effect.getMix(), 1.0f);
    EXPECT_EQ(effect.getInstanceId(), 0);
    // This is the state before prepare; prepare replaces it with another seed, as the noise test
    // shows.
    EXPECT_EQ(effect.getNoiseState(), 0x9e3779b9u);
    EXPECT_FALSE(effect.usesSidechain());
    EXPECT_TRUE(effect.isParameterEnabled(0));
}

TEST(Effect, SavingTwiceLeavesOneParamsChildLastAndNoEmptyState)
{
    ProbeEffect effect;
    effect.setValue(0, 7.5f);
    juce::ValueTree node(ids::effectSlot);
    // The foreign child shows that the params child goes last, after what was already there.
    node.appendChild(juce::ValueTree("other"), nullptr);
    effect.blob.append("xyz", 3);
    effect.saveState(node);
    EXPECT_TRUE(node.hasProperty(ids::opaqueState));

    // With an empty blob the second save has to remove the property the first one wrote; leaving
    // it would bring back old state on the next load.
    effect.blob.reset();
    effect.saveState(node);
    // Counted by hand, because getChildWithName would stop at the first match and hide a
    // duplicate.
    int paramsChildren = 0;
    for (const auto& child : node)
        paramsChildren += child.hasType(ids::effectParams) ? 1 : 0;
    EXPECT_EQ(paramsChildren, 1);
    const auto params = node.getChild(node.getNumChildren() - 1);
    ASSERT_TRUE(params.hasType(ids::effectParams));
    EXPECT_EQ(static_cast<double>(params.getProperty("drive")), 7.5);
    EXPECT_EQ(static_cast<double>(params.getProperty("mode")), 1.0);
    EXPECT_FALSE(node.hasProperty(ids::opaqueState));
}

TEST(Effect, LoadingClampsKeepsMissingValuesAndIgnoresStrangers)
{
    ProbeEffect effect;
    juce::ValueTree node(ids::effectSlot);
    juce::ValueTree params(ids::effectParams);
    params.setProperty("drive", 25.0, nullptr);  // above its maximum of 10
    params.setProperty("tone", "-0.5", nullptr); // numeric text reads as its number
    params.setProperty("unknown", 3.0, nullptr); // no parameter has this id
    node.appendChild(params, nullptr);
    // 2 differs from the default 1, so the check can tell a kept value from one that was reset.
    // Setting it directly adds no entry to parameterCalls.
    effect.setValue(2, 2.0f);
    effect.loadState(node);

    EXPECT_EQ(effect.getValue(0), 10.0f);
    EXPECT_EQ(effect.getValue(1), -0.5f);
    EXPECT_EQ(effect.getValue(2), 2.0f) << "no property: the value stays";
    // Two calls for three stored properties: the unknown id gives none, and the absent mode gives
    // none either. The values passed on are already clamped, 10 and not 25.
    ASSERT_EQ(effect.parameterCalls.size(), 2u);
    EXPECT_EQ(effect.parameterCalls[0], (std::pair<int, float>{0, 10.0f}));
    EXPECT_EQ(effect.parameterCalls[1], (std::pair<int, float>{1, -0.5f}));
    EXPECT_TRUE(effect.receivedBlobs.empty());
}

TEST(Effect, AStoredValueThatIsNotANumberLeavesTheParameterAlone)
{
    ProbeEffect effect;
    juce::ValueTree node(ids::effectSlot);
    juce::ValueTree params(ids::effectParams);
    // NaN compares false with both ends of a range, so clamping by comparison would let it
    // through. It has to be rejected before the value is stored or passed on.
    params.setProperty("drive", std::nan(""), nullptr);
    node.appendChild(params, nullptr);
    effect.loadState(node);
    EXPECT_EQ(effect.getValue(0), 2.0f);
    EXPECT_TRUE(effect.parameterCalls.empty());
}

TEST(Effect, StateWithoutParamsStillHandsOverTheOpaqueBlock)
{
    ProbeEffect effect;
    juce::MemoryBlock stored("state!", 6);
    juce::ValueTree node(ids::effectSlot);
    node.setProperty(ids::opaqueState, stored.toBase64Encoding(), nullptr);
    effect.loadState(node);
    ASSERT_EQ(effect.receivedBlobs.size(), 1u);
    EXPECT_EQ(effect.receivedBlobs[0], stored);

    effect.loadState(juce::ValueTree());
    EXPECT_EQ(effect.receivedBlobs.size(), 1u) << "an invalid node does nothing";
}

TEST(Effect, SmoothersRampOverTwentyMillisecondsAfterPrepare)
{
    ProbeEffect effect;
    effect.prepare(44100.0, 512);
    EXPECT_FALSE(effect.smoother(0).isSmoothing());
    EXPECT_EQ(effect.smoother(0).getCurrentValue(), 2.0f);

    // The new value becomes the ramp's target through updateSmoothingTargets.
    effect.setValue(0, 6.0f);
    effect.updateSmoothingTargets();
    float value = 0.0f;
    // 20 ms at 44100 Hz is 882 steps. After 881 the value is still below 6, and the next step
    // lands on it exactly.
    for (int i = 0; i < 881; ++i)
        value = effect.smoother(0).getNextValue();
    EXPECT_LT(value, 6.0f) << "882 samples of ramp at 44100 Hz";
    EXPECT_EQ(effect.smoother(0).getNextValue(), 6.0f);
    EXPECT_FALSE(effect.smoother(0).isSmoothing());
}

TEST(Effect, NoiseGeneratorIsReseededByPrepareAndReset)
{
    ProbeEffect effect;
    effect.prepare(48000.0, 64);
    EXPECT_EQ(effect.getNoiseState(), 0x9f377dffu);
    const float first = effect.nextNoise();
    EXPECT_EQ(effect.getNoiseState(), 0x619c12dbu);
    // The state maps to a range from -1 to 1: 0x619c12db is 1637618395, divided by 2147483648 that
    // is 0.7625755, and minus 1 it gives -0.2374245.
    EXPECT_NEAR(first, -0.2374245f, 1.0e-6f);

    // One more draw moves the state on, so the reset below has something to undo. Afterwards the
    // same sequence starts again from its first value.
    effect.nextNoise();
    effect.reset();
    EXPECT_EQ(effect.getNoiseState(), 0x9f377dffu);
    EXPECT_EQ(effect.nextNoise(), first);
}
