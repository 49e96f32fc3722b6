#include "platform/SettingsFileAccess.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/SettingsDamageNotices.h"
#include "platform/SettingsFileReadBack.h"
#include "platform/SettingsFileSalvage.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "platform/XmlText.h"

#include <sys/stat.h>
#include <xxhash.h>

#include <cstdint>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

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

// The stored values the framework parses itself, unchecked: the standalone holder reads its
// audio setup through PropertySet::getXmlValue at every start. (Our own readers parse theirs
// through platform::parseXmlText, and keep a value they cannot read aside as text.)
const char* const valuesTheFrameworkParses[] = {"audioSetup"};

// Whether the XML of the values stored as text (read later through platform::parseXmlText) has no
// element of more attributes than the limit, nor more names; and whether each value the
// framework parses itself is text the walk lets through as it stands (or text the parser reads
// nothing of).
bool storedTextsWithinLimit(const juce::XmlElement& doc)
{
    for (const auto* value : doc.getChildIterator())
        if (const auto text = value->getStringAttribute("val"); text.containsChar('<'))
        {
            const auto refusal = platform::xmlTextRefusal(text);
            if (refusal == XmlRefusal::tooManyAttributes || refusal == XmlRefusal::tooManyNames)
                return false;
            const auto name = value->getStringAttribute("name");
            const bool frameworkParses = std::any_of(std::begin(valuesTheFrameworkParses), std::end(valuesTheFrameworkParses),
                                                     [&name](const char* key) { return name == key; });
            if (frameworkParses && refusal != XmlRefusal::none && refusal != XmlRefusal::notWellFormed)
                return false;
        }
    return true;
}

// The framework's properties reader first reads the root element alone from the file's first
// 8 KB (without what follows its start tag), then the whole file. (It tries its binary form
// first, for a file that starts with that form's four letters: such a file is refused before.)
constexpr size_t propertiesFirstReadBytes = 8192;

// Whether the framework's properties reader may read the file's text (as it reads it: without
// a UTF-8 byte order mark, `skipped` bytes before the text): its reader runs past the end of
// text that is not UTF-8 (in the file, or made by a character reference), never returns from
// some instructions, fails on stored values it cannot write back as one line, and adds each
// entry after a search through those before it. What its XML is refused for goes to refusal.
bool frameworkCanReadPropertiesText(const juce::String& text, XmlRefusal* refusal = nullptr, size_t skipped = 0)
{
    XmlTextLimits limits;
    limits.maxRootChildren = maxSettingsFileEntries;
    const auto found = judgeXmlText(text, limits);
    if (refusal != nullptr)
        *refusal = found.refusal;
    // What the first read sees of the file must be what the walk read: the root's start tag
    // whole (ours is "<PROPERTIES>" after the declaration), or all of the text.
    const auto end = skipped + static_cast<size_t>(text.getNumBytesAsUTF8());
    const bool firstReadSeesTheRootTag = end + 4 <= propertiesFirstReadBytes ||
                                         (found.rootStartTagEnd > 0 && skipped + found.rootStartTagEnd + 4 <= propertiesFirstReadBytes);
    // What the framework will read of a text that is no settings file (not XML, another
    // document): nothing, safely.
    if (found.refusal == XmlRefusal::notWellFormed || (found.refusal == XmlRefusal::none && found.rootTag != "PROPERTIES"))
        return firstReadSeesTheRootTag;
    if (found.refusal == XmlRefusal::none && !firstReadSeesTheRootTag && refusal != nullptr)
        *refusal = XmlRefusal::otherDocument;
    if (found.refusal != XmlRefusal::none || !firstReadSeesTheRootTag)
        return false;
    const auto doc = juce::parseXML(text);
    return doc != nullptr && valuesWriteAsOneLine(*doc) && storedTextsWithinLimit(*doc);
}

// Moves a file the framework must not read to "<name>.unreadable" (or a free name next to it)
// and logs it. The file it went to, or none when it could not be moved.
std::optional<juce::File> setAside(const juce::File& file, const char* logArea)
{
    auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
    if (aside.exists())
        aside = aside.getNonexistentSibling(false);
    if (file.moveFileTo(aside))
    {
        platform::logLine(logArea, "The settings file " + file.getFullPathName() + " could not be read; it was set aside in " +
                                   aside.getFullPathName());
        return aside;
    }
    platform::logLine(logArea, "The settings file " + file.getFullPathName() +
                               " could not be read nor set aside; it is left as it is and not read");
    reportSettingsDamage("The settings file " + file.getFullPathName() +
                         " could not be read, nor moved aside. The settings are back at their defaults while the "
                         "program runs; the file is left as it was.");
    return std::nullopt;
}

