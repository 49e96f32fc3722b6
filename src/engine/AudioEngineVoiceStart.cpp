/*
 * Starts, chokes, releases and counts the renderer's voices. A live hit passes through startVoice,
 * which reads the pad's parameters, picks the audition's sound or the pad's cached sample and
 * settles the pitch; setupVoice then fades the choke group, takes a slot and starts the voice. The
 * sequencer path shares the parameter reading, the mute and solo test and the choke. The methods
 * that act on running voices walk the renderer's fixed set of slots and pick voices by group, pad
 * or trigger mode.
 */
#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// Voice start: what a hit plays, with which parameters, in which slot (audio thread).

void AudioEngine::readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                                     VoiceRenderer::FilterSettings& filter,
                                     VoiceRenderer::PlaybackSettings& playback) const noexcept
{
    // On a bad pad number, or if the set cannot be read, the outputs keep what the caller put in
    // them. Callers therefore start from pitch 0 and default-built settings.
    if (pad < 0 || pad >= numPads)
        return;
    PadMirrorSet set;
    if (!mPadManager.padParameters(pad).mirror().readSet(set))
        return;
    using F = PadMirrorField;
    pitch = set.getFloat(F::pitch);
    envelope.attack = set.getInt(F::attackTime);
    envelope.decay = set.getInt(F::decayTime);
    envelope.sustain = set.getInt(F::sustainLevel);
    envelope.release = set.getInt(F::releaseTime);

    const float cutoff = set.getFloat(F::filterCutoff);
    const float resonance = set.getFloat(F::filterResonance);
    // A cutoff of at least 26041 with a resonance of at most 1 bypasses the filter whatever the
    // pad's flag says. At cutoff 30000, resonance 0.5 bypasses it, while resonance 2 leaves the
    // choice to the flag.
    filter.filterBypass = (cutoff >= 26041.0f && resonance <= 1.0f) ? true : set.getBool(F::ssm2044Bypass);
    filter.cutoff = cutoff;
    filter.resonance = resonance;
    filter.envelopeAmount = set.getFloat(F::filterEnvAmount);
    // Bypass has no field of its own here; it is expressed as preset 0.
    filter.resonantPreset = set.getBool(F::chebyshevBypass) ? 0 : set.getInt(F::chebyshevPreset);
    filter.brightness = set.getFloat(F::chebyshevBrightness);
    // The stored flag means bypass and the voice setting means on, hence the negation.
    filter.multiFilterOn = !set.getBool(F::multiFilterBypass);
    filter.multiFilterMode = set.getInt(F::multiFilterMode);
    filter.multiFilterCutoff = set.getFloat(F::multiFilterCutoff);
    filter.multiFilterResonance = set.getFloat(F::multiFilterResonance);

    playback.volume = set.getFloat(F::volume);
    playback.pan = set.getFloat(F::pan);
    playback.startPoint = set.getFloat(F::startPoint);
    playback.endPoint = set.getFloat(F::endPoint);
    playback.loopPoint = set.getFloat(F::loopPoint);
    playback.audioMode = set.getInt(F::audioMode);
    playback.triggerMode = set.getInt(F::triggerMode);
    playback.channelAssignment = set.getInt(F::channelAssignment);
    playback.mixGroup = set.getInt(F::mixGroup);
    playback.turntablePitch = set.getFloat(F::turntableCleanPitch);
    playback.pitchMode = set.getInt(F::pitchMode);
    playback.finePitch = set.getFloat(F::finePitchCents);
}

