#pragma once

#include "dsp/TempoKeyAnalysis.h"
#include "model/PadNumbering.h"
#include "realtime/OnDemandThreadPool.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

namespace ovra
{
class IPadManager;
class SampleCache;

// Fills in a pad's tempo (`padBpm`) and key (`padKey`) in the background when they are missing
// and were not set by hand. A request copies the pad's cached sound and analyses it on the
// controller's own one-thread pool; the result is written on the message thread only if the
// pad still plays the very sound that was analysed (same id, same cached sound), and never over
// a value typed in meanwhile. Listeners are told synchronously after each delivered result.
//
// Requests and deliveries run on the message thread; the worker sees only its own copies.
class PadAnalysisController : public juce::ChangeBroadcaster
{
public:
    PadAnalysisController();
    ~PadAnalysisController() override;

    PadAnalysisController(const PadAnalysisController&) = delete;
    PadAnalysisController& operator=(const PadAnalysisController&) = delete;

    // Requests are ignored until both are set.
    IPadManager* padManager = nullptr;
    SampleCache* sampleCache = nullptr;

    // Starts an analysis of the pad when one is needed.
    void requestAnalysis(int pad);

    // Forgets which sound the pad was last analysed for, so that the next request analyses it
    // again even when nothing was found the last time.
    void forgetAnalysedSample(int pad);

    // While held, new jobs wait in a queue; releasing starts them in order.
    void setHoldRequests(bool hold);
    bool isInFlight(int pad) const;

    struct Job
    {
        int pad = 0;
        juce::String sampleId;
        uint64_t soundVersion = 0;
        std::shared_ptr<const juce::AudioBuffer<float>> sound;
        double rate = 0.0;
        int generation = 0;
    };

    struct Result
    {
        int pad = 0;
        juce::String sampleId;
        uint64_t soundVersion = 0;
        int generation = 0;
        AnalysisResult analysis;
    };

private:
    void startJob(Job job);
    void deliver(const Result& result);

    AnalysisSettings mSettings;
    std::array<bool, numPads> mInFlight{};
    std::array<int, numPads> mGeneration{};
    std::array<juce::String, numPads> mLastAnalysedId;
    std::array<uint64_t, numPads> mLastAnalysedVersion{};
    bool mHoldRequests = false;
    std::deque<Job> mPendingJobs;
    OnDemandThreadPool mPool{1};

    JUCE_DECLARE_WEAK_REFERENCEABLE(PadAnalysisController)
};
} // namespace ovra
