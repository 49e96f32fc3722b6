/*
 * Turns the sequencer's output for a block into pad lights, transport state and sound. A trigger
 * takes one of three paths: a note-off that ends voices or notes, a note-on for a hosted
 * instrument, or a note-on that starts a sample voice. On the sample path the pad's own parameters
 * are read first and then overlaid by the trigger's mix, by its start and end points and finally
 * by an audition, so the later step wins.
 */
#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// What the sequencer plays in a block: its triggers at their event positions, the pads it
// lights and the end of a song (audio thread).

namespace
{
using F = PadMirrorField;

} // namespace

void AudioEngine::applySequencerState(uint32_t heldPadMask, bool songFinished) noexcept
{
    // A pad is lit while the sequencer holds a note of it, unless live erase holds it; in a
    // multi mode only the bank's source pad lights.
    for (int pad = 0; pad < numPads; ++pad)
    {
        // The mask holds one bit per pad, so the shift relies on pad staying below 32.
        bool lit = ((heldPadMask >> pad) & 1u) != 0 && !isPadHeldForLiveErase(pad);
        if (lit)
        {
            // Banks are groups of eight pads: pad 10 gives 10 / 8 = 1, the second bank.
            const BankMultiMode* multi = mPadManager.bankMultiMode(pad / 8);
            lit = multi == nullptr || multi->getActiveMode() == 0 || multi->getSourcePadNumber() == pad;
        }
        mActivityCounts.setSequencerLit(pad, lit);
    }

    // Written on each call, so a block in which the song goes on sets it back to false.
    mBlock.sequenceEnded = songFinished;
    const TransportSource* chosen = mCurrentTransport.load(std::memory_order_acquire);
    const TransportSource* current = chosen != nullptr ? chosen : &mInternalTransport;
    // Only the internal transport is stopped and rewound; another chosen source keeps its own
    // state. A null choice counts as the internal one.
    if (songFinished && current == &mInternalTransport)
    {
        mInternalTransport.playing.store(false);
        mInternalTransport.position.store(0.0);
    }
}

