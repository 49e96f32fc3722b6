#include "project/FileNames.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ovra::project
{
namespace
{
// Characters, not bytes: 40 characters are at most 160 bytes of UTF-8, which leaves room for the
// suffixes the program adds ("-stems", ".wav", ".ovra") within the 255 bytes (or UTF-16 units)
// a file name may take on every file system the files travel to.
constexpr int maxNameLength = 40;
constexpr size_t maxNameBytes = 255;

constexpr const char* stagingPrefix = ".ovra-staging-";
constexpr juce::juce_wchar replacementCharacter = 0xFFFD;
constexpr int tokenDigits = 16;

// C0 controls, DEL, C1 controls and the line and paragraph separators: no file system or view
// shows them as letters.
bool isControlCharacter(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// A character that belongs to the one before it: a combining mark (accents written apart, the
// kana voicing marks), a variation selector, an emoji skin tone or tag, or a joiner.
bool extendsPrevious(juce::juce_wchar c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x3099 && c <= 0x309A) ||
           (c >= 0x1160 && c <= 0x11FF) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isRegionalIndicator(juce::juce_wchar c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The first characters of the text, at most `limit`, never ending inside a letter written as
// several characters: a base with its marks, an emoji sequence joined by U+200D, or a flag
// (two regional indicators) stays whole or goes whole.
juce::String cutWithinLength(const juce::String& text, int limit)
{
    std::vector<juce::juce_wchar> characters;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        characters.push_back(*p);
    auto cut = static_cast<size_t>(std::max(0, limit));
    if (cut >= characters.size())
        return text;
    for (bool moved = true; moved && cut > 0;)
    {
        moved = false;
        if (extendsPrevious(characters[cut]) || characters[cut - 1] == 0x200D)
        {
            --cut;
            moved = true;
        }
        else if (isRegionalIndicator(characters[cut]) && isRegionalIndicator(characters[cut - 1]))
        {
            size_t run = 0;
            while (run < cut && isRegionalIndicator(characters[cut - 1 - run]))
                ++run;
            if (run % 2 == 1)
            {
                --cut;
                moved = true;
            }
        }
    }
    juce::String kept;
    for (size_t i = 0; i < cut; ++i)
        kept += juce::String::charToString(characters[i]);
    return kept;
}

juce::String trimEndOf(juce::String text, const char* characters)
{
    return text.trimCharactersAtEnd(characters);
}

bool isReservedDeviceName(const juce::String& stem)
{
    static const juce::StringArray fixed{"CON", "PRN", "AUX", "NUL"};
    if (fixed.contains(stem, true))
        return true;
    for (int n = 1; n <= 9; ++n)
        if (stem.equalsIgnoreCase("COM" + juce::String(n)) || stem.equalsIgnoreCase("LPT" + juce::String(n)))
            return true;
    return false;
}
} // namespace

bool isLegacyStagingName(const juce::String& fileName)
{
    juce::String extension;
    if (fileName.endsWith(".ovra"))
        extension = ".ovra";
    else if (fileName.endsWith(".wav"))
        extension = ".wav";
    else if (fileName.endsWith(".owner"))
        extension = ".owner"; // the owner file beside an autosave snapshot
    else
        return false;
    const auto stem = fileName.dropLastCharacters(extension.length());
    const auto at = stem.lastIndexOf("_temp");
    if (at <= 0)
        return false;
    const auto digits = stem.substring(at + 5);
    return digits.length() >= 1 && digits.length() <= 8 && digits.containsOnly("0123456789abcdef");
}

juce::String stagingFileName(const juce::String& targetName, int processId, juce::uint64 token)
{
    const auto mark = stagingPrefix + juce::String(processId) + "-" +
                      juce::String::toHexString(static_cast<juce::int64>(token)).paddedLeft('0', tokenDigits) + "-";
    // The target's name is there for the reader of a folder listing; the extension stays whole
    // so listings by extension see the file for what it will become.
    const auto dot = targetName.lastIndexOfChar('.');
    const auto extension = dot > 0 ? targetName.substring(dot) : juce::String();
    auto stem = targetName.dropLastCharacters(extension.length());
    const auto used = mark.getNumBytesAsUTF8() + extension.getNumBytesAsUTF8();
    if (used > maxNameBytes)
        return mark;
    const auto room = maxNameBytes - used;
    if (stem.getNumBytesAsUTF8() > room)
    {
        int characters = stem.length();
        while (characters > 0 && stem.substring(0, characters).getNumBytesAsUTF8() > room)
            --characters;
        stem = cutWithinLength(stem, characters);
    }
    return mark + stem + extension;
}

juce::String stagingFilePattern()
{
    return juce::String(stagingPrefix) + "*";
}

int stagingWriterOf(const juce::String& fileName)
{
    if (!fileName.startsWith(stagingPrefix))
        return 0;
    const auto rest = fileName.substring(juce::String(stagingPrefix).length());
    const auto dash = rest.indexOfChar('-');
    if (dash < 1 || dash > 10)
        return 0;
    const auto digits = rest.substring(0, dash);
    if (!digits.containsOnly("0123456789") || digits.startsWith("0"))
        return 0;
    const auto token = rest.substring(dash + 1, dash + 1 + tokenDigits);
    if (token.length() != tokenDigits || !token.containsOnly("0123456789abcdef") ||
        rest[dash + 1 + tokenDigits] != '-')
        return 0;
    const auto id = digits.getLargeIntValue();
    return id > 0 && id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : 0;
}

bool isStagingTempFile(const juce::String& fileName)
{
    return stagingWriterOf(fileName) != 0;
}

juce::File typedNameInExistingFolder(const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || chosen.getParentDirectory().isDirectory())
        return chosen;
    auto folder = chosen.getParentDirectory();
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    const auto typed = chosen.getRelativePathFrom(folder).removeCharacters(juce::File::getSeparatorString());
    return typed.isEmpty() ? chosen : folder.getChildFile(typed);
}

juce::String sanitiseFileName(const juce::String& text)
{
    // Read as well-formed text: a name that came in as bytes (a half of a surrogate pair from a
    // UTF-16 name, a code point past U+10FFFF, bytes that are no UTF-8) would otherwise be read
    // past its end, and its odd characters kept would make a file name that is no text. What is
    // no text carries nothing of the name and is dropped, as the controls are.
    const auto wellFormed = platform::wellFormedText(text);
    juce::String kept;
    for (auto p = wellFormed.getCharPointer(); !p.isEmpty(); ++p)
        if (!isControlCharacter(*p) && *p != replacementCharacter)
            kept += juce::String::charToString(*p);

    kept = kept.trim();
    kept = kept.removeCharacters("/\\:*?\"<>|");
    kept = kept.trimCharactersAtStart(".");
    kept = trimEndOf(kept, ". ");
    kept = kept.trimCharactersAtStart(" ");
    while (kept.contains("  "))
        kept = kept.replace("  ", " ");

    if (kept.length() > maxNameLength)
        kept = trimEndOf(cutWithinLength(kept, maxNameLength), ". ");

    const auto dot = kept.indexOfChar('.');
    const auto stem = dot < 0 ? kept : kept.substring(0, dot);
    if (isReservedDeviceName(stem))
    {
        if (kept.length() >= maxNameLength)
            kept = cutWithinLength(kept, maxNameLength - 1);
        kept << "_";
    }
    return kept;
}
} // namespace ovra::project
