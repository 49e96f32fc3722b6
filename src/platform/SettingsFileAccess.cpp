#include "platform/SettingsFileAccess.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/Utf8Text.h"
#include "platform/XmlText.h"

#include <sys/stat.h>
#include <xxhash.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>

namespace ovra::platform
{
namespace
{
// The framework hands a stored XML value back as one line of text, and an element that follows
// text inside it is written as if lines had breaks: it asks for the line-break text, which a
// single line does not have, and reads through a null pointer. Whether an element and all below
// it write safely at the given indentation (-1 for none), by the framework's own rules.
bool writesAsOneLine(const juce::XmlElement& element, int indentation)
{
    // Past 60 characters of attributes an indented element breaks its line too.
    if (indentation >= 0 && element.getNumAttributes() > 1)
        return false;
    bool lastWasText = false;
    bool anyChild = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        anyChild = true;
        if (child->isTextElement())
        {
            lastWasText = true;
            continue;
        }
        if (indentation >= 0 && !lastWasText)
            return false;
        if (!writesAsOneLine(*child, lastWasText ? 0 : (indentation >= 0 ? indentation + 2 : indentation)))
            return false;
        lastWasText = false;
    }
    return !anyChild || indentation < 0 || lastWasText;
}

bool valuesWriteAsOneLine(const juce::XmlElement& doc)
{
    for (const auto* value : doc.getChildIterator())
        if (const auto* first = value->getFirstChildElement(); first != nullptr && !writesAsOneLine(*first, -1))
            return false;
    return true;
}

// Whether the XML of the values stored as text (read later through util::parseXmlText) has no
// element of more attributes than the limit.
bool storedTextsWithinLimit(const juce::XmlElement& doc)
{
    for (const auto* value : doc.getChildIterator())
        if (const auto text = value->getStringAttribute("val"); text.containsChar('<') && util::xmlTextIsSafeToParse(text))
            if (const auto stored = juce::parseXML(text); stored != nullptr && !util::xmlAttributesWithinLimit(*stored))
                return false;
    return true;
}

// Whether the framework's properties reader may read the file: its reader runs past the end of
// text that is not UTF-8 (in the file, or made by a character reference), never returns from
// some instructions, fails on stored values it cannot write back as one line, and adds each
// entry after a search through those before it.
bool frameworkCanReadPropertiesFile(const juce::File& file)
{
    const auto text = util::utf8TextOfFile(file);
    if (!text || !util::xmlTextIsSafeToParse(*text))
        return false;
    // What the framework will read of it: nothing when it does not parse.
    const auto doc = juce::parseXML(*text);
    if (doc == nullptr)
        return true;
    // The limits first: reading every attribute of a larger element is itself slow.
    if (doc->getNumChildElements() > maxSettingsFileEntries || !util::xmlAttributesWithinLimit(*doc))
        return false;
    return util::xmlTextsAreWholeText(*doc) && valuesWriteAsOneLine(*doc) && storedTextsWithinLimit(*doc);
}

// The framework writes every character past ASCII, and a line break or tab in an attribute, as
// a numeric reference, and its parser copies the whole attribute value again at each reference
// it reads: a long list of lines or a value in another script would read in time growing with
// the square of its length. Its parser takes these characters as they are, so they are written
// as they are (it writes no other numeric references but those of other control characters).
std::string withCharactersUnescaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text.compare(i, 2, "&#") == 0)
        {
            size_t end = i + 2;
            std::uint32_t value = 0;
            while (end < text.size() && end < i + 10 && text[end] >= '0' && text[end] <= '9')
                value = value * 10 + static_cast<std::uint32_t>(text[end++] - '0');
            const bool literal = value == '\t' || value == '\n' || value == '\r' ||
                                 (value >= 0x80 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF));
            if (end > i + 2 && end < text.size() && text[end] == ';' && literal)
            {
                const auto utf8 = juce::String::charToString(static_cast<juce::juce_wchar>(value)).toStdString();
                out += utf8;
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Moves a file the framework must not read to "<name>.unreadable" (or a free name next to it)
// and logs it. False when it could not be moved.
bool setAside(const juce::File& file, const char* logArea)
{
    auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
    if (aside.exists())
        aside = aside.getNonexistentSibling(false);
    if (file.moveFileTo(aside))
    {
        util::logLine(logArea, "The settings file " + file.getFullPathName() + " could not be read; it was set aside in " +
                                   aside.getFullPathName());
        return true;
    }
    util::logLine(logArea, "The settings file " + file.getFullPathName() +
                               " could not be read nor set aside; it is left as it is and not read");
    return false;
}
} // namespace

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "daw-Ovra";
    options.filenameSuffix = ".settings";
    options.folderName = "daw-Ovra";
    options.osxLibrarySubFolder = "Application Support/daw-Ovra";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Never saved by the framework's timer (its save ignores a short write): every change is
    // saved by savePropertiesFile under the settings locks.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::CriticalSection& settingsFileMutex()
{
    static juce::CriticalSection mutex;
    return mutex;
}

