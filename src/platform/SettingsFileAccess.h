#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra::platform
{
// What every reader and writer of the machine settings file shares: its options, the two
// locks taken around every read and write (the process-wide critical section first, then the
// inter-process lock "daw-Ovra.settings"), and the one way the file is saved.

// The options of the machine settings file. Its place is chosen by settingsFile(), not by
// the framework's default for these options.
juce::PropertiesFile::Options settingsFileOptions();

juce::CriticalSection& settingsFileMutex();
juce::InterProcessLock& settingsFileLock();

// The properties file's own XML form: a PROPERTIES element with one VALUE per key, whose
// value is either an XML child (when the text parses as XML) or the `val` attribute.
juce::String propertiesFileText(juce::PropertiesFile& properties);

// How every settings file is saved; the framework's own save is never used (it ignores a short
// write and reports success, so a full disk would leave the file cut short). Writes the whole
// text atomically, trying up to three times; when every try fails the old file stays as it was
// and the reason is logged under `logArea`. Either way the properties count as saved after the
// call, so that nothing saves them later without these checks. Call with the settings locks
// held. True when the file was written.
bool savePropertiesFile(juce::PropertiesFile& properties, const juce::File& file, const char* logArea);

// How every settings file is opened. The framework reads the file as it opens it, with an XML
// parser that never returns from some damaged texts (see platform/XmlText.h) and a reader that
// fails on stored XML values it cannot write back as one line: such a file is moved aside
// first, to "<name>.unreadable" (or a free name next to it), and logged under `logArea`, so the
// settings start empty and the old text is kept for the user.
std::unique_ptr<juce::PropertiesFile> openPropertiesFile(const juce::File& file,
                                                         const juce::PropertiesFile::Options& options,
                                                         const char* logArea);

// How every settings file is read again (another process may have written it): the same
// checks as openPropertiesFile. A file that fails them is moved aside and what the properties
// held is saved in its place (call with the settings locks held). True when the file was read.
bool reloadPropertiesFile(juce::PropertiesFile& properties, const char* logArea);
} // namespace ovra::platform
