#pragma once

#include "engine/AuditionSlot.h"
#include "engine/CurrentBlock.h"
#include "engine/NoteRepeatSlots.h"
#include "engine/PadActivityCounts.h"
#include "engine/PadCommandQueue.h"
#include "engine/PadEventRecorder.h"
#include "engine/PadPerformanceState.h"
#include "engine/PadPressInterception.h"
#include "engine/PadRenderer.h"
#include "engine/PadVoiceStarter.h"
#include "engine/SampleCache.h"
#include "midi/MidiIntentSource.h"
#include "midi/MidiOutputPort.h"
#include "model/PadManager.h"
#include "realtime/AudioThreadWake.h"
#include "sequencer/InternalTransportSource.h"
#include "sequencer/SequencerTrigger.h"
#include "sequencer/TransportSource.h"

#include <cstdint>

namespace ovra
{
// What plays in a block (audio thread): the pad commands of the message thread at its first
// sample, the note repeat's hits, the sequencer's triggers and the live MIDI pad intents, each
// at its own position, merged sample-accurately with the voice render; and the pads the
// sequencer lights and its end of song.
class BlockEventPlayer
{
public:
    // The engine's parts and state it plays through; all outlive it.
    struct Links
    {
        PadVoiceStarter& voices; // and, through it, the parts a hit plays through
        PadEventRecorder& recorder;
        PadPressInterception& interception;
        PadCommandQueue& commands;
        NoteRepeatSlots& noteRepeat;
        CurrentBlock& block;
        MidiOutputPort* const& midiOutput; // the engine's MIDI output link (may be null)
        const WakingAtomic<TransportSource*>& currentTransport;
        InternalTransportSource& internalTransport;
    };

    // What every pad command of a block is applied with.
    struct PadCommandContext
    {
        bool recordingAndPlaying = false;
        int64_t startTick = 0; // the block's first sample in recorder ticks (0 unless recording)
        TransportPosition position;
        bool offline = false;
    };

    explicit BlockEventPlayer(const Links& links) noexcept
        : mLinks(links)
    {
    }
    BlockEventPlayer(const BlockEventPlayer&) = delete;
    BlockEventPlayer& operator=(const BlockEventPlayer&) = delete;

    // Every waiting command and cut plays at sample 0; a waiting clear empties the repeat slots.
    void applyWaitingCommands(const PadCommandContext& context)
    {
        mLinks.commands.drain([this, &context](const PadCommand& command)
                              { applyPadCommand(context, command); });
        for (uint32_t cuts = mLinks.commands.takePendingCuts(); cuts != 0; cuts &= cuts - 1)
            applyPadCommand(context, PadCommand::makeCut(std::countr_zero(cuts)));
        if (mLinks.commands.takeClearRepeatRequest())
            mLinks.noteRepeat.clear();
    }
    // The note repeat's hits of the block, from the first.
    void generateRepeats() noexcept
    {
        mRepeatIndex = 0;
        mLinks.noteRepeat.generate(repeatBlock(), [this](int pad) { return padCanSound(pad); });
    }
    // Renders the block's voices in spans between the events of the three streams (sequencer
    // triggers, MIDI intents, repeat hits), applying each at its position.
    void mergeEvents(float* const* outputs, int numOutputs, const SequencerTrigger* triggers, int numTriggers,
                     const MidiPadIntent* intents, int numIntents) noexcept;

    void applyPadCommand(const PadCommandContext& context, const PadCommand& command) noexcept;
    void applyMidiIntent(const MidiPadIntent& intent) noexcept;
    void applyRepeatTrigger(const RepeatTrigger& trigger) noexcept;
    // One sequencer trigger at the current event position, and the sequencer's per-block state
    // (pads with sounding notes, the end of the song).
    void applySequencerTrigger(const SequencerTrigger& trigger) noexcept;
    void applySequencerState(uint32_t heldPadMask, bool songFinished) noexcept;

private:
    const PadSoundParts& sound() const noexcept { return mLinks.voices.sound(); }
    NoteRepeatSlots::Block repeatBlock() const noexcept;
    // Renders [from, to) of the block, each part with the mix of the block's stretch it lies in
    // (the mute targets set again where a stretch begins).
    void renderStretches(float* const* outputs, int numOutputs, int from, int to) noexcept;
    bool padCanSound(int pad) noexcept;

    Links mLinks;
    int mRepeatIndex = 0; // the next repeat hit of the block's merge
    int mStretch = 0;     // the block's stretch the merge has reached
};
} // namespace ovra
