#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class SettingsStore;

// A project's own copy of the machine settings: the `settings` child of the project tree,
// with one child per settings section (audio, engine, metronome, midi, appearance, general).
// Every change is made without undo. Message thread.
namespace ProjectSettings
{
// Removes the project's `settings` child, if it has one.
void remove(juce::ValueTree& projectTree);

// The section child named `sectionName`, made (with `settings` itself) when missing.
juce::ValueTree section(juce::ValueTree& projectTree, const juce::String& sectionName);

// Replaces the project's copy with the current value of every setting a project carries,
// each in its section's child, in schema order.
void writeFromMachine(juce::ValueTree& projectTree, const SettingsStore& store);
} // namespace ProjectSettings
} // namespace ovra
