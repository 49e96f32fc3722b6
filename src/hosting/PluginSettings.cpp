#include "hosting/PluginSettings.h"

#include "hosting/CrashMarkerFile.h"
#include "hosting/KnownPluginTypes.h"
#include "platform/LogLine.h"
#include "platform/SettingsFileAccess.h"
#include "platform/SettingsFolder.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/StoredListEntries.h"
#include "platform/StoredPath.h"
#include "platform/WritableText.h"
#include "platform/XmlText.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ovra
{
namespace
{
// What the framework's reader may copy to read a stored list (a value of the settings file,
// platform/XmlText.h): the known plug-ins and the blacklist half of what a whole settings file
// may cost, the favourites and the scan folders a quarter. A plug-in's name of thousands of
// ampersands, which stay references, would cost more: such an entry is left out of the list it
// is in, not the list. (Lists that cost near their budgets all at once are left out whole, the
// costliest first, by the settings file's own save.)
constexpr std::int64_t longListReadBudget = platform::maxXmlValueCopyBytes / 2;
constexpr std::int64_t shortListReadBudget = platform::maxXmlValueCopyBytes / 4;

// The favourites' keys hold a unit separator between maker and name, a control character that
// the file keeps as a reference, which its reader copies the whole value for. Stored, it is a tab
// (favouriteKey leaves none in a key); read back, the separator again.
const juce::String favouriteSeparator = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F));

// Names of left-out entries, shortened for a message.
juce::String shortNames(const juce::StringArray& names)
{
    juce::StringArray shown;
    for (int i = 0; i < juce::jmin(3, names.size()); ++i)
        shown.add("\"" + (names[i].length() > 40 ? names[i].substring(0, 40) + "..." : names[i]) + "\"");
    if (names.size() > 3)
        shown.add("and " + juce::String(names.size() - 3) + " more");
    return shown.joinIntoString(", ");
}

void tellLeftOut(const juce::StringArray& names, const juce::String& what, const juce::File& file)
{
    if (names.isEmpty())
        return;
    const auto told = juce::String(names.size()) + (names.size() == 1 ? " entry" : " entries") + " of the " + what + " ("
                      + shortNames(names) + ") cannot be kept in the settings file " + file.getFullPathName()
                      + " (the file could not be read back with them); they were left out, the rest is kept";
    platform::logLine("Hosting", told);
    platform::reportSettingsSaveFailure(told);
}

// The entries of a list, as they can be written (platform/WritableText.h), less the costliest to
// read while the list would cost more than its budget. A plug-in's name or path may hold what
// came in as UTF-16 with a half of a surrogate pair, or bytes that are no text.
juce::StringArray keptEntries(const juce::StringArray& list, std::int64_t budget, juce::StringArray& leftOut)
{
    juce::StringArray kept;
    for (const auto& entry : list)
        kept.add(platform::writableText(entry));
    while (!kept.isEmpty() && platform::xmlValueCopyBytes(kept.joinIntoString("\n")) > budget)
    {
        int costliest = 0;
        std::int64_t most = -1;
        for (int i = 0; i < kept.size(); ++i)
            if (const auto cost = platform::xmlValueCopyBytes(kept[i]) + kept[i].length(); cost > most)
            {
                most = cost;
                costliest = i;
            }
        leftOut.add(kept[costliest]);
        kept.remove(costliest);
    }
    return kept;
}

// A list as it is kept: one entry a line.
juce::String listText(const juce::StringArray& list, std::int64_t budget, const juce::String& what,
                      const juce::File& file)
{
    juce::StringArray leftOut;
    const auto kept = keptEntries(list, budget, leftOut);
    tellLeftOut(leftOut, what, file);
    return kept.joinIntoString("\n");
}

// What the framework's reader copies to read the attribute values of an element.
std::int64_t readCostOf(const juce::XmlElement& element)
{
    std::int64_t cost = 0;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        cost += platform::xmlValueCopyBytes(element.getAttributeValue(i));
    return cost;
}

// Leaves out the plug-ins (and blacklisted items) of the stored list that cost the most to read,
// while the list costs more than its budget; their names for the user.
juce::StringArray leaveOutCostliest(juce::XmlElement& list)
{
    std::vector<std::pair<std::int64_t, juce::XmlElement*>> costs;
    std::int64_t total = 0;
    for (auto* entry : list.getChildIterator())
    {
        costs.emplace_back(readCostOf(*entry), entry);
        total += costs.back().first;
    }
    juce::StringArray leftOut;
    if (total <= longListReadBudget)
        return leftOut;
    std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [cost, entry] : costs)
    {
        if (total <= longListReadBudget)
            break;
        total -= cost;
        leftOut.add(entry->hasTagName("BLACKLISTED") ? entry->getStringAttribute("id") : entry->getStringAttribute("name"));
        list.removeChildElement(entry, true);
    }
    return leftOut;
}

