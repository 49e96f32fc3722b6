/*
 * Turns pad commands, sequencer triggers, MIDI pad intents and note-repeat hits into voices,
 * hosted instrument notes, MIDI output and recorded events. The merge walks the three timed
 * streams together, rendering audio up to an event before applying it, so a change is heard from
 * its own sample on. Commands carry no offset and act at sample 0. The merge position in the
 * repeat hits and in the block's stretches is member state, reset when a merge begins. Repeats
 * must therefore be generated before the merge that plays them.
 */
#include "engine/BlockEventPlayer.h"
#include "engine/EventMergeOrder.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace ovra
{
namespace
{
using F = PadMirrorField;

// Keeps an offset inside the block. An empty block gives 0, as std::clamp must not be called with
// an upper bound below the lower one.
int clampOffset(int offset, int numSamples) noexcept
{
    return numSamples > 0 ? std::clamp(offset, 0, numSamples - 1) : 0;
}
} // namespace

// Takes the earliest pending event on each pass. With 256 samples, a trigger at 0 and an intent at
// 100, it applies the trigger, renders 0 to 100, applies the intent and renders 100 to 256.
void BlockEventPlayer::mergeEvents(float* const* outputs, int numOutputs, const SequencerTrigger* triggers,
                                   int numTriggers, const MidiPadIntent* intents, int numIntents) noexcept
{
    const int n = mLinks.block.numSamples;
    // Stands for the offset of a stream that has run out, so that the minimum below picks one of
    // the others.
    constexpr int exhausted = INT_MAX;
    int sequencerIndex = 0;
    int intentIndex = 0;
    int last = 0;
    mRepeatIndex = 0;
    mStretch = 0;
    while (true)
    {
        const int sequencerAt =
            sequencerIndex < numTriggers ? triggers[sequencerIndex].sampleOffset : exhausted;
        const int intentAt = intentIndex < numIntents ? intents[intentIndex].sampleOffset : exhausted;
        // The count is read afresh on each pass, because applying a MIDI intent can call into the
        // note repeat while the merge is running.
        const int repeatAt = mRepeatIndex < mLinks.noteRepeat.triggerCount()
                                 ? mLinks.noteRepeat.triggers()[mRepeatIndex].sampleOffset
                                 : exhausted;
        if (sequencerIndex >= numTriggers && intentIndex >= numIntents &&
            mRepeatIndex >= mLinks.noteRepeat.triggerCount())
            break;

        const int at = clampOffset(std::min({sequencerAt, intentAt, repeatAt}), n);
        if (at > last)
        {
            // The audio before the event is rendered first; otherwise the event would already be
            // heard in samples that precede it. Events at the same sample render nothing between
            // them.
            renderStretches(outputs, numOutputs, last, at);
            last = at;
        }
        // The choice is made from the unclamped offsets, so events that clamp to the same sample
        // still compare by their original positions.
        const EventSource source = nextEventSource(sequencerAt, intentAt, repeatAt);
        if (source == EventSource::sequencer)
            applySequencerTrigger(triggers[sequencerIndex++]);
        else if (source == EventSource::midi)
        {
            MidiPadIntent intent = intents[intentIndex++];
            // The copy carries the clamped offset, since the voice and the recorder both use it. A
            // sequencer trigger is clamped in its own handler instead.
            intent.sampleOffset = at;
            applyMidiIntent(intent);
        }
        else
        {
            RepeatTrigger trigger = mLinks.noteRepeat.triggers()[mRepeatIndex++];
            trigger.sampleOffset = at;
            applyRepeatTrigger(trigger);
        }
    }
    // The rest of the block after the last event, or the whole block if there was none.
    if (last < n)
        renderStretches(outputs, numOutputs, last, n);
}

// Splits a span where the mix changes. With stretches 0 to 100 and 100 to 256, a span of 60 to 180
// becomes renders of 40 and 80 samples. The stretch index only moves forward within a merge, so
// spans must come in ascending order.
void BlockEventPlayer::renderStretches(float* const* outputs, int numOutputs, int from, int to) noexcept
{
    const CurrentBlock& block = mLinks.block;
    while (from < to)
    {
        // Several stretches may be passed at once. The mute targets of stretch 0 are not set here,
        // because the loop starts with the one after the current stretch.
        while (mStretch + 1 < block.stretchCount && block.stretches[static_cast<size_t>(mStretch + 1)].start <= from)
        {
            ++mStretch;
            sound().renderer.setMuteTargets(block.openPadsOf(mStretch));
        }
        const auto& stretch = block.stretches[static_cast<size_t>(mStretch)];
        const int end = std::min(to, block.stretchEnd(mStretch));
        sound().renderer.renderSpan(outputs, numOutputs, from, end - from, stretch.mixBlock, stretch.mix);
        from = end;
    }
}

// Applies one command at sample 0. Pad numbers are checked per command kind, since some kinds,
// such as repeatClear, use no pad.
void BlockEventPlayer::applyPadCommand(const PadCommandContext& context, const PadCommand& command) noexcept
{
    // An offline render consumes commands without effect.
    if (context.offline)
        return;
    const int pad = command.pad;
    const bool padInRange = PadCommand::isValidPad(pad);
    PadInstrumentHost& host = sound().renderer.instrumentHost();

    // Records a press under the pad that resolvePadAlias gives, stamped with the block's first
    // tick, to match a voice started at sample 0.
    auto recordPress = [this, &context](int pressed, float velocity)
    {
        RecorderPadEvent event = mLinks.voices.resolvePadAlias(pressed, velocity);
        event.tick = context.startTick;
        mLinks.recorder.recordAtTick(event, true);
    };

    switch (command.kind)
    {
        case PadCommand::trigger:
            if (!padInRange)
                return;
            mLinks.voices.startVoice(pad, 0, command.direct, command.velocity, command.pitchOffset);
            // A direct trigger sounds but is not recorded; the same goes for a direct release
            // below.
            if (context.recordingAndPlaying && !command.direct)
                recordPress(pad, command.velocity);
            return;

        case PadCommand::release:
            if (!padInRange)
                return;
            // A release ends the pad's sample voices and hosted notes, then reports a note-off to
            // the MIDI output if there is one.
            mLinks.voices.endPadVoices(pad, true);
            host.releaseLastNote(pad);
            mLinks.voices.releaseHostedNotes(pad);
            if (mLinks.midiOutput != nullptr)
                mLinks.midiOutput->onPadEvent({0, pad, 0.0f, false, 0.0f});
            if (context.recordingAndPlaying && !command.direct)
            {
                RecorderPadEvent event;
                event.pad = pad;
                event.tick = context.startTick;
                mLinks.recorder.recordAtTick(event, false);
            }
            return;

        case PadCommand::cut:
            if (!padInRange)
                return;
            // Unlike a release, a cut passes false to endPadVoices, silences the pad's instrument
            // and records nothing.
            mLinks.voices.endPadVoices(pad, false);
            mLinks.voices.silencePadInstrument(pad);
            if (mLinks.midiOutput != nullptr)
                mLinks.midiOutput->onPadEvent({0, pad, 0.0f, false, 0.0f});
            return;

        case PadCommand::repeatOn:
            // Written as a negated comparison so that a NaN interval is refused along with zero
            // and negative ones.
            if (!padInRange || !(command.repeatInterval > 0.0))
                return;
            if (mLinks.noteRepeat.repeatOn(pad, command.velocity, command.repeatInterval,
                                           context.position.isPlaying, context.position.ppqPosition) ==
                NoteRepeatSlots::RepeatOnResult::noFreeSlot)
            {
                // Eight other pads repeat: this one plays once.
                mLinks.voices.startVoice(pad, 0, false, command.velocity, 0.0f);
                if (context.recordingAndPlaying)
                    recordPress(pad, command.velocity);
            }
            return;

        case PadCommand::repeatOff:
            mLinks.noteRepeat.repeatOff(pad);
            return;

        case PadCommand::repeatClear:
            mLinks.noteRepeat.clear();
            return;

        case PadCommand::regionUpdate:
            if (!padInRange)
                return;
            // Changes only voices of this pad that are already sounding, so a moved start, end or
            // loop point reaches them without a new hit.
            for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
            {
                auto& v = sound().renderer.voice(slot);
                if (v.isActive() && v.getPad() == pad)
                    v.updateRegion(command.regionStart, command.regionEnd, command.loopPoint);
            }
            return;

        default:
            return;
    }
}

NoteRepeatSlots::Block BlockEventPlayer::repeatBlock() const noexcept
{
    NoteRepeatSlots::Block block;
    block.numSamples = mLinks.block.numSamples;
    block.rate = mLinks.block.rate;
    block.position = mLinks.block.position.ppqPosition;
    block.tempo = mLinks.block.position.bpm;
    block.playing = mLinks.block.position.isPlaying;
    return block;
}

// Tells whether a hit on the pad would have something to play: its own instrument, then a sample
// id, then in mode 1 the source pad's instrument. Both the repeat generation and the live note
// path ask this before they use a repeat.
bool BlockEventPlayer::padCanSound(int pad) noexcept
{
    if (!isValidPadNumber(pad))
        return false;
    const PadInstrumentHost& host = sound().renderer.instrumentHost();
    if (host.hostsInstrument(pad))
        return true;
    // Banks hold eight pads, so pad 13 belongs to bank 1.
    const BankMultiMode* multi = sound().pads.bankMultiMode(pad / 8);
    const int mode = multi != nullptr ? multi->getActiveMode() : 0;
    // In a multi mode the bank's pads take their sound from the source pad, so that pad's sample
    // id decides.
    const int soundPad = mode != 0 ? multi->getSourcePadNumber() : pad;
    if (isValidPadNumber(soundPad))
    {
        auto& id = mLinks.voices.sampleIdCopy(soundPad);
        sound().pads.padParameters(soundPad).sampleIdBlock().read(id);
        if (!id.isEmpty())
            return true;
    }
    // Other multi modes do not count the source pad's hosted instrument as a sound for this pad.
    return mode == 1 && host.hostsInstrument(soundPad);
}

// The hit is recorded here as it plays, so a live note taken over by the repeat is recorded
// through its hits and not a second time by applyMidiIntent.
void BlockEventPlayer::applyRepeatTrigger(const RepeatTrigger& trigger) noexcept
{
    mLinks.voices.startVoice(trigger.pad, trigger.sampleOffset, false, trigger.velocity, 0.0f);
    if (mLinks.recorder.recordingAndPlaying())
        mLinks.recorder.record(mLinks.voices.resolvePadAlias(trigger.pad, trigger.velocity),
                               trigger.sampleOffset, true);
}

// Handles three cases in turn: a note for a hosted instrument (note of 0 or more), a pad press and
// a pad release. A hosted note returns before the press path, so it never reaches note repeat or
// the machine face.
void BlockEventPlayer::applyMidiIntent(const MidiPadIntent& intent) noexcept
{
    const int pad = intent.pad;
    if (pad < 0)
        return; // a marker that plays nothing
    const bool padInRange = isValidPadNumber(pad);
    const int offset = intent.sampleOffset;
    PadInstrumentHost& host = sound().renderer.instrumentHost();

    auto countPress = [this, pad] { sound().activity.countLivePress(pad); };

    if (intent.note >= 0)
    {
        // A note for the pad's hosted instrument.
        if (!padInRange || !host.hostsInstrument(pad))
            return;
        // Pitch is recorded relative to the pad's root: note 64 on a root of 60 gives 4.
        const float pitch = static_cast<float>(intent.note - host.rootNote(pad));
        if (intent.noteOn)
        {
            // Recording comes before the silence check, so a press on a silenced pad is still
            // written to the sequence although it is not heard.
            if (mLinks.recorder.recordingAndPlaying())
            {
                RecorderPadEvent event;
                event.pad = pad;
                event.targetPad = pad;
                event.velocity = intent.velocity;
                event.press = true;
                event.pitch = pitch;
                event.hasPitch = true;
                mLinks.recorder.record(event, offset, false);
            }
            if (sound().performance.isSilenced(pad))
                return;
            countPress();
            // The choke group sits in bits 8 to 15 of the routing word; a word of 0x0300 gives
            // group 3.
            mLinks.voices.chokeGroup(static_cast<int>((host.routingWord(pad) >> 8) & 0xffu), pad);
            // A quiet press must not round down to 0, which MIDI treats as a note-off: 0.001 * 127
            // rounds to 0 and is raised to 1.
            const long velocity = std::lroundf(intent.velocity * 127.0f);
            host.noteOn(pad, intent.note, static_cast<int>(std::clamp<long>(velocity, 1, 127)), 0, false);
        }
        else
        {
            // The release is not held back by the silence check, so a note that began before the
            // pad was silenced still ends.
            sound().activity.releaseHeld(pad);
            host.noteOff(pad, intent.note);
            if (mLinks.recorder.recordingAndPlaying())
            {
                RecorderPadEvent event;
                event.pad = pad;
                event.targetPad = pad;
                event.pitch = pitch;
                event.hasPitch = true;
                mLinks.recorder.record(event, offset, false);
            }
        }
        return;
    }

    if (intent.noteOn)
    {
        // A pad without parameters of its own keeps the played velocity. One whose velocity input
        // is off plays at full level.
        const bool takeVelocity = !padInRange || sound().pads.padParameters(pad).mirror().getBool(
                                                     PadMirrorField::padMidiVelocityIn);
        const float velocity = takeVelocity ? intent.velocity : 1.0f;

        // While the machine face takes presses, the note goes to it (unless its FIFO is full).
        if (mLinks.interception.divertPress(pad, velocity))
            return;
        // Counted only after the diversion, so a press that went to the machine face does not
        // count as a live press of the pad.
        countPress();

        const double interval = mLinks.commands.noteRepeatInterval();
        const NoteRepeatSlots::Block block = repeatBlock();
        // takeLiveNote stands last because it changes the repeat's state; it must run only when
        // the block has length, rate and tempo and the pad has a sound. If it declines, the note
        // plays once below.
        if (padInRange && interval > 0.0 && block.numSamples > 0 && block.rate > 0.0 && block.tempo > 0.0 &&
            padCanSound(pad) &&
            mLinks.noteRepeat.takeLiveNote(pad, velocity, interval, offset, block, mRepeatIndex))
            return; // the first repeat hit plays the note

        mLinks.voices.startVoice(pad, offset, false, velocity, 0.0f);
        if (padInRange && mLinks.recorder.recordingAndPlaying())
            mLinks.recorder.record(mLinks.voices.resolvePadAlias(pad, velocity), offset, true);
        return;
    }

    // Pads above 31 reach no per-pad state; they end nothing.
    if (!padInRange)
        return;
    if (mLinks.interception.divertRelease(pad))
        return; // the press went to the machine face: so does its release
    sound().activity.releaseHeld(pad);
    // The repeat is told how far the merge has come, so it can tell the hits already played from
    // those still ahead.
    mLinks.noteRepeat.removePad(pad, mRepeatIndex);
    mLinks.voices.endPadVoices(pad, true);
    host.releaseLastNote(pad);
    mLinks.voices.releaseHostedNotes(pad);
    mLinks.voices.sendPadEvent(offset, pad, 0.0f, false, 0.0f);
    if (mLinks.recorder.recordingAndPlaying())
    {
        RecorderPadEvent event;
        event.pad = pad;
        mLinks.recorder.record(event, offset, false);
    }
}

// Updates the pad lights from the sequencer's held notes and handles the end of a song.
void BlockEventPlayer::applySequencerState(uint32_t heldPadMask, bool songFinished) noexcept
{
    // A pad is lit while the sequencer holds a note of it, unless live erase holds it; in a
    // multi mode only the bank's source pad lights.
    for (int pad = 0; pad < numPads; ++pad)
    {
        // Bit n stands for pad n: a mask of 0x5 marks pads 0 and 2.
        bool lit = ((heldPadMask >> pad) & 1u) != 0 && !sound().performance.isHeldForLiveErase(pad);
        if (lit)
        {
            const BankMultiMode* multi = sound().pads.bankMultiMode(pad / 8);
            lit = multi == nullptr || multi->getActiveMode() == 0 || multi->getSourcePadNumber() == pad;
        }
        sound().activity.setSequencerLit(pad, lit);
    }

    mLinks.block.sequenceEnded = songFinished;
    const TransportSource* chosen = mLinks.currentTransport.load(std::memory_order_acquire);
    // A null selection means the internal transport.
    const TransportSource* current = chosen != nullptr ? chosen : &mLinks.internalTransport;
    // Only the internal transport is stopped and returned to the start; another chosen transport
    // keeps its own state.
    if (songFinished && current == &mLinks.internalTransport)
    {
        mLinks.internalTransport.playing.store(false);
        mLinks.internalTransport.position.store(0.0);
    }
}

// A note-off is dealt with first and returns. A note-on then goes to the hosted instrument if
// there is one, and otherwise to a sample voice built from the pad's settings and the trigger's
// overrides.
void BlockEventPlayer::applySequencerTrigger(const SequencerTrigger& trigger) noexcept
{
    const int pad = trigger.pad;
    if (!isValidPadNumber(pad))
        return;
    const int offset =
        mLinks.block.numSamples > 0 ? std::clamp(trigger.sampleOffset, 0, mLinks.block.numSamples - 1) : 0;
    PadInstrumentHost& host = sound().renderer.instrumentHost();
    const PadParameters& params = sound().pads.padParameters(pad);
    const bool hostsInstrument = host.hostsInstrument(pad);
    // The offset is rounded to a whole note and kept in the MIDI range: root 60 with an offset of
    // 2.6 gives 63. Note-on and note-off share this value, so equal offsets address the same note.
    const int instrumentNote =
        std::clamp(host.rootNote(pad) + static_cast<int>(std::lroundf(trigger.pitchOffset)), 0, 127);

    if (!trigger.noteOn)
    {
        // A flushed note-off leaves the sample voices alone, but still ends the hosted note and is
        // sent to the MIDI output.
        if (!trigger.flushed)
        {
            mLinks.voices.endPadVoices(pad, true);
            if (!hostsInstrument)
                host.releaseLastNote(pad);
        }
        if (hostsInstrument)
            host.noteOff(pad, instrumentNote);
        mLinks.voices.sendPadEvent(offset, pad, 0.0f, false, hostsInstrument ? trigger.pitchOffset : 0.0f);
        return;
    }

    // Checked after the note-off branch, so notes already sounding can end while live erase holds
    // the pad.
    if (sound().performance.isHeldForLiveErase(pad))
        return;
    const BankMultiMode* multi = sound().pads.bankMultiMode(pad / 8);
    // Counted before the silence check, so a muted pad still registers the sequencer's hit.
    if (multi == nullptr || multi->getActiveMode() == 0 || multi->getSourcePadNumber() == pad)
        sound().activity.countSequencerHit(pad);
    // Explicit voice parameters (a song step's mix) ignore the live mute and solo.
    if (!trigger.hasMix && sound().performance.isSilenced(pad))
        return;
    // Sent before the sample is looked up, so a pad with no sample can still play external
    // equipment.
    mLinks.voices.sendPadEvent(offset, pad, trigger.velocity, true,
                               hostsInstrument ? trigger.pitchOffset : 0.0f);

    if (hostsInstrument)
    {
        mLinks.voices.chokeGroup(params.mirror().getInt(F::channelAssignment), pad);
        // Length 0 leaves the note to be ended by its note-off. That needs trigger mode 1 and a
        // queued gate; otherwise the note gets one millisecond.
        const bool held = params.mirror().getInt(F::triggerMode) == 1 && trigger.gateQueued;
        const int length = held ? 0 : mLinks.voices.oneMillisecondOfSamples();
        host.noteOn(pad, instrumentNote, mLinks.voices.instrumentVelocity(params, trigger.velocity), length,
                    false);
        return;
    }

    SampleCache::Lookup found;
    // A live audition of this pad supplies its own buffer and rate in place of the stored sample.
    // If it has no buffer, the pad's sample is used after all.
    const AuditionRecord* audition = sound().audition.live();
    const bool auditioned = audition != nullptr && audition->pad == pad;
    if (auditioned && audition->buffer != nullptr)
        found = {audition->buffer, audition->rate};
    if (found.buffer == nullptr)
    {
        PadSampleIdBlock::Copy& id = mLinks.voices.sampleIdCopy(pad);
        params.sampleIdBlock().read(id);
        if (id.isEmpty())
        {
            // An empty pad starts no voice but still chokes its group, here with -1 in place of a
            // pad number.
            mLinks.voices.chokeGroup(params.mirror().getInt(F::channelAssignment), -1);
            return;
        }
        found = sound().cache.find(id.text());
        if (found.buffer == nullptr || found.buffer->getNumSamples() == 0)
            return;
    }

    float pitch = 0.0f;
    VoiceRenderer::EnvelopeSteps envelope;
    VoiceRenderer::FilterSettings filter;
    VoiceRenderer::PlaybackSettings playback;
    // Settings are layered from here on, each overriding the one before: the pad's own, the
    // trigger's mix, its start and end overrides, and last the audition.
    mLinks.voices.readPadVoiceParams(pad, pitch, envelope, filter, playback);
    if (trigger.hasMix)
    {
        const PadMixOverride& mix = trigger.mix;
        playback.volume = mix.volume;
        playback.pan = mix.pan;
        filter.cutoff = mix.filterCutoff;
        filter.resonance = mix.filterResonance;
        filter.envelopeAmount = mix.filterEnvAmount;
        filter.filterBypass = VoiceRenderer::FilterSettings::stageBypassed(
            mix.filterCutoff, mix.filterResonance, mix.ssm2044Bypass);
        // A bypassed stage is expressed as preset 0, since the settings have no separate flag set
        // here.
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
    if (auditioned)
    {
        // An audition plays the whole buffer, as the pad's region was chosen for a different
        // sound.
        playback.startPoint = 0.0f;
        playback.endPoint = 1.0f;
        playback.loopPoint = 0.0f;
    }
    const float base = trigger.hasCapturedBasePitch && std::isfinite(trigger.capturedBasePitch)
                           ? trigger.capturedBasePitch
                           : pitch;
    // Non-finite parts are replaced by 0 before the clamp, because std::clamp would let a NaN
    // through. A base of 5 with an offset of 50 is limited to 48.
    const float total = (std::isfinite(base) ? base : 0.0f) +
                        (std::isfinite(trigger.pitchOffset) ? trigger.pitchOffset : 0.0f);
    // With an explicit mix no pad parameters are passed, so the voice starts from the mix values
    // gathered above.
    mLinks.voices.setupVoice(pad, found, envelope, filter, playback, trigger.velocity,
                             std::clamp(total, -39.0f, 48.0f), trigger.hasMix ? nullptr : &params,
                             trigger.hasMix, -1);
}
} // namespace ovra