// Whether the framework may read the file. A file that it may read only in the form this
// program writes (an earlier version wrote every line break and quote of a value as a
// reference, which its parser copies the value again for) is first rewritten in that form,
// under the file's lock: the same values, read in one pass. A file refused for what its XML holds
// leaves the reason in `reason`.
bool frameworkCanReadPropertiesFile(const juce::File& file, const char* logArea, juce::String& reason)
{
    const auto original = platform::utf8TextOfFile(file);
    if (!original)
        return false;
    // The framework's reader takes a file that starts with the four letters of its binary form
    // for that form, whatever follows: such a text is no settings file of ours.
    if (original->startsWith("PROP") || original->startsWith("CPRP"))
    {
        reason = describeXmlRefusal(XmlRefusal::otherDocument);
        return false;
    }
    // The framework's file reader steps over a UTF-8 byte order mark.
    const size_t skipped = original->startsWithChar(0xfeff) ? 3 : 0;
    const auto text = skipped > 0 ? std::optional<juce::String>(original->substring(1)) : original;
    XmlRefusal refusal = XmlRefusal::none;
    if (frameworkCanReadPropertiesText(*text, &refusal, skipped))
        return true;
    const auto respelled = refusal == XmlRefusal::costlyReferences ? platform::xmlTextWithFewReferences(*text) : *text;
    if (respelled == *text || !frameworkCanReadPropertiesText(respelled, &refusal))
    {
        reason = describeXmlRefusal(refusal);
        return false;
    }
    const ScopedSettingsFileLock lock(file);
    // Another process may have written it meanwhile: only the text looked at is rewritten.
    if (!lock.isLocked() || platform::utf8TextOfFile(file) != original)
        return false;
    const auto bytes = respelled.toStdString();
    juce::String error;
    if (!writeFileAtomically(file, bytes.data(), bytes.size(), &error))
    {
        platform::logLine(logArea, "The settings file " + file.getFullPathName() +
                                   " is in an older form that could not be rewritten (" + error + ")");
        return false;
    }
    platform::logLine(logArea, "The settings file " + file.getFullPathName() + " was rewritten in the form this version writes");
    return true;
}

// One entry of the properties file's text: the value as an XML child when it is XML the
// framework can hand back as its text, else as the `val` attribute (which reads back the same).
juce::XmlElement* valueElement(const juce::String& name, const juce::String& value)
{
    auto* element = new juce::XmlElement("VALUE");
    element->setAttribute("name", platform::writableText(name));
    if (auto child = platform::parseXmlText(value); child != nullptr && writesAsOneLine(*child, -1))
        element->addChildElement(child.release());
    else
        element->setAttribute("val", platform::writableText(value)); // read back with U+FFFD for what is no text
    return element;
}
// Whether the file would read back with this value alone.
bool valueReadsBackFromTheFile(const juce::String& name, const juce::String& value)
{
    juce::XmlElement doc("PROPERTIES");
    doc.addChildElement(valueElement(name, value));
    return frameworkCanReadPropertiesText(platform::xmlTextWithFewReferences(platform::xmlText(doc)));
}

// What can still be read of a settings file that was set aside, laid under what the properties
// hold (their values win), and the notice that tells the user what was kept and what was lost.
// The properties then hold everything that is to be saved in the file's place.
void salvageSetAsideFile(juce::PropertiesFile& properties, const juce::File& file, const juce::File& aside,
                         const juce::String& reason)
{
    juce::StringArray unreadable;
    std::vector<std::pair<juce::String, juce::String>> salvaged;
    // Bytes that are not UTF-8 text cannot be read as text at all.
    if (const auto text = platform::utf8TextOfFile(aside))
        salvaged = salvagePropertiesValues(*text, &unreadable);
    // A value that would not read back from the file is lost too, and so are the entries past
    // those a file may have, less room for the program's own keys.
    constexpr size_t roomForOwnKeys = 64;
    std::vector<std::pair<juce::String, juce::String>> readable;
    int extra = 0;
    for (auto& value : salvaged)
    {
        if (readable.size() + roomForOwnKeys >= static_cast<size_t>(maxSettingsFileEntries))
            ++extra;
        else if (valueReadsBackFromTheFile(value.first, value.second))
            readable.push_back(std::move(value));
        else
            unreadable.addIfNotAlreadyThere(value.first);
    }
    salvaged = std::move(readable);
    const auto& held = properties.getAllProperties();
    std::vector<std::pair<juce::String, juce::String>> missing;
    for (const auto& value : salvaged)
        if (!held.containsKey(value.first))
            missing.push_back(value);
    setPropertiesInOrder(properties, missing);

    juce::String notice = "The settings file " + file.getFullPathName() + " could not be read whole";
    notice << (reason.isNotEmpty() ? " (" + reason + "). " : juce::String(". "));
    if (salvaged.empty())
        notice << "None of its values could be read; the settings are back at their defaults.";
    else
        notice << juce::String(static_cast<int>(salvaged.size())) << (salvaged.size() == 1 ? " value" : " values")
               << " that could still be read " << (salvaged.size() == 1 ? "was" : "were") << " kept.";
    if (!unreadable.isEmpty())
        notice << " These could not be read and are back at their defaults: " << unreadable.joinIntoString(", ") << ".";
    if (extra > 0)
        notice << " " << extra << " more values past those a settings file may hold were dropped.";
    notice << " The file as it was is kept as " << aside.getFullPathName() << ".";
    reportSettingsDamage(notice);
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
    // The framework never writes the file either: its writer parses every value again as XML
    // (unchecked, values read from a damaged file included) and writes in place, without the
    // locks. A properties object left with changes when it goes saves nothing.
    options.doNotSave = true;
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
        doc.prependChildElement(valueElement(all.getAllKeys()[i], all.getAllValues()[i]));
    return platform::xmlText(doc);
}

