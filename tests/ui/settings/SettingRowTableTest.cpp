// What the settings rows show and what a typed rate stands for.
#include "model/Identifiers.h"
#include "processor/settings/SettingsSchema.h"
#include "ui/settings/SettingRowTable.h"

#include <gtest/gtest.h>

namespace
{
using namespace ovra::ui::settingrows;

// Four keys have a label of their own in the table. The fifth is in no table, so its identifier
// text comes back unchanged and a row is not left without a name.
TEST(SettingRowTable, LabelsComeFromTheTableElseTheKeysOwnName)
{
    EXPECT_EQ(labelFor(ovra::ids::sp1200SampleRate), "Engine Sample Rate");
    EXPECT_EQ(labelFor(ovra::ids::outputMixPhaseInvertEnabled), "Mix Phase Invert (180 deg)");
    EXPECT_EQ(labelFor(ovra::ids::metronomeMode), "Mode");
    EXPECT_EQ(labelFor(ovra::ids::midiClockSendEnabled), "Send MIDI Clock");
    EXPECT_EQ(labelFor(juce::Identifier("notARealSetting")), "notARealSetting");
}

TEST(SettingRowTable, LoopRepeatsListsSixteenWithTheDefaultMarked)
{
    const auto repeats = intChoicesFor(ovra::ids::loopRepeats);
    // A fatal check, because the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(repeats.size(), 16u);
    // The list starts at 1, so index 6 holds 7. The mark is part of the label only; the value
    // stays a plain number.
    EXPECT_EQ(repeats[6].value, 7);
    EXPECT_EQ(repeats[6].label, "7 (default)");
    EXPECT_EQ(repeats[0].label, "1");
    EXPECT_EQ(repeats[15].label, "16");
}

TEST(SettingRowTable, EveryIntChoiceKeyOfTheSchemaIsAnIntSetting)
{
    // Walks the whole schema, so a setting added later is checked too. The check runs one way: an
    // Int or String setting that offers no choices passes.
    for (const auto& descriptor : ovra::settingsSchema())
    {
        if (!intChoicesFor(descriptor.key).empty())
        {
            EXPECT_EQ(descriptor.kind, ovra::SettingKind::Int) << descriptor.key.toString();
        }
        if (!textChoicesFor(descriptor.key).empty())
        {
            EXPECT_EQ(descriptor.kind, ovra::SettingKind::String) << descriptor.key.toString();
        }
    }
}

TEST(SettingRowTable, RatePresetsNameTheMachines)
{
    ASSERT_EQ(ratePresets().size(), 6u);
    EXPECT_EQ(ratePresets()[2].label, "26040 Hz (SP-1200)");
    EXPECT_EQ(ratePresets()[3].label, "27050 Hz (SP-12)");
    // The id is the preset's index plus one: 26040 stands at index 2 and gives 3. That leaves 0
    // free to mean that the rate is no preset, as for 22050.
    EXPECT_EQ(presetIdForRate(26040), 3);
    EXPECT_EQ(presetIdForRate(22050), 0);
}

// The leading integer of what was typed: a number too large for an int is no rate at all (it
// once overflowed into a negative or an unrelated rate).
TEST(SettingRowTable, ATypedRateIsItsLeadingNumberWithinAnInt)
{
    struct Case
    {
        const char* text;
        std::optional<int> rate;
    };
    // Leading spaces and trailing text are allowed, leading text is not. 2147483647 is the largest
    // 32-bit int, and one more gives no rate instead of a clamped one. Zero and negative numbers
    // are no rates either.
    const Case cases[] = {
        {"30000", 30000},
        {"30000 Hz", 30000},
        {"26040 Hz (SP-1200)", 26040},
        {"  44100", 44100},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"Hz 30000", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-300", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingRate(c.text), c.rate) << c.text;
}

TEST(SettingRowTable, TheStagesSwitchTheirDetailButNeverThePhaseInversion)
{
    const auto& input = inputStageCascade();
    ASSERT_EQ(input.size(), 13u);
    // The expected flag is computed per step: true for every key except the phase inversion, which
    // is in the list but keeps its own state.
    for (const auto& step : input)
        EXPECT_EQ(step.followsStage, step.key != ovra::ids::inputPhaseInversionEnabled) << step.key.toString();
    // DC removal must stay out of the list altogether, not merely be marked as independent.
    for (const auto& step : input)
        EXPECT_NE(step.key, ovra::ids::dcRemovalEnabled);
    const auto& output = outputStageCascade();
    ASSERT_EQ(output.size(), 7u);
    for (const auto& step : output)
        EXPECT_EQ(step.followsStage, step.key != ovra::ids::outputMixPhaseInvertEnabled) << step.key.toString();
    // The output stage's own switch counts as converter detail, while the input stage's does not.
    EXPECT_TRUE(isConverterDetail(ovra::ids::settlingEnabled));
    EXPECT_TRUE(isConverterDetail(ovra::ids::outputStageEnabled));
    EXPECT_FALSE(isConverterDetail(ovra::ids::inputStageEnabled));
    EXPECT_FALSE(isConverterDetail(ovra::ids::noiseFloorEnabled));
}
} // namespace
