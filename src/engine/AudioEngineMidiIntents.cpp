/*
 * Turns live MIDI pad intents into sound, repeats and recorded events during the block. An intent
 * that carries a note number goes to the pad's hosted instrument; one without it is a plain pad
 * press or release. A plain press is offered to the machine face, then to note repeat, and starts
 * a voice itself only when both decline. The repeat hits come back later as triggers and take the
 * same voice and recorder path.
 */
#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// The live MIDI pad notes and note repeat inside the block merge (audio thread).

NoteRepeatSlots::Block AudioEngine::repeatBlock() const noexcept
{
    NoteRepeatSlots::Block block;
    block.numSamples = mBlock.numSamples;
    block.rate = mBlock.rate;
    block.position = mBlock.position.ppqPosition;
    block.tempo = mBlock.position.bpm;
    block.playing = mBlock.position.isPlaying;
    return block;
}

// Tells whether a repeat on this pad would be heard: by its own hosted instrument, or by a sample
// id on the pad that really sounds. The range check comes first because the pad number indexes
// per-pad state.
bool AudioEngine::padCanSound(int pad) noexcept
{
    if (!isValidPadNumber(pad))
        return false;
    const PadInstrumentHost& host = mRenderer.instrumentHost();
    if (host.hostsInstrument(pad))
        return true;
    // Eight pads share a bank, so pad 13 asks bank 1. With an active mode other than 0, the bank's
    // source pad is examined in place of the pressed one.
    const BankMultiMode* multi = mPadManager.bankMultiMode(pad / 8);
    const int mode = multi != nullptr ? multi->getActiveMode() : 0;
    const int soundPad = mode != 0 ? multi->getSourcePadNumber() : pad;
    if (isValidPadNumber(soundPad))
    {
        auto& id = mSampleIdCopies[static_cast<size_t>(soundPad)];
        mPadManager.padParameters(soundPad).sampleIdBlock().read(id);
        if (!id.isEmpty())
            return true;
    }
    // Only mode 1 also accepts an instrument hosted on the source pad; in the other modes the
    // sample id alone decides.
    return mode == 1 && host.hostsInstrument(soundPad);
}

void AudioEngine::applyRepeatTrigger(const RepeatTrigger& trigger) noexcept
{
    startVoice(trigger.pad, trigger.sampleOffset, false, trigger.velocity, 0.0f);
    // Each hit is recorded at its own offset, so a take holds the repeats and not just the press.
    if (mRecorder.recordingAndPlaying())
        mRecorder.record(resolvePadAlias(trigger.pad, trigger.velocity), trigger.sampleOffset, true);
}

void AudioEngine::applyMidiIntent(const MidiPadIntent& intent) noexcept
{
    const int pad = intent.pad;
    if (pad < 0)
        return; // a marker that plays nothing
    const bool padInRange = isValidPadNumber(pad);
    const int offset = intent.sampleOffset;
    PadInstrumentHost& host = mRenderer.instrumentHost();

    auto countPress = [this, pad] { mActivityCounts.countLivePress(pad); };

    if (intent.note >= 0)
    {
        // A note for the pad's hosted instrument.
        if (!padInRange || !host.hostsInstrument(pad))
            return;
        // Pitch is relative to the root: note 64 over root 60 gives 4. Press and release compute
        // it alike, so their recorded events match.
        const float pitch = static_cast<float>(intent.note - host.rootNote(pad));
        if (intent.noteOn)
        {
            // Recording comes before the silence check, so a press on a silenced pad is still
            // written though nothing sounds.
            if (mRecorder.recordingAndPlaying())
            {
                RecorderPadEvent event;
                event.pad = pad;
                event.targetPad = pad;
                event.velocity = intent.velocity;
                event.press = true;
                event.pitch = pitch;
                event.hasPitch = true;
                mRecorder.record(event, offset, false);
            }
            if (isPadSilenced(pad))
                return;
            countPress();
            // The choke group sits in bits 8 to 15 of the routing word: 0x0300 gives group 3.
            chokeGroup(static_cast<int>((host.routingWord(pad) >> 8) & 0xffu), pad);
            // 0.5 becomes 63.5 and rounds to 64. The lower clamp matters because MIDI reads a
            // note-on with velocity 0 as a note-off.
            const long velocity = std::lroundf(intent.velocity * 127.0f);
            host.noteOn(pad, intent.note, static_cast<int>(std::clamp<long>(velocity, 1, 127)), 0, false);
        }
        else
        {
            // No silence check here: a pad silenced while its note is held must still get the
            // note-off.
            mActivityCounts.releaseHeld(pad);
            host.noteOff(pad, intent.note);
            if (mRecorder.recordingAndPlaying())
            {
                RecorderPadEvent event;
                event.pad = pad;
                event.targetPad = pad;
                event.pitch = pitch;
                event.hasPitch = true;
                mRecorder.record(event, offset, false);
            }
        }
        return;
    }

    if (intent.noteOn)
    {
        const bool takeVelocity =
            !padInRange || mPadManager.padParameters(pad).mirror().getBool(PadMirrorField::padMidiVelocityIn);
        const float velocity = takeVelocity ? intent.velocity : 1.0f;

        // While the machine face takes presses, the note goes to it (unless its FIFO is full).
        if (mInterception.divertPress(pad, velocity))
            return;
        // Counted only after the machine face has declined, just as a diverted release returns
        // before the held count is released.
        countPress();

        const double interval = mPadCommands.noteRepeatInterval();
        const NoteRepeatSlots::Block block = repeatBlock();
        // takeLiveNote stands last so that it is asked only once the interval, the block and the
        // pad all allow a repeat.
        if (padInRange && interval > 0.0 && block.numSamples > 0 && block.rate > 0.0 && block.tempo > 0.0 &&
            padCanSound(pad) &&
            mNoteRepeat.takeLiveNote(pad, velocity, interval, offset, block, mRepeatIndex))
            return; // the first repeat hit plays the note

        startVoice(pad, offset, false, velocity, 0.0f);
        if (padInRange && mRecorder.recordingAndPlaying())
            mRecorder.record(resolvePadAlias(pad, velocity), offset, true);
        return;
    }

    // Pads above 31 reach no per-pad state; they end nothing.
    if (!padInRange)
        return;
    if (mInterception.divertRelease(pad))
        return; // the press went to the machine face: so does its release
    mActivityCounts.releaseHeld(pad);
    mNoteRepeat.removePad(pad, mRepeatIndex);
    endPadVoices(pad, true);
    host.releaseLastNote(pad);
    releaseHostedNotes(pad);
    sendPadEvent(offset, pad, 0.0f, false, 0.0f);
    if (mRecorder.recordingAndPlaying())
    {
        RecorderPadEvent event;
        event.pad = pad;
        mRecorder.record(event, offset, false);
    }
}
} // namespace ovra
