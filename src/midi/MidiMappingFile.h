#pragma once

#include "controls/ControlAddress.h"
#include "midi/BindingRecords.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ovra
{
// One controller's mapping document: its device name with how each channel is routed and which
// messages drive which controls. Controls are named by address, never by an interned handle.
struct MidiDeviceProfile
{
    juce::String device;
    std::vector<RouteRecord> routes;
    std::vector<BindingRecord> bindings;

    bool operator==(const MidiDeviceProfile& other) const
    {
        return device == other.device && routes == other.routes && bindings == other.bindings;
    }
};

// A document that was read: every route and binding that passed its checks, and how many did not.
struct MappingReadResult
{
    MidiDeviceProfile profile;
    int32_t skipped = 0;
};

// The text form of a mapping (".ovramap.json"): {"v": 1, "device", "routes", "bindings"}, every
// enumerated value as a word, in the multi-line layout of the user's JSON files. Never fails;
// a value without a word is written as an empty string.
juce::String writeMappingJson(const MidiDeviceProfile& profile);

// The document of a text, or nothing when it is unusable as a whole (empty, not JSON, too
// large or deep, not an object, "v" not 1, no device name, routes or bindings not arrays).
// Entries that fail their checks are left out and counted.
std::optional<MappingReadResult> readMappingJson(const juce::String& text);

// Field readers of the mapping documents. Each takes a value that should be an object.
// An integer member (a fraction is dropped toward zero); a number beyond the 32-bit range fails.
bool readJsonInt(const juce::var& object, const juce::Identifier& key, int& out);
bool readJsonString(const juce::var& object, const juce::Identifier& key, juce::String& out);
// A list of words naming bits of the table (index = bit number); a missing member or null is
// the empty mask.
bool readJsonFlags(const juce::var& object, const juce::Identifier& key, const juce::StringArray& words,
                   uint8_t& mask);
bool readControlAddress(const juce::var& target, ControlAddress& out);

// The word tables (index = the value, or the bit number for the two masks).
const juce::StringArray& routeKindWords();
const juce::StringArray& thruWords();
const juce::StringArray& bindingClassWords();
const juce::StringArray& bindingModeWords();
const juce::StringArray& relativeEncodingWords();
const juce::StringArray& bindingFlagWords();
const juce::StringArray& controlFamilyWords();
} // namespace ovra
