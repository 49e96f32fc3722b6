#pragma once

#include "platform/SettingsFileAccess.h"
#include "processor/settings/SettingsSchema.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace ovra
{

// The options of the machine settings file. Its place is chosen by platform::settingsFile(),
// not by the framework's default for these options.
juce::PropertiesFile::Options settingsFileOptions();

// The two locks every writer of the settings file takes, in this order: the process-wide
// critical section, then the inter-process lock of the file (see platform/SettingsFileAccess.h).
juce::CriticalSection& settingsFileMutex();
juce::InterProcessLock& settingsFileLock(const juce::File& settingsFile);

// "0", "1", "true" or "false", trimmed, in any case.
bool isBooleanText(const juce::String& text);
// A decimal floating-point number, trimmed, without overflow.
bool isNumberText(const juce::String& text);

// The machine settings of the running program: one value tree with a property per key, typed
// by the schema, bound keys made live through their appliers, and the changes of one turn of
// the message loop written to the settings file together when the turn ends (or at flush(),
// save() and destruction). Other processes write the same file, so each write takes both locks,
// re-reads the file when it changed since this store last read or wrote it, and lays only its
// own changes over what it finds. When the locks stay taken past a bounded wait the write is
// skipped and logged, and its changes go with the next write.
//
// Damaged settings text does not cost the readable values: what can be read is kept, the
// unreadable text is set aside beside the settings file, and one line is logged.
//
// Message thread only.
class SettingsStore : private juce::AsyncUpdater
{
public:
    using Getter = std::function<juce::var()>;
    using Applier = std::function<void(const juce::var&)>;

    // The program's settings file.
    SettingsStore();
    // Another file with the same options (tests, tools).
    explicit SettingsStore(const juce::File& file);
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads the file's machine settings into the tree.
    void load();
    // Merges the whole tree into the file (this process's values win) and writes it.
    void save();
    // Merges one key (and deferred project values) into the file and writes it.
    void persistKey(const juce::Identifier& key);
    // Writes now what was set and not yet written (otherwise written when the turn ends).
    void flush();

    juce::var get(const juce::Identifier& key) const;
    void set(const juce::Identifier& key, const juce::var& value);

    void bind(const juce::Identifier& key, Getter getter, Applier applier, bool reconcile);
    void eraseBinding(const juce::Identifier& key);

    static bool isValidForKey(const juce::Identifier& key, const juce::var& value);
    static juce::var coerceToKind(const juce::Identifier& key, const juce::var& value);

    // Removes the project-scoped keys, last to first.
    static void stripProjectScopedKeys(juce::ValueTree& tree);

    // The live tree handle; it is redirected to a new tree whenever the store adopts the file's.
    juce::ValueTree& settingsTree() { return mSettingsTree; }
    const juce::File& file() const { return mFile; }

    // What the user is to hear about a settings file that could not be read (what was kept,
    // what was lost, where the text went), once; empty when there is nothing to tell. Holds
    // what every settings file refused whole at its opening left (platform/SettingsDamageNotices.h).
    juce::String takeDamageNotice();

    // The property under which the settings tree is kept in the file.
    static constexpr const char* machineSettingsKey = "machineSettings";

private:
    struct Binding
    {
        Getter getter;
        Applier applier;
    };
    struct IdentifierByText
    {
        bool operator()(const juce::Identifier& a, const juce::Identifier& b) const
        {
            return a.toString() < b.toString();
        }
    };

    void handleAsyncUpdate() override;
    juce::PropertiesFile* propertiesFile();
    // Writes the keys whose write has not succeeded yet (and deferred project values).
    void writeUnsaved() { writeOverFile(nullptr); }
    // Lays `key` (when given and held), then the unsaved keys and the deferred project values
    // over what the file holds and writes it; the unsaved keys count as saved once that worked.
    void writeOverFile(const juce::Identifier* key);
    // Keeps the key for the write at the end of this turn of the message loop.
    void writeWhenTheTurnEnds(const juce::Identifier& key);
    // Runs `change` on the file under both locks (re-read first when it changed), then writes
    // the file. True when the file holds the change afterwards (written, or nothing needed
    // writing); false when the locks stayed taken or the save failed.
    bool withLockedFile(const std::function<void(juce::PropertiesFile&)>& change);
    // Keeps what a damaged file still holds and sets its text aside.
    void salvageIfDamaged(juce::PropertiesFile& properties);
    juce::ValueTree readFileTree(juce::PropertiesFile& properties);
    void writeTree(juce::PropertiesFile& properties, const juce::ValueTree& tree);
    void writeDeferredKeys(juce::ValueTree& base) const;
    // Lays the values of the keys whose write has not succeeded yet over `base`.
    void writeUnsavedKeys(juce::ValueTree& base) const;
    void keepUnreadableText(const juce::String& text, const juce::String& what);
    void adopt(const juce::ValueTree& tree);

    juce::File mFile;
    std::unique_ptr<juce::PropertiesFile> mProperties;
    juce::ValueTree mSettingsTree;
    std::map<juce::Identifier, Binding, IdentifierByText> mBindings;
    std::set<juce::String> mDeferredKeys;
    // Keys this store set whose value has not reached the file yet (their save failed).
    std::set<juce::String> mUnsavedKeys;
    juce::String mLastKeptText;
    // The file as this store last read or wrote it whole; a write re-reads the file only when
    // it differs (another process wrote it, or this store's last read or save did not succeed).
    platform::SettingsFileStamp mKnownStamp;
    bool mKnownStampValid = false;
    juce::String mSalvagedMachineSettings;
    juce::String mDamageNotice;
};

} // namespace ovra
