#pragma once

#include "project/SanitiseReport.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::project
{
// Repairs a project state tree in place before it becomes the live tree: numbers out of
// range are clamped, values that are not numbers are removed, nodes of the wrong type or
// past their count are dropped, host slots are completed. Never refuses; every change is one
// note "<path>: <message>" in walk order. An invalid tree gives an empty report.
// `embedSettings` false removes a `settings` child.
SanitiseReport sanitiseStateTree(juce::ValueTree& state, bool embedSettings);

// The value rules shared by the walk (used by the node families' own rules).
namespace sanitise
{
// A finite int, int64 or double, or a numeric text ("0123456789.-+eE" only, trimmed).
bool readFiniteNumber(const juce::var& value, double& out);
// The property read as a finite number into x: false when the node lacks it, and false with the
// property removed and the note added at `path` when it is not a finite number.
bool readNumberProperty(juce::ValueTree& node, const juce::Identifier& id, const juce::String& path,
                        const juce::String& note, SanitiseReport& report, double& x);
void clampNumberProperty(juce::ValueTree& node, const juce::Identifier& id, double low, double high,
                         const juce::String& nodePath, SanitiseReport& report);
void clampIntProperty(juce::ValueTree& node, const juce::Identifier& id, int low, int high,
                      const juce::String& nodePath, SanitiseReport& report);
void requireNumberProperty(juce::ValueTree& node, const juce::Identifier& id, const juce::String& nodePath,
                           SanitiseReport& report);
void sanitisePad(juce::ValueTree& node, const juce::String& nodePath, SanitiseReport& report, bool isMultiInstance);
void sanitiseEffectChain(juce::ValueTree& chain, const juce::String& chainPath, SanitiseReport& report);

// Real values as a default-formatted output stream writes them (6 significant digits).
juce::String formatReal(double value);

// The path step of a child by position: "[3]".
juce::String index(int i);
} // namespace sanitise

// Walk steps for the sequencer, songs, mixes, groups, effects, turntable, metadata, host slots
// and settings.
namespace sanitise
{
void sanitiseSegments(juce::ValueTree& root, SanitiseReport& report);
void sanitiseSongs(juce::ValueTree& root, SanitiseReport& report);
void sanitiseMixes(juce::ValueTree& root, SanitiseReport& report);
void sanitiseGroups(juce::ValueTree& root, SanitiseReport& report);
void sanitiseChannelEffects(juce::ValueTree& root, SanitiseReport& report);
void sanitiseMasterEffects(juce::ValueTree& root, SanitiseReport& report);
void sanitiseTurntable(juce::ValueTree& root, SanitiseReport& report);
void sanitiseMetadata(juce::ValueTree& root, SanitiseReport& report);
void sanitiseHostParams(juce::ValueTree& root, SanitiseReport& report);
void sanitiseEmbeddedSettings(juce::ValueTree& root, bool embedSettings, SanitiseReport& report);
} // namespace sanitise
} // namespace ovra::project
