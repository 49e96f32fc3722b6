/*
 * Moves controller mappings between a device's saved file and files the user picks. Export copies
 * the file under a corrected name; import reads the text first and then hands it to the model,
 * whose result becomes the LCD text.
 */
#include "ui/mainview/MappingFileTransfer.h"

#include "midi/UserJsonFile.h"
#include "platform/Utf8Text.h"
#include "ui/midi/MidiSettingsViewModel.h"

namespace ovra::ui::mainview
{
juce::String copyMappingFileTo(const juce::File& source, const juce::File& chosen)
{
    const juce::String ending(mappingFileEnding);
    const auto stem = ending.dropLastCharacters(5); // ".ovramap"
    auto name = chosen.getFileName();
    // Takes off ".json" before ".ovramap", in any letter case, so adding the ending below cannot
    // double it.
    if (name.endsWithIgnoreCase(".json"))
    {
        name = name.dropLastCharacters(5);
        if (name.endsWithIgnoreCase(stem))
            name = name.dropLastCharacters(stem.length());
    }
    const auto target = chosen.getParentDirectory().getChildFile(name + ending);
    if (target.getFullPathName() != chosen.getFullPathName() && target.exists())
        return "Export failed: file exists";
    // Exporting onto the saved mapping itself needs no copy.
    if (target == source)
        return "Saved " + target.getFileName();
    if (!source.existsAsFile() || !source.copyFileTo(target))
        return "Export failed";
    return "Saved " + target.getFileName();
}

std::optional<juce::String> readMappingImport(const juce::File& file)
{
    // The size is checked before the read, so an oversized file is not loaded into memory.
    if (!file.existsAsFile() || file.getSize() > userjson::maxFileBytes)
        return std::nullopt;
    return platform::utf8TextOfFile(file);
}

juce::String applyMappingFileText(MidiSettingsViewModel& model, const juce::String& device,
                                  const juce::String& text)
{
    const auto result = model.applyLoadedMapping(text, device);
    // Depends on the wording of the model's message; if that changes, the LCD shows the message
    // itself.
    if (result.ok && result.message.startsWith("Loaded the mapping"))
        return "Loaded: " + device;
    if (result.message.isNotEmpty())
        return result.message;
    return (result.ok ? "Loaded: " : "Failed: ") + device;
}
} // namespace ovra::ui::mainview
