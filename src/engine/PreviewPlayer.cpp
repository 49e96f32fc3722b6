/*
 * Plays one preview voice, fed from the message thread to renderStep through atomics. publish
 * stores the sound and its rate first and moves a generation counter last; renderStep compares
 * that counter with the value it last served, and so notices a new start or a longer buffer
 * without a lock. Within a step a stop is served before a start, and a start before a replacement.
 * mPlaying, written at the end of the step, tells the retire guard whether an old buffer may still
 * be read. prepare and release write the render's own fields, so they need the render stopped.
 */
#include "engine/PreviewPlayer.h"

#include "engine/EngineSettings.h"

#include <algorithm>

namespace ovra
{
void PreviewPlayer::publish(bool first, std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate)
{
    // Held here until both published pointers have moved on; assigning straight over mBuffer would
    // free a buffer the voice may still be reading.
    std::unique_ptr<juce::AudioBuffer<float>> old = std::move(mBuffer);
    mBuffer = std::move(buffer);
    mSoundRate.store(rate, std::memory_order_release);
    // Stored for a later buffer too, so a start not yet served begins on the whole sound at once.
    mSound.store(mBuffer.get(), std::memory_order_release);
    if (first)
    {
        // A replacement left from an earlier preview must never reach the new voice.
        mReplacement.store(nullptr, std::memory_order_release);
        // Moved last: a render that sees the new count also sees the sound, the rate and the
        // cleared replacement.
        mStartGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    else
    {
        // No new voice: one still playing the first seconds continues on the whole sound.
        mReplacement.store(mBuffer.get(), std::memory_order_release);
        mBufferGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    mRetired.retire(old, makeLivenessGuard());
}

void PreviewPlayer::setGain(float gain) noexcept
{
    mGain.store(EngineSettings::clampPreviewGain(gain), std::memory_order_relaxed);
}

std::function<bool()> PreviewPlayer::makeLivenessGuard() const
{
    // Answers for the voice as a whole, not for one buffer: any sounding preview holds all retired
    // ones.
    return [this] { return mPlaying.load(std::memory_order_acquire); };
}

void PreviewPlayer::prepare(int blockSize, double rate, bool keep)
{
    mVoice.reset();
    mVoice.prepare(rate > 0.0 ? rate : 44100.0);
    mVoiceBuffer.setSize(2, std::max(1, blockSize), false, false, false);
    mVoiceBuffer.clear();
    release(keep);
}

void PreviewPlayer::release(bool keep)
{
    // The render is stopped: its side of the preview goes back to rest.
    mVoice.reset();
    // Counting every published start and buffer as served keeps the next render from playing a
    // request made before the stop.
    mPlayedStartGeneration = mStartGeneration.load(std::memory_order_acquire);
    mPlayedBufferGeneration = mBufferGeneration.load(std::memory_order_acquire);

    mSound.store(nullptr, std::memory_order_release);
    mReplacement.store(nullptr, std::memory_order_release);
    mStopRequest.store(false, std::memory_order_release);
    // Must come before the expiry below, whose in-use test reads this flag.
    mPlaying.store(false, std::memory_order_release);
    mRetired.retire(mBuffer, makeLivenessGuard());
    mRetired.expire(keep);
}

void PreviewPlayer::renderStep(float* const* view, int viewChannels, int numSamples, bool viewClear) noexcept
{
    auto& voice = mVoice;
    // Looked at with a load first: a block with no request does no read-modify-write.
    if (mStopRequest.load(std::memory_order_relaxed) &&
        mStopRequest.exchange(false, std::memory_order_acq_rel))
    {
        if (voice.isActive())
            voice.releaseGate();
        // Example: a stop made at start generation 5 is followed by a publish that moves it to 6.
        // Played becomes 5, so the start numbered 6 is still served below, while anything up to 5
        // is dropped.
        mPlayedStartGeneration = mStoppedStartGeneration.load(std::memory_order_relaxed);
        mPlayedBufferGeneration = mStoppedBufferGeneration.load(std::memory_order_relaxed);
    }

    const int32_t startGeneration = mStartGeneration.load(std::memory_order_acquire);
    if (startGeneration != mPlayedStartGeneration)
    {
        if (!voice.isActive())
        {
            // Marked as served before the sound is checked, so an empty sound is not tried again
            // in each block.
            mPlayedStartGeneration = startGeneration;
            const auto* sound = mSound.load(std::memory_order_acquire);
            if (sound != nullptr && sound->getNumSamples() > 0 && sound->getNumChannels() > 0)
            {
                voice.reset();
                voice.start({.sound = sound,
                             .envelope = VoiceRenderer::EnvelopeSteps{},
                             .filter = VoiceRenderer::FilterSettings{},
                             .playback = VoiceRenderer::PlaybackSettings{},
                             .velocity = 1.0f,
                             .pitch = 0.0f,
                             .soundRate = mSoundRate.load(std::memory_order_acquire),
                             .pad = -1,
                             .liveParameters = nullptr,
                             .fixedParameters = true,
                             .parameterPad = -1,
                             .sevenBitPitch = false});
                mStartCount.fetch_add(1, std::memory_order_acq_rel);
            }
        }
        else
        {
            // The old sound fades first; the new one starts in a later block.
            voice.releaseGate();
        }
        // A buffer published by now belongs to the newest sound: a voice just started has it from
        // mSound, and a fading older voice must not continue on it.
        mPlayedBufferGeneration = mBufferGeneration.load(std::memory_order_acquire);
    }

    const int32_t bufferGeneration = mBufferGeneration.load(std::memory_order_acquire);
    if (bufferGeneration != mPlayedBufferGeneration)
    {
        mPlayedBufferGeneration = bufferGeneration;
        if (voice.isActive())
            if (const auto* longer = mReplacement.load(std::memory_order_acquire))
                voice.continueOn(longer);
    }

    if (voice.isActive() && view != nullptr && viewChannels > 0 && numSamples > 0)
    {
        // Neither count may pass the scratch buffer sized in prepare; a view with more than two
        // channels gets sound in its first two.
        const int count = std::min(numSamples, mVoiceBuffer.getNumSamples());
        const int channels = std::min(viewChannels, mVoiceBuffer.getNumChannels());
        mVoiceBuffer.clear(0, count);
        voice.renderVoice(mVoiceBuffer.getArrayOfWritePointers(), mVoiceBuffer.getNumChannels(),
                          0, count);
        const float gain = mGain.load(std::memory_order_relaxed);
        for (int ch = 0; ch < channels; ++ch)
        {
            if (viewClear)
                juce::FloatVectorOperations::copyWithMultiply(
                    view[ch], mVoiceBuffer.getReadPointer(ch), gain, count);
            else
                juce::FloatVectorOperations::addWithMultiply(view[ch], mVoiceBuffer.getReadPointer(ch),
                                                             gain, count);
        }
    }
    mPlaying.store(voice.isActive(), std::memory_order_release);
}
} // namespace ovra
