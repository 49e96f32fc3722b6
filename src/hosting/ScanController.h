#pragma once

#include "hosting/ScanRunner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace juce
{
class Component;
} // namespace juce

namespace ovra
{
class PluginSettings;

// Owns the plug-in scan thread "ovra-plugin-scan": starts a full scan, a scan of new or
// changed plug-ins or the rescan of one plug-in, creates the scan transports (one scanner child
// each) and hands the work to the scan runner; publishes progress and the outcome for polling,
// posts each run's summary to the message thread, and offers the first scan to a new user.
//
// Scanning exists only in the standalone application: every start request does nothing
// otherwise. Destroying the controller during a run ends it within about a second.
class ScanController : public juce::Thread
{
public:
    // Makes a transport whose waits end once the given flag (the cancel request) is set.
    using TransportFactory =
        std::function<std::unique_ptr<IPluginScanTransport>(const std::atomic<bool>* cancel)>;
    using WorkProvider = std::function<std::vector<ScanWork>()>;
    using CompletionCallback = std::function<void(ScanResult)>;
    // Shows the first-run question; answers true for OK (through the given function).
    using OfferPrompt = std::function<void(juce::Component* parent, std::function<void(bool)> answer)>;

    struct Progress
    {
        int done = 0;
        int total = 0;
        juce::String item;
    };

    static constexpr int maxWorkers = 4;
    static constexpr const char* offerTitle = "Scan for plugins";
    static constexpr const char* offerMessage =
        "Ovra has not scanned for VST3 plugins yet.\n\nScan "
        "now? (You can rescan any time from Settings > Plugins.)";
    static constexpr int stopWaitMs = 20000;

    ScanController(PluginSettings& settings, bool standalone, TransportFactory transportFactory = {},
                   WorkProvider workProvider = {});
    ~ScanController() override;

    void startScan(bool onlyChanged);
    bool rescanOne(const juce::String& fileOrIdentifier);
    void requestCancel() noexcept { mCancelRequest.store(true); }
    bool isScanning() const noexcept { return mRunning.load(); }
    Progress getProgress() const;
    bool wasCancelled() const noexcept { return mCancelled.load(); }
    bool wasHelperUnavailable() const noexcept { return mHelperUnavailable.load(); }
    bool wasStandaloneOnly() const noexcept { return mStandaloneOnly.load(); }
    // How many runs have ended since the controller was made; the last one's outcome stays
    // readable (wasCancelled, wasHelperUnavailable, the plug-ins it found) until the next begins.
    int finishedRuns() const noexcept { return mFinishedRuns.load(); }
    // The items the last run failed on (blacklisted, or holding no plug-in), in the order they
    // ended; empty while a run is going on.
    juce::StringArray lastFailedItems() const;
    // The entries of the plug-in folders the last run passed over because their names are not
    // UTF-8 text (ScanResult::namesNotText).
    int lastNamesNotText() const noexcept { return mLastNamesNotText.load(); }
    void setCompletionCallback(CompletionCallback callback);
    void offerFirstRunScanIfNeeded(juce::Component* parent);

    int workerCount() const noexcept { return mWorkerCount.load(); }
    // The number of scanner children a full run starts with n logical processors.
    static int workerCountFor(int logicalProcessors) noexcept;
    bool isStandalone() const noexcept { return mStandalone; }
    ScanRunner& runner() noexcept { return mRunner; }

    // Shows the first-run question (title "Scan for plugins", offerMessage) and reports the
    // answer; installed by the application. Without it no offer is made.
    void setOfferPrompt(OfferPrompt prompt) { mOfferPrompt = std::move(prompt); }
    // The executable started as scanner child (the running program unless replaced).
    void setHelperExecutable(const juce::File& file) { mHelper = file; }

    void run() override;

private:
    void beginRun();

    PluginSettings& mSettings;
    const bool mStandalone;
    ScanRunner mRunner;
    TransportFactory mTransportFactory;
    WorkProvider mWorkProvider;
    std::atomic<int> mDone{0};
    std::atomic<int> mTotal{0};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mCancelled{false};
    std::atomic<bool> mHelperUnavailable{false};
    std::atomic<bool> mStandaloneOnly{false};
    std::atomic<int> mFinishedRuns{0};
    std::atomic<int> mLastNamesNotText{0};
    mutable juce::SpinLock mItemLock;
    juce::String mCurrentItem;
    juce::StringArray mLastFailedItems; // under mItemLock too
    std::recursive_mutex mCallbackMutex;
    CompletionCallback mCompletion;
    std::shared_ptr<std::atomic<bool>> mAlive;
    std::atomic<bool> mOfferedSinceStart{false};
    std::atomic<bool> mOnlyChanged{true};
    juce::String mSingleTarget;
    std::atomic<int> mWorkerCount{1};
    std::atomic<bool> mCancelRequest{false};
    OfferPrompt mOfferPrompt;
    juce::File mHelper;
};
} // namespace ovra
