/*
 * Compares the pad property table with a second table typed out by hand, so that a changed kind,
 * default, clamp or mirror value shows up as a mismatch. The first test compares the two tables
 * entry by entry. The second builds a pad and checks what its construction wrote, what its mirror
 * holds and what each clamp returns. The last goes through a few setters and reads the stored
 * values back from the tree. Names link the two tables, so a property added to one needs an entry
 * in the other.
 */
#include "model/Identifiers.h"
#include "model/PadFields.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
namespace ids = ovra::ids;
using ovra::PadFieldKind;

// What the pad's properties are, written out independently of the one table: the stored kind,
// the default a new pad gets (void: none), the setter's clamp (low, high; void: none) and the
// value the mirror holds when the property is missing.
struct Expected
{
    PadFieldKind kind;
    juce::var defaultValue;
    juce::var low;
    juce::var high;
    double absentMirror; // bools and ints as numbers
};

// Built on the first call and shared by the tests after that. The keys are the property names as
// they stand in the tree, and a lookup with at() throws for a name that has no entry.
const std::map<juce::String, Expected>& expectedFields()
{
    using K = PadFieldKind;
    // A void var stands for "no default" and for "no clamp" alike. A limit of 0 is an int and not
    // void, so multiFilterMode with 0 to 2 counts as clamped.
    const juce::var none;
    // 3.2f widened to double is about 3.2000000477, not 3.2. The comparisons are exact, so a
    // reference for a value that passed through a float has to be widened the same way.
    const double f32 = static_cast<double>(3.2f);
    static const std::map<juce::String, Expected> table{
        {"sampleId", {K::text, juce::String(), none, none, 0.0}},
        {"loading", {K::boolean, false, none, none, 0.0}},
        {"volume", {K::number, 1.0, none, none, 0.0}},
        {"pan", {K::number, 0.0, none, none, 0.0}},
        {"pitch", {K::number, 0.0, none, none, 0.0}},
        {"turntableCleanPitch", {K::number, 0.0, none, none, 0.0}},
        {"finePitchCents", {K::number, 0.0, -100.0, 100.0, 0.0}},
        {"filterCutoff", {K::number, 500.0, 20.0, 20000.0, 0.0}},
        {"filterResonance", {K::number, f32, none, none, 0.0}},
        {"filterEnvAmount", {K::number, 100.0, none, none, 0.0}},
        {"ssm2044Bypass", {K::boolean, true, none, none, 0.0}},
        {"chebyshevPreset", {K::integer, 1, none, none, 0.0}},
        {"chebyshevBypass", {K::boolean, true, none, none, 0.0}},
        {"chebyshevBrightness", {K::number, static_cast<double>(1.6f), 0.5, static_cast<double>(1.6f), 0.5}},
        {"multiFilterBypass", {K::boolean, none, none, none, 1.0}},
        {"multiFilterMode", {K::integer, none, 0, 2, 0.0}},
        {"multiFilterCutoff", {K::number, none, 20.0, 20000.0, 1000.0}},
        {"multiFilterResonance", {K::number, none, 0.5, 12.0, static_cast<double>(0.707f)}},
        {"attackTime", {K::integer, 0, none, none, 0.0}},
        {"decayTime", {K::integer, 31, none, none, 0.0}},
        {"sustainLevel", {K::integer, 0, none, none, 0.0}},
        {"releaseTime", {K::integer, 0, none, none, 0.0}},
        {"startPoint", {K::number, 0.0, none, none, 0.0}},
        {"endPoint", {K::number, 1.0, none, none, 0.0}},
        {"loopPoint", {K::number, 0.0, none, none, 0.0}},
        {"coarseStartFader", {K::integer, 0, none, none, 0.0}},
        {"fineStartFader", {K::integer, 0, none, none, 0.0}},
        {"coarseEndFader", {K::integer, 127, none, none, 0.0}},
        {"fineEndFader", {K::integer, 127, none, none, 0.0}},
        {"loopFader", {K::integer, 0, none, none, 0.0}},
        {"fineLoopFader", {K::integer, 0, none, none, 0.0}},
        {"channelAssignment", {K::integer, 14, none, none, 0.0}}, // pad 13's own channel
        {"mixGroup", {K::integer, 14, none, none, 0.0}},
        {"stripEqHi", {K::number, 0.0, -12.0, 12.0, 0.0}},
        {"stripEqHiMid", {K::number, 0.0, -12.0, 12.0, 0.0}},
        {"stripEqLoMid", {K::number, 0.0, -12.0, 12.0, 0.0}},
        {"stripEqLow", {K::number, 0.0, -12.0, 12.0, 0.0}},
        {"stripComp", {K::number, 0.0, 0.0, 1.0, 0.0}},
        {"stripFader", {K::number, 1.0, 0.0, static_cast<double>(3.981071710586548f), 1.0}},
        {"audioMode", {K::mode, "stereo", none, none, 0.0}},
        {"triggerMode", {K::mode, "oneShot", none, none, 0.0}},
        {"pitchMode", {K::mode, "sp1200", none, none, 0.0}},
        {"padMidiNote", {K::integer, none, -1, 127, -1.0}},
        {"padMidiChannel", {K::integer, none, none, none, 1.0}},
        {"padMidiVelocityFixed", {K::integer, none, none, none, -1.0}},
        {"padMidiVelocityIn", {K::boolean, none, none, none, 0.0}},
        {"inputGainDb", {K::integer, none, 0, 40, 0.0}},
    };
    return table;
}

