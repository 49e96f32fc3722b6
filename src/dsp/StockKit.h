#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>

namespace ovra
{

// One sound of the factory kit carried in the program: the embedded WAV file and its names.
struct StockKitEntry
{
    const char* data = nullptr; // the embedded file (16-bit stereo PCM WAV)
    int32_t size = 0;           // its length in bytes
    const char* fileName = "";
    const char* displayName = "";
};

constexpr int stockKitSize = 32;

// The 32 factory sounds in pad order. Built once, on first use; never changes.
const std::array<StockKitEntry, stockKitSize>& stockKitTable();

// "stock:" followed by the file name: how a project names a stock sound.
juce::String stockSampleId(const juce::String& fileName);

// The display name of a stock sample id (derived tags after "#" are ignored); for an unknown
// stock file the file name without its extension; empty for an id that is not a stock id.
juce::String stockDisplayName(const juce::String& sampleId);

// The display name of the stock sound a pad holds, or empty.
juce::String stockLabelForPad(const juce::ValueTree& pad);

} // namespace ovra
