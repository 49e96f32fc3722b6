#include "project/FileNames.h"

namespace ovra::project
{
namespace
{
constexpr int maxNameLength = 40;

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

bool looksLikeStagingStem(const juce::String& stem)
{
    const auto at = stem.lastIndexOf("_temp");
    if (at <= 0)
        return false;
    const auto digits = stem.substring(at + 5);
    return digits.length() >= 1 && digits.length() <= 8 && digits.containsOnly("0123456789abcdef");
}

bool isStagingTempFile(const juce::String& fileName)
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
    return looksLikeStagingStem(fileName.dropLastCharacters(extension.length()));
}

juce::String sanitiseFileName(const juce::String& text)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p <= 0x7E)
            kept += *p;

    kept = kept.trim();
    kept = kept.removeCharacters("/\\:*?\"<>|");
    kept = kept.trimCharactersAtStart(".");
    kept = trimEndOf(kept, ". ");
    kept = kept.trimCharactersAtStart(" ");
    while (kept.contains("  "))
        kept = kept.replace("  ", " ");

    if (kept.length() > maxNameLength)
        kept = trimEndOf(kept.substring(0, maxNameLength), ". ");

    const auto dot = kept.indexOfChar('.');
    const auto stem = dot < 0 ? kept : kept.substring(0, dot);
    const bool reserved = isReservedDeviceName(stem);
    // The staging check covers the whole name: a project is saved as "<name>.ovra".
    if (reserved || looksLikeStagingStem(kept))
    {
        if (kept.length() >= maxNameLength)
            kept = kept.substring(0, maxNameLength - 1);
        kept << "_";
    }
    return kept;
}
} // namespace ovra::project