// Mute wins over solo: a pad that is both stays silent. As soon as one pad is soloed, the pads
// without solo are silent too. The number indexes the arrays unchecked, so callers must validate
// it first.
bool AudioEngine::isPadSilenced(int pad) const noexcept
{
    if (mMuted[static_cast<size_t>(pad)].load(std::memory_order_relaxed))
        return true;
    return mSoloCount.load(std::memory_order_relaxed) > 0 &&
           !mSoloed[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

void AudioEngine::startVoice(int pad, int sampleOffset, bool direct, float velocity,
                             float pitchOffset) noexcept
{
    (void)sampleOffset;
    (void)direct;
    // The range tests stand first so that isPadSilenced is never given an index outside its
    // arrays.
    if (pad < 0 || pad >= numPads || isPadSilenced(pad))
        return;

    const PadParameters& params = mPadManager.padParameters(pad);
    float pitch = 0.0f;
    VoiceRenderer::EnvelopeSteps envelope;
    VoiceRenderer::FilterSettings filter;
    VoiceRenderer::PlaybackSettings playback;
    readPadVoiceParams(pad, pitch, envelope, filter, playback);

    // An audition on the pad plays its whole sound; until that sound is decoded the
    // pad's own sample plays, also whole.
    SampleCache::Lookup found;
    // One load serves the whole start, so pad, buffer and rate belong to the same record.
    const AuditionRecord* audition = mAuditionSlot.live();
    const bool auditioned = audition != nullptr && audition->pad == pad;
    if (auditioned)
    {
        playback.startPoint = 0.0f;
        playback.endPoint = 1.0f;
        playback.loopPoint = 0.0f;
        if (audition->buffer != nullptr)
            found = {audition->buffer, audition->rate};
    }
    if (found.buffer == nullptr)
    {
        // The id is copied into this pad's entry of mSampleIdCopies. The sequencer path uses the
        // same entry, so the two must not run at the same time; both belong to the audio thread.
        PadSampleIdBlock::Copy& id = mSampleIdCopies[static_cast<size_t>(pad)];
        params.sampleIdBlock().read(id);
        if (id.isEmpty())
        {
            // A hit on an empty pad plays nothing but still fades its choke group.
            chokeGroup(playback.channelAssignment, -1);
            return;
        }
        found = mSampleCache.find(id.text());
    }
    // An id that is not in the cache, or a sample of no length, ends the hit before any choke, so
    // the group's voices keep sounding.
    if (found.buffer == nullptr || found.buffer->getNumSamples() == 0)
        return;

    // Each term is checked by itself, so a non-finite offset does not discard a good pad pitch. A
    // pitch of -30 with an offset of -12 gives -42, raised to -39.
    const float total =
        (std::isfinite(pitch) ? pitch : 0.0f) + (std::isfinite(pitchOffset) ? pitchOffset : 0.0f);
    pitch = std::clamp(total, -39.0f, 48.0f);
    // The pad's parameters are handed over as live ones and the voice is not marked as fixed,
    // unlike a sequencer trigger that carries a mix.
    setupVoice(pad, found.buffer, envelope, filter, playback, velocity, pitch, found.rate, &params, false,
               -1);
}

void AudioEngine::setupVoice(int pad, const juce::AudioBuffer<float>* sound,
                             const VoiceRenderer::EnvelopeSteps& envelope,
                             const VoiceRenderer::FilterSettings& filter,
                             const VoiceRenderer::PlaybackSettings& playback, float velocity, float pitch,
                             double soundRate, const PadParameters* liveParameters, bool fixedParameters,
                             int parameterPad) noexcept
{
    // Returns before the choke, so a missing sound cuts nothing off.
    if (sound == nullptr)
        return;
    // Must come before the new voice starts: the voice carries the same channel assignment, and a
    // later choke would fade it as well.
    chokeGroup(playback.channelAssignment, -1);

    // The slot is reset before its new settings go in and marked as started only once the voice
    // runs.
    const int slot = mRenderer.allocateVoice();
    auto& v = mRenderer.voice(slot);
    v.reset();
    v.setLoopLimit(mRenderer.getLoopLimit());
    v.start(sound, envelope, filter, playback, velocity, pitch, soundRate, pad, liveParameters,
            fixedParameters, parameterPad, mRenderer.getSevenBitPitch());
    mRenderer.markStarted(slot);
}

// Earlier voices of the pad being hit fade too if they are in the group, so a repeated hit cuts
// off its own tail. Passing -1 or a pad number as the exception gives the same result.
void AudioEngine::chokeGroup(int group, int exceptPad) noexcept
{
    (void)exceptPad; // no hosted instruments are silenced in this build; every voice of the group fades
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mRenderer.voice(slot);
        if (v.isActive() && v.getChannelAssignment() == group)
            v.fadeOut();
    }
}

void AudioEngine::releasePadVoices(int pad) noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mRenderer.voice(slot);
        // Only voices started in trigger mode 1 follow the gate; voices in another mode play on
        // after the pad is let go.
        if (v.isActive() && v.getPad() == pad && v.getTriggerMode() == 1)
            v.releaseGate();
    }
}

// Resets the slots outright instead of fading them, whatever their group or trigger mode.
void AudioEngine::stopAllVoices() noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        mRenderer.voice(slot).reset();
    // The per-pad states go to zero along with the voices, so none set before the stop outlives
    // them.
    for (int pad = 0; pad < numPads; ++pad)
    {
        mHeldCount[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
        mSequencerLit[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
    }
}

int AudioEngine::countActiveVoices() const noexcept
{
    // Counted afresh on each call, so there is no running total to keep in step with voices that
    // end by themselves.
    int count = 0;
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        count += mRenderer.voice(slot).isActive() ? 1 : 0;
    return count;
}
} // namespace ovra
