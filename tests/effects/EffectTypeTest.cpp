/*
 * Pins down the fixed tables that tie effect numbers, text ids, names and menu order together, and
 * the rule for when a chain counts as active. Numbers 1 to 28 name effects and each has one id;
 * numbers outside give "none" and unknown ids give 0. Projects store these values, so a changed
 * number or id would make stored slots load as something else.
 */
#include "effects/EffectType.h"
#include "effects/EffectChainActivity.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ids = ovra::ids;

TEST(EffectType, IdsAndNumbersAreInverseAndUnknownTextsGiveZero)
{
    EXPECT_EQ(ovra::effectTypeFromId("gain"), 1);
    EXPECT_EQ(ovra::effectTypeFromId("hostedPlugin"), 22);
    EXPECT_EQ(ovra::effectTypeFromId("zavoz"), 28);
    // Going from number to id and back also proves that no two types share an id.
    for (int type = 1; type <= 28; ++type)
        EXPECT_EQ(ovra::effectTypeFromId(ovra::effectIdFromType(type)), type) << type;

    // The lookup is exact: case counts and a trailing space is not trimmed. "none" gives 0 as
    // well, so it goes both ways with 0.
    for (const char* text : {"Gain", "", "none", "gain ", "thicc"})
        EXPECT_EQ(ovra::effectTypeFromId(text), 0) << text;
    EXPECT_EQ(ovra::effectIdFromType(0), "none");
    EXPECT_EQ(ovra::effectIdFromType(29), "none");
}

TEST(EffectType, NamedNumbersAreTheStoredOnesAndOnlyOneToTwentyEightNameAnEffect)
{
    // The numbers a project stores: none is 0, the hosted plug-in 22.
    EXPECT_EQ(ovra::noEffectType, 0);
    EXPECT_EQ(ovra::hostedPluginEffectType, 22);
    EXPECT_EQ(ovra::effectTypeNumber(ovra::EffectType::gate), 10);
    EXPECT_EQ(ovra::effectTypeNumber(ovra::EffectType::zavoz), ovra::numEffectTypes);

    // Running from -1 to one past the last type covers both edges, where the two functions must
    // agree.
    for (int type = -1; type <= ovra::numEffectTypes + 1; ++type)
        EXPECT_EQ(ovra::isEffectTypeNumber(type), ovra::effectIdFromType(type) != "none") << type;
}

TEST(EffectChainActivity, OnlyAKnownUnbypassedSlotMakesAChainActive)
{
    const auto slot = [](const juce::String& type, const juce::var& bypass)
    {
        juce::ValueTree s(ids::effectSlot);
        s.setProperty(ids::effectType, type, nullptr);
        // A void bypass leaves the property out, which is not the same as storing false.
        if (!bypass.isVoid())
            s.setProperty(ids::bypass, bypass, nullptr);
        return s;
    };

    EXPECT_FALSE(ovra::chainHasActiveEffect(juce::ValueTree()));
    juce::ValueTree chain(ids::channelChain);
    EXPECT_FALSE(ovra::chainHasActiveEffect(chain));

    // Each of these three children fails for a different reason: bypassed, unknown type, wrong
    // node type. The last has a valid type and no bypass, so only its node type rules it out.
    chain.appendChild(slot("reverb", true), nullptr);
    chain.appendChild(slot("noSuchEffect", false), nullptr);
    juce::ValueTree notASlot("other");
    notASlot.setProperty(ids::effectType, "gain", nullptr);
    chain.appendChild(notASlot, nullptr);
    EXPECT_FALSE(ovra::chainHasActiveEffect(chain));

    // One active slot is enough, even behind inactive ones.
    chain.appendChild(slot("delay", juce::var()), nullptr); // bypass missing: active
    EXPECT_TRUE(ovra::chainHasActiveEffect(chain));
}

TEST(EffectType, NamesOfEveryTypeAndOutsideTheTable)
{
    struct Case
    {
        int type;
        const char* display;
        const char* menu;
        const char* label;
    };
    // The rows are those where the three names differ or a label is missing, plus numbers outside
    // the table. The hosted plug-in has an empty label, while numbers outside give "?" for both
    // names.
    const Case cases[] = {
        {1, "Gain", "Gain", "Gain"},
        {2, "Mono Maker", "Mono Maker", "Utility"},
        {3, "Stereo Width", "Stereo Widener", "Stereo Width"},
        {19, "Reverb", "Radora", "Reverb"},
        {21, "Tape Wobble", "Tape Wobble Station", "Tape"},
        {22, "Hosted Plugin", "Hosted Plugin", ""},
        {26, "VORU Ridere", "VORU Ridere", "Transient"},
        {27, "Zavidevedo", "Zavidevedo", "VHS"},
        {28, "Zavoz", "Zavoz", "Sub"},
        {0, "?", "?", ""},
        {29, "?", "?", ""},
        {-1, "?", "?", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ovra::effectDisplayName(c.type), c.display) << c.type;
        EXPECT_EQ(ovra::effectMenuName(c.type), c.menu) << c.type;
        EXPECT_EQ(ovra::effectShortLabel(c.type), c.label) << c.type;
    }
    // Labels are not unique: 7 and 23 share one, and so do 8 and 25. A label therefore can't be
    // used to find a type.
    EXPECT_EQ(ovra::effectShortLabel(7), ovra::effectShortLabel(23));
    EXPECT_EQ(ovra::effectShortLabel(7), "EQ");
    EXPECT_EQ(ovra::effectShortLabel(8), ovra::effectShortLabel(25));
    EXPECT_EQ(ovra::effectShortLabel(8), "Compressor");
}

TEST(EffectType, MenuOrderHoldsEveryBuiltInEffectButTheMonoMakerOnce)
{
    const auto& order = ovra::effectMenuOrder();
    // 28 types without the mono maker (2) and the hosted plug-in (22) leave 26. The check stops
    // the test before order[6] is read from a shorter list. Together with the counts below it also
    // rules out foreign entries.
    ASSERT_EQ(order.size(), 26u);
    EXPECT_EQ(&order, &ovra::effectMenuOrder()) << "built once";
    EXPECT_EQ(order.front(), 1);
    // Type 23 in seventh place shows that the menu does not follow the numbers.
    EXPECT_EQ(order[6], 23);
    EXPECT_EQ(order.back(), 28);
    for (int type = 1; type <= 28; ++type)
    {
        const auto count = std::count(order.begin(), order.end(), type);
        EXPECT_EQ(count, (type == 2 || type == 22) ? 0 : 1) << type;
    }
}
