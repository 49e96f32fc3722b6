/*
 * Names the built-in sounds and finds their bytes in the program. One constant list of file and
 * display names feeds two paths: the table, which looks up the embedded resources on first use,
 * and the id functions, which turn a prefixed id back into a display name by searching the same
 * list. The pad label takes the id path and never touches the audio data.
 */
#include "dsp/StockKit.h"

#include "model/Identifiers.h"

#include <BinaryData.h>

namespace ovra
{

namespace
{
const juce::String stockPrefix{"stock:"};

struct KitName
{
    const char* fileName;
    const char* displayName;
};

// Row order is table order, so moving a row moves its sound to another index. With fewer rows than
// stockKitSize the remaining entries would hold null names.
constexpr std::array<KitName, stockKitSize> kitNames{{
    {"GhostKick1.wav", "Ghost Kick #1"},
    {"Kick1.wav", "Kick #1"},
    {"Hat1.wav", "HiHat #1"},
    {"Snare1.wav", "Snare #1"},
    {"BBFx.wav", "FX"},
    {"BB2Piano1.wav", "Keys 1"},
    {"BB2Piano2.wav", "Keys 2"},
    {"CatBass.wav", "Bass 1"},
    {"GhostKick2.wav", "Ghost Kick #2"},
    {"Kick2.wav", "Kick #2"},
    {"Hat2.wav", "Hat #2"},
    {"Snare2.wav", "Snare #2"},
    {"CatKick1.wav", "Ghost Kick #3"},
    {"CatKick2.wav", "Kick #3"},
    {"CatHat.wav", "Hat #3"},
    {"CatSnare.wav", "Snare #3"},
    {"lofiGhostKick1.wav", "LoFi Kick #1"},
    {"lofiKick1.wav", "LoFi Kick #2"},
    {"lofiHat1.wav", "LoFi Hat"},
    {"lofiSnare1.wav", "LoFi Snare"},
    {"CatDreamy.wav", "Dreamy #1"},
    {"CatDreamy2.wav", "Dreamy #2"},
    {"lofiBass1.wav", "LoFi Bass #1"},
    {"lofiBass2.wav", "LoFi Bass #2"},
    {"Stab.wav", "Vocal Stab"},
    {"BPSaxStab.wav", "Sax Stab"},
    {"BPSynth.wav", "Synth"},
    {"BPBreak.wav", "Drum Break"},
    {"BPBreak2.wav", "Drum Break 2"},
    {"BPBass.wav", "Bass 2"},
    {"BPBass2.wav", "Big Bass"},
    {"BPFx.wav", "Fx 2"},
}};

std::array<StockKitEntry, stockKitSize> buildTable()
{
    std::array<StockKitEntry, stockKitSize> table{};
    for (size_t i = 0; i < kitNames.size(); ++i)
    {
        // Embedded resources are named after the file with the dot made an underscore.
        const juce::String resourceName = juce::String(kitNames[i].fileName).replaceCharacter('.', '_');
        int size = 0;
        // "Kick1.wav" is looked up as "Kick1_wav". If the lookup gives null, the entry gets size 0
        // but keeps its names.
        const char* data = BinaryData::getNamedResource(resourceName.toRawUTF8(), size);
        table[i] =
            StockKitEntry{data, data != nullptr ? size : 0, kitNames[i].fileName, kitNames[i].displayName};
    }
    return table;
}
} // namespace

const std::array<StockKitEntry, stockKitSize>& stockKitTable()
{
    // A function-local static is initialised exactly once, also under concurrent first use.
    static const std::array<StockKitEntry, stockKitSize> table = buildTable();
    return table;
}

juce::String stockSampleId(const juce::String& fileName)
{
    return stockPrefix + fileName;
}

juce::String stockDisplayName(const juce::String& sampleId)
{
    if (!sampleId.startsWith(stockPrefix))
        return {};

    const juce::String rest = sampleId.substring(stockPrefix.length());
    // For "stock:Kick1.wav#x" the name becomes "Kick1.wav", which yields "Kick #1".
    const int tagStart = rest.indexOfChar('#');
    const juce::String name = tagStart >= 0 ? rest.substring(0, tagStart) : rest;

    for (const auto& entry : kitNames)
        if (name == juce::String(entry.fileName))
            return juce::String(entry.displayName);

    // Only the last dot counts: "My.Loop.wav" becomes "My.Loop".
    const int dot = name.lastIndexOfChar('.');
    return dot >= 0 ? name.substring(0, dot) : name;
}

juce::String stockLabelForPad(const juce::ValueTree& pad)
{
    const juce::String source = pad.getProperty(ids::sampleSource).toString();
    // The source property wins; sampleId is read when the source has another form or gives an
    // empty label, as a bare "stock:" does.
    if (source.startsWith(stockPrefix))
    {
        const juce::String label = stockDisplayName(source);
        if (label.isNotEmpty())
            return label;
    }
    return stockDisplayName(pad.getProperty(ids::sampleId).toString());
}

} // namespace ovra
