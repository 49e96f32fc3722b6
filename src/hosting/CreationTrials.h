#pragma once

#include "hosting/IPluginScanTransport.h"
#include "realtime/OnDemandThreadPool.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace ovra::hosted
{
// Runs a plug-in once in a scanner child before this process creates it for the first time
// with a given state: the child creates it, lays out its buses, prepares it, restores the
// state, prepares it again and renders one block. A plug-in that crashes, hangs or throws
// there takes only the child down, and the program then does not create it at all. The first
// editor of a plug-in is tried the same way (the child opens it once) before this process
// opens it.
//
// The outcome is remembered per plug-in file, uid, state, rate and block size for the life of
// the object while the plug-in's files stay as they were, so each (plug-in, state) is tried
// once; a plug-in whose files changed (removed, put back, replaced) is tried again. Trials run on their own threads, at most two at a time;
// their outcome is delivered on the message thread. Without a transport factory (plug-in
// builds, where no scanner child can be started) every trial passes at once.
class CreationTrials
{
public:
    // Makes a transport whose waits end once the given flag is set.
    using TransportFactory =
        std::function<std::unique_ptr<IPluginScanTransport>(const std::atomic<bool>* cancel)>;
    // ok false: error says why the plug-in must not be created.
    using Outcome = std::function<void(bool ok, const juce::String& error)>;

    static constexpr int defaultTimeoutMs = 30000;

    CreationTrials();
    // Ends running trials (their children are closed) within about a second; their outcomes
    // are dropped.
    ~CreationTrials();

    CreationTrials(const CreationTrials&) = delete;
    CreationTrials& operator=(const CreationTrials&) = delete;

    // Message thread, before the first trial.
    void setTransportFactory(TransportFactory factory);
    void setTimeoutMs(int timeoutMs) noexcept { mShared->timeoutMs.store(timeoutMs); }
    bool hasTransportFactory() const;

    // Message thread. Calls `outcome` on the message thread later (never inside this call),
    // unless `alive` reads false by then.
    void runBeforeCreation(const juce::PluginDescription& description, bool instrument,
                           const juce::MemoryBlock& state, double sampleRate, int blockSize,
                           std::shared_ptr<std::atomic<bool>> alive, Outcome outcome);

    // The same for the first editor of a plug-in since start: the child creates the plug-in as
    // above and opens its editor once. Remembered per plug-in (any state).
    void runBeforeFirstEditor(const juce::PluginDescription& description, bool instrument,
                              const juce::MemoryBlock& state, double sampleRate, int blockSize,
                              std::shared_ptr<std::atomic<bool>> alive, Outcome outcome);

    // How many trials went to a scanner child so far (tests).
    int childTrialCount() const noexcept { return mShared->childTrials.load(); }
    // The trial threads made so far: none before the first trial (tests).
    int trialThreadCount() const { return mPool.getNumThreads(); }

    // The key of a (plug-in, state) pair tried at a rate and block size.
    static juce::String trialKey(const juce::PluginDescription& description, const juce::MemoryBlock& state,
                                 double sampleRate = 0.0, int blockSize = 0);

    // What the plug-in's file or bundle is on disk now: whether it exists, and the size and
    // time of every file in it. A remembered outcome holds only while this is unchanged, so a
    // plug-in that was removed and put back, or replaced, is tried again.
    static juce::String fileStamp(const juce::String& fileOrIdentifier);

private:
    struct Remembered
    {
        bool ok = false;
        juce::String error;
        juce::String stamp; // fileStamp when the trial started
    };
    struct Shared
    {
        std::mutex mutex;
        TransportFactory factory;
        std::map<juce::String, Remembered> outcomes;
        std::atomic<bool> stopping{false};
        std::atomic<int> timeoutMs{defaultTimeoutMs};
        std::atomic<int> childTrials{0};
    };

    void runTrial(const juce::PluginDescription& description, bool instrument, bool editor,
                  const juce::MemoryBlock& state, double sampleRate, int blockSize, const juce::String& key,
                  std::shared_ptr<std::atomic<bool>> alive, Outcome outcome);

    std::shared_ptr<Shared> mShared;
    // Its threads are made for the first trial: most sessions try no plug-in.
    OnDemandThreadPool mPool;
};
} // namespace ovra::hosted
