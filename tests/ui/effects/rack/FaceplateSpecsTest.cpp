// The built-in effects' plates: which types have one, that every knob drives a parameter its
// effect has, and the mode rules of the delay and the auto-wah.
#include "effects/EffectParameterTables.h"
#include "effects/EffectType.h"
#include "ui/effects/rack/FaceplateSpecs.h"

#include <gtest/gtest.h>

#include <algorithm>

using ovra::ui::faceplateSpecFor;

namespace ovra
{
TEST(FaceplateSpecsTest, OnlyTheBuiltInEffectsWithAPlateHaveOne)
{
    // Numbers without a plate, a negative one included, give null, so a caller can test the
    // pointer.
    for (int type : {0, 2, 22, 29, -1})
        EXPECT_EQ(faceplateSpecFor(type), nullptr) << type;
    for (int type : effectMenuOrder())
    {
        const auto* spec = faceplateSpecFor(type);
        ASSERT_NE(spec, nullptr) << effectIdFromType(type);
        // A second lookup gives the same address: the spec is a shared object, not one built per
        // call.
        EXPECT_EQ(spec, faceplateSpecFor(type));
        EXPECT_NE(spec->faceActive, nullptr);
        EXPECT_FALSE(spec->bypassArea.isEmpty());
    }
}

TEST(FaceplateSpecsTest, EveryKnobDrivesAParameterOfItsEffectOrTheMix)
{
    for (int type : effectMenuOrder())
    {
        const auto* spec = faceplateSpecFor(type);
        const auto table = makeParameterTable(static_cast<EffectType>(type));
        // A nonzero role marks the mix knob. It has no parameter key, so it is counted here
        // instead of being looked up in the effect's table.
        int mixKnobs = 0;
        for (const auto& knob : spec->knobs)
        {
            if (knob.role != 0)
            {
                ++mixKnobs;
                EXPECT_TRUE(knob.key.isEmpty());
                // Compares addresses, which works because the loop takes the knobs by reference; a
                // copy would never match.
                EXPECT_EQ(&knob, &spec->knobs.back()) << effectIdFromType(type) << ": the mix knob comes last";
                continue;
            }
            const bool found = std::any_of(table.begin(), table.end(), [&](const auto& d) { return d.id == knob.key; });
            EXPECT_TRUE(found) << effectIdFromType(type) << " has no " << knob.key;
        }
        // Gain, gate and ducker must have no mix knob, and the other types in the menu exactly
        // one.
        const bool noMix = type == static_cast<int>(EffectType::gain) || type == static_cast<int>(EffectType::gate) ||
                           type == static_cast<int>(EffectType::ducker);
        EXPECT_EQ(mixKnobs, noMix ? 0 : 1) << effectIdFromType(type);
        // Comparing two truth values checks both directions: gate and ducker need a sidechain
        // area, and the other types must not have one.
        EXPECT_EQ(!spec->sidechainArea.isEmpty(), type == static_cast<int>(EffectType::gate) ||
                                                      type == static_cast<int>(EffectType::ducker));
    }
    // The reverb's mix knob has role 2, where addKnobs gives 1 below, so code looking for a mix
    // knob must test for nonzero, not for 1.
    EXPECT_EQ(faceplateSpecFor(static_cast<int>(EffectType::reverb))->knobs.back().role, 2);
}

TEST(FaceplateSpecsTest, ModesOfTheDelayAndTheAutoWah)
{
    const auto* wah = faceplateSpecFor(static_cast<int>(EffectType::autoWah));
    ASSERT_EQ(wah->modes.size(), 2u);
    EXPECT_EQ(wah->modeParamKey, "mode");
    // A mask of 0 shows the knob in every mode; otherwise bit n stands for mode n. Mask 2 gives 2
    // & 1 = 0 in mode 0 and 2 & 2 = 2 in mode 1, so that knob shows in mode 1 alone.
    const auto shownIn = [](const ui::FaceplateKnobSpec& knob, int mode) { return knob.modeMask == 0 || (knob.modeMask & (1 << mode)) != 0; };
    for (const auto& knob : wah->knobs)
    {
        // Mode 0 hides sensitivity and mode 1 hides rate and sync; the remaining knobs must show
        // in both.
        const bool lfoOnly = knob.key == "rate" || knob.key == "sync";
        const bool envOnly = knob.key == "sensitivity";
        EXPECT_EQ(shownIn(knob, 0), !envOnly) << knob.key;
        EXPECT_EQ(shownIn(knob, 1), !lfoOnly) << knob.key;
    }
    const auto* delay = faceplateSpecFor(static_cast<int>(EffectType::delay));
    ASSERT_EQ(delay->modes.size(), 3u);
    EXPECT_EQ(delay->defaultMode, 1);
    // Compares addresses: the spec points at the shared image and holds no copy.
    EXPECT_EQ(delay->modes[1].faceActive, &ui::MachineAssets::image(ui::MachineImage::fpdelaytapeactive_jpg));
    const auto* zavidevedo = faceplateSpecFor(static_cast<int>(EffectType::zavidevedo));
    // This knob's half angle differs from the plate's default, so the two fields must be kept
    // apart.
    EXPECT_FLOAT_EQ(zavidevedo->knobs[0].halfAngle, 0.9075712f);
    EXPECT_FLOAT_EQ(zavidevedo->defaultHalfAngle, 2.5307274f);
}

// A plate's knob table: each row a rotary knob of its key where it says, an empty key the
// wet/dry knob; the style goes to every row.
TEST(FaceplateSpecsTest, AKnobTableRowIsARotaryOfItsKeyOrTheWetDryKnob)
{
    ui::FaceplateSpec spec;
    // A row is x, y, radius and key. The role is not given in the row; it follows from whether the
    // key is empty.
    ui::faceplatespecs::addKnobs(spec, {{0.25f, 0.5f, 0.1f, "rate"}, {0.75f, 0.55f, 0.12f, ""}}, 1);
    ASSERT_EQ(spec.knobs.size(), 2u);
    EXPECT_EQ(spec.knobs[0].key, "rate");
    EXPECT_EQ(spec.knobs[0].role, 0);
    EXPECT_FLOAT_EQ(spec.knobs[0].x, 0.25f);
    EXPECT_FLOAT_EQ(spec.knobs[0].y, 0.5f);
    EXPECT_FLOAT_EQ(spec.knobs[0].radius, 0.1f);
    EXPECT_TRUE(spec.knobs[1].key.isEmpty());
    EXPECT_EQ(spec.knobs[1].role, 1) << "the wet/dry knob";
    EXPECT_FLOAT_EQ(spec.knobs[1].radius, 0.12f);
    for (const auto& knob : spec.knobs)
        EXPECT_EQ(knob.style, 1);

    // The chorus plate's row, left to right: the knobs a user sees in that order.
    const auto* chorus = faceplateSpecFor(static_cast<int>(EffectType::chorus));
    ASSERT_NE(chorus, nullptr);
    juce::StringArray keys;
    for (const auto& knob : chorus->knobs)
        keys.add(knob.key.isEmpty() ? "mix" : knob.key);
    EXPECT_EQ(keys.joinIntoString(","), "rate,sync,depth,delay,feedback,mix");
    // Starts at 1 because each knob is compared with the one before it. The key list proves the
    // table's order, and this proves that the positions agree; two knobs at the same x would fail.
    for (size_t i = 1; i < chorus->knobs.size(); ++i)
        EXPECT_LT(chorus->knobs[i - 1].x, chorus->knobs[i].x) << i;
}
} // namespace ovra
