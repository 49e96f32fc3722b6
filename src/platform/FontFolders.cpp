/*
 * Works out which font folders the framework would read and, when some cannot be handed to it
 * whole, names a reduced list in JUCE_FONT_PATH. frameworkFontFolders gives the starting list,
 * scanFontFolder checks each tree from the bottom up, and chooseFontFolders gathers the folders to
 * keep. An empty choice means that nothing has to change, and then the environment is left as it
 * was.
 */
#include "platform/FontFolders.h"

#include "platform/FolderListing.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"

#include <cstdlib>
#include <cstring>

namespace ovra::platform
{
namespace
{
constexpr const char* fontPathVariable = "JUCE_FONT_PATH";
// Levels 0 to 15 are scanned. The scan keeps no record of folders already seen, so this limit is
// also what ends a loop of symbolic links.
constexpr int maxFontFolderDepth = 16;

bool isFontFile(const juce::File& file)
{
    return file.hasFileExtension("ttf;pfb;pcf;otf");
}

// The result for one folder and all scanned below it. `kept` is filled along the way in any case,
// but callers read it only when `clean` is false.
struct FolderScan
{
    bool clean = true;           // every name below is text
    juce::StringArray kept;      // when not clean: the clean folders below to read instead
    int namesNotText = 0;
    int fontFilesLeftOut = 0;    // font files directly in folders that are not clean
};

// The framework splits its list at ';' and ','.
bool nameableToTheFramework(const juce::File& folder)
{
    // A path with a separator in it would be read as two. Every folder below has the same path in
    // front, so none of them can be kept either.
    return !folder.getFullPathName().containsAnyOf(";,");
}

// Say A holds a name that is not text and one font file, a clean folder B, and a folder C that is
// not clean but has a clean D inside. The scan of A then keeps A/B and A/C/D, and counts A's font
// file and those directly in C as left out.
FolderScan scanFontFolder(const juce::File& folder, int depth)
{
    FolderScan scan;
    const auto listing = listFolder(folder, ListedKinds::filesAndFolders);
    scan.namesNotText = listing.namesNotText;
    scan.clean = listing.namesNotText == 0 && nameableToTheFramework(folder);
    int fontFiles = 0;
    for (const auto& entry : listing.entries)
    {
        if (!entry.isFolder)
        {
            fontFiles += isFontFile(entry.file) ? 1 : 0;
            continue;
        }
        if (depth + 1 >= maxFontFolderDepth)
            continue;
        const auto below = scanFontFolder(entry.file, depth + 1);
        scan.namesNotText += below.namesNotText;
        scan.fontFilesLeftOut += below.fontFilesLeftOut;
        // Added even while this folder still looks clean, because a later entry may show that it
        // is not.
        if (below.clean)
            scan.kept.add(entry.file.getFullPathName());
        else
        {
            // Naming a folder to the framework names all that is below it, so one bad folder rules
            // out each folder above it.
            scan.clean = false;
            scan.kept.addArray(below.kept);
        }
    }
    // Only after the loop is it settled whether this folder is clean, so its own font files are
    // counted here.
    if (!scan.clean)
        scan.fontFilesLeftOut += fontFiles;
    return scan;
}
} // namespace

FontFolderChoice chooseFontFolders(const juce::StringArray& folders)
{
    FontFolderChoice choice;
    juce::StringArray kept;
    bool anyLeftOut = false;
    for (const auto& path : folders)
    {
        // A folder the framework would take from its working folder cannot be named to it safely
        // (the working folder's name may be no text): full paths only.
        if (!juce::File::isAbsolutePath(path))
            continue;
        const juce::File folder(path);
        if (!folder.isDirectory())
            continue;
        const auto scan = scanFontFolder(folder, 0);
        choice.namesNotText += scan.namesNotText;
        choice.fontFilesLeftOut += scan.fontFilesLeftOut;
        if (scan.clean)
            kept.add(folder.getFullPathName());
        else
        {
            anyLeftOut = true;
            kept.addArray(scan.kept);
        }
    }
    // With every folder clean, choice.folders stays empty, which the caller takes as no change.
    if (anyLeftOut)
    {
        kept.removeDuplicates(false);
        // When nothing can be kept the list must still not be empty, as that would mean the
        // framework's own choice. A path that leads nowhere gives it nothing to read.
        choice.folders = kept.isEmpty() ? juce::StringArray("/nonexistent-font-folder") : kept;
    }
    return choice;
}

juce::StringArray frameworkFontFolders()
{
    // As the framework takes them (juce_linux_Fonts.cpp): its variable when set, else the first
    // fonts.conf that parses, its <dir> entries, "xdg" ones below $XDG_DATA_HOME.
    juce::StringArray folders;
    if (const char* given = std::getenv(fontPathVariable); given != nullptr)
        if (const auto text = utf8TextFromBytes(given, std::strlen(given)))
        {
            folders.addTokens(*text, ";,", "");
            folders.removeEmptyStrings(true);
        }
    if (!folders.isEmpty())
        return folders;
    for (const auto* path : {"/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf",
                             "/usr/share/defaults/fonts/fonts.conf"})
    {
        const auto text = utf8TextOfFile(juce::File(path));
        const auto xml = text ? juce::parseXML(*text) : nullptr;
        if (xml == nullptr)
            continue;
        for (auto* dir : xml->getChildWithTagNameIterator("dir"))
        {
            auto folder = dir->getAllSubText().trim();
            if (folder.isEmpty())
                continue;
            if (dir->getStringAttribute("prefix") == "xdg")
            {
                auto dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
                // Unset and blank are treated alike: an "xdg" entry "fonts" then becomes
                // .local/share/fonts in the home folder.
                if (dataHome.trimStart().isEmpty())
                    dataHome = "~/.local/share";
                folder = juce::File(dataHome).getChildFile(folder).getFullPathName();
            }
            folders.add(folder);
        }
        // The first file that parses decides, even if it has no <dir> entry; the later ones are
        // not looked at.
        break;
    }
    if (folders.isEmpty())
        folders.add("/usr/X11R6/lib/X11/fonts");
    folders.removeDuplicates(false);
    return folders;
}

void nameFontFoldersForTheFramework()
{
    // Must run before anything reads the fonts, and while no other thread uses the environment,
    // since setenv is not safe beside a getenv elsewhere. Joining with ";" is unambiguous because
    // paths holding a separator were not kept.
    const auto choice = chooseFontFolders(frameworkFontFolders());
    if (choice.folders.isEmpty())
        return;
    ::setenv(fontPathVariable, choice.folders.joinIntoString(";").toRawUTF8(), 1);
    logLine("App", juce::String(choice.namesNotText) + (choice.namesNotText == 1 ? " name" : " names") +
                       " in the font folders not UTF-8 text: the folders holding them are not read (" +
                       juce::String(choice.fontFilesLeftOut) + " font files left out)");
}
} // namespace ovra::platform
