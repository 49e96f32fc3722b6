#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::ui
{
class MidiSettingsViewModel;
}

namespace ovra::ui::mainview
{
// The ending every exported controller mapping gets.
inline constexpr const char* mappingFileEnding = ".ovramap.json";

// Copies a device's saved mapping to the place the user chose, under the chosen name with the
// mapping ending made sure ("Pads", "Pads.json" and "Pads.ovramap.json" all write
// "Pads.ovramap.json"). A corrected name that names another existing file is left alone (the
// chooser never asked about it). Returns the LCD text: "Saved <name>", "Export failed: file
// exists" or "Export failed".
juce::String copyMappingFileTo(const juce::File& source, const juce::File& chosen);

// The text of a chosen mapping file, read only when it is a file of at most 16 MiB of UTF-8
// text; nothing otherwise.
std::optional<juce::String> readMappingImport(const juce::File& file);

// Makes the text the device's saved mapping and loads it (a mapping written for another device
// is given this one's name), and returns the LCD text: "Loaded: <device>" for a load that names
// the device, else the model's message ("Bad mapping file", the count of skipped entries, why
// the load failed), else "Loaded: <device>" or "Failed: <device>". A text that is not a mapping,
// or a load that fails, leaves the saved map as it was.
juce::String applyMappingFileText(MidiSettingsViewModel& model, const juce::String& device,
                                  const juce::String& text);
} // namespace ovra::ui::mainview
