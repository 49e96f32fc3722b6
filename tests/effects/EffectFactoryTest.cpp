#include "effects/EffectFactory.h"

#include "hosting/HostedEffect.h"

#include <gtest/gtest.h>

TEST(EffectFactory, NumbersOutsideTheTableMakeNothing)
{
    for (const int type : {0, 29, -1})
        EXPECT_EQ(ovra::createEffect(static_cast<ovra::EffectType>(type)), nullptr) << type;
}

TEST(EffectFactory, HostedPluginIsAnEmptyHostedEffect)
{
    auto effect = ovra::createEffect(ovra::EffectType::hostedPlugin);
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(effect.get());
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->getType(), 22);
    EXPECT_EQ(hosted->getParamCount(), 0);
    EXPECT_FALSE(hosted->isLoaded());
    EXPECT_FALSE(hosted->isLoading());
}

TEST(EffectFactory, UtilityEffectsComeWithTheirTableAtDefaultsAndUnprepared)
{
    struct Case
    {
        ovra::EffectType type;
        const char* id;
        const char* name;
        float minValue;
        float maxValue;
        float defaultValue;
        const char* unit;
    };
    const Case cases[] = {
        {ovra::EffectType::gain, "gain", "Gain", -60.0f, 24.0f, 0.0f, "dB"},
        {ovra::EffectType::monoMaker, "amount", "Amount", 0.0f, 1.0f, 1.0f, ""},
        {ovra::EffectType::stereoWidth, "width", "Width", 0.0f, 2.0f, 1.0f, ""},
    };
    for (const auto& c : cases)
    {
        auto effect = ovra::createEffect(c.type);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getType(), static_cast<int>(c.type));
        ASSERT_EQ(effect->getParameterTable().size(), 1u);
        EXPECT_EQ(effect->getParamCount(), 1);
        const auto& d = effect->getParameterTable()[0];
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.minValue, c.minValue);
        EXPECT_EQ(d.maxValue, c.maxValue);
        EXPECT_EQ(d.defaultValue, c.defaultValue);
        EXPECT_EQ(d.unit, c.unit);
        EXPECT_EQ(d.skew, 1.0f);
        EXPECT_TRUE(d.automatable);
        EXPECT_TRUE(d.choices.isEmpty());
        EXPECT_EQ(effect->getValue(0), c.defaultValue);
        EXPECT_EQ(effect->getSampleRate(), 44100.0);
        EXPECT_EQ(effect->getMix(), 1.0f);
        EXPECT_EQ(effect->getInstanceId(), 0);
    }
}
