/*
 * Checks the settings table that the settings store and a project's copy of the settings are
 * driven by. The tests read the one shared list, look up single descriptors by key and ask for the
 * rows of a section, then compare them with names, counts and defaults spelled out here. Adding,
 * moving or removing a setting therefore means changing the expected numbers and lists as well.
 */
#include "processor/settings/SettingsSchema.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <set>

namespace ovra
{
namespace
{

TEST(SettingsSchemaTest, HoldsEightyFiveUniqueKeysInOrder)
{
    const auto& schema = settingsSchema();
    ASSERT_EQ(schema.size(), 85u);
    EXPECT_EQ(schema.front().key, ids::selectedInputDevice);
    EXPECT_EQ(schema.back().key, ids::libraryOpenNodes);
    std::set<juce::String> keys;
    // Inserting a key that is already in the set returns false, so a duplicate fails and is named.
    for (const auto& d : schema)
        EXPECT_TRUE(keys.insert(d.key.toString()).second) << d.key.toString();
    // A second call must hand back the same object, not an equal copy.
    EXPECT_EQ(&settingsSchema(), &schema);
}

TEST(SettingsSchemaTest, ProjectFlags)
{
    std::vector<juce::String> scoped, carried;
    for (const auto& d : settingsSchema())
    {
        if (d.projectScoped)
            scoped.push_back(d.key.toString());
        if (d.carriedByProject)
            carried.push_back(d.key.toString());
    }
    // The two flags are independent: sp1200Mode is in both lists.
    EXPECT_EQ(scoped, (std::vector<juce::String>{"sp1200Mode", "swingResolution"}));
    // Thirty engine and sequencer keys, previewGain, five metronome keys, midiTriggerMode,
    // theme, uiScale and sp1200Mode.
    ASSERT_EQ(carried.size(), 40u);
    // Index 29 is the thirtieth key, the end of the first group; 30 + 1 + 5 + 1 + 1 + 1 + 1 makes
    // the 40.
    EXPECT_EQ(carried.front(), "inputStageEnabled");
    EXPECT_EQ(carried[29], "sequencerGridPpq");
    EXPECT_EQ(carried.back(), "sp1200Mode");
}

TEST(SettingsSchemaTest, DefaultsKeepTheirKinds)
{
    struct Case
    {
        juce::Identifier key;
        SettingKind kind;
        juce::var value;
    };
    // The long decimals are float values widened to double: 1.02f becomes 1.0199999809265137.
    const Case cases[] = {
        {ids::lcdBgHue, SettingKind::Double, 0.12299399822950363},
        {ids::lcdBgSat, SettingKind::Double, 1.0199999809265137},
        {ids::countInBars, SettingKind::Count, 1.0},
        {ids::sp1200SampleRate, SettingKind::Int, 26040},
        {ids::midiTriggerMode, SettingKind::String, "bankRelative"},
        {ids::inputPhaseInversionEnabled, SettingKind::Bool, false},
        {ids::selectedOutputDevice, SettingKind::String, juce::String()},
    };
    for (const auto& c : cases)
    {
        const auto* d = findSettingDescriptor(c.key);
        ASSERT_NE(d, nullptr) << c.key.toString();
        EXPECT_EQ(d->kind, c.kind) << c.key.toString();
        // The type must match too, so an int 1 would not pass for the count's 1.0.
        EXPECT_TRUE(d->defaultValue.equalsWithSameType(c.value)) << c.key.toString();
    }
    EXPECT_EQ(static_cast<double>(findSettingDescriptor(ids::lcdBgHue)->defaultValue), 0.12299399822950363);
    EXPECT_TRUE(findSettingDescriptor(ids::countInBars)->defaultValue.isDouble());

    int counts = 0;
    for (const auto& d : settingsSchema())
        counts += d.kind == SettingKind::Count ? 1 : 0;
    EXPECT_EQ(counts, 1);
    // A key without a descriptor gives null, so callers have to check before using the result.
    EXPECT_EQ(findSettingDescriptor(ids::makeupGainEnabled), nullptr);
}

TEST(SettingsSchemaTest, RowsForSection)
{
    auto names = [](int section) {
        std::vector<juce::String> out;
        for (const auto& d : settingRowsForSection(section))
            out.push_back(d.key.toString());
        return out;
    };
    EXPECT_EQ(names(6), (std::vector<juce::String>{"reverseCrossfader"}));
    EXPECT_EQ(names(7), (std::vector<juce::String>{"autoPreviewOnSelect", "previewGain"}));
    // Section numbers outside 0 to 7 give no rows instead of failing.
    EXPECT_TRUE(names(8).empty());
    EXPECT_TRUE(names(-1).empty());
    EXPECT_EQ(names(0), (std::vector<juce::String>{"selectedInputDevice", "selectedOutputDevice", "mainOutputChannel",
                                                   "selectedInputChannels"}));
    // A setting that belongs to no section would leave this sum short of the schema's 85.
    size_t total = 0;
    for (int s = 0; s < 8; ++s)
        total += settingRowsForSection(s).size();
    EXPECT_EQ(total, 85u);
    EXPECT_EQ(projectChildForSection(SettingSection::Turntable), "general");
    EXPECT_EQ(projectChildForSection(SettingSection::LibraryPreview), "engine");
}

} // namespace
} // namespace ovra
