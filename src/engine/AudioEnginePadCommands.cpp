/*
 * Applies one pad command to the voices, the hosted instrument, note repeat and the recorder.
 * Everything lands at the start of the block: sounds at offset 0, recorded events at the block's
 * start tick. Commands marked direct are heard but not recorded. Range checks sit in the separate
 * cases because clearing all repeats needs no pad.
 */
#include "engine/AudioEngine.h"

namespace ovra
{
// The pad commands of the message thread, applied at sample 0 of the block that drains
// them (audio thread).

void AudioEngine::applyPadCommand(const PadCommandContext& context, const PadCommand& command) noexcept
{
    // An offline render consumes commands without effect.
    if (context.offline)
        return;
    const int pad = command.pad;
    const bool padInRange = PadCommand::isValidPad(pad);
    PadInstrumentHost& host = mRenderer.instrumentHost();

    // The alias is resolved first and the tick set afterwards, on the resolved event. Trigger and
    // the repeat fallback share this.
    auto recordPress = [this, &context](int pressed, float velocity)
    {
        RecorderPadEvent event = resolvePadAlias(pressed, velocity);
        event.tick = context.startTick;
        mRecorder.recordAtTick(event, true);
    };

    switch (command.kind)
    {
        case PadCommand::trigger:
            if (!padInRange)
                return;
            startVoice(pad, 0, command.direct, command.velocity, command.pitchOffset);
            if (context.recordingAndPlaying && !command.direct)
                recordPress(pad, command.velocity);
            return;

        case PadCommand::release:
            if (!padInRange)
                return;
            // A release passes true here and lets go of the instrument's notes; a cut passes false
            // and silences the instrument instead.
            endPadVoices(pad, true);
            host.releaseLastNote(pad);
            releaseHostedNotes(pad);
            // Velocity 0 with the on flag false reports the pad's end; the output is optional,
            // hence the null test.
            if (mMidiOutput != nullptr)
                mMidiOutput->onPadEvent({0, pad, 0.0f, false, 0.0f});
            if (context.recordingAndPlaying && !command.direct)
            {
                RecorderPadEvent event;
                event.pad = pad;
                event.tick = context.startTick;
                mRecorder.recordAtTick(event, false);
            }
            return;

        case PadCommand::cut:
            if (!padInRange)
                return;
            // Unlike a release, a cut writes no recorder event, so a take does not show it.
            endPadVoices(pad, false);
            silencePadInstrument(pad);
            if (mMidiOutput != nullptr)
                mMidiOutput->onPadEvent({0, pad, 0.0f, false, 0.0f});
            return;

        case PadCommand::repeatOn:
            // Written as a negated comparison so that a NaN interval is refused along with zero
            // and negative ones.
            if (!padInRange || !(command.repeatInterval > 0.0))
                return;
            // Only a full slot table starts a voice here; after any other result this command
            // itself plays and records nothing.
            if (mNoteRepeat.repeatOn(pad, command.velocity, command.repeatInterval,
                                     context.position.isPlaying, context.position.ppqPosition) ==
                NoteRepeatSlots::RepeatOnResult::noFreeSlot)
            {
                // Eight other pads repeat: this one plays once.
                startVoice(pad, 0, false, command.velocity, 0.0f);
                if (context.recordingAndPlaying)
                    recordPress(pad, command.velocity);
            }
            return;

        case PadCommand::repeatOff:
            mNoteRepeat.repeatOff(pad);
            return;

        case PadCommand::repeatClear:
            mNoteRepeat.clear();
            return;

        case PadCommand::regionUpdate:
            if (!padInRange)
                return;
            // Every slot is searched because one pad can hold several voices at once. Idle voices
            // and those of other pads keep their regions.
            for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
            {
                auto& v = mRenderer.voice(slot);
                if (v.isActive() && v.getPad() == pad)
                    v.updateRegion(command.regionStart, command.regionEnd, command.loopPoint);
            }
            return;

        default:
            return;
    }
}
} // namespace ovra
