#include "ui/mainview/MappingFileTransfer.h"

#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/UserJsonFile.h"
#include "platform/Utf8Text.h"

namespace ovra::mainview
{
namespace
{
constexpr const char* mappingTransferArea = "MidiMaps";
}

juce::String copyMappingFileTo(const juce::File& source, const juce::File& chosen)
{
    const juce::String ending(mappingFileEnding);
    const auto stem = ending.dropLastCharacters(5); // ".ovramap"
    auto name = chosen.getFileName();
    if (name.endsWithIgnoreCase(".json"))
    {
        name = name.dropLastCharacters(5);
        if (name.endsWithIgnoreCase(stem))
            name = name.dropLastCharacters(stem.length());
    }
    const auto target = chosen.getParentDirectory().getChildFile(name + ending);
    if (target.getFullPathName() != chosen.getFullPathName() && target.exists())
        return "Export failed: file exists";
    if (target == source)
        return "Saved " + target.getFileName();
    if (!source.existsAsFile() || !source.copyFileTo(target))
        return "Export failed";
    return "Saved " + target.getFileName();
}

std::optional<juce::String> readMappingImport(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > userjson::maxFileBytes)
        return std::nullopt;
    return util::utf8TextOfFile(file);
}

juce::String applyMappingFileText(MidiMappingStore& store, const juce::String& device,
                                  const juce::String& text)
{
    auto map = readMappingJson(text);
    if (!map.has_value())
        return "Bad mapping file";
    map->profile.device = device;
    if (!userjson::replaceFile(store.fileForDevice(device), writeMappingJson(map->profile),
                               mappingTransferArea,
                               [](const juce::String& old) { return readMappingJson(old).has_value(); }))
        return "Failed: " + device;
    store.applyMapForDevice(device);
    if (map->skipped > 0)
        return "Loaded: " + device + " (" + juce::String(map->skipped) + " skipped)";
    return "Loaded: " + device;
}
} // namespace ovra::mainview
