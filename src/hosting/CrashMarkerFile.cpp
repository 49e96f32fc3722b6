/*
 * Keeps a list of plug-in scan items in a text file, one encoded path per line. Appending and
 * removing read all lines, change the list and write the whole file again; an empty list is stored
 * as no file at all.
 */
#include "hosting/CrashMarkerFile.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"

#include <optional>
#include <unordered_set>

namespace ovra::hosted::crashmarker
{
namespace
{
// The marker's lines; nothing when it is missing or a folder; an unreadable marker is moved
// aside and reads as empty.
std::optional<juce::StringArray> readLines(const juce::File& marker, bool moveAsideWhenUnreadable)
{
    if (!marker.existsAsFile())
        return std::nullopt;
    std::optional<juce::String> text;
    // The size is tested first so that an oversized marker is never loaded; it then counts as
    // unreadable.
    if (marker.getSize() <= maxMarkerBytes)
        text = platform::utf8TextOfFile(marker);
    if (!text)
    {
        // Callers that go on to write ask for the move, since their rewrite would otherwise
        // replace the unreadable content. Plain reading leaves the file alone.
        if (moveAsideWhenUnreadable)
        {
            const auto aside =
                marker.getSiblingFile(marker.getFileName() + ".unreadable").getNonexistentSibling(false);
            marker.moveFileTo(aside);
            platform::logLine("Hosting", "The plug-in scan marker " + marker.getFullPathName() +
                                         " could not be read; it was moved to " + aside.getFullPathName());
        }
        return juce::StringArray();
    }
    juce::StringArray lines;
    lines.addLines(*text);
    juce::StringArray kept;
    for (const auto& line : lines)
        if (line.trim().isNotEmpty())
            kept.add(line);
    return kept;
}

void writeLines(const juce::File& marker, const juce::StringArray& lines)
{
    if (lines.isEmpty())
    {
        marker.deleteFile();
        return;
    }
    const auto text = (lines.joinIntoString("\r\n") + "\r\n").toStdString();
    marker.getParentDirectory().createDirectory();
    platform::writeFileAtomically(marker, text.data(), text.size());
}
} // namespace

juce::StringArray readEntries(const juce::File& marker)
{
    juce::StringArray entries;
    for (const auto& line : readLines(marker, false).value_or(juce::StringArray()))
        if (const auto item = platform::textOfStoredPath(line))
            entries.add(*item);
    return entries;
}

void appendEntry(const juce::File& marker, const juce::String& item)
{
    auto lines = readLines(marker, true).value_or(juce::StringArray());
    lines.add(platform::storedPathTextOfText(item));
    writeLines(marker, lines);
}

void removeEntries(const juce::File& marker, const juce::StringArray& items)
{
    const auto current = readLines(marker, true);
    if (!current)
        return;
    const std::unordered_set<juce::String> removed(items.begin(), items.end());
    juce::StringArray kept;
    for (const auto& line : *current)
    {
        const auto item = platform::textOfStoredPath(line);
        // An item matches by its raw line or its decoded path, and every copy of it goes. A line
        // that cannot be decoded stays unless its raw text is listed.
        if (removed.count(line) == 0 && (!item || removed.count(*item) == 0))
            kept.add(line);
    }
    // An empty result is written even when nothing was removed, so that a marker holding only
    // blank lines is deleted.
    if (kept != *current || kept.isEmpty())
        writeLines(marker, kept);
}
} // namespace ovra::hosted::crashmarker
