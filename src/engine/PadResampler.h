#pragma once

#include "engine/EngineJobPool.h"
#include "engine/OfflineVoiceRender.h"
#include "engine/PadEffectBaker.h"
#include "engine/PadResampleJobs.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class EffectChain;
class PadManager;
class SampleCache;
class TransportSource;

// Pad resampling: renders what a pad plays offline on the job pool, runs the render through
// a private copy of the pad's effect chain when it has active effects, and hands the outcome
// back on the message thread. Only the newest resample of a pad finishes it (its generation
// in PadResampleJobs); a clear of the pad's sample supersedes it too.
//
// Threads: every call runs on the message thread; the render runs on the job pool. Results
// that arrive after the resampler has gone are dropped.
class PadResampler
{
public:
    // What a pad resample hands back: the pad's voice rendered offline at the engine rate,
    // with the pad's effects baked in when its chain has any active ones.
    struct Render
    {
        juce::AudioBuffer<float> audio; // empty on failure
        double sampleRate = 0.0;        // the engine rate when the resample started; 0 on failure
        bool ok = false;
        juce::String error; // empty on success
        std::vector<uint64_t> bakedEffectIds;
    };
    using Completion = std::function<void(int pad, Render render)>;

    // What the resampler reads of its owner (the engine), on the message thread.
    struct Owner
    {
        std::function<double()> engineRate;
        std::function<void(int pad, OfflineVoiceRender::VoiceParameters& parameters)> readVoiceParameters;
        std::function<bool()> sevenBitPitch;
        std::function<EffectChain&(int pad)> padEffectChain;
        // The transport of the last block (null: none yet).
        std::function<const TransportSource*()> transport;
    };

    PadResampler(PadManager& pads, SampleCache& cache, std::shared_ptr<EngineJobPool> pool, Owner owner);
    ~PadResampler();

    PadResampler(const PadResampler&) = delete;
    PadResampler& operator=(const PadResampler&) = delete;

    // Renders what the pad plays into a new buffer and hands it to done. The pad's `loading`
    // property stays true until the outcome is known; a result is dropped (done not called)
    // when the pad's sample changed meanwhile. Failures found before the job starts reach
    // done from inside this call. done may be empty.
    void resampleAsync(int pad, const OfflineVoiceRender::RenderConfig& config, Completion done);
    // A clear of the pad's sample: a running resample of the pad no longer finishes it.
    void supersede(int pad) noexcept { mJobs.advance(pad); }

    int32_t generation(int pad) const noexcept { return mJobs.generation(pad); }
    int numRunningBakers() const noexcept { return mJobs.numRunningBakers(); }

private:
    // One resample in flight: the job's own copies and, once rendered, its output.
    struct Job;
    void finishRender(const std::shared_ptr<Job>& job);
    void startEffectBake(const std::shared_ptr<Job>& job);
    void finishEffectBake(const Job& job, PadEffectBaker::Result baked);
    void setPadLoading(int pad, bool loading);

    PadManager& mPads;
    SampleCache& mCache;
    std::shared_ptr<EngineJobPool> mPool;
    Owner mOwner;
    std::shared_ptr<int> mLiveness = std::make_shared<int>(0);
    // Resample generations and the running pad effect bakers.
    PadResampleJobs mJobs;
};
} // namespace ovra
