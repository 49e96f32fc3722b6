/*
 * Gives callers a way to read or change the settings file while holding both locks. Both entry
 * points pass a lambda to withSettingsFileLocks, which takes the process-wide section, then the
 * file's lock, against one shared deadline. Inside, the properties are reloaded before the
 * callback runs, so it works on what other processes last wrote.
 */
#include "platform/SettingsFileChange.h"

#include "platform/LogLine.h"
#include "platform/SettingsFileAccess.h"

#include <memory>

namespace ovra::platform
{
namespace
{
// Takes the process-wide section within the deadline (the framework's section has no timed wait).
bool enterSectionWithin(juce::CriticalSection& section, juce::uint32 deadline)
{
    while (!section.tryEnter())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(5);
    }
    return true;
}
} // namespace

bool withSettingsFileLocks(const juce::File& settingsFile, const std::function<bool()>& body, const char* logArea)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(settingsLockWaitMs);
    auto& section = settingsFileMutex();
    if (!enterSectionWithin(section, deadline))
    {
        platform::logLine(logArea, "the settings file stayed locked; gave up after 2 s");
        return false;
    }
    // Left when the scope ends, after the process lock below.
    const std::unique_ptr<juce::CriticalSection, void (*)(juce::CriticalSection*)> entered(
        &section, [](juce::CriticalSection* held) { held->exit(); });
    // The file lock gets only the time the section left over: 1,500 ms spent there leaves 500.
    // Past the deadline the unsigned difference wraps, the cast makes it negative, and jmax turns
    // it into 0.
    const int remaining = juce::jmax(0, static_cast<int>(deadline - juce::Time::getMillisecondCounter()));
    const ScopedSettingsFileLock processLock(settingsFile, remaining);
    if (!processLock.isLocked())
    {
        platform::logLine(logArea, "another process kept the settings file locked; gave up after 2 s");
        return false;
    }
    return body();
}

bool changeSettingsFileLocked(juce::PropertiesFile& settings,
                              const std::function<void(juce::PropertiesFile&)>& change, const char* logArea)
{
    return withSettingsFileLocks(
        settings.getFile(),
        [&]
        {
            // The result is not checked: after a failed reload, the change is applied to the
            // values that were kept.
            reloadPropertiesFile(settings, logArea);
            change(settings);
            // Held from the check through the save, so no other thread can set a value in between.
            const juce::ScopedLock fileLock(settings.getLock());
            if (!settings.needsToBeSaved())
                return true;
            return savePropertiesFile(settings, settings.getFile(), logArea);
        },
        logArea);
}

bool readSettingsFileLocked(juce::PropertiesFile& settings,
                            const std::function<void(juce::PropertiesFile&)>& read, const char* logArea)
{
    return withSettingsFileLocks(
        settings.getFile(),
        [&]
        {
            // Reloading can move a damaged file aside and write a new one, so reading needs both
            // locks too.
            reloadPropertiesFile(settings, logArea);
            read(settings);
            return true;
        },
        logArea);
}
} // namespace ovra::platform