// The entries of a list of plug-in files or identifiers as they are kept: each as a stored path,
// so that a line break or a byte that is not text in a path neither splits the list nor names
// another file.
juce::StringArray storedEntries(const juce::StringArray& entries)
{
    juce::StringArray stored;
    stored.ensureStorageAllocated(entries.size());
    for (const auto& entry : entries)
        stored.add(platform::storedPathTextOfText(entry));
    return stored;
}

// The framework's own form of the known-plug-in list with the given blacklist, built without
// its per-child walks: it appends each child after walking all before it, and adds each item
// to its blacklist after a search through the whole list.
std::unique_ptr<juce::XmlElement> knownPluginsXml(const juce::KnownPluginList& list,
                                                  const juce::StringArray& blacklisted)
{
    auto xml = std::make_unique<juce::XmlElement>("KNOWNPLUGINS");
    for (int i = blacklisted.size(); --i >= 0;)
    {
        auto* entry = new juce::XmlElement("BLACKLISTED");
        entry->setAttribute("id", blacklisted[i]);
        xml->prependChildElement(entry);
    }
    const auto types = list.getTypes();
    for (int i = types.size(); --i >= 0;)
        xml->prependChildElement(types.getReference(i).createXml().release());
    return xml;
}
} // namespace

PluginSettings::PluginSettings()
    : PluginSettings(platform::settingsFile())
{
}

PluginSettings::PluginSettings(const juce::File& settingsFile)
    : mFile(settingsFile)
{
    // Audio Units do not exist on this platform: VST3 is the one hostable format.
    mFormatManager.addFormat(new juce::VST3PluginFormat());
    load();
}

PluginSettings::~PluginSettings()
{
    if (mProperties != nullptr)
        mProperties->setNeedsToBeSaved(false);
}

juce::PropertiesFile* PluginSettings::propertiesFile()
{
    if (mProperties == nullptr)
    {
        if (mFile == juce::File() || !mFile.getParentDirectory().createDirectory())
            return nullptr;
        mProperties = platform::openPropertiesFile(mFile, platform::settingsFileOptions(), "Hosting");
        mProperties->setNeedsToBeSaved(false);
    }
    return mProperties.get();
}

bool PluginSettings::isListEntry(const juce::String& entry)
{
    return entry.trim().isNotEmpty() && !entry.containsAnyOf("\r\n");
}

void PluginSettings::removeBlank(juce::StringArray& list)
{
    for (int i = list.size(); --i >= 0;)
        if (list[i].trim().isEmpty())
            list.remove(i);
}

juce::StringArray PluginSettings::linesOf(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    removeBlank(lines);
    return lines;
}

void PluginSettings::load()
{
    const juce::ScopedLock lock(platform::settingsFileMutex());
    auto* properties = propertiesFile();
    if (properties == nullptr)
        return;

    auto readable = [this, properties](const char* key) -> std::optional<juce::String>
    {
        const auto text = properties->getValue(key);
        if (text.length() > maxValueChars)
        {
            mUnreadable.set(key, text);
            return std::nullopt;
        }
        return text;
    };

    // Plug-in by plug-in: one that cannot be read is left out and named, and the text as it was
    // is kept aside by the next write.
    if (const auto known = readable(knownPluginListKey); known && known->isNotEmpty())
    {
        auto read = platform::readXmlList(*known, "KNOWNPLUGINS");
        if (read.root != nullptr)
            hosted::replaceKnownPlugins(mKnownPlugins, hosted::readKnownPluginsXml(*read.root, &read.leftOut));
        else
            read.leftOut.add("the whole list");
        if (!read.leftOut.isEmpty())
        {
            mUnreadable.set(knownPluginListKey, *known);
            platform::logLine("Hosting", "Of the known plug-ins in " + mFile.getFullPathName()
                                             + " these could not be read and were left out: "
                                             + read.leftOut.joinIntoString(", "));
        }
    }

    mBlacklist.clear();
    if (const auto text = readable(blacklistKey))
    {
        // Each entry is a plug-in's file or identifier as a stored path (platform/StoredPath.h).
        std::unordered_set<juce::String> listed;
        for (const auto& line : linesOf(*text))
            if (const auto entry = platform::textOfStoredPath(line); entry && listed.insert(*entry).second)
                mBlacklist.add(*entry);
    }
    addToFrameworkBlacklist(mBlacklist);

    mFavourites.clear();
    if (const auto text = readable(favouritesKey))
        for (const auto& line : linesOf(*text))
            mFavourites.add(line.replaceCharacter('\t', static_cast<juce::juce_wchar>(0x1F)));

    if (const auto config = readable(scanConfigKey); config && config->isNotEmpty())
    {
        if (const auto xml = platform::parseXmlText(*config); xml != nullptr && xml->hasTagName("scanConfig"))
        {
            mSearchPaths = linesOf(xml->getStringAttribute("searchPaths"));
            mEnabledFormats = linesOf(xml->getStringAttribute("enabledFormats"));
        }
        else
        {
            mUnreadable.set(scanConfigKey, *config);
        }
    }

    if (mUnreadable.size() > 0)
        platform::logLine("Hosting", "Some plug-in settings in " + mFile.getFullPathName() +
                                     " could not be read (" + mUnreadable.getAllKeys().joinIntoString(", ") +
                                     "); their text is kept under \"<key>.unreadable\"");
}

