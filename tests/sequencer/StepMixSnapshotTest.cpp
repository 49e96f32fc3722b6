// A song step's hits take a stored mix's voice values from the record that loading the mix on
// the desk installs: the field table's every voice value, read and typed the same way.
#include "sequencer/StepMixSnapshot.h"

#include "model/Identifiers.h"
#include "model/MixStateRecord.h"
#include "model/PadFields.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
juce::ValueTree mixWithPadValue(int pad, const juce::Identifier& property, const juce::var& value)
{
    juce::ValueTree mix(ids::mix);
    mix.setProperty(ids::mixId, 7, nullptr);
    juce::ValueTree entry(ids::padMix);
    entry.setProperty(ids::index, pad, nullptr);
    entry.setProperty(property, value, nullptr);
    mix.appendChild(entry, nullptr);
    return mix;
}

// A value of the field that its default is not, within the range a pad gives it.
juce::var otherValue(const ovra::PadField& field)
{
    switch (field.kind)
    {
        case ovra::PadFieldKind::boolean:
            return !static_cast<bool>(field.defaultValue);
        case ovra::PadFieldKind::integer:
            return static_cast<int>(field.defaultValue) != 3 ? 3 : 2;
        default:
            return 0.4;
    }
}
} // namespace

// Every voice value the field table puts in a mix reaches the hits of the pad it belongs to (and
// no other pad's), as the desk's record of the mix holds it.
TEST(StepMixSnapshot, EveryVoiceValueAMixCarriesReachesItsPadsHits)
{
    int voiceFields = 0;
    for (const auto* field : ovra::mixPadFields())
    {
        if (field->stripField >= 0)
            continue; // the strips play through the mix's overlay
        ++voiceFields;
        SCOPED_TRACE(field->property->toString());
        const auto mix = mixWithPadValue(5, *field->property, otherValue(*field));
        const auto snapshot = ovra::snapshotOfStoredMix(mix, 7);
        EXPECT_EQ(snapshot.mixId, 7);
        EXPECT_NE(snapshot.pads[5], ovra::PadMixOverride{}) << "the pad's hits play the value";
        EXPECT_EQ(snapshot.pads[4], ovra::PadMixOverride{}) << "another pad's do not";
        const auto record = ovra::readStoredMix(mix);
        EXPECT_EQ(snapshot.pads[5], ovra::padMixOverrideOf(record.pads[5]));
    }
    EXPECT_EQ(voiceFields, 12) << "level, pan, six filter values, four envelope steps";
}

// A pad's mute and solo travel with its values, a mute that the mix lifts among them.
TEST(StepMixSnapshot, MutesAndSolosAreTheMixs)
{
    const struct
    {
        const juce::Identifier* property;
        bool value;
        bool muted;
        bool soloed;
        int soloCount;
    } cases[] = {{&ids::padMuted, true, true, false, 0},
                 {&ids::padMuted, false, false, false, 0},
                 {&ids::padSoloed, true, false, true, 1}};
    for (const auto& c : cases)
    {
        const auto snapshot = ovra::snapshotOfStoredMix(mixWithPadValue(2, *c.property, c.value), 1);
        EXPECT_EQ(snapshot.pads[2].padMuted, c.muted);
        EXPECT_EQ(snapshot.pads[2].padSoloed, c.soloed);
        EXPECT_EQ(snapshot.soloCount, c.soloCount);
    }
}

// A stored value outside a pad's range plays as the desk would load it.
TEST(StepMixSnapshot, AValueOutsideThePadsRangePlaysAsLoadingTheMixGivesIt)
{
    const struct
    {
        const juce::Identifier* property;
        double stored;
        float volume;
        float pan;
    } cases[] = {
        {&ids::volume, 5.0, 1.0f, 0.0f}, {&ids::volume, -2.0, 0.0f, 0.0f}, {&ids::pan, 9.0, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        const auto snapshot = ovra::snapshotOfStoredMix(mixWithPadValue(0, *c.property, c.stored), 1);
        EXPECT_EQ(snapshot.pads[0].volume, c.volume);
        EXPECT_EQ(snapshot.pads[0].pan, c.pan);
    }
}
