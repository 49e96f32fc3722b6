#pragma once

#include "engine/EngineJobGroup.h"
#include "engine/LoadResult.h"
#include "engine/SampleAssignmentListener.h"
#include "model/PadNumbering.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class PadManager;
class SampleCache;

// Putting sounds on pads, taking them off, committing edited sounds, and the notices that
// tell the document which sample id a pad holds.
//
// An asynchronous assignment writes the pad first (the new id, `loading`) and decodes on the
// job pool; its result comes back to the message thread, where the pad's load generation
// decides whether the pad still wants it. A failure that is still current gives the pad back
// everything it had before: the previous id with its name, tempo, key, content hash and cue
// points.
//
// Threads: every call runs on the message thread; the decode jobs run on the shared pool and
// are waited for when the assignment goes, before the sample cache they use. Results and
// notices that arrive after that are dropped.
class PadSampleAssignment
{
public:
    // What the assignment asks of its owner (the engine), all on the message thread.
    struct Owner
    {
        // Before a pad is given a new sound: an audition of the pad stops.
        std::function<void(int pad)> stopAuditionOnPad;
        // The engine rate (0 while not prepared).
        std::function<double()> engineRate;
        // The whole cache is brought to this rate (a sound arrived at another rate).
        std::function<void(double rate)> reresampleCache;
    };

    PadSampleAssignment(PadManager& pads, SampleCache& cache, std::shared_ptr<EngineJobPool> pool,
                        Owner owner);
    ~PadSampleAssignment();

    PadSampleAssignment(const PadSampleAssignment&) = delete;
    PadSampleAssignment& operator=(const PadSampleAssignment&) = delete;

    LoadResult loadFile(int pad, const juce::File& file);
    // A file: URL goes to the file form.
    void assignAsync(int pad, const juce::URL& url, std::function<void(LoadResult)> completion);
    void assignAsync(int pad, const juce::File& file, std::function<void(LoadResult)> completion);
    // The pad's sample id goes; a running assignment of the pad is superseded.
    void clearPad(int pad);
    LoadResult commit(const juce::String& sampleId, juce::AudioBuffer<float> buffer, double rate);
    void setCommitHook(std::function<void()> hook) { mCommitHook = std::move(hook); }

    void addListener(SampleAssignmentListener* listener);
    void removeListener(SampleAssignmentListener* listener);
    void notifyListeners(int pad, const juce::String& sampleId);

    // The pad's load generation: advanced by every accepted asynchronous assignment and by a
    // clear (0 outside 0..31).
    int32_t loadGeneration(int pad) const noexcept;
    // Assignment jobs queued or running.
    int pendingJobs() const { return mJobs.pendingJobs(); }

private:
    struct Job;
    struct Outcome;

    static void postLoadResult(const std::function<void(LoadResult)>& completion, const LoadResult& result);
    bool padHostsInstrument(int pad) const;
    void stopAuditionOnPad(int pad);
    void begin(Job& job, int pad, const juce::String& id, std::function<void(LoadResult)> completion);
    void runFile(const std::shared_ptr<const Job>& request, const EngineJobGroup::StopTest& shouldStop);
    void runUrl(const std::shared_ptr<const Job>& request, const EngineJobGroup::StopTest& shouldStop);
    // What both runs do around their decoding: `decode` fills the buffer and its rate and answers
    // an error (empty for none), running out of memory is one too; unless stopped, the outcome
    // then goes to condition.
    using Decode = std::function<juce::String(std::unique_ptr<juce::AudioBuffer<float>>& decoded, double& rate)>;
    void decodeThenCondition(const std::shared_ptr<const Job>& request, const EngineJobGroup::StopTest& shouldStop,
                             const Decode& decode);
    void condition(Outcome outcome, std::unique_ptr<juce::AudioBuffer<float>> decoded, double sourceRate,
                   const EngineJobGroup::StopTest& shouldStop);
    void finish(Outcome& outcome);

    PadManager& mPads;
    SampleCache& mCache;
    Owner mOwner;
    std::shared_ptr<int> mLiveness = std::make_shared<int>(0);
    // Guards the listener list only.
    juce::CriticalSection mListenerLock;
    std::vector<SampleAssignmentListener*> mListeners;
    std::function<void()> mCommitHook;
    std::array<int32_t, numPads> mLoadGeneration{};
    // Last: its destructor waits for the running jobs while everything they use is still here.
    EngineJobGroup mJobs;
};
} // namespace ovra