void PluginSettings::addToFrameworkBlacklist(const juce::StringArray& items)
{
    if (items.isEmpty())
        return;
    auto blacklisted = mKnownPlugins.getBlacklistedFiles();
    std::unordered_set<juce::String> listed(blacklisted.begin(), blacklisted.end());
    const auto before = blacklisted.size();
    for (const auto& item : items)
        if (listed.insert(item).second)
            blacklisted.add(item);
    // The list read back in one pass, as the framework's own read would leave it.
    if (blacklisted.size() != before)
        hosted::replaceKnownPlugins(
            mKnownPlugins, hosted::readKnownPluginsXml(*knownPluginsXml(mKnownPlugins, blacklisted)));
}

void PluginSettings::keepUnreadable(juce::PropertiesFile& properties)
{
    for (const auto& key : mUnreadable.getAllKeys())
    {
        const auto aside = key + ".unreadable";
        if (!properties.containsKey(aside))
            properties.setValue(aside, mUnreadable[key]);
    }
}

void PluginSettings::writeKeys(const std::function<void(juce::PropertiesFile&)>& change)
{
    auto* properties = propertiesFile();
    if (properties == nullptr)
        return;
    const juce::ScopedLock processWide(platform::settingsFileMutex());
    const platform::ScopedSettingsFileLock otherProcesses(mFile);
    if (!otherProcesses.isLocked())
        platform::logLine("Hosting", "Could not take the settings file lock; writing without it");
    platform::reloadPropertiesFile(*properties, "Hosting");
    keepUnreadable(*properties);
    change(*properties);
    const juce::ScopedLock fileLock(properties->getLock());
    platform::savePropertiesFile(*properties, mFile, "Hosting");
}

void PluginSettings::save()
{
    // The list in memory keeps each plug-in as it was found; the file holds it as it can be
    // written, so that one odd name does not cost the whole list at the next start.
    // A plug-in the file could not read back with (a name of thousands of ampersands) is left
    // out of the list, and the user told; the list in memory keeps it.
    const auto knownXml = knownPluginsXml(mKnownPlugins, mKnownPlugins.getBlacklistedFiles());
    platform::makeXmlWritable(*knownXml);
    tellLeftOut(leaveOutCostliest(*knownXml), "known plug-ins", mFile);
    const auto knownText = platform::xmlText(*knownXml);
    juce::XmlElement config("scanConfig");
    writeKeys(
        [&](juce::PropertiesFile& properties)
        {
            config.setAttribute("searchPaths", listText(mSearchPaths, shortListReadBudget, "scan folders", mFile));
            config.setAttribute("enabledFormats", listText(mEnabledFormats, shortListReadBudget, "scanned formats", mFile));
            properties.setValue(knownPluginListKey, knownText);
            properties.setValue(blacklistKey,
                                listText(storedEntries(mBlacklist), longListReadBudget, "blacklisted plug-ins", mFile));
            properties.setValue(scanConfigKey, platform::xmlText(config));
        });
}

void PluginSettings::blacklistPlugin(const juce::String& fileOrIdentifier)
{
    if (fileOrIdentifier.isEmpty())
        return;
    blacklistPlugins(juce::StringArray(fileOrIdentifier));
}

int PluginSettings::blacklistPlugins(const juce::StringArray& items, const std::function<bool()>& shouldStop)
{
    const juce::ScopedLock lock(platform::settingsFileMutex());
    std::unordered_set<juce::String> listed(mBlacklist.begin(), mBlacklist.end());
    int taken = 0;
    juce::StringArray added;
    for (const auto& item : items)
    {
        if (shouldStop && shouldStop())
            break;
        ++taken;
        // Kept as a stored path, an item with a line break is one entry like any other.
        if (item.trim().isEmpty() || listed.count(item) > 0)
            continue;
        listed.insert(item);
        added.add(item);
    }
    if (added.isEmpty())
        return taken;
    mBlacklist.addArray(added);
    addToFrameworkBlacklist(added);
    save();
    return taken;
}