// Reads the mirror with the getter that fits the kind and returns a double, so one comparison
// serves flags, floats and integers. A kind other than boolean or number is read as an integer.
double mirroredValue(const ovra::PadParameters& pad, const ovra::PadField& field)
{
    switch (field.kind)
    {
        case PadFieldKind::boolean:
            return pad.mirror().getBool(field.mirror) ? 1.0 : 0.0;
        case PadFieldKind::number:
            return static_cast<double>(pad.mirror().getFloat(field.mirror));
        default:
            return static_cast<double>(pad.mirror().getInt(field.mirror));
    }
}

// Tests the type held inside the var. Equality alone would not do: juce::var compares across
// numeric types, so an int 1 equals a double 1.0 and a default written with the wrong kind would
// pass.
bool storedAs(const juce::var& value, PadFieldKind kind)
{
    switch (kind)
    {
        case PadFieldKind::boolean:
            return value.isBool();
        case PadFieldKind::number:
            return value.isDouble();
        case PadFieldKind::integer:
            return value.isInt() || value.isInt64();
        // Text and mode fields both end up here, since a mode is stored as its name, such as
        // "stereo".
        default:
            return value.isString();
    }
}
} // namespace

TEST(PadFields, EveryFieldIsInTheTableOnceAndAsTheReferenceSays)
{
    // The map's names are distinct and each must be found below, so equal sizes leave no room for
    // a duplicate or an extra entry.
    EXPECT_EQ(ovra::padFields().size(), expectedFields().size());
    for (const auto& [name, expected] : expectedFields())
    {
        SCOPED_TRACE(name);
        const auto* field = ovra::findPadField(juce::Identifier(name));
        // ASSERT leaves the test here, before the null pointer would be dereferenced below.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->kind, expected.kind);
        EXPECT_EQ(field->clamped, !expected.low.isVoid());
        if (field->clamped)
        {
            EXPECT_EQ(field->low, static_cast<double>(expected.low));
            EXPECT_EQ(field->high, static_cast<double>(expected.high));
        }
        if (field->isMirrored())
        {
            // Looking up by mirror slot must lead back to the very same entry, which fails if two
            // fields share one slot.
            EXPECT_EQ(ovra::findPadField(field->mirror), field);
        }
    }
}

// A fresh pad (pad 13, bank B) against the table: each default written with its kind, each
// absent property mirrored as the reference gives it, and each clamp applied on the way in.
TEST(PadFields, AFreshPadFollowsTheTable)
{
    juce::ValueTree tree(ids::pad);
    // Position 5 in bank 1 has channel 1 * 8 + 5 + 1 = 14, the value the reference gives for
    // channelAssignment and mixGroup.
    ovra::PadParameters pad(tree, 5, 14);
    for (const auto& field : ovra::padFields())
    {
        const auto& expected = expectedFields().at(field.property->toString());
        SCOPED_TRACE(field.property->toString());

        // Default and stored kind.
        if (expected.defaultValue.isVoid())
            EXPECT_FALSE(tree.hasProperty(*field.property));
        else
        {
            ASSERT_TRUE(tree.hasProperty(*field.property));
            const auto stored = tree.getProperty(*field.property);
            EXPECT_TRUE(storedAs(stored, expected.kind)) << stored.toString();
            EXPECT_EQ(stored, expected.defaultValue);
        }

        // The mirror of an absent property.
        if (field.isMirrored())
        {
            // The value is kept so that the removal can be undone and later fields meet the pad as
            // it was built. For a property without a default the removal does nothing, and the
            // check then reads what construction put in the mirror.
            const auto saved = tree.getProperty(*field.property);
            tree.removeProperty(*field.property, nullptr);
            EXPECT_DOUBLE_EQ(mirroredValue(pad, field), expected.absentMirror);
            if (!saved.isVoid())
                tree.setProperty(*field.property, saved, nullptr);
        }

        // The clamp, with a non-finite value where the field replaces one.
        if (field.clamped)
        {
            // Going 1000 past each limit leaves the range for sure: filterCutoff, with 20 to
            // 20000, is tried with -980 and 21000.
            const double below = static_cast<double>(expected.low) - 1000.0;
            const double above = static_cast<double>(expected.high) + 1000.0;
            if (expected.kind == PadFieldKind::integer)
            {
                EXPECT_EQ(field.clampInteger(static_cast<int>(below)), static_cast<int>(expected.low));
                EXPECT_EQ(field.clampInteger(static_cast<int>(above)), static_cast<int>(expected.high));
            }
            else
            {
                EXPECT_EQ(field.clampNumber(below), static_cast<double>(expected.low));
                EXPECT_EQ(field.clampNumber(above), static_cast<double>(expected.high));
                const double nan = field.clampNumber(std::numeric_limits<double>::quiet_NaN());
                // Only a field with a replacement for non-finite input may turn NaN into a finite
                // number; for the others the NaN has to come through the clamp.
                EXPECT_EQ(std::isfinite(nan), field.hasNonFinite);
            }
        }
    }
}

// The setters apply the table's clamp: the values they store are the clamped ones.
TEST(PadFields, SettersStoreTheClampedValue)
{
    juce::ValueTree tree(ids::pad);
    ovra::PadParameters pad(tree, 0, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    pad.setFilterCutoff(nan);
    // NaN is neither below 20 nor above 20000, so the limits alone cannot decide the result; 500
    // is what the field puts in its place.
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::filterCutoff)), 500.0);
    pad.setFilterCutoff(1.0f);
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::filterCutoff)), 20.0);
    pad.setStripFader(100.0f);
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::stripFader)), static_cast<double>(3.981071710586548f));
    pad.setMultiFilterMode(9);
    // Mode 9 lies above the range 0 to 2 and is stored as 2, not wrapped round or refused.
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::multiFilterMode)), 2);
    pad.setInputGainDb(-3);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::inputGainDb)), 0);
    pad.setFinePitchCents(250.0f);
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::finePitchCents)), 100.0);
}
