#pragma once

#include "platform/SettingsFileAccess.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Reading and changing the settings file from outside the settings store (the window's bounds,
// the recent projects), under the two settings locks with a bounded wait.
namespace ovra::platform
{
// Runs `body` with the process-wide settings section and the inter-process lock of
// `settingsFile` held, waiting at most settingsLockWaitMs for both (see SettingsFileAccess.h):
// when they stay taken, `body` does not run, one line is logged under `logArea` and false is
// returned; else what `body` returns.
bool withSettingsFileLocks(const juce::File& settingsFile, const std::function<bool()>& body, const char* logArea);

// Runs `change` on the freshly reloaded file under the process-wide settings section and the
// inter-process settings lock, then saves the file if it changed (savePropertiesFile: a failed
// save keeps the old file). Waits at most settingsLockWaitMs for the locks: when they stay taken
// the write is skipped, one line is logged under `logArea` and false is returned; false also
// when the save failed.
bool changeSettingsFileLocked(juce::PropertiesFile& settings,
                              const std::function<void(juce::PropertiesFile&)>& change, const char* logArea);

// Runs `read` under the same two locks with the same bounded wait; false (and one log line)
// when the locks stayed taken and `read` did not run.
bool readSettingsFileLocked(juce::PropertiesFile& settings,
                            const std::function<void(juce::PropertiesFile&)>& read, const char* logArea);
} // namespace ovra::platform
