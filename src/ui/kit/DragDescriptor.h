#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra::ui
{
// The texts that name what is dragged inside the program: a fixed prefix for the kind of item
// followed by its id. The only place where these texts are made and read; every drag source
// and every drop target goes through here.
//
//   "machinePad:12"            a pad of the machine (0..31)
//   "librarySample:41,42,97"   samples of the library, by id, in order
//   "hostedInstrument:<id>"    an instrument plug-in, by its known-plug-in identifier
//   "hostedEffectPlugin:<id>"  an effect plug-in, likewise
//
// Prefix tests are exact and case-sensitive and look at the start of the text only. Readers
// never fail loudly: a text of another kind reads as -1, an empty list or an empty string.
namespace DragDescriptor
{
inline constexpr const char* machinePadPrefix = "machinePad:";
inline constexpr const char* librarySamplePrefix = "librarySample:";
inline constexpr const char* hostedInstrumentPrefix = "hostedInstrument:";
inline constexpr const char* hostedEffectPluginPrefix = "hostedEffectPlugin:";

juce::String makeMachinePad(int pad);
juce::String makeLibrarySamples(const std::vector<int64_t>& sampleIds);
juce::String makeHostedInstrument(const juce::String& pluginId);
juce::String makeHostedEffectPlugin(const juce::String& pluginId);

// The pad number: the rest after the prefix, trimmed, must be decimal digits only (no sign;
// leading zeros allowed). -1 for anything else, also for digits too many for an int.
int parseMachinePad(const juce::String& text);
// The ids of the comma-separated pieces that are, trimmed, an optional "-" and decimal digits
// fitting a signed 64-bit value; other pieces are passed over. Order and duplicates are kept.
std::vector<int64_t> parseLibrarySamples(const juce::String& text);
// Everything after the prefix, unchanged (possibly empty); empty for a text of another kind.
juce::String parseHostedInstrument(const juce::String& text);
juce::String parseHostedEffectPlugin(const juce::String& text);
} // namespace DragDescriptor
} // namespace ovra::ui
