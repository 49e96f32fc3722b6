#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>

namespace ovra::platform
{
// What every reader and writer of the machine settings file shares: its options, the two
// locks taken around every change (the process-wide critical section first, then the
// inter-process lock of the file), and the one way the file is saved.

// The options of the machine settings file. Its place is chosen by settingsFile(), not by
// the framework's default for these options. They name no process lock: the framework would
// wait for it without end; every change takes the file's lock itself, with a bounded wait.
juce::PropertiesFile::Options settingsFileOptions();

juce::CriticalSection& settingsFileMutex();

// How long a settings change waits for the locks before it gives up (and logs it).
inline constexpr int settingsLockWaitMs = 2000;

// The file the inter-process lock of a settings file takes: named after the settings file's
// full path (its 64-bit xxHash), in a folder only its user writes: $XDG_RUNTIME_DIR when that is
// an absolute path to a folder, else the folder ".locks" in the settings file's own folder.
// Programs of other users, and programs with another settings file, never wait on it.
juce::File settingsLockFile(const juce::File& settingsFile);

// The inter-process lock of a settings file (one object per file for the life of the process).
juce::InterProcessLock& settingsFileLock(const juce::File& settingsFile);

// Takes a settings file's inter-process lock for a scope, waiting at most `waitMs`.
class ScopedSettingsFileLock
{
public:
    explicit ScopedSettingsFileLock(const juce::File& settingsFile, int waitMs = settingsLockWaitMs);
    ~ScopedSettingsFileLock();
    ScopedSettingsFileLock(const ScopedSettingsFileLock&) = delete;
    ScopedSettingsFileLock& operator=(const ScopedSettingsFileLock&) = delete;

    bool isLocked() const noexcept { return mLocked; }

private:
    juce::InterProcessLock& mLock;
    bool mLocked = false;
};

// What tells one version of a settings file from another without reading it: whether it is
// there, its size, its time of change to the nanosecond and its inode (a save replaces the file).
struct SettingsFileStamp
{
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;

    bool operator==(const SettingsFileStamp&) const = default;
};

SettingsFileStamp settingsFileStamp(const juce::File& file);

// The properties file's own XML form: a PROPERTIES element with one VALUE per key, whose
// value is either an XML child (when the text parses as XML) or the `val` attribute.
juce::String propertiesFileText(juce::PropertiesFile& properties);

// How every settings file is saved; the framework's own save is never used (it ignores a short
// write and reports success, so a full disk would leave the file cut short). The text is in the
// form with few references (platform::xmlTextWithFewReferences), so that it reads back in one pass;
// a value that would still make the file one that is refused when read is left out, and the user
// told (reportSettingsSaveFailure). Writes the whole text atomically, trying up to three times; when every try fails the old file stays as it was
// and the reason is logged under `logArea`. Either way the properties count as saved after the
// call, so that nothing saves them later without these checks. Call with the settings locks
// held. True when the file was written.
bool savePropertiesFile(juce::PropertiesFile& properties, const juce::File& file, const char* logArea);

// The most entries a settings file may have. The framework's reader adds each entry after a
// search through those before it (20,000 entries took minutes, 8,192 twenty seconds under the
// sanitizers). The program writes a few dozen keys and a few more for text it set aside, and
// keeps the keys of other versions it does not know; a file of a thousand reads in milliseconds.
// A file of more entries than
// this is no file of ours and is refused like a damaged one; so is a file with an element (in
// it, or in the XML text of a value) of more than platform::maxXmlAttributes attributes.
inline constexpr int maxSettingsFileEntries = 1024;

// How every settings file is opened. The framework reads the file as it opens it, with an XML
// parser that never returns from some damaged texts (see platform/XmlText.h) and a reader that
// fails on stored XML values it cannot write back as one line. A file it may read only in the
// form this program writes (an earlier version spelled line breaks and quotes as references) is
// rewritten in that form first. Any other such file, and one the framework reads no settings
// from (not XML, another document, an empty file), is moved aside, to "<name>.unreadable" (or
// a free name next to it), and logged under `logArea`; every value that can still be read of
// it (and read back) is kept and written in its place at once, and the user is told what was
// kept and what was lost (platform/SettingsDamageNotices.h).
std::unique_ptr<juce::PropertiesFile> openPropertiesFile(const juce::File& file,
                                                         const juce::PropertiesFile::Options& options,
                                                         const char* logArea);

// How every settings file is read again (another process may have written it): the same
// checks as openPropertiesFile. A file that fails them is moved aside and what the properties
// held is saved in its place, with what could still be read of the file for the keys they did
// not hold (call with the settings locks held). True when the file was read.
bool reloadPropertiesFile(juce::PropertiesFile& properties, const char* logArea);
} // namespace ovra::platform
