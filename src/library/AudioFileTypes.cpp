/*
 * Sorts paths into sounds, media containers and package folders by comparing their extension with
 * fixed lists, without touching the disk. The two lists of sound extensions also feed the
 * chooser's pattern, so an entry added to either changes the checks and the chooser together.
 */
#include "library/AudioFileTypes.h"

#include <array>

namespace ovra::library
{
namespace
{
// Entries are written without the dot. The count must match them: a larger one would still compile
// and leave null pointers at the end for the loops below to use as strings.
constexpr std::array<const char*, 6> kPlainAudioExtensions{"wav", "aiff", "aif", "flac", "ogg", "mp3"};

constexpr std::array<const char*, 9> kMediaContainerExtensions{"mp4", "mov", "m4a", "m4v", "mkv",
                                                               "avi", "webm", "ogv", "wmv"};

constexpr std::array<const char*, 12> kPackageFolderExtensions{
    "app",    "vst3", "component", "appex",  "framework", "bundle",
    "band",   "logicx", "plugin",  "kext",   "prefpane",  "qlgenerator"};

// Only the text after the last dot counts, so "a.b/kick" yields "b/kick", which matches nothing.
template <size_t N>
bool hasExtensionIn(const juce::String& pathOrName, const std::array<const char*, N>& extensions)
{
    const int lastDot = pathOrName.lastIndexOfChar('.');
    if (lastDot < 0)
        return false;

    const auto extension = pathOrName.substring(lastDot + 1);
    // A name that ends in a dot, such as "kick.", has nothing to compare.
    if (extension.isEmpty())
        return false;

    for (const char* candidate : extensions)
        if (extension.equalsIgnoreCase(candidate))
            return true;
    return false;
}
} // namespace

bool isSupportedSampleFile(const juce::String& pathOrName)
{
    // Containers count as sounds too, so a true result alone does not tell which kind the file is.
    return hasExtensionIn(pathOrName, kPlainAudioExtensions) || isMediaContainerFile(pathOrName);
}

bool isMediaContainerFile(const juce::String& pathOrName)
{
    return hasExtensionIn(pathOrName, kMediaContainerExtensions);
}

bool isPackageFolder(const juce::String& pathOrName)
{
    return hasExtensionIn(pathOrName, kPackageFolderExtensions);
}

juce::String makeAudioFileWildcard()
{
    juce::StringArray patterns;
    for (const char* extension : kPlainAudioExtensions)
        patterns.add(juce::String("*.") + extension);
    for (const char* extension : kMediaContainerExtensions)
        patterns.add(juce::String("*.") + extension);
    return patterns.joinIntoString(";");
}
} // namespace ovra::library
