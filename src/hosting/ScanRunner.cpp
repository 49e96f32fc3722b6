#include "hosting/ScanRunner.h"

#include "hosting/CrashMarkerFile.h"
#include "hosting/KnownPluginTypes.h"
#include "hosting/PluginSettings.h"
#include "platform/SettingsFileAccess.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace ovra
{
namespace
{
struct ScanItem
{
    juce::String formatName;
    juce::String fileOrIdentifier;
};

struct RunState
{
    std::mutex mutex;
    std::atomic<int> nextIndex{0};
    int total = 0;
    int done = 0;
    std::vector<ScanItem> items;
    // What the children described, in the order they did: the known list takes it whole when
    // the run ends.
    juce::Array<juce::PluginDescription> found;
    ScanResult result;
    std::atomic<bool> stop{false};
};
} // namespace

ScanRunner::ScanRunner(PluginSettings& settings)
    : mSettings(settings)
{
}

juce::File ScanRunner::crashMarkerFile() const
{
    return mCrashMarkerOverride != juce::File() ? mCrashMarkerOverride : mSettings.crashMarkerFile();
}

void ScanRunner::applyCrashMarker(const std::function<bool()>& shouldStop)
{
    const auto marker = crashMarkerFile();
    if (!marker.existsAsFile())
        return;
    auto entries = hosted::crashmarker::readEntries(marker);
    const int taken = mSettings.blacklistPlugins(entries, shouldStop);
    entries.removeRange(taken, entries.size() - taken);
    // The lines have done their work; kept, they would blacklist an item again after the user
    // took it off the list.
    hosted::crashmarker::removeEntries(marker, entries);
}

std::vector<ScanWork> ScanRunner::collectWork(bool onlyChanged)
{
    std::vector<ScanWork> work;
    const auto blacklist = mSettings.blacklistCopy();
    juce::StringArray knownBlacklist;
    {
        const juce::ScopedLock lock(platform::settingsFileMutex());
        knownBlacklist = mSettings.knownPlugins().getBlacklistedFiles();
    }
    const auto& enabled = mSettings.enabledFormats();
    for (auto* format : mSettings.formatManager().getFormats())
    {
        if (!format->canScanForPlugins())
            continue;
        if (!enabled.isEmpty() && !enabled.contains(format->getName()))
            continue;
        auto path = format->getDefaultLocationsToSearch();
        for (const auto& folder : mSettings.searchPaths())
            if (folder.isNotEmpty() && juce::File::isAbsolutePath(folder))
                path.addIfNotAlreadyThere(juce::File(folder));
        const auto found = format->searchPathsForPlugins(path, true, false);
        ScanWork share{format->getName(), {}};
        for (const auto& item : found)
        {
            if (blacklist.contains(item) || knownBlacklist.contains(item))
                continue;
            if (onlyChanged && mSettings.knownPlugins().isListingUpToDate(item, *format))
                continue;
            share.items.add(item);
        }
        if (!share.items.isEmpty())
            work.push_back(std::move(share));
    }
    return work;
}

std::vector<ScanWork> ScanRunner::workForFile(const juce::String& fileOrIdentifier)
{
    if (fileOrIdentifier.isEmpty())
        return {};
    for (auto* format : mSettings.formatManager().getFormats())
        if (format->canScanForPlugins() && format->fileMightContainThisPluginType(fileOrIdentifier))
            return {ScanWork{format->getName(), juce::StringArray(fileOrIdentifier)}};
    return {};
}

ScanResult ScanRunner::scanAll(bool standalone, bool onlyChanged,
                               const std::vector<IPluginScanTransport*>& transports,
                               const ScanCallbacks& callbacks)
{
    if (!standalone)
    {
        ScanResult result;
        result.standaloneOnly = true;
        return result;
    }
    auto cancelRequested = [&callbacks] { return callbacks.shouldCancel && callbacks.shouldCancel(); };
    applyCrashMarker(cancelRequested);
    if (cancelRequested())
    {
        ScanResult result;
        result.cancelled = true;
        return result;
    }
    const int removed = removeGoneTypes();
    auto result = runWork(collectWork(onlyChanged), transports, itemTimeoutMs, relaunchLimit, callbacks);
    result.removed = removed;
    if (removed > 0 && (result.cancelled || result.helperUnavailable))
        mSettings.save(); // a run that ended early stored nothing
    return result;
}

int ScanRunner::removeGoneTypes()
{
    int removed = 0;
    const auto& enabled = mSettings.enabledFormats();
    auto& known = mSettings.knownPlugins();
    for (auto* format : mSettings.formatManager().getFormats())
    {
        if (!format->canScanForPlugins())
            continue;
        if (!enabled.isEmpty() && !enabled.contains(format->getName()))
            continue;
        for (const auto& type : known.getTypesForFormat(*format))
            if (!format->doesPluginStillExist(type))
            {
                known.removeType(type);
                ++removed;
            }
    }
    return removed;
}

ScanResult ScanRunner::scanSingle(bool standalone, const juce::String& fileOrIdentifier,
                                  IPluginScanTransport* transport, const ScanCallbacks& callbacks)
{
    if (!standalone)
    {
        ScanResult result;
        result.standaloneOnly = true;
        return result;
    }
    return runWork(workForFile(fileOrIdentifier), {transport}, itemTimeoutMs, relaunchLimit, callbacks);
}

ScanResult ScanRunner::runWork(const std::vector<ScanWork>& work,
                               const std::vector<IPluginScanTransport*>& transports, int timeoutMs, int limit,
                               const ScanCallbacks& callbacks)
{
    const auto marker = crashMarkerFile();
    marker.getParentDirectory().createDirectory();

    RunState run;
    for (const auto& share : work)
        for (const auto& item : share.items)
            run.items.push_back({share.formatName, item});
    run.total = static_cast<int>(run.items.size());

    if (run.total == 0)
    {
        mSettings.save();
        return {};
    }
    auto cancelRequested = [&callbacks] { return callbacks.shouldCancel && callbacks.shouldCancel(); };
    if (cancelRequested())
    {
        ScanResult result;
        result.cancelled = true;
        return result;
    }

    std::vector<IPluginScanTransport*> usable;
    for (auto* transport : transports)
        if (transport != nullptr && static_cast<int>(usable.size()) < run.total)
            usable.push_back(transport);
    if (usable.empty() || !usable.front()->launch())
    {
        ScanResult result;
        result.helperUnavailable = true;
        return result;
    }
    std::vector<IPluginScanTransport*> launched{usable.front()};
    for (size_t i = 1; i < usable.size(); ++i)
    {
        if (cancelRequested() || !usable[i]->launch())
            break;
        launched.push_back(usable[i]);
    }

    auto worker = [&](IPluginScanTransport& transport)
    {
        int failedLaunches = 0;
        // An item that never reached a child is tried again once the child runs again.
        int retryIndex = -1;
        while (!run.stop.load())
        {
            if (cancelRequested())
            {
                const std::lock_guard<std::mutex> lock(run.mutex);
                run.result.cancelled = true;
                run.stop.store(true);
                return;
            }
            const int index = retryIndex >= 0 ? retryIndex : run.nextIndex.fetch_add(1);
            retryIndex = -1;
            if (index >= run.total)
                return;
            const auto& item = run.items[static_cast<size_t>(index)];

            std::unique_lock<std::mutex> lock(run.mutex);
            if (callbacks.onProgress)
                callbacks.onProgress(run.done, run.total, item.fileOrIdentifier);
            hosted::crashmarker::appendEntry(marker, item.fileOrIdentifier);
            lock.unlock();

            juce::OwnedArray<juce::PluginDescription> found;
            const auto status = transport.scanOne(item.formatName, item.fileOrIdentifier, timeoutMs, found);

            lock.lock();
            bool relaunch = false;
            switch (status)
            {
                case ScanStatus::ok:
                    failedLaunches = 0;
                    for (auto* description : found)
                        run.found.add(*description);
                    if (found.isEmpty())
                    {
                        ++run.result.failed;
                        run.result.failedItems.add(item.fileOrIdentifier);
                    }
                    break;
                case ScanStatus::cancelled:
                    hosted::crashmarker::removeEntries(marker, juce::StringArray(item.fileOrIdentifier));
                    run.result.cancelled = true;
                    run.stop.store(true);
                    return;
                case ScanStatus::noHelper:
                    // Never examined: not the plug-in's fault.
                    hosted::crashmarker::removeEntries(marker, juce::StringArray(item.fileOrIdentifier));
                    retryIndex = index;
                    relaunch = true;
                    break;
                case ScanStatus::timedOut:
                case ScanStatus::helperDied:
                    if (status == ScanStatus::timedOut)
                        transport.close();
                    mSettings.blacklistPlugin(item.fileOrIdentifier);
                    ++run.result.failed;
                    run.result.failedItems.add(item.fileOrIdentifier);
                    if (cancelRequested())
                    {
                        hosted::crashmarker::removeEntries(marker, juce::StringArray(item.fileOrIdentifier));
                        run.result.cancelled = true;
                        run.stop.store(true);
                        return;
                    }
                    relaunch = true;
                    break;
            }

            if (relaunch)
            {
                lock.unlock();
                const bool ok = !run.stop.load() && transport.launch();
                lock.lock();
                if (ok)
                {
                    failedLaunches = 0;
                }
                else if (++failedLaunches >= limit || run.stop.load())
                {
                    if (!run.stop.load())
                        run.result.helperUnavailable = true;
                    hosted::crashmarker::removeEntries(marker, juce::StringArray(item.fileOrIdentifier));
                    run.stop.store(true);
                    return;
                }
            }
            if (retryIndex >= 0)
                continue;
            hosted::crashmarker::removeEntries(marker, juce::StringArray(item.fileOrIdentifier));
            ++run.done;
        }
    };

    std::vector<std::thread> threads;
    for (size_t i = 1; i < launched.size(); ++i)
        threads.emplace_back([&worker, transport = launched[i]] { worker(*transport); });
    worker(*launched.front());
    for (auto& thread : threads)
        thread.join();
    run.result.found = hosted::addKnownTypes(mSettings.knownPlugins(), run.found);

    if (!run.result.cancelled && !run.result.helperUnavailable && callbacks.onProgress)
        callbacks.onProgress(run.done, run.total, {});
    mSettings.save();
    return run.result;
}
} // namespace ovra