juce::File settingsLockFile(const juce::File& settingsFile)
{
    const auto path = settingsFile.getFullPathName();
    const auto hash = XXH64(path.toRawUTF8(), path.getNumBytesAsUTF8(), 0);
    const auto name = "daw-Ovra-settings-" + juce::String::toHexString(static_cast<juce::int64>(hash)).paddedLeft('0', 16) +
                      ".lock";
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath(runtime) && juce::File(runtime).isDirectory())
        return juce::File(runtime).getChildFile(name);
    return settingsFile.getSiblingFile(".locks").getChildFile(name);
}

juce::InterProcessLock& settingsFileLock(const juce::File& settingsFile)
{
    // The framework keeps its lock files in a folder of its own; given a full path as the
    // name, it takes that file. Locks live as long as the process (a lock object may be held
    // while the map grows), so they are never erased.
    static juce::CriticalSection guard;
    static std::map<juce::String, std::unique_ptr<juce::InterProcessLock>> locks;
    const auto lockFile = settingsLockFile(settingsFile).getFullPathName();
    const juce::ScopedLock lock(guard);
    auto& entry = locks[lockFile];
    if (entry == nullptr)
        entry = std::make_unique<juce::InterProcessLock>(lockFile);
    return *entry;
}

ScopedSettingsFileLock::ScopedSettingsFileLock(const juce::File& settingsFile, int waitMs)
    : mLock(settingsFileLock(settingsFile))
{
    // The folder of the lock file may not be there yet (a settings folder not yet made).
    settingsLockFile(settingsFile).getParentDirectory().createDirectory();
    mLocked = mLock.enter(waitMs);
}

ScopedSettingsFileLock::~ScopedSettingsFileLock()
{
    if (mLocked)
        mLock.exit();
}

SettingsFileStamp settingsFileStamp(const juce::File& file)
{
    struct stat info {};
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return {true, static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(info.st_mtim.tv_nsec),
            static_cast<std::uint64_t>(info.st_ino)};
}

juce::String propertiesFileText(juce::PropertiesFile& properties)
{
    juce::XmlElement doc("PROPERTIES");
    const auto& all = properties.getAllProperties();
    // Last to first, each put in front: a child added at the end is added after a walk through
    // all the others.
    for (int i = all.size(); --i >= 0;)
    {
        auto* element = new juce::XmlElement("VALUE");
        doc.prependChildElement(element);
        element->setAttribute("name", all.getAllKeys()[i]);
        // A value that is XML goes in as a child element, unless the framework could not hand
        // it back as its text: then it stays text, which reads back the same.
        if (auto child = util::parseXmlText(all.getAllValues()[i]); child != nullptr && writesAsOneLine(*child, -1))
            element->addChildElement(child.release());
        else
            element->setAttribute("val", all.getAllValues()[i]);
    }
    return doc.toString();
}

bool savePropertiesFile(juce::PropertiesFile& properties, const juce::File& file, const char* logArea)
{
    constexpr int attempts = 3;
    const auto text = withCharactersUnescaped(propertiesFileText(properties).toStdString());
    juce::String error;
    bool saved = false;
    for (int attempt = 0; attempt < attempts && !saved; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        saved = writeFileAtomically(file, text.data(), text.size(), &error);
    }
    if (!saved)
    {
        const auto text = "Could not save the settings file " + file.getFullPathName() + " (" + error +
                          "); the file keeps what it held";
        util::logLine(logArea, text);
        reportSettingsSaveFailure(text);
    }
    properties.setNeedsToBeSaved(false);
    return saved;
}

std::unique_ptr<juce::PropertiesFile> openPropertiesFile(const juce::File& file,
                                                         const juce::PropertiesFile::Options& options,
                                                         const char* logArea)
{
    if (file.existsAsFile() && !frameworkCanReadPropertiesFile(file) && !setAside(file, logArea))
        return std::make_unique<juce::PropertiesFile>(options);
    return std::make_unique<juce::PropertiesFile>(file, options);
}

bool reloadPropertiesFile(juce::PropertiesFile& properties, const char* logArea)
{
    const auto file = properties.getFile();
    if (file.existsAsFile() && !frameworkCanReadPropertiesFile(file))
    {
        if (setAside(file, logArea))
            savePropertiesFile(properties, file, logArea);
        return false;
    }
    return properties.reload();
}
} // namespace ovra::platform
