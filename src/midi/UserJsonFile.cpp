/*
 * Turns values into JSON text and back, and replaces whole files on disk. Both parse functions
 * hand the same size and nesting limits to the platform parser and log what it refuses.
 * replaceFile takes finished text and uses the caller's isReadable twice: on the old content, to
 * decide whether it must be kept aside, and on the new content read back through readFile, to
 * decide whether the save succeeded.
 */
#include "midi/UserJsonFile.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"
#include "platform/WritableJson.h"

#include <cmath>

namespace ovra::userjson
{
namespace
{
// Other numbers are kept as integers, truncated toward zero (a file of ours holds no other).
juce::var withIntegers(const juce::var& value)
{
    if (value.isDouble())
    {
        const double d = value;
        // NaN and the infinities become 0, as JSON has no number for them; 2.9 becomes 2 and -2.9
        // becomes -2.
        return std::isfinite(d) ? juce::var(static_cast<juce::int64>(std::trunc(d))) : juce::var(0);
    }
    if (const auto* array = value.getArray())
    {
        juce::Array<juce::var> items;
        items.ensureStorageAllocated(array->size());
        for (const auto& item : *array)
            items.add(withIntegers(item));
        return items;
    }
    if (auto* object = value.getDynamicObject())
    {
        auto* copy = new juce::DynamicObject();
        // Takes a reference to the new object at once, so it has an owner while the recursion
        // fills it through the raw pointer.
        const juce::var kept(copy);
        for (const auto& member : object->getProperties())
            copy->setProperty(member.name, withIntegers(member.value));
        return kept;
    }
    return value;
}

std::optional<juce::var> logged(std::optional<juce::var> parsed, const juce::String& reason, const char* area)
{
    if (!parsed.has_value())
        platform::logLine(area, "a JSON text was refused: " + reason);
    return parsed;
}
} // namespace

juce::String write(const juce::var& value)
{
    return platform::jsonText(withIntegers(value), platform::JsonLayout::linesCrLf);
}

std::optional<juce::var> parse(const juce::String& text, const char* area)
{
    juce::String reason;
    auto parsed = platform::parseJsonText(text, maxNesting, maxFileBytes, &reason);
    return logged(std::move(parsed), reason, area);
}

std::optional<juce::var> parseLeavingOut(const juce::String& text, const char* area, int depth,
                                         std::vector<platform::LeftOutJson>& leftOut)
{
    // The caller's list may already hold entries, so only those added by this call are logged:
    // with 2 before and 5 after, the last 3.
    const auto before = leftOut.size();
    auto parsed = platform::parseJsonTextLeavingOut(text, maxNesting, maxFileBytes, depth, leftOut);
    if (leftOut.size() > before)
        platform::logLine(area, "left out of a JSON text what could not be read: " +
                                    platform::describeLeftOut({leftOut.begin() + static_cast<long>(before), leftOut.end()}));
    return parsed;
}

std::optional<juce::String> readFile(const juce::File& file, const char* area)
{
    if (!file.existsAsFile())
        return std::nullopt;
    // Checked before reading, so that an oversized file is not loaded into memory.
    if (file.getSize() > maxFileBytes)
    {
        platform::logLine(area, file.getFullPathName() + " is larger than 16 MiB and was not read");
        return std::nullopt;
    }
    auto text = platform::utf8TextOfFile(file);
    if (!text.has_value())
        platform::logLine(area, file.getFullPathName() + " is not UTF-8 text");
    return text;
}

bool replaceFile(const juce::File& file, const juce::String& text, const char* area,
                 const std::function<bool(const juce::String&)>& isReadable)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
    {
        platform::logLine(area, "could not create " + folder.getFullPathName());
        return false;
    }
    if (file.existsAsFile())
    {
        // An oversized file counts as unreadable without being loaded, and so is moved aside like
        // one that is not UTF-8.
        const auto current =
            file.getSize() > maxFileBytes ? std::optional<juce::String>{} : platform::utf8TextOfFile(file);
        if (!current.has_value() || !isReadable(*current))
        {
            const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
            // moveFileTo deletes a file already at the target, so just the latest unreadable copy
            // is kept. If the move fails, the save ends before anything is written over the old
            // content.
            if (!file.moveFileTo(aside))
            {
                platform::logLine(area, "could not move the unreadable " + file.getFullPathName() +
                                        " aside; not saved");
                return false;
            }
            platform::logLine(area,
                          "moved the unreadable " + file.getFileName() + " aside as " + aside.getFileName());
        }
    }
    const auto utf8 = text.toUTF8();
    juce::String error;
    // sizeInBytes counts the terminating zero, which the subtraction keeps out of the file.
    if (!platform::writeFileAtomically(file, utf8.getAddress(), utf8.sizeInBytes() - 1, &error))
    {
        platform::logLine(area, "could not write " + file.getFullPathName() + ": " + error);
        return false;
    }
    // A save counts once what it wrote reads back.
    if (const auto back = readFile(file, area); !back.has_value() || !isReadable(*back))
    {
        platform::logLine(area, file.getFullPathName() + " was written but does not read back");
        return false;
    }
    return true;
}
} // namespace ovra::userjson
