#pragma once

#include <juce_core/juce_core.h>

namespace ovra::hosted
{
// The scan's crash marker: one line (ended by CR LF) per plug-in file or identifier being
// scanned at the moment, each as a stored path (platform/StoredPath.h: a line break or a byte
// that is not text in it is escaped), so that after a crash of the whole program the next scan knows which
// items were in progress. Every change replaces the file atomically.
//
// A marker that cannot be read as a list (not UTF-8 text, or larger than maxMarkerBytes) is
// moved aside to "<name>.unreadable" (logged) before it would be changed, so nothing in it is
// lost and nothing in it is taken for an item.
namespace crashmarker
{
inline constexpr const char* fileName = "PluginScanDeadMansPedal.txt";
inline constexpr juce::int64 maxMarkerBytes = 1024 * 1024;

// The non-blank lines of the marker (none when it is missing, a folder or unreadable).
juce::StringArray readEntries(const juce::File& marker);
// Appends one line for the item (creating the file).
void appendEntry(const juce::File& marker, const juce::String& item);
// Removes every line equal to one of the items; deletes the file when no line remains.
void removeEntries(const juce::File& marker, const juce::StringArray& items);
} // namespace crashmarker
} // namespace ovra::hosted
