#pragma once

#include "hosting/CreationTrials.h"
#include "hosting/HostContext.h"
#include "hosting/InstanceEndNotice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace ovra
{
// The extra scan folders, each as a stored path (platform/StoredPath.h), and the formats to scan
// (an empty list means every format).
struct ScanConfig
{
    juce::StringArray searchPaths;
    juce::StringArray enabledFormats;
};

// The one place that knows which plug-ins of other makers exist and how to look for them: the
// format manager, the known-plug-in list that scanning fills, the blacklist of files or
// identifiers never scanned or loaded again, the favourites, the scan configuration and the
// flag that the first-run scan offer was answered. Kept under five keys of the machine
// settings file, next to the machine settings; every change is written at once.
//
// Writes re-read the file under the settings locks and lay only this object's keys over what
// they find, so what other writers stored meanwhile survives. A stored value that cannot be
// read is kept under "<key>.unreadable" by the next write (and logged), so nothing is lost.
//
// Threads: the message thread, except blacklistPlugin(s) and save, which scan workers also call
// (one at a time). The blacklists are read and changed only under settingsFileMutex.
class PluginSettings
{
public:
    static constexpr const char* knownPluginListKey = "knownPluginList";
    static constexpr const char* blacklistKey = "pluginBlacklist";
    static constexpr const char* favouritesKey = "pluginFavorites";
    static constexpr const char* scanConfigKey = "scanConfig";
    static constexpr const char* scanOfferedKey = "pluginScanOffered";
    // Values larger than this are not parsed (they are kept as unreadable).
    static constexpr int maxValueChars = 16 * 1024 * 1024;

    // The machine settings file.
    PluginSettings();
    // Another file with the same options (tests, tools).
    explicit PluginSettings(const juce::File& settingsFile);
    ~PluginSettings();

    PluginSettings(const PluginSettings&) = delete;
    PluginSettings& operator=(const PluginSettings&) = delete;

    // Writes "knownPluginList", "pluginBlacklist" and "scanConfig".
    void save();
    void blacklistPlugin(const juce::String& fileOrIdentifier);
    // Blacklists the items in their order as blacklistPlugin would one after the other, with one
    // write. shouldStop, when given, is asked before each item; once it answers true the rest
    // are left. Returns how many items were taken (the first ones of the list).
    int blacklistPlugins(const juce::StringArray& items, const std::function<bool()>& shouldStop = {});
    // Also removes the item's lines from the crash marker.
    void unblacklistPlugin(const juce::String& fileOrIdentifier);
    // Also removes the cleared items' lines from the crash marker.
    void clearBlacklist();

    static juce::String favouriteKey(const juce::String& manufacturer, const juce::String& name);
    bool isFavourite(const juce::String& manufacturer, const juce::String& name) const;
    void setFavourite(const juce::String& manufacturer, const juce::String& name, bool on);
    void saveFavourites();

    void setScanConfig(const ScanConfig& config);
    bool scanOffered();
    void setScanOffered(bool offered);

    juce::AudioPluginFormatManager& formatManager() noexcept { return mFormatManager; }
    juce::KnownPluginList& knownPlugins() noexcept { return mKnownPlugins; }
    // Read these under settingsFileMutex while scan workers may run.
    const juce::StringArray& blacklist() const noexcept { return mBlacklist; }
    const juce::StringArray& favourites() const noexcept { return mFavourites; }
    const juce::StringArray& searchPaths() const noexcept { return mSearchPaths; }
    const juce::StringArray& enabledFormats() const noexcept { return mEnabledFormats; }
    // A copy of the blacklist, taken under the lock.
    juce::StringArray blacklistCopy() const;
    bool isBlacklisted(const juce::String& fileOrIdentifier) const;

    // The crash marker of scans: beside the settings file unless replaced.
    juce::File crashMarkerFile() const;
    void setCrashMarkerFile(const juce::File& file) { mCrashMarker = file; }

    // What hosted plug-ins receive: format manager, known list, blacklist and its lock, trials.
    hosted::HostContext hostContext();
    hosted::CreationTrials& creationTrials() noexcept { return mTrials; }
    // Where the editors on screen hear that an instance is about to go.
    hosted::InstanceEndNotice& instanceEnds() noexcept { return mInstanceEnds; }

    const juce::File& file() const noexcept { return mFile; }

private:
    void load();
    juce::PropertiesFile* propertiesFile();
    // Under both locks: reloads the file, runs `change` and writes the file.
    void writeKeys(const std::function<void(juce::PropertiesFile&)>& change);
    void keepUnreadable(juce::PropertiesFile& properties);
    // Adds the items to the framework's blacklist at once (it searches its whole list for each
    // item it is given one by one).
    void addToFrameworkBlacklist(const juce::StringArray& items);
    // Removes empty and whitespace-only entries.
    static void removeBlank(juce::StringArray& list);
    static juce::StringArray linesOf(const juce::String& text);
    static bool isListEntry(const juce::String& entry);

    juce::File mFile;
    std::unique_ptr<juce::PropertiesFile> mProperties;
    juce::AudioPluginFormatManager mFormatManager;
    juce::KnownPluginList mKnownPlugins;
    juce::StringArray mBlacklist;
    juce::StringArray mSearchPaths;
    juce::StringArray mEnabledFormats;
    juce::StringArray mFavourites;
    juce::File mCrashMarker;
    // Texts of keys that could not be read at load, kept aside by the next write.
    juce::StringPairArray mUnreadable;
    hosted::CreationTrials mTrials;
    hosted::InstanceEndNotice mInstanceEnds;
};
} // namespace ovra
