// A picture catalogue's index file on any bytes: every entry it keeps names its own picture
// ("custom-" + 32 hex digits, and those digits + ".jpg"), and removing every entry deletes no
// other file of the folder, the index least of all.
#include "FuzzSupport.h"

#include "ui/kit/ImageCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ovra::ui::appearance;
    ovra::fuzz::initialise();
    const auto folder = ovra::fuzz::scratchFolder().getChildFile("catalogue");
    folder.deleteRecursively();
    folder.createDirectory();
    const juce::String digits = "0123456789abcdef0123456789abcdef";
    folder.getChildFile(digits + ".jpg").replaceWithText("a picture");
    folder.getChildFile("keep.txt").replaceWithText("not the catalogue's");
    // (No bytes at all: no index file.)
    const auto index = folder.getChildFile("textures.json");
    index.replaceWithData(data, size);
    const bool hadIndex = index.existsAsFile();

    ImageCatalogue catalogue(folder, {{"stock", "Stock", nullptr, nullptr}}, "textures.json", "texture", true);
    std::set<juce::String> ids;
    for (const auto& entry : catalogue.customEntries())
    {
        const auto own = entry.id.fromFirstOccurrenceOf("custom-", false, false);
        if (!entry.id.startsWith("custom-") || own.length() != 32 || !own.containsOnly("0123456789abcdef")
            || entry.file != own + ".jpg" || !ids.insert(entry.id).second)
            __builtin_trap();
        if (!(entry.brightness >= 0.0f && entry.brightness <= 1.0f && entry.blur >= 0.0f && entry.blur <= 1.0f))
            __builtin_trap();
    }
    for (const auto& id : ids)
        catalogue.removeCustomEntry(id);
    if (!folder.getChildFile("keep.txt").existsAsFile() || (hadIndex && !index.existsAsFile()))
        __builtin_trap();
    if (!catalogue.customEntries().empty())
        __builtin_trap();
    return 0;
}
