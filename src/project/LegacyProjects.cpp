/*
 * Finds project archives by content: a regular file must start with the ZIP local-header signature
 * and list a config.json entry. The folder search applies that test to each "*.ovra" file directly
 * inside the folder.
 */
#include "project/LegacyProjects.h"

#include <sys/stat.h>

namespace ovra::project
{
bool isLegacyProjectFile(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Reading four bytes first rejects other files, and those shorter than that, before the ZIP
    // directory is parsed.
    juce::FileInputStream probe(file);
    char magic[4] = {};
    if (!probe.openedOk() || probe.read(magic, 4) != 4 || magic[0] != 'P' || magic[1] != 'K' || magic[2] != 3 || magic[3] != 4)
        return false;
    juce::ZipFile zip(file);
    return zip.getIndexOfFileName("config.json") >= 0;
}

juce::Array<juce::File> findLegacyProjects(const juce::File& folder)
{
    juce::Array<juce::File> found;
    if (!folder.isDirectory())
        return found;
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.ovra");
    // findChildFiles promises no particular order, so sorting makes the result repeatable; the
    // comparison is case-sensitive.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    for (const auto& file : files)
        if (isLegacyProjectFile(file))
            found.add(file);
    return found;
}
} // namespace ovra::project
