/*
 * Works out a pad's missing tempo and key on a worker thread and writes them on the message
 * thread. A request checks that work is needed, copies the cached sound into a job and queues it
 * or hands it to the pool. The worker posts its result back through a weak reference, and delivery
 * writes what still applies. A per-pad generation and in-flight flag, set by the request, connect
 * the two ends.
 */
#include "padedit/PadAnalysisController.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"

#include <new>

namespace ovra
{
PadAnalysisController::PadAnalysisController() = default;

PadAnalysisController::~PadAnalysisController()
{
    mPool.removeAllJobs(true, 10000);
    // A result posted before this point finds the weak reference empty and is dropped.
    masterReference.clear();
}

bool PadAnalysisController::isInFlight(int pad) const
{
    return isValidPadNumber(pad) && mInFlight[static_cast<size_t>(pad)];
}

void PadAnalysisController::requestAnalysis(int pad)
{
    if (!isValidPadNumber(pad) || padManager == nullptr || sampleCache == nullptr)
        return;
    const auto n = static_cast<size_t>(pad);
    const auto& params = padManager->padParameters(pad);
    const auto id = params.sampleIdSnapshot();
    if (id.isEmpty())
        return;
    // Written as a negated comparison so that a NaN tempo counts as missing, just like 0.
    const bool needsBpm = !params.isPadBpmManual() && !(params.getPadBpm() > 0.0);
    const bool needsKey = !params.isPadKeyManual() && params.getPadKey().isEmpty();
    if (!needsBpm && !needsKey)
        return;
    const uint64_t version = sampleCache->getVersion(id);
    if (mInFlight[n] || (mLastAnalysedId[n] == id && mLastAnalysedVersion[n] == version))
        return;
    const auto* sound = sampleCache->getBuffer(id);
    if (sound == nullptr || sound->getNumSamples() == 0 || sound->getNumChannels() == 0)
        return;

    Job job;
    job.pad = pad;
    job.sampleId = id;
    job.soundVersion = version;
    // The deep copy keeps the worker's samples valid if the cache drops or replaces the sound.
    // When memory runs out the request ends before the flag is set, so it can be made again.
    try
    {
        job.sound = std::make_shared<const juce::AudioBuffer<float>>(*sound);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    job.rate = sampleCache->getRate(id).value_or(0.0);
    job.generation = ++mGeneration[n];
    // Set for held jobs too, so a second request for a pad whose job is still waiting is ignored.
    mInFlight[n] = true;

    if (mHoldRequests)
        mPendingJobs.push_back(std::move(job));
    else
        startJob(std::move(job));
}

void PadAnalysisController::forgetAnalysedSample(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    mLastAnalysedId[static_cast<size_t>(pad)].clear();
    mLastAnalysedVersion[static_cast<size_t>(pad)] = 0;
}

void PadAnalysisController::setHoldRequests(bool hold)
{
    mHoldRequests = hold;
    while (!mHoldRequests && !mPendingJobs.empty())
    {
        auto job = std::move(mPendingJobs.front());
        mPendingJobs.pop_front();
        startJob(std::move(job));
    }
}

void PadAnalysisController::startJob(Job job)
{
    juce::WeakReference<PadAnalysisController> owner(this);
    const auto settings = mSettings;
    mPool.addJob(
        [owner, job = std::move(job), settings]
        {
            Result result;
            result.pad = job.pad;
            result.sampleId = job.sampleId;
            result.soundVersion = job.soundVersion;
            result.generation = job.generation;
            try
            {
                result.analysis = analyseTempoAndKey(*job.sound, settings, job.rate);
            }
            catch (const std::bad_alloc&)
            {
                // Still delivered as an empty result: without a delivery the pad would stay in
                // flight and refuse later requests.
                result.analysis = {}; // nothing found
            }
            juce::MessageManager::callAsync(
                [owner, result]
                {
                    if (auto* controller = owner.get())
                        controller->deliver(result);
                });
        });
}

void PadAnalysisController::deliver(const Result& result)
{
    if (!isValidPadNumber(result.pad))
        return;
    const auto n = static_cast<size_t>(result.pad);
    if (result.generation != mGeneration[n])
        return;
    // Cleared before the checks below, so that a missing pad manager or a changed sound does not
    // block the pad.
    mInFlight[n] = false;
    if (padManager == nullptr)
        return;

    auto& params = padManager->padParameters(result.pad);
    // The id alone is not enough: if version 3 was analysed and the cache now holds version 4
    // under the same id, the result is not written.
    const bool sameSound = params.sampleIdSnapshot() == result.sampleId && sampleCache != nullptr &&
                           sampleCache->getVersion(result.sampleId) == result.soundVersion;
    if (sameSound)
    {
        const auto& found = result.analysis;
        if (found.hasBpm && !params.isPadBpmManual())
            params.setPadBpm(found.bpm);
        if (found.hasKey && !params.isPadKeyManual())
            params.setPadKey(found.keyName);
        // Remembers the sound only when a value was not found, which stops later requests from
        // repeating a fruitless analysis of the same id and version.
        if (!(found.hasBpm && found.hasKey))
        {
            mLastAnalysedId[n] = result.sampleId;
            mLastAnalysedVersion[n] = result.soundVersion;
        }
    }
    // Sent even when nothing was written, so that listeners learn the analysis has ended.
    sendSynchronousChangeMessage();
}
} // namespace ovra