void AudioEngine::applySequencerTrigger(const SequencerTrigger& trigger) noexcept
{
    const int pad = trigger.pad;
    if (!isValidPadNumber(pad))
        return;
    // Keeps the event inside the block: with 256 samples an offset of 300 becomes 255. An empty
    // block needs its own case, since the clamp would get an upper bound of -1, below its lower
    // bound.
    const int offset = mBlock.numSamples > 0 ? std::clamp(trigger.sampleOffset, 0, mBlock.numSamples - 1) : 0;
    PadInstrumentHost& host = mRenderer.instrumentHost();
    const PadParameters& params = mPadManager.padParameters(pad);
    const bool hostsInstrument = host.hostsInstrument(pad);
    // A hosted instrument plays whole notes, so the offset is rounded: root 60 with 2.6 gives 63.
    // Note-on and note-off both use this value and match only if the root and the offset are the
    // same for both.
    const int instrumentNote =
        std::clamp(host.rootNote(pad) + static_cast<int>(std::lroundf(trigger.pitchOffset)), 0, 127);

    if (!trigger.noteOn)
    {
        // A flushed note-off leaves the pad's voices alone, but the instrument's note-off and the
        // pad event below still go out.
        if (!trigger.flushed)
        {
            endPadVoices(pad, true);
            if (!hostsInstrument)
                host.releaseLastNote(pad);
        }
        if (hostsInstrument)
            host.noteOff(pad, instrumentNote);
        sendPadEvent(offset, pad, 0.0f, false, hostsInstrument ? trigger.pitchOffset : 0.0f);
        return;
    }

    // Tested after the note-off branch, so a note already sounding can still end while the pad is
    // held for erasing.
    if (isPadHeldForLiveErase(pad))
        return;
    const BankMultiMode* multi = mPadManager.bankMultiMode(pad / 8);
    // Counted before the mute test, so a muted pad still registers its hit.
    if (multi == nullptr || multi->getActiveMode() == 0 || multi->getSourcePadNumber() == pad)
        mActivityCounts.countSequencerHit(pad);
    // Explicit voice parameters (a song step's mix) ignore the live mute and solo.
    if (!trigger.hasMix && isPadSilenced(pad))
        return;
    // Sent before the sound is looked up, so the event goes out even if the pad turns out to have
    // no sample.
    sendPadEvent(offset, pad, trigger.velocity, true, hostsInstrument ? trigger.pitchOffset : 0.0f);

    if (hostsInstrument)
    {
        chokeGroup(params.mirror().getInt(F::channelAssignment), pad);
        // The length is 0 only for trigger mode 1 with a queued gate; otherwise it is one
        // millisecond in samples.
        const bool held = params.mirror().getInt(F::triggerMode) == 1 && trigger.gateQueued;
        const int length = held ? 0 : oneMillisecondOfSamples();
        host.noteOn(pad, instrumentNote, instrumentVelocity(params, trigger.velocity), length, false);
        return;
    }

    SampleCache::Lookup found;
    // Loaded once and kept in a local, so the pad test, the buffer and the rate come from the same
    // record even if another is published meanwhile.
    const AuditionRecord* audition = mAuditionSlot.live();
    const bool auditioned = audition != nullptr && audition->pad == pad;
    if (auditioned && audition->buffer != nullptr)
        found = {audition->buffer, audition->rate};
    // Also reached while an audition has no buffer yet; the pad's own sample then stands in for
    // it.
    if (found.buffer == nullptr)
    {
        PadSampleIdBlock::Copy& id = mSampleIdCopies[static_cast<size_t>(pad)];
        params.sampleIdBlock().read(id);
        if (id.isEmpty())
        {
            // An empty pad still chokes its group, so it can serve to cut the others off. An id
            // the cache cannot supply returns further down without choking.
            chokeGroup(params.mirror().getInt(F::channelAssignment), -1);
            return;
        }
        found = mSampleCache.find(id.text());
        if (found.buffer == nullptr || found.buffer->getNumSamples() == 0)
            return;
    }

    float pitch = 0.0f;
    VoiceRenderer::EnvelopeSteps envelope;
    VoiceRenderer::FilterSettings filter;
    VoiceRenderer::PlaybackSettings playback;
    readPadVoiceParams(pad, pitch, envelope, filter, playback);
    // The mix replaces only these fields. Brightness, the multi filter, the loop point and the
    // playback modes stay as read from the pad.
    if (trigger.hasMix)
    {
        const PadMixOverride& mix = trigger.mix;
        playback.volume = mix.volume;
        playback.pan = mix.pan;
        filter.cutoff = mix.filterCutoff;
        filter.resonance = mix.filterResonance;
        filter.envelopeAmount = mix.filterEnvAmount;
        filter.filterBypass = VoiceRenderer::FilterSettings::stageBypassed(mix.filterCutoff, mix.filterResonance,
                                                                           mix.ssm2044Bypass);
        filter.resonantPreset = mix.chebyshevBypass ? 0 : mix.chebyshevPreset;
        envelope.attack = mix.attackTime;
        envelope.decay = mix.decayTime;
        envelope.sustain = mix.sustainLevel;
        envelope.release = mix.releaseTime;
    }
    if (trigger.hasStartOverride)
        playback.startPoint = trigger.startOverride;
    if (trigger.hasEndOverride)
        playback.endPoint = trigger.endOverride;
    // Comes after the overrides, so an auditioned pad plays its whole sound whatever start and end
    // the trigger carries.
    if (auditioned)
    {
        playback.startPoint = 0.0f;
        playback.endPoint = 1.0f;
        playback.loopPoint = 0.0f;
    }
    // A captured base pitch replaces the pad's current pitch, but only if it is finite.
    const float base = trigger.hasCapturedBasePitch && std::isfinite(trigger.capturedBasePitch)
                           ? trigger.capturedBasePitch
                           : pitch;
    // A non-finite term counts as 0, which keeps NaN out of the clamp. A base of 40 with an offset
    // of 12 gives 52, limited to 48.
    const float total = (std::isfinite(base) ? base : 0.0f) +
                        (std::isfinite(trigger.pitchOffset) ? trigger.pitchOffset : 0.0f);
    // With a mix the voice gets no live parameters and is marked as fixed, so the step's values
    // are not tied to the pad's.
    setupVoice(pad, found, envelope, filter, playback, trigger.velocity, std::clamp(total, -39.0f, 48.0f),
               trigger.hasMix ? nullptr : &params, trigger.hasMix, -1);
}
} // namespace ovra