void PluginSettings::unblacklistPlugin(const juce::String& fileOrIdentifier)
{
    {
        const juce::ScopedLock lock(platform::settingsFileMutex());
        const int index = mBlacklist.indexOf(fileOrIdentifier);
        if (index < 0)
            return;
        mBlacklist.remove(index);
        mKnownPlugins.removeFromBlacklist(fileOrIdentifier);
        save();
    }
    // A stale line would put it back on the list at the next scan.
    hosted::crashmarker::removeEntries(crashMarkerFile(), juce::StringArray(fileOrIdentifier));
}

void PluginSettings::clearBlacklist()
{
    juce::StringArray cleared;
    {
        const juce::ScopedLock lock(platform::settingsFileMutex());
        if (mBlacklist.isEmpty() && mKnownPlugins.getBlacklistedFiles().isEmpty())
            return;
        cleared = mBlacklist;
        cleared.addArray(mKnownPlugins.getBlacklistedFiles());
        mBlacklist.clear();
        mKnownPlugins.clearBlacklistedFiles();
        save();
    }
    hosted::crashmarker::removeEntries(crashMarkerFile(), cleared);
}

juce::StringArray PluginSettings::blacklistCopy() const
{
    const juce::ScopedLock lock(platform::settingsFileMutex());
    return mBlacklist;
}

bool PluginSettings::isBlacklisted(const juce::String& fileOrIdentifier) const
{
    const juce::ScopedLock lock(platform::settingsFileMutex());
    return mBlacklist.contains(fileOrIdentifier);
}

juce::String PluginSettings::favouriteKey(const juce::String& manufacturer, const juce::String& name)
{
    // Line breaks would split the stored list: they count as blanks. The key is kept as it can
    // be written, so that a name the file cannot hold as it is finds its favourite again.
    auto part = [](const juce::String& text)
    { return platform::writableText(text).replaceCharacters("\r\n\t", "   ").trim().toLowerCase(); };
    return part(manufacturer) + favouriteSeparator + part(name);
}

bool PluginSettings::isFavourite(const juce::String& manufacturer, const juce::String& name) const
{
    return mFavourites.contains(favouriteKey(manufacturer, name));
}

void PluginSettings::setFavourite(const juce::String& manufacturer, const juce::String& name, bool on)
{
    const auto key = favouriteKey(manufacturer, name);
    const int index = mFavourites.indexOf(key);
    if (index >= 0 && !on)
        mFavourites.remove(index);
    else if (index < 0 && on)
        mFavourites.add(key);
    else
        return;
    saveFavourites();
}

void PluginSettings::saveFavourites()
{
    juce::StringArray stored;
    for (const auto& key : mFavourites)
        stored.add(key.replace(favouriteSeparator, "\t"));
    writeKeys([this, &stored](juce::PropertiesFile& properties)
              { properties.setValue(favouritesKey, listText(stored, shortListReadBudget, "favourites", mFile)); });
}

void PluginSettings::setScanConfig(const ScanConfig& config)
{
    mSearchPaths.clear();
    // The folders as stored paths (platform/StoredPath.h); one given plainly (with a line break
    // in it, or bytes that are not text) takes that form here.
    for (const auto& path : config.searchPaths)
        if (path.trim().isNotEmpty())
            mSearchPaths.addIfNotAlreadyThere(path.startsWith(platform::storedPathPrefix)
                                                  ? path
                                                  : platform::storedPathTextOfText(path));
    mEnabledFormats.clear();
    for (const auto& format : config.enabledFormats)
        if (isListEntry(format))
            mEnabledFormats.add(format);
    save();
}

bool PluginSettings::scanOffered()
{
    const juce::ScopedLock lock(platform::settingsFileMutex());
    auto* properties = propertiesFile();
    return properties != nullptr && properties->getBoolValue(scanOfferedKey, false);
}

void PluginSettings::setScanOffered(bool offered)
{
    writeKeys([offered](juce::PropertiesFile& properties) { properties.setValue(scanOfferedKey, offered); });
}

juce::File PluginSettings::crashMarkerFile() const
{
    if (mCrashMarker != juce::File())
        return mCrashMarker;
    return mFile.getSiblingFile(hosted::crashmarker::fileName);
}

hosted::HostContext PluginSettings::hostContext()
{
    hosted::HostContext context;
    context.formatManager = &mFormatManager;
    context.knownPlugins = &mKnownPlugins;
    context.blacklist = &mBlacklist;
    context.blacklistLock = &platform::settingsFileMutex();
    context.trials = &mTrials;
    context.instanceEnds = &mInstanceEnds;
    return context;
}
} // namespace ovra
