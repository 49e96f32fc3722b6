#include "hosting/ScanRunner.h"

#include "hosting/CrashMarkerFile.h"
#include "hosting/KnownPluginTypes.h"
#include "hosting/PluginSettings.h"
#include "platform/FolderListing.h"
#include "platform/SettingsFileAccess.h"
#include "platform/StoredPath.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace ovra
{
namespace
{
// The format's plug-in files below the folders of `path`, as its own search finds them (an
// entry that may hold a plug-in of the format is taken and not gone into, any other folder is
// gone into), listed by the program's own layer: the framework's search makes a string of every
// name it meets, a readme in Latin-1 beside a bundle included. Names that are not UTF-8 text are
// added to namesNotText.
juce::StringArray pluginFilesBelow(juce::AudioPluginFormat& format, const juce::FileSearchPath& path,
                                   int& namesNotText)
{
    juce::StringArray found;
    for (int i = 0; i < path.getNumPaths(); ++i)
    {
        const auto tally = platform::walkFolder(path[i],
                                                [&](const platform::ListedEntry& entry)
                                                {
                                                    const auto item = entry.file.getFullPathName();
                                                    if (!format.fileMightContainThisPluginType(item))
                                                        return platform::WalkStep::carryOn;
                                                    found.addIfNotAlreadyThere(item);
                                                    return platform::WalkStep::passOver;
                                                });
        namesNotText += tally.namesNotText;
    }
    return found;
}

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

// One child's share of a run: it takes the next item, has the child scan it and records what
// came of it, until the items run out, the run stops or the child cannot be started again.
class ScanWorker
{
public:
    ScanWorker(RunState& run, PluginSettings& settings, const juce::File& marker, int timeoutMs, int limit,
               const ScanCallbacks& callbacks)
        : mRun(run), mSettings(settings), mMarker(marker), mTimeoutMs(timeoutMs), mLimit(limit), mCallbacks(callbacks)
    {
    }

    bool cancelRequested() const { return mCallbacks.shouldCancel && mCallbacks.shouldCancel(); }

    void work(IPluginScanTransport& transport) const
    {
        int failedLaunches = 0;
        // An item that never reached a child is tried again once the child runs again.
        int retryIndex = -1;
        while (!mRun.stop.load())
        {
            if (cancelRequested())
            {
                const std::lock_guard<std::mutex> lock(mRun.mutex);
                mRun.result.cancelled = true;
                mRun.stop.store(true);
                return;
            }
            const int index = retryIndex >= 0 ? retryIndex : mRun.nextIndex.fetch_add(1);
            retryIndex = -1;
            if (index >= mRun.total)
                return;
            const auto& item = mRun.items[static_cast<size_t>(index)];

            std::unique_lock<std::mutex> lock(mRun.mutex);
            if (mCallbacks.onProgress)
                mCallbacks.onProgress(mRun.done, mRun.total, item.fileOrIdentifier);
            hosted::crashmarker::appendEntry(mMarker, item.fileOrIdentifier);
            lock.unlock();

            juce::OwnedArray<juce::PluginDescription> found;
            const auto status = transport.scanOne(item.formatName, item.fileOrIdentifier, mTimeoutMs, found);

            lock.lock();
            const auto outcome = settle(status, transport, item, found, failedLaunches);
            if (outcome == Outcome::stop)
                return;
            if (outcome != Outcome::next && !relaunch(transport, lock, item, failedLaunches))
                return;
            if (outcome == Outcome::retry)
            {
                retryIndex = index;
                continue;
            }
            forget(item);
            ++mRun.done;
        }
    }

private:
    enum class Outcome
    {
        next,     // the item is done
        relaunch, // the item is done; the child starts again first
        retry,    // the item never reached the child: the child starts again and the item is tried again
        stop
    };

    void forget(const ScanItem& item) const
    {
        hosted::crashmarker::removeEntries(mMarker, juce::StringArray(item.fileOrIdentifier));
    }

    // What a scan's status means for the run. Under the run's lock.
    Outcome settle(ScanStatus status, IPluginScanTransport& transport, const ScanItem& item,
                   const juce::OwnedArray<juce::PluginDescription>& found, int& failedLaunches) const
    {
        switch (status)
        {
            case ScanStatus::ok:
                failedLaunches = 0;
                for (auto* description : found)
                    mRun.found.add(*description);
                if (found.isEmpty())
                {
                    ++mRun.result.failed;
                    mRun.result.failedItems.add(item.fileOrIdentifier);
                }
                return Outcome::next;
            case ScanStatus::cancelled:
                forget(item);
                mRun.result.cancelled = true;
                mRun.stop.store(true);
                return Outcome::stop;
            case ScanStatus::noHelper:
                // Never examined: not the plug-in's fault.
                forget(item);
                return Outcome::retry;
            case ScanStatus::timedOut:
            case ScanStatus::helperDied:
                if (status == ScanStatus::timedOut)
                    transport.close();
                mSettings.blacklistPlugin(item.fileOrIdentifier);
                ++mRun.result.failed;
                mRun.result.failedItems.add(item.fileOrIdentifier);
                if (cancelRequested())
                {
                    forget(item);
                    mRun.result.cancelled = true;
                    mRun.stop.store(true);
                    return Outcome::stop;
                }
                return Outcome::relaunch;
        }
        return Outcome::next;
    }

    // Starts the child again, outside the lock; false when the run stops here.
    bool relaunch(IPluginScanTransport& transport, std::unique_lock<std::mutex>& lock, const ScanItem& item,
                  int& failedLaunches) const
    {
        lock.unlock();
        const bool ok = !mRun.stop.load() && transport.launch();
        lock.lock();
        if (ok)
        {
            failedLaunches = 0;
            return true;
        }
        if (++failedLaunches >= mLimit || mRun.stop.load())
        {
            if (!mRun.stop.load())
                mRun.result.helperUnavailable = true;
            forget(item);
            mRun.stop.store(true);
            return false;
        }
        return true;
    }

    RunState& mRun;
    PluginSettings& mSettings;
    const juce::File& mMarker;
    const int mTimeoutMs;
    const int mLimit;
    const ScanCallbacks& mCallbacks;
};

// The children that run: no more than there are items, and none when the first will not start.
std::vector<IPluginScanTransport*> launchChildren(const std::vector<IPluginScanTransport*>& transports, int total,
                                                  const ScanWorker& worker)
{
    std::vector<IPluginScanTransport*> usable;
    for (auto* transport : transports)
        if (transport != nullptr && static_cast<int>(usable.size()) < total)
            usable.push_back(transport);
    if (usable.empty() || !usable.front()->launch())
        return {};
    std::vector<IPluginScanTransport*> launched{usable.front()};
    for (size_t i = 1; i < usable.size(); ++i)
    {
        if (worker.cancelRequested() || !usable[i]->launch())
            break;
        launched.push_back(usable[i]);
    }
    return launched;
}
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

std::vector<ScanWork> ScanRunner::collectWork(bool onlyChanged, int* namesNotText)
{
    int notText = 0;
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
        // A folder of any name: one whose name is not text is reached through a folder link.
        for (const auto& folder : mSettings.searchPaths())
            if (const auto usable = platform::fileOfStoredPath(folder); usable.usable())
                path.addIfNotAlreadyThere(usable.file);
        const auto found = pluginFilesBelow(*format, path, notText);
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
    if (namesNotText != nullptr)
        *namesNotText = notText;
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
    int namesNotText = 0;
    auto work = collectWork(onlyChanged, &namesNotText);
    auto result = runWork(work, transports, itemTimeoutMs, relaunchLimit, callbacks);
    result.removed = removed;
    result.namesNotText = namesNotText;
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
    const ScanWorker worker(run, mSettings, marker, timeoutMs, limit, callbacks);
    if (worker.cancelRequested())
    {
        ScanResult result;
        result.cancelled = true;
        return result;
    }
    const auto launched = launchChildren(transports, run.total, worker);
    if (launched.empty())
    {
        ScanResult result;
        result.helperUnavailable = true;
        return result;
    }

    std::vector<std::thread> threads;
    for (size_t i = 1; i < launched.size(); ++i)
        threads.emplace_back([&worker, transport = launched[i]] { worker.work(*transport); });
    worker.work(*launched.front());
    for (auto& thread : threads)
        thread.join();
    run.result.found = hosted::addKnownTypes(mSettings.knownPlugins(), run.found);

    if (!run.result.cancelled && !run.result.helperUnavailable && callbacks.onProgress)
        callbacks.onProgress(run.done, run.total, {});
    mSettings.save();
    return run.result;
}
} // namespace ovra
