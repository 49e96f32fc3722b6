#include "engine/PadResampler.h"

#include "engine/SampleCache.h"
#include "model/PadManager.h"
#include "sequencer/TransportSource.h"

#include "model/Identifiers.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <utility>

namespace ovra
{
struct PadResampler::Job
{
    PadResampler* owner = nullptr; // reached only while alive holds
    std::weak_ptr<int> alive;
    int pad = -1;
    juce::String sampleId;
    int32_t generation = 0;
    std::unique_ptr<const juce::AudioBuffer<float>> source;
    double sourceRate = 0.0;
    double engineRate = 0.0;
    OfflineVoiceRender::VoiceParameters parameters;
    OfflineVoiceRender::RenderConfig config;
    Completion done;
    OfflineVoiceRender::Output output;
};

namespace
{
PadResampler::Render failure(const juce::String& error)
{
    PadResampler::Render render;
    render.error = error;
    return render;
}
} // namespace

PadResampler::PadResampler(PadManager& pads, SampleCache& cache, std::shared_ptr<EngineJobPool> pool,
                           Owner owner)
    : mPads(pads)
    , mCache(cache)
    , mPool(std::move(pool))
    , mOwner(std::move(owner))
{
}

PadResampler::~PadResampler()
{
    // Late renders and bakes are dropped from now on.
    mLiveness.reset();
}

void PadResampler::setPadLoading(int pad, bool loading)
{
    auto& tree = mPads.padParameters(pad).getTree();
    if (tree.isValid())
        tree.setProperty(ids::loading, loading, nullptr);
}

void PadResampler::resampleAsync(int pad, const OfflineVoiceRender::RenderConfig& config, Completion done)
{
    const auto fail = [&](const juce::String& error)
    {
        if (done)
            done(pad, failure(error));
    };

    if (!isValidPadNumber(pad))
        return fail("Invalid pad index: " + juce::String(pad));

    auto& parameters = mPads.padParameters(pad);
    const juce::String sampleId = parameters.sampleIdSnapshot();
    if (sampleId.isEmpty())
        return fail("Pad has no sample");

    const double engineRate = mOwner.engineRate ? mOwner.engineRate() : 0.0;
    if (!(engineRate > 0.0))
        return fail("Device sample rate unavailable");

    const auto* cached = mCache.getBuffer(sampleId);
    if (cached == nullptr || cached->getNumSamples() == 0)
        return fail("Source buffer unavailable");

    // The job works on its own copy, so the cache may replace or drop its buffer meanwhile.
    auto job = std::make_shared<Job>();
    job->owner = this;
    job->alive = mLiveness;
    job->pad = pad;
    job->sampleId = sampleId;
    job->source = std::make_unique<const juce::AudioBuffer<float>>(*cached);
    job->sourceRate = mCache.getRate(sampleId).value_or(0.0);
    job->engineRate = engineRate;
    auto& voice = job->parameters;
    mOwner.readVoiceParameters(pad, voice);

    job->generation = mJobs.advance(pad);
    setPadLoading(pad, true);

    job->config = config;
    job->config.sevenBitPitch = mOwner.sevenBitPitch && mOwner.sevenBitPitch();
    job->done = std::move(done);

    mPool->addJob(
        [job = std::move(job)]() mutable
        {
            OfflineVoiceRender::VoiceState voiceState;
            try
            {
                job->output = OfflineVoiceRender::render(*job->source, job->sourceRate, job->engineRate,
                                                         job->parameters, job->config, voiceState);
            }
            catch (const std::bad_alloc&)
            {
                // A render too long for the memory left: reported as an empty render.
                job->output = {};
                std::cerr << "[Ovra:Sampling] Resample of pad " << job->pad << ": out of memory\n";
            }
            job->source.reset();
            // Everything the job holds travels with the result; when the message loop no
            // longer runs, the result is discarded.
            juce::MessageManager::callAsync(
                [finished = std::move(job)]
                {
                    // The resampler is destroyed on this thread: while its token lives, so does it.
                    if (!finished->alive.expired())
                        finished->owner->finishRender(finished);
                });
        });
}

void PadResampler::finishRender(const std::shared_ptr<Job>& job)
{
    const int pad = job->pad;
    // A newer resample of the pad, or a clear of its sample, has taken over `loading`.
    if (!mJobs.isCurrent(pad, job->generation))
        return;
    // The pad plays something else now: the render is of no use to anyone.
    if (mPads.padParameters(pad).sampleIdSnapshot() != job->sampleId)
    {
        setPadLoading(pad, false);
        return;
    }

    auto& audio = job->output.audio;
    const bool rendered =
        audio.getNumChannels() > 0 && audio.getNumSamples() > 0 && job->output.sampleRate > 0.0;
    if (rendered && mOwner.padEffectChain(pad).hasActiveSlots())
        return startEffectBake(job); // `loading` stays true until the bake is done

    setPadLoading(pad, false);
    if (!job->done)
        return;
    if (!rendered)
        return job->done(pad, failure("Empty render"));

    Render result;
    result.audio = std::move(audio);
    result.sampleRate = job->output.sampleRate;
    result.ok = true;
    job->done(pad, std::move(result));
}

void PadResampler::startEffectBake(const std::shared_ptr<Job>& job)
{
    const auto& chain = mOwner.padEffectChain(job->pad);

    PadEffectBaker::Settings settings;
    settings.documentContext = chain.getDocumentContext();
    if (const TransportSource* transport = mOwner.transport ? mOwner.transport() : nullptr)
    {
        const auto position = transport->getPosition();
        settings.tempo = position.bpm;
        settings.position = position.ppqPosition;
        settings.playing = position.isPlaying;
    }
    else
    {
        settings.tempo = 120.0;
        settings.position = 0.0;
        settings.playing = false;
    }
    settings.blockSize = 512;
    settings.silenceThresholdDb = -90.0;
    settings.silenceHoldMs = 1000.0f;
    settings.maxTailSeconds = 8.0;
    settings.fadeOutMs = 500.0f;
    settings.pollIntervalMs = 25;
    settings.waitTimeoutMs = 5000;

    // The baker takes the audio; the handler keeps only what the outcome needs.
    auto audio = std::move(job->output.audio);
    job->output.audio = {};

    auto onBaked = [this, job](PadEffectBaker::Result baked)
    {
        if (job->alive.expired())
            return;
        finishEffectBake(*job, std::move(baked));
        // Finished bakers go in a later message, never from inside their own callback.
        juce::MessageManager::callAsync(
            [this, alive = job->alive]
            {
                if (alive.expired())
                    return;
                mJobs.removeFinishedBakers();
            });
    };

    mJobs.startBaker(std::make_unique<PadEffectBaker>(std::move(audio), job->output.sampleRate,
                                                              chain.getTree().createCopy(), std::move(onBaked),
                                                              settings));
}

void PadResampler::finishEffectBake(const Job& job, PadEffectBaker::Result baked)
{
    const int pad = job.pad;
    if (!mJobs.isCurrent(pad, job.generation))
        return;
    setPadLoading(pad, false);
    if (mPads.padParameters(pad).sampleIdSnapshot() != job.sampleId || !job.done)
        return;

    if (baked.timedOut)
    {
        std::cerr << "[Ovra:Sampling] Resample of pad " << pad
                  << " dropped: a plug-in effect was still loading after the wait\n";
        return job.done(pad, failure("a plugin was still loading, try again in a moment"));
    }

    Render result;
    result.audio = std::move(baked.audio);
    result.sampleRate = job.output.sampleRate;
    result.ok = true;
    result.bakedEffectIds = std::move(baked.bakedEffectIds);
    job.done(pad, std::move(result));
}
} // namespace ovra
