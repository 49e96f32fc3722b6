/*
 * Turns each request to try a plug-in into a key and looks it up among the remembered outcomes. A
 * hit whose file stamp still matches is answered from memory; otherwise a pool job launches a
 * scanner child through the transport, waits for its reply and stores the result. Answers travel
 * through the message queue, so the asker's callback never runs inside the request. Jobs hold the
 * shared state, not this object, and a mutex guards the factory and the outcomes in it. The
 * transport factory has to be set first, since without one a request passes untried.
 */
#include "hosting/CreationTrials.h"

#include "platform/FolderListing.h"
#include "platform/LogLine.h"

#include <string_view>

namespace ovra::hosted
{
namespace
{
constexpr int maxConcurrentTrials = 2;
// Every wait of a trial ends within a step of the stop flag and its child is killed and reaped
// within about a second, so a running trial is waited for: a thread stopped by force would
// leave the framework's pipe and locks in any state. The limit only guards against a fault.
constexpr int poolStopMs = 30000;
} // namespace

CreationTrials::CreationTrials()
    : mShared(std::make_shared<Shared>())
    , mPool(maxConcurrentTrials)
{
}

CreationTrials::~CreationTrials()
{
    // The flag goes up before the pool is emptied: running jobs wait on a child and end early only
    // because their transport watches this flag.
    mShared->stopping.store(true);
    mPool.removeAllJobs(true, poolStopMs);
}

void CreationTrials::setTransportFactory(TransportFactory factory)
{
    const std::lock_guard<std::mutex> lock(mShared->mutex);
    mShared->factory = std::move(factory);
}

bool CreationTrials::hasTransportFactory() const
{
    const std::lock_guard<std::mutex> lock(mShared->mutex);
    return static_cast<bool>(mShared->factory);
}

juce::String CreationTrials::fileStamp(const juce::String& fileOrIdentifier)
{
    // An identifier that is not a path has no file to watch. Its stamp is always empty, so it
    // always matches and the outcome holds as long as this object does.
    if (!juce::File::isAbsolutePath(fileOrIdentifier))
        return {};
    const juce::File file(fileOrIdentifier);
    // A fixed word rather than an empty stamp, so a file that disappears or comes back differs
    // from what was remembered.
    if (!file.exists())
        return "missing";
    const auto stampOf = [](const juce::File& f)
    {
        return f.getFullPathName() + "|" + juce::String(f.getSize()) + "|" +
               juce::String(f.getLastModificationTime().toMilliseconds()) + "\n";
    };
    juce::String stamp = stampOf(file);
    if (file.isDirectory())
    {
        // A bundle: the library inside is what gets loaded. Bundles hold a handful of files;
        // the walk stops at a few hundred all the same.
        constexpr int filesMax = 256;
        int seen = 0;
        const auto tally = platform::walkFolder(file,
                                                [&](const platform::ListedEntry& entry)
                                                {
                                                    if (entry.isFolder)
                                                        return platform::WalkStep::carryOn;
                                                    stamp << stampOf(entry.file);
                                                    // Only files count towards the limit. The 256th is
                                                    // still stamped, then the walk stops, so a change in
                                                    // a later file goes unnoticed.
                                                    return ++seen >= filesMax ? platform::WalkStep::stop
                                                                              : platform::WalkStep::carryOn;
                                                });
        // Names that are not text cannot be stamped one by one; how many there are can.
        if (tally.namesNotText > 0)
            stamp << "names not text: " << tally.namesNotText << "\n";
    }
    // The text is cut down to its hash and length: stamps are only compared for equality, and a
    // large bundle would otherwise keep hundreds of paths in memory.
    return juce::String::toHexString(stamp.hashCode64()) + ":" + juce::String(stamp.length());
}

juce::String CreationTrials::trialKey(const juce::PluginDescription& description,
                                      const juce::MemoryBlock& state, double sampleRate, int blockSize)
{
    // The view carries an explicit size because a state is binary and may contain zero bytes; an
    // empty state gives an empty view.
    const auto bytes = std::string_view(static_cast<const char*>(state.getData()), state.getSize());
    const auto stateHash = juce::String::toHexString((juce::int64)std::hash<std::string_view>{}(bytes));
    // Line breaks keep neighbouring fields apart, so uid 1 with size 23 cannot read like uid 12
    // with size 3. The rate is written with three decimals, 44100 as 44100.000. Values go in as
    // passed: a rate of 0 is keyed as 0.000 although the trial then runs at 44100.
    return description.pluginFormatName + "\n" + description.fileOrIdentifier + "\n" +
           juce::String(description.uniqueId) + "\n" + juce::String((juce::int64)state.getSize()) + "\n" +
           stateHash + "\n" + juce::String(sampleRate, 3) + "\n" + juce::String(blockSize);
}

void CreationTrials::runBeforeCreation(const juce::PluginDescription& description, bool instrument,
                                       const juce::MemoryBlock& state, double sampleRate, int blockSize,
                                       std::shared_ptr<std::atomic<bool>> alive, Outcome outcome)
{
    runTrial(description, instrument, false, state, sampleRate, blockSize,
             trialKey(description, state, sampleRate, blockSize),
             std::move(alive), std::move(outcome));
}

void CreationTrials::runBeforeFirstEditor(const juce::PluginDescription& description, bool instrument,
                                          const juce::MemoryBlock& state, double sampleRate, int blockSize,
                                          std::shared_ptr<std::atomic<bool>> alive, Outcome outcome)
{
    // State, rate and block size are left out, so the first editor trial answers for all of them.
    // The prefix keeps these keys apart from those of creation trials, which share the same map.
    const auto key = "editor\n" + description.pluginFormatName + "\n" + description.fileOrIdentifier + "\n" +
                     juce::String(description.uniqueId);
    runTrial(description, instrument, true, state, sampleRate, blockSize, key, std::move(alive),
             std::move(outcome));
}

void CreationTrials::runTrial(const juce::PluginDescription& description, bool instrument, bool editor,
                              const juce::MemoryBlock& state, double sampleRate, int blockSize,
                              const juce::String& key, std::shared_ptr<std::atomic<bool>> alive, Outcome outcome)
{
    // Copied into the job, so it needs neither this object nor the caller's stack. The alive flag
    // is read when the message runs, not when it is posted, so an owner that goes away in between
    // is not called. A null flag counts as gone.
    auto deliver = [alive, outcome](bool ok, juce::String error)
    {
        juce::MessageManager::callAsync(
            [alive, outcome, ok, error]
            {
                if (alive != nullptr && alive->load() && outcome)
                    outcome(ok, error);
            });
    };

    {
        const std::lock_guard<std::mutex> lock(mShared->mutex);
        if (!mShared->factory)
        {
            // Nothing is remembered here, so a pass given without a factory does not stand in for
            // a real trial later.
            deliver(true, {});
            return;
        }
        if (const auto known = mShared->outcomes.find(key); known != mShared->outcomes.end())
        {
            if (known->second.stamp == fileStamp(description.fileOrIdentifier))
            {
                deliver(known->second.ok, known->second.error);
                return;
            }
            mShared->outcomes.erase(known); // its files changed since: tried again
        }
    }

    scanprotocol::TrialSettings settings;
    settings.sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    settings.blockSize = blockSize > 0 ? blockSize : 512;
    settings.instrument = instrument;
    settings.editor = editor;
    settings.description = description;
    if (state.getSize() > 0) // copying an empty block hands memcpy a null source
        settings.state = state;

    // The job captures this pointer instead of the object, which keeps the mutex, the map and the
    // stop flag valid for as long as the job exists.
    auto shared = mShared;
    mPool.addJob(
        [shared, settings, key, deliver]
        {
            TransportFactory factory;
            {
                const std::lock_guard<std::mutex> lock(shared->mutex);
                // Looked up again because an equal request may have finished while this one was
                // queued; then no second child is started.
                if (const auto known = shared->outcomes.find(key);
                    known != shared->outcomes.end() &&
                    known->second.stamp == fileStamp(settings.description.fileOrIdentifier))
                {
                    deliver(known->second.ok, known->second.error);
                    return;
                }
                // Copied so that the factory can be called after the lock is released.
                factory = shared->factory;
            }
            if (shared->stopping.load() || !factory)
                return;

            Remembered result;
            // Stamped before the child starts: if the files change during the trial, the stored
            // stamp is already out of date and the next request tries again.
            result.stamp = fileStamp(settings.description.fileOrIdentifier);
            auto transport = factory(&shared->stopping);
            if (transport == nullptr || !transport->launch())
            {
                result.error = "the plugin could not be tried: no scanner process could be started";
            }
            else
            {
                shared->childTrials.fetch_add(1);
                scanprotocol::TrialReply reply;
                // The time limit is read here, so a change to it also reaches trials still waiting
                // in the queue.
                const auto status = transport->trialOne(settings.description.pluginFormatName,
                                                        settings.description.fileOrIdentifier, settings,
                                                        shared->timeoutMs.load(), reply);
                switch (status)
                {
                    case ScanStatus::ok:
                        result.ok = reply.ok;
                        result.error = reply.ok ? juce::String() : reply.error;
                        break;
                    case ScanStatus::timedOut:
                        // Whole seconds: the default of 30000 ms reads as 30 s.
                        result.error = "the plugin did not answer within " +
                                       juce::String(shared->timeoutMs.load() / 1000) + " s when tried";
                        break;
                    case ScanStatus::helperDied:
                        result.error = "the plugin crashed when tried";
                        break;
                    case ScanStatus::cancelled:
                        // A cancelled trial says nothing about the plug-in, so it is neither
                        // remembered nor delivered.
                        return;
                    case ScanStatus::noHelper:
                        result.error = "the plugin could not be tried: the scanner process did not respond";
                        break;
                }
                transport->close();
            }
            // A stop during the trial may have spoiled the result, so it is dropped before it is
            // logged or stored.
            if (shared->stopping.load())
                return;
            if (!result.ok)
                platform::logLine("Hosting", juce::String(settings.editor ? "editor trial" : "trial") + " of '" +
                                             settings.description.name + "' from " +
                                             settings.description.fileOrIdentifier +
                                             " failed: " + result.error);
            {
                // The lock was not held during the trial, which can take many seconds; other
                // requests could look up their outcomes meanwhile.
                const std::lock_guard<std::mutex> lock(shared->mutex);
                shared->outcomes[key] = result;
            }
            deliver(result.ok, result.error);
        });
}
} // namespace ovra::hosted
