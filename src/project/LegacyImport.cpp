/*
 * Recognises ZIP project archives built around config.json and turns one into a ProjectBundle. The
 * file entry point loads the archive into memory and hands it to the byte entry point, which reads
 * config.json, lets classify pick a generation and runs the matching converter. One read budget is
 * shared by config.json and the converter. Conversion works on a copy, so a failure leaves the
 * caller's bundle as it was, though notes may already have been added to the caller's list.
 */
#include "project/LegacyImport.h"
#include "platform/FolderListing.h"
#include "platform/Utf8Text.h"

#include "model/Identifiers.h"
#include "project/LegacyConversion.h"
#include "project/LegacyValues.h"
#include "project/ProjectContainer.h"
#include "project/StateJson.h"
#include "project/ZipEntryRead.h"

#include <cstring>

namespace ovra::project
{
namespace
{
const char* const configEntryName = "config.json";

enum class LegacyGeneration
{
    unrecognised,
    second,
    third,
};

LegacyGeneration classify(const juce::var& config)
{
    // The newer shape is tested first and needs all three keys. A config with pads, sequences and
    // version but no uiState fits neither test and stays unrecognised.
    if (legacyHas(config, "version") && legacyHas(config, "uiState") && legacyHas(config, "sequencer"))
        return LegacyGeneration::third;
    if (legacyHas(config, "pads") && legacyHas(config, "sequences") && !legacyHas(config, "version")
        && !legacyHas(config, "uiState"))
        return LegacyGeneration::second;
    return LegacyGeneration::unrecognised;
}

// Parses "config.json"; false for bytes that are not UTF-8 JSON text whose top value is an object.
bool parseConfig(const juce::MemoryBlock& bytes, juce::var& config)
{
    const auto text = platform::utf8TextFromBytes(bytes.getData(), bytes.getSize());
    if (!text.has_value() || parseJsonText(*text, config).failed())
        return false;
    return config.getDynamicObject() != nullptr;
}
} // namespace

bool isLegacyProjectFile(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return false;
    juce::ZipFile zip(file);
    if (zip.getNumEntries() == 0)
        return false;
    // The manifest test keeps a current project that happens to hold a config.json entry from
    // being taken for a legacy one.
    return findZipEntry(zip, configEntryName) >= 0 && findZipEntry(zip, container::manifestEntry) < 0;
}

juce::Array<juce::File> findLegacyProjects(const juce::File& folder)
{
    juce::Array<juce::File> found;
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return found;
    for (const auto& entry : platform::listFolder(folder, platform::ListedKinds::files, "*.ovra").entries)
        if (isLegacyProjectFile(entry.file))
            found.add(entry.file);
    return found;
}

LoadResult importLegacyFile(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return LoadResult::failure("File not found:\n" + file.getFileName());
    juce::MemoryBlock bytes;
    // The whole archive is held in memory; one the container format could never have written
    // is not read at all.
    if (file.getSize() >= container::byteLimit || !file.loadFileAsData(bytes))
        return LoadResult::failure("Cannot read " + file.getFileName());
    return importLegacyData(bytes, bundle, notes);
}

LoadResult importLegacyData(const juce::MemoryBlock& bytes, ProjectBundle& bundle, juce::StringArray* notes)
{
    juce::StringArray localNotes;
    auto& collected = notes != nullptr ? *notes : localNotes;

    // The stream does not copy the bytes and the ZipFile reads through the stream, so all three
    // must stay alive until the converter has returned.
    juce::MemoryInputStream stream(bytes, false);
    juce::ZipFile zip(stream);
    if (zip.getNumEntries() == 0)
        return LoadResult::failure("Not a legacy project\n(empty container)");
    const int configIndex = findZipEntry(zip, configEntryName);
    if (configIndex < 0)
        return LoadResult::failure("Not a legacy project\n(no config.json)");

    ZipReadBudget budget(static_cast<int64_t>(bytes.getSize()));
    LoadResult read;
    juce::MemoryBlock configBytes;
    readZipEntry(read, zip, configIndex, configBytes, &budget, legacyConfigByteLimit);
    if (!read.ok)
        return LoadResult::failure("Cannot read config.json");

    juce::var config;
    if (!parseConfig(configBytes, config))
        return LoadResult::failure("Bad legacy project\n(config.json unparseable)");

    // Converters add to the back of pads rather than replacing it, so entries the caller already
    // had stay in front of the imported ones.
    ProjectBundle filled = bundle;
    LoadResult result;
    switch (classify(config))
    {
        case LegacyGeneration::third:
            result = import3rdGen(config, zip, filled, collected, &budget);
            break;
        case LegacyGeneration::second:
            result = importSecondGeneration(config, zip, filled, collected, &budget);
            break;
        case LegacyGeneration::unrecognised:
            return LoadResult::failure("Unrecognized legacy\nproject format");
    }
    if (!result.ok)
        return result;

    // Set after conversion, so these values win over whatever the caller's bundle held. The name
    // is read from the state the converter has just built and is empty when that state has no
    // metadata node.
    filled.formatVersion = 3;
    filled.minReaderVersion = 4;
    filled.engineRate = 0.0;
    filled.embedSettings = false;
    const auto metadata = filled.state.getChildWithName(ids::metadata);
    filled.name = metadata.isValid() ? metadata.getProperty(ids::name).toString() : juce::String();
    // Moved only at the end because parsing needed the bytes intact; the bundle keeps config.json
    // byte for byte.
    filled.legacyConfig = std::move(configBytes);
    bundle = std::move(filled);
    return LoadResult::success();
}
} // namespace ovra::project
