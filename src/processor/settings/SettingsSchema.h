#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra
{

// The kind of value a machine setting holds.
enum class SettingKind : std::int32_t
{
    Bool = 0,
    Int = 1,
    Double = 2, // a single-precision value held as a double
    Count = 3,  // a whole count held as a double at full precision
    String = 4,
};

// The settings-screen section a setting belongs to.
enum class SettingSection : std::int32_t
{
    Audio = 0,
    Engine = 1,
    Metronome = 2,
    Midi = 3,
    Appearance = 4,
    General = 5,
    Turntable = 6,
    LibraryPreview = 7,
};

// Where a setting is offered to the user.
enum class SettingScope : std::int32_t
{
    Everywhere = 0,
    StandaloneOnly = 1,
    PluginOnly = 2,
};

// One machine setting: its key (also its property name in the settings tree), kind, default,
// section, where it is offered, and how it relates to projects.
struct SettingDescriptor
{
    juce::Identifier key;
    SettingKind kind = SettingKind::String;
    juce::var defaultValue;
    SettingSection section = SettingSection::General;
    bool carriedByProject = false; // a saved project captures its current value
    SettingScope scope = SettingScope::Everywhere;
    bool projectScoped = false; // belongs to the open project, never written to the settings file
};

// Every machine setting, in the order the settings screen lists them. Built once on first use.
const std::vector<SettingDescriptor>& settingsSchema();

// The descriptor of a key, or null for a key without one. Points into the schema.
const SettingDescriptor* findSettingDescriptor(const juce::Identifier& key);

// Copies of the descriptors of one section, in table order; empty for an unknown section.
std::vector<SettingDescriptor> settingRowsForSection(int section);

// The name of the child of a project's settings tree that holds a section's carried keys.
juce::String projectChildForSection(SettingSection section);

} // namespace ovra