namespace
{
// The text a settings file is saved as. The framework's writer spells every quote, line break
// and character past ASCII of a value as a reference, which its parser copies the value again
// for: written in the form with few references, a value of any length reads back in one pass.
// What would still make the file one that is refused when read (a value of many ampersands,
// say) is left out, the longest value first, and the user is told.
std::string savedPropertiesText(juce::PropertiesFile& properties, const juce::File& file, const char* logArea)
{
    auto text = platform::xmlTextWithFewReferences(propertiesFileText(properties));
    if (frameworkCanReadPropertiesText(text))
        return text.toStdString();
    // The costliest to read first: a value that does not read back alone, then by the copies
    // its references cost, then by its length.
    const auto& all = properties.getAllProperties();
    std::vector<std::tuple<bool, std::int64_t, int, juce::String>> byCost;
    for (int i = 0; i < all.size(); ++i)
    {
        const auto& name = all.getAllKeys()[i];
        const auto& value = all.getAllValues()[i];
        byCost.emplace_back(!valueReadsBackFromTheFile(name, value), platform::xmlValueCopyBytes(value),
                            value.getNumBytesAsUTF8(), name);
    }
    std::sort(byCost.begin(), byCost.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& [alone, cost, size, name] : byCost)
    {
        properties.removeValue(name);
        const auto told = "The setting \"" + name + "\" cannot be kept in the settings file " + file.getFullPathName() +
                          " (the file could not be read back with it); it was left out and is lost when the program quits";
        platform::logLine(logArea, told);
        reportSettingsSaveFailure(told);
        text = platform::xmlTextWithFewReferences(propertiesFileText(properties));
        if (frameworkCanReadPropertiesText(text))
            break;
    }
    return text.toStdString();
}
} // namespace

bool propertiesReadBackWhole(juce::PropertiesFile& properties)
{
    return frameworkCanReadPropertiesText(platform::xmlTextWithFewReferences(propertiesFileText(properties)));
}

bool savePropertiesFile(juce::PropertiesFile& properties, const juce::File& file, const char* logArea)
{
    constexpr int attempts = 3;
    const auto text = savedPropertiesText(properties, file, logArea);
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
                          "); the file keeps what it held, and changed settings, the recent projects and the window's place are "
                          "not kept while it cannot be written";
        platform::logLine(logArea, text);
        reportSettingsSaveFailure(text);
    }
    properties.setNeedsToBeSaved(false);
    return saved;
}

std::unique_ptr<juce::PropertiesFile> openPropertiesFile(const juce::File& file,
                                                         const juce::PropertiesFile::Options& options,
                                                         const char* logArea)
{
    if (!file.existsAsFile())
        return std::make_unique<juce::PropertiesFile>(file, options);
    juce::String reason;
    if (frameworkCanReadPropertiesFile(file, logArea, reason))
    {
        // Text that is no settings at all (not XML, another document, nothing) reads as no
        // values; saving over it would lose it without a word. It goes the way of a damaged one.
        auto properties = std::make_unique<juce::PropertiesFile>(file, options);
        if (properties->isValidFile() || !file.existsAsFile())
            return properties;
    }
    const auto aside = setAside(file, logArea);
    // Properties of no file: the framework would read the options' default file otherwise.
    if (!aside)
        return std::make_unique<juce::PropertiesFile>(juce::File(), options);
    // The file is gone: the framework starts with nothing, and what could be read of the old
    // text is saved in its place at once, for every other reader of the file.
    auto properties = std::make_unique<juce::PropertiesFile>(file, options);
    salvageSetAsideFile(*properties, file, *aside, reason);
    if (properties->getAllProperties().size() > 0)
    {
        const ScopedSettingsFileLock lock(file);
        if (lock.isLocked() && !file.exists())
            savePropertiesFile(*properties, file, logArea);
        else
            properties->setNeedsToBeSaved(true);
    }
    return properties;
}

bool reloadPropertiesFile(juce::PropertiesFile& properties, const char* logArea)
{
    const auto file = properties.getFile();
    juce::String reason;
    if (file.existsAsFile() && !frameworkCanReadPropertiesFile(file, logArea, reason))
    {
        if (const auto aside = setAside(file, logArea))
        {
            salvageSetAsideFile(properties, file, *aside, reason);
            savePropertiesFile(properties, file, logArea);
        }
        return false;
    }
    return properties.reload();
}
} // namespace ovra::platform
