// The state JSON decoder, the migration chain from every format version and both
// sanitisers, on arbitrary bytes. The first byte picks the format version (0..7).
#include "project/BundleSanitiser.h"
#include "project/MigrationChain.h"
#include "project/StateJson.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// Decodes the input after its first byte as state JSON, puts the tree in a bundle with one pad,
// and runs migration, then repair, then a JSON round trip. Input that yields no valid tree ends
// early; a broken check after the repair traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused(juceRuntime);
    // Without a first byte, data[0] would read past the input and size - 1 would wrap round.
    if (size == 0)
        return 0;

    using namespace ovra::project;
    // The first byte also sets later fields: 0xC9 gives version 1, embedSettings true (bit 3) and
    // 4 channels (top two bits, plus one).
    const int version = data[0] % 8;
    juce::String error;
    auto tree = stateTreeFromJsonBytes(data + 1, size - 1, &error);
    if (!tree.isValid())
        return 0;
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    ProjectBundle bundle;
    bundle.formatVersion = version;
    bundle.minReaderVersion = version;
    bundle.engineRate = 26040.0;
    bundle.state = tree;
    bundle.embedSettings = (data[0] & 0x08) != 0;

    PadAudioEntry entry;
    entry.channels = 1 + (data[0] >> 6);
    entry.lengthSamples = static_cast<int64_t>(size) * 1000;
    entry.layers = ovra::parseEditTags(text.substring(0, 64)).steps;
    bundle.pads.push_back(entry);

    juce::StringArray notes;
    runMigrationChain(bundle, notes);
    const auto report = sanitiseBundle(bundle);
    // Two repairs and one drop, say, must come with exactly three notes.
    if (report.repaired + report.dropped != report.notes.size())
        __builtin_trap();

    // The repaired tree writes and reads back.
    const auto written = toCanonicalJson(treeToVar(bundle.state), false);
    auto again = stateTreeFromJson(written, nullptr);
    if (!again.isValid())
        __builtin_trap();
    return 0;
}
