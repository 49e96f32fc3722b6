/*
 * Runs one scan at a time on the controller's own thread. The start methods choose what to scan,
 * and beginRun resets the published state and launches run, which builds the transports, hands
 * them to the runner, publishes the outcome and posts the completion. What to scan must be set
 * before beginRun, because the thread reads it. Counts and flags are atomics that can be polled
 * meanwhile, while the item texts are shared under mItemLock.
 */
#include "hosting/ScanController.h"

#include "hosting/PluginSettings.h"
#include "hosting/SubprocessScanTransport.h"

#include <juce_events/juce_events.h>

namespace ovra
{
ScanController::ScanController(PluginSettings& settings, bool standalone, TransportFactory transportFactory,
                               WorkProvider workProvider)
    : juce::Thread("ovra-plugin-scan")
    , mSettings(settings)
    , mStandalone(standalone)
    , mRunner(settings)
    , mTransportFactory(std::move(transportFactory))
    , mWorkProvider(std::move(workProvider))
    , mAlive(std::make_shared<std::atomic<bool>>(true))
    , mHelper(juce::File::getSpecialLocation(juce::File::currentExecutableFile))
{
    // An injected transport factory gets a single worker, whatever the processor count.
    mWorkerCount.store(mTransportFactory ? 1 : workerCountFor(juce::SystemStats::getNumCpus()));
}

ScanController::~ScanController()
{
    // Cleared first, so that an answer to the first-run question arriving later leaves this object
    // alone. The cancel request then ends the transports' waits, and the thread has to stop here
    // because run uses the members.
    mAlive->store(false);
    mCancelRequest.store(true);
    stopThread(stopWaitMs);
}

int ScanController::workerCountFor(int logicalProcessors) noexcept
{
    if (logicalProcessors < 2)
        return 1;
    // Half the processors, at most maxWorkers: 3 gives 1, 4 gives 2, 16 gives 4.
    return std::clamp(logicalProcessors / 2, 1, maxWorkers);
}

void ScanController::beginRun()
{
    // A cancel request left from the previous run would otherwise end this one at once.
    mCancelRequest.store(false);
    mDone.store(0);
    mTotal.store(0);
    mCancelled.store(false);
    mHelperUnavailable.store(false);
    mStandaloneOnly.store(false);
    mLastNamesNotText.store(0);
    mRunning.store(true);
    {
        const juce::SpinLock::ScopedLockType lock(mItemLock);
        mCurrentItem.clear();
        mLastFailedItems.clear();
    }
    startThread(juce::Thread::Priority::normal);
}

void ScanController::startScan(bool onlyChanged)
{
    // mRunning falls shortly before the thread ends, so the thread is asked too; a start in that
    // gap does nothing.
    if (!mStandalone || mRunning.load() || isThreadRunning())
        return;
    mOnlyChanged.store(onlyChanged);
    // run takes a non-empty target for a single rescan.
    mSingleTarget.clear();
    beginRun();
}

bool ScanController::rescanOne(const juce::String& fileOrIdentifier)
{
    if (isThreadRunning() || !mStandalone)
        return false;
    // Checked before the blacklist is touched, so a refused rescan leaves the entry in place.
    if (mRunner.workForFile(fileOrIdentifier).empty())
        return false;
    if (mSettings.isBlacklisted(fileOrIdentifier))
        mSettings.unblacklistPlugin(fileOrIdentifier);
    mSingleTarget = fileOrIdentifier;
    beginRun();
    return true;
}

juce::StringArray ScanController::lastFailedItems() const
{
    const juce::SpinLock::ScopedLockType lock(mItemLock);
    return mLastFailedItems;
}

ScanController::Progress ScanController::getProgress() const
{
    // Not one snapshot: the counts may come from one report and the item from the next.
    Progress progress;
    progress.done = mDone.load();
    progress.total = mTotal.load();
    const juce::SpinLock::ScopedLockType lock(mItemLock);
    progress.item = mCurrentItem;
    return progress;
}

void ScanController::setCompletionCallback(CompletionCallback callback)
{
    const std::lock_guard<std::recursive_mutex> lock(mCallbackMutex);
    mCompletion = std::move(callback);
}

void ScanController::run()
{
    ScanCallbacks callbacks;
    callbacks.onProgress = [this](int done, int total, const juce::String& item)
    {
        mDone.store(done);
        mTotal.store(total);
        const juce::SpinLock::ScopedLockType lock(mItemLock);
        mCurrentItem = item;
    };
    // True after requestCancel as well as when the thread is told to stop.
    callbacks.shouldCancel = [this] { return mCancelRequest.load() || threadShouldExit(); };

    std::vector<std::unique_ptr<IPluginScanTransport>> owned;
    const int count = mSingleTarget.isNotEmpty() ? 1 : mWorkerCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (mTransportFactory)
        {
            // A factory that returns null just lowers the number of workers. With no transport at
            // all nothing is scanned, yet the run is still counted and its completion posted with
            // a default result.
            if (auto transport = mTransportFactory(&mCancelRequest))
                owned.push_back(std::move(transport));
        }
        else
        {
            owned.push_back(std::make_unique<SubprocessScanTransport>(&mCancelRequest, mHelper));
        }
    }
    std::vector<IPluginScanTransport*> transports;
    for (auto& transport : owned)
        transports.push_back(transport.get());

