#pragma once

#include "engine/AuditionSlot.h"
#include "engine/CurrentBlock.h"
#include "engine/EngineSettings.h"
#include "engine/PadActivityCounts.h"
#include "engine/PadEventRecorder.h"
#include "engine/PadPerformanceState.h"
#include "engine/PadRenderer.h"
#include "engine/PadSoundParts.h"
#include "engine/SampleCache.h"
#include "engine/VoiceRenderer.h"
#include "midi/MidiOutputPort.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "realtime/AudioThreadWake.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// What a hit plays (the pad's sample, the multi mode's source pad, an audition sound or a note
// of a hosted instrument), with which parameters, in which voice slot; and how a pad's voices
// and notes end: chokes, gate releases, cuts, the hosted notes of multi-pitch hits. Also the
// pad events the MIDI output hears. Audio thread, except readPadVoiceParams, which only reads
// and may run anywhere, and countActiveVoices.
class PadVoiceStarter
{
public:
    // The engine's parts and state it plays through; all outlive it.
    struct Links
    {
        PadSoundParts sound;
        const CurrentBlock& block;         // its offline flag keeps pad events from the MIDI output
        MidiOutputPort* const& midiOutput; // the engine's MIDI output link (may be null)
        const std::atomic<double>& engineRate;
        const WakingAtomic<int>& machineMode;
        const EngineSettings& settings;
    };

    // The hosted note a multi-pitch hit on a pad started on the source pad's instrument.
    struct MultiPitchNote
    {
        int32_t instrumentPad = -1;
        int32_t note = -1;
        int32_t extraPresses = 0; // further note-ons of the same note still to be ended
    };

    explicit PadVoiceStarter(const Links& links) noexcept
        : mLinks(links)
    {
    }
    PadVoiceStarter(const PadVoiceStarter&) = delete;
    PadVoiceStarter& operator=(const PadVoiceStarter&) = delete;

    // The parts it plays through, for the block's event player.
    const PadSoundParts& sound() const noexcept { return mLinks.sound; }

    void startVoice(int pad, int sampleOffset, bool direct, float velocity, float pitchOffset) noexcept;
    void readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                            VoiceRenderer::FilterSettings& filter,
                            VoiceRenderer::PlaybackSettings& playback) const noexcept;
    void setupVoice(int pad, const SampleCache::Lookup& sound, const VoiceRenderer::EnvelopeSteps& envelope,
                    const VoiceRenderer::FilterSettings& filter,
                    const VoiceRenderer::PlaybackSettings& playback, float velocity, float pitch,
                    const PadParameters* liveParameters, bool fixedParameters, int parameterPad) noexcept;
    void chokeGroup(int group, int exceptPad) noexcept;
    // Voices of the pad end their sound: gate voices only (a release) or all (a cut).
    void endPadVoices(int pad, bool gateOnly) noexcept;
    // The pad's loaded instrument is told to fall silent; its note bookkeeping is cleared.
    void silencePadInstrument(int pad) noexcept;
    // Every voice releases, every hosted instrument falls silent, and the held counts and
    // sequencer lights of all pads go to 0.
    void stopAllVoices() noexcept;
    int countActiveVoices() const noexcept;
    // The reported position of the pad's newest active voice, or -1 (any thread).
    int64_t newestVoicePosition(int pad) const noexcept;
    // The slot for the next voice (the lowest free one, else the oldest).
    int allocateVoice() const noexcept;

    // Ends the hosted note the pad's last multi-pitch hit started, or hands it to another pad
    // that holds the same note.
    void releaseHostedNotes(int pad) noexcept;
    MultiPitchNote getMultiPitchNote(int pad) const noexcept;
    // What a recorded press of the pad stands for (the multi-mode source pad, its pitch,
    // level and region).
    RecorderPadEvent resolvePadAlias(int pad, float velocity) const noexcept;

    // The pad event goes to the MIDI output, unless the block renders offline.
    void sendPadEvent(int offset, int pad, float velocity, bool noteOn, float pitchOffset) noexcept
    {
        if (!mLinks.block.offline && mLinks.midiOutput != nullptr)
            mLinks.midiOutput->onPadEvent({offset, pad, velocity, noteOn, pitchOffset});
    }
    // Velocity and note length of a hosted-instrument note from the pad's settings.
    int instrumentVelocity(const PadParameters& params, float velocity) const noexcept;
    int instrumentNoteLength(const PadParameters& params) const noexcept;
    int oneMillisecondOfSamples() const noexcept;

    // Each pad's last good copy of its sample id (the audio thread's, 1 KiB each).
    PadSampleIdBlock::Copy& sampleIdCopy(int pad) noexcept
    {
        return mSampleIdCopies[static_cast<size_t>(pad)];
    }

private:
    void startSampleVoice(int pad, const BankMultiMode* multi, float velocity, float pitchOffset) noexcept;

    Links mLinks;
    std::array<MultiPitchNote, numPads> mMultiPitchNotes{};
    std::array<PadSampleIdBlock::Copy, numPads> mSampleIdCopies{};
};
} // namespace ovra
