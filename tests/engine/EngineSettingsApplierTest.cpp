#include "engine/AudioEngine.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
struct EngineSettingsApplier : ::testing::Test
{
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
};
} // namespace

TEST_F(EngineSettingsApplier, ConditioningSettingsReachTheCacheAndMakeItsEntriesStale)
{
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(1, 16);
    buffer->clear();
    ASSERT_TRUE(engine.getSampleCache().insertProcessed("a", buffer, 26040.0).ok);
    ASSERT_TRUE(engine.getSampleCache().isCurrent("a"));

    const struct
    {
        juce::Identifier key;
        juce::var value;
    } cases[] = {
        {ids::engineBitDepth, 8},
        {ids::dcRemovalEnabled, false},
        {ids::inputSlewEnabled, false},
        {ids::sp1200SampleRate, 30000},
    };
    int generation = engine.getSampleCache().getSettingsGeneration();
    for (const auto& c : cases)
    {
        EXPECT_TRUE(engine.applyEngineSetting(c.key, c.value).known) << c.key.toString();
        EXPECT_GT(engine.getSampleCache().getSettingsGeneration(), generation) << c.key.toString();
        generation = engine.getSampleCache().getSettingsGeneration();
    }
    EXPECT_FALSE(engine.getSampleCache().isCurrent("a"));
    const auto s = engine.getSampleCache().getConditioner().settings();
    EXPECT_EQ(s.bitDepth, 8);
    EXPECT_FALSE(s.dcRemoval);
    EXPECT_FALSE(s.slew);
    EXPECT_TRUE(s.saturation);
    EXPECT_EQ(s.targetRate, 30000.0);
}

TEST_F(EngineSettingsApplier, VoiceSettingsReachTheRenderer)
{
    engine.applyEngineSetting(ids::loopRepeats, 99);
    EXPECT_EQ(engine.getRenderer().getLoopLimit(), engine.getEngineSettings().loopRepeats);
    engine.applyEngineSetting(ids::sp1200SevenBitPitch, false);
    EXPECT_FALSE(engine.getRenderer().getSevenBitPitch());
    engine.applyEngineSetting(ids::sp1200Mode, 1);
    EXPECT_EQ(engine.loadStockSamples(), 0) << "a machine mode takes no factory kit";
    EXPECT_FALSE(engine.applyEngineSetting(juce::Identifier("noSuchSetting"), 1).known);
}