    ScanResult result;
    if (!transports.empty())
    {
        // A single target takes precedence over the work provider.
        if (mSingleTarget.isNotEmpty())
            result = mRunner.scanSingle(mStandalone, mSingleTarget, transports.front(), callbacks);
        else if (mWorkProvider)
            result = mRunner.runWork(mWorkProvider(), transports, ScanRunner::itemTimeoutMs,
                                     ScanRunner::relaunchLimit, callbacks);
        else
            result = mRunner.scanAll(mStandalone, mOnlyChanged.load(), transports, callbacks);
    }
    // The transports go, last made first, before the run shows as ended.
    while (!owned.empty())
        owned.pop_back();

    mCancelled.store(result.cancelled);
    mHelperUnavailable.store(result.helperUnavailable);
    mStandaloneOnly.store(result.standaloneOnly);
    mLastNamesNotText.store(result.namesNotText);
    {
        const juce::SpinLock::ScopedLockType lock(mItemLock);
        mLastFailedItems = result.failedItems;
    }
    // Counted before the run stops showing as running: whoever sees it ended sees it counted.
    mFinishedRuns.fetch_add(1);
    mRunning.store(false);

    CompletionCallback completion;
    {
        const std::lock_guard<std::recursive_mutex> lock(mCallbackMutex);
        // Copied under the lock and called outside it, so a callback set during a run is used for
        // that run. The posted call holds its own copies of function and result and may run after
        // the controller is gone.
        completion = mCompletion;
    }
    if (completion)
        juce::MessageManager::callAsync([completion, result] { completion(result); });
}

void ScanController::offerFirstRunScanIfNeeded(juce::Component* parent)
{
    if (!mStandalone)
        return;
    if (mSettings.knownPlugins().getNumTypes() > 0)
        return;
    if (mSettings.scanOffered())
        return;
    // The prompt is tested first, so a call made before one is installed does not use up the one
    // offer per start.
    if (!mOfferPrompt || mOfferedSinceStart.exchange(true))
        return;

    auto alive = mAlive;
    auto answer = [this, alive](bool ok)
    {
        if (!alive->load())
            return;
        // Stored for yes and no alike. If the question is never answered nothing is stored, and
        // the next start can ask again.
        mSettings.setScanOffered(true);
        // A scan may have been started while the question was open.
        if (ok && !isThreadRunning())
        {
            mOnlyChanged.store(false);
            mSingleTarget.clear();
            beginRun();
        }
    };
    // The question itself belongs to the screen, which installs it.
    if (mOfferPrompt)
        mOfferPrompt(parent, answer);
}
} // namespace ovra
