/*
 * Connects the engine's public sample-assignment calls to mAssignment, which does the loading,
 * committing and listener work. In the other direction, makeAssignmentOwner builds the callbacks
 * through which mAssignment reaches back into the engine: stopping an audition, reading the engine
 * rate and scheduling a resample of the cache. Clearing a pad is more than a forward, because the
 * pad's commands and the resampler are told as well.
 */
#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

namespace ovra
{
// Sample assignment: the face's methods forward to its part, PadSampleAssignment.

PadSampleAssignment::Owner AudioEngine::makeAssignmentOwner()
{
    // The callbacks capture this, so they must not be called once the engine is gone.
    PadSampleAssignment::Owner owner;
    // Also an audition still decoding: it would otherwise land on the pad's new sound.
    owner.stopAuditionOnPad = [this](int pad)
    {
        // The test for a negative pad keeps -1 from matching an audition pad that is itself
        // negative.
        if (pad >= 0 && mAudition.pad() == pad)
            stopAudition();
    };
    // Asked afresh on each call, so a rate change after setup is seen.
    owner.engineRate = [this] { return getEngineRate(); };
    owner.reresampleCache = [this](double rate) { scheduleCacheReresample(rate); };
    return owner;
}

LoadResult AudioEngine::loadSampleFile(int pad, const juce::File& file)
{
    return mAssignment.loadFile(pad, file);
}

void AudioEngine::assignSampleToPadAsync(int pad, const juce::URL& url,
                                         std::function<void(LoadResult)> completion)
{
    mAssignment.assignAsync(pad, url, std::move(completion));
}

void AudioEngine::assignSampleToPadAsync(int pad, const juce::File& file,
                                         std::function<void(LoadResult)> completion)
{
    mAssignment.assignAsync(pad, file, std::move(completion));
}

void AudioEngine::clearPadSample(int pad)
{
    // An invalid number leaves the pad commands, the resampler and the assignment untouched.
    if (!isValidPadNumber(pad))
        return;
    mPadCommands.cutPad(pad);
    mResampler.supersede(pad);
    mAssignment.clearPad(pad);
}

void AudioEngine::deletePadSample(int pad)
{
    // Has the same range check and order of steps as clearing.
    clearPadSample(pad);
}

int32_t AudioEngine::getPadLoadGeneration(int pad) const noexcept
{
    return mAssignment.loadGeneration(pad);
}

LoadResult AudioEngine::commitSample(const juce::String& sampleId, juce::AudioBuffer<float> buffer,
                                     double rate)
{
    return mAssignment.commit(sampleId, std::move(buffer), rate);
}

void AudioEngine::setCommitHook(std::function<void()> hook)
{
    mAssignment.setCommitHook(std::move(hook));
}

void AudioEngine::addDocumentObserver(SampleAssignmentListener* listener)
{
    mAssignment.addListener(listener);
}

void AudioEngine::removeDocumentObserver(SampleAssignmentListener* listener)
{
    mAssignment.removeListener(listener);
}

void AudioEngine::notifySampleAssignmentListeners(int pad, const juce::String& sampleId)
{
    mAssignment.notifyListeners(pad, sampleId);
}
} // namespace ovra
