#pragma once

#include "platform/FolderLinks.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace ovra::platform
{
// The one form in which a store keeps a file path (the recent projects, the project reopened at
// start, the folder of the Ovra folder, the plug-in scan folders and blacklist, the library's root
// folders). A path is a string of bytes the system gave, not text: it may hold bytes that are no
// UTF-8 (a folder named on another system) or a line break, and the text rule of the stores
// (platform/WritableText.h) would turn each odd byte into U+FFFD, leaving a path that names no
// file, while a list kept one entry a line would split at the break.
//
// A path whose bytes are text without control characters is kept as it is, so every entry an
// earlier version wrote reads back as itself. Any other is kept as "file://" followed by the path
// with each byte that is not part of text, each control character, each "%" and each of the
// characters XML spells as references (& < > " ') written as "%XX" (upper-case hex digits):
// "file:///home/me/Caf%E9/Beat.ovra". That text is well-formed UTF-8 on one line, which the text
// rule leaves as it is, and it gives back the very bytes.

inline constexpr const char* storedPathPrefix = "file://";

// The text a store keeps for a path given as the system's bytes.
juce::String storedPathTextOfBytes(const std::string& bytes);

// The text a store keeps for a file: the system's path (platform/FolderLinks.h: a file reached
// through a folder link is kept as the path the link leads to).
juce::String storedPathText(const juce::File& file);

// The same for an entry of a list that holds paths and other names alike (the plug-in blacklist
// and the scan's crash marker hold a plug-in's file, or its identifier when it has none): the
// text's bytes, a path reached through a folder link as the path it leads to.
juce::String storedPathTextOfText(const juce::String& pathOrName);

// Such an entry back as the text the program uses for it: the stored bytes when they are text,
// otherwise the path through a folder link, or when that cannot be reached (a folder that is
// gone, a name that is not text), the bytes shown with U+FFFD: an entry is never dropped for its
// bytes. Nothing only when the stored form is damaged.
std::optional<juce::String> textOfStoredPath(const juce::String& stored);

// The system's path that a store's text names: the escaped form decoded, any other text as its
// bytes (a plain entry, or one the framework took in unchecked). Nothing for an escaped form
// that is damaged (a "%" without two hex digits, a zero byte).
std::optional<std::string> pathBytesOfStored(const juce::String& stored);

// The file the framework can use for a store's text (platform/FolderLinks.h), or the reason
// there is none.
UsablePath fileOfStoredPath(const juce::String& stored);

// The path a store's text names, as it is shown to the user (each byte that is not text as
// U+FFFD).
juce::String shownStoredPath(const juce::String& stored);

// Whether the two texts name the same path (the one plainly, the other escaped, say).
bool sameStoredPath(const juce::String& a, const juce::String& b);
} // namespace ovra::platform
