#include "effects/EffectType.h"
#include "effects/EffectChainActivity.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

TEST(EffectType, IdsAndNumbersAreInverseAndUnknownTextsGiveZero)
{
    EXPECT_EQ(ovra::effectTypeFromId("gain"), 1);
    EXPECT_EQ(ovra::effectTypeFromId("hostedPlugin"), 22);
    EXPECT_EQ(ovra::effectTypeFromId("zavoz"), 28);
    for (int type = 1; type <= 28; ++type)
        EXPECT_EQ(ovra::effectTypeFromId(ovra::effectIdFromType(type)), type) << type;

    for (const char* text : {"Gain", "", "none", "gain ", "thicc"})
        EXPECT_EQ(ovra::effectTypeFromId(text), 0) << text;
    EXPECT_EQ(ovra::effectIdFromType(0), "none");
    EXPECT_EQ(ovra::effectIdFromType(29), "none");
}

TEST(EffectChainActivity, OnlyAKnownUnbypassedSlotMakesAChainActive)
{
    const auto slot = [](const juce::String& type, const juce::var& bypass)
    {
        juce::ValueTree s(ids::effectSlot);
        s.setProperty(ids::effectType, type, nullptr);
        if (!bypass.isVoid())
            s.setProperty(ids::bypass, bypass, nullptr);
        return s;
    };

    EXPECT_FALSE(ovra::chainHasActiveEffect(juce::ValueTree()));
    juce::ValueTree chain(ids::channelChain);
    EXPECT_FALSE(ovra::chainHasActiveEffect(chain));

    chain.appendChild(slot("reverb", true), nullptr);
    chain.appendChild(slot("noSuchEffect", false), nullptr);
    juce::ValueTree notASlot("other");
    notASlot.setProperty(ids::effectType, "gain", nullptr);
    chain.appendChild(notASlot, nullptr);
    EXPECT_FALSE(ovra::chainHasActiveEffect(chain));

    chain.appendChild(slot("delay", juce::var()), nullptr); // bypass missing: active
    EXPECT_TRUE(ovra::chainHasActiveEffect(chain));
}
