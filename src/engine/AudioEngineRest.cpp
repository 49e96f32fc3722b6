#include "engine/AudioEngine.h"

#include "realtime/AudioThreadWake.h"

#include <bit>
#include <cstdint>

namespace ovra
{
// Whether a block on the engine's own transport, stopped, and stopped in the block before too,
// may start at rest (audio thread). Every test is a load of a word the block would otherwise
// read first thing; the steps the rest leaves out are those these words show to have nothing
// to do:
// - the pad commands, the cuts and the note-repeat clear: none waits;
// - the note repeat: no slot holds a pad, so no hit is due;
// - the voices' filter settings and the pads' routing words: no voice sounds, and the
//   routing words are read only by voices and hits, which a block that finds something to
//   do after all refreshes first.
// What the block reads later (the sequencer, the MIDI devices, the pad renderer, the deck,
// the master chain, the preview) is looked at by the steps themselves as they run.
bool AudioEngine::blockMayRest(int numSamples, const juce::MidiBuffer& midi) const noexcept
{
    if (!mSkipsRestingBlocks || numSamples <= 0 || mOffline.load(std::memory_order_acquire))
        return false;
    if (mPreviousBlockPlaying)
        return false;
    if (!midi.isEmpty() || !mPadCommands.isQuiet() || mRenderer.activeVoiceMask() != 0)
        return false;
    for (const auto& slot : mNoteRepeat.slots())
        if (slot.pad >= 0)
            return false;
    return true;
}
} // namespace ovra

namespace ovra
{
// A quiet block reads the wake count (beforehand) and the active voices' word: the two blocks
// before it rested to their end with the same count, so every hand-over that could give this
// block something to do (a command, a strip, a chain, the transport, a preview, the deck, a
// binding table, an instrument, a device's MIDI) would have moved the count; a voice can only
// start from one of them. The caller's MIDI and the block's length are its own.
bool AudioEngine::blockIsQuiet(int numSamples, const juce::MidiBuffer& midi, uint64_t wake) const noexcept
{
    return wake == mQuietWake && numSamples > 0 && midi.isEmpty() && mRenderer.activeVoiceMask() == 0 &&
           mTakesQuietBlocks && mSkipsRestingBlocks && mIntentsMoveTheWakeCount;
}

// What a block that rested to its end would do again, apart from finding nothing: the clocks
// that count samples or time move on, and the load counts a block taking no time.
void AudioEngine::runQuietBlock(int numSamples) noexcept
{
    const double rate = mEngineRate.load(std::memory_order_acquire);
    if (mMidiIntents != nullptr)
        mMidiIntents->passQuietBlock(numSamples);
    if (mMidiClockTransport != nullptr)
        mMidiClockTransport->advance(numSamples, rate);
    if (mMidiOutput != nullptr)
        mMidiOutput->flushPendingNoteOffs(numSamples);
    mMaster.updateLoad(numSamples, rate, 0.0);
    mRestingBlocks.fetch_add(1, std::memory_order_relaxed);
    mQuietBlocks.fetch_add(1, std::memory_order_relaxed);
}

// After a block that took its steps: it rested to its end and left nothing moving that a later
// block at rest would move on (no file being sampled, no monitored input waiting, no extra
// output pair held, every output +0.0). Two such blocks with the same wake count in a row let
// the next one be quiet.
void AudioEngine::recordRest(bool rested, uint64_t wake, float* const* outputs, int numOutputs,
                             int numSamples) noexcept
{
    bool settled = rested && mTakesQuietBlocks && !mOffline.load(std::memory_order_acquire) &&
                   !mFileSampler.hasFileSource() && mMonitorRing.waiting() == 0 && mMaster.busesAtRest() &&
                   mMaster.metronome().previewClicksLeft() == 0 && !mMaster.clickVoice().isSounding();
    for (int ch = 0; settled && ch < numOutputs; ++ch)
        for (int i = 0; settled && i < numSamples; ++i)
            settled = std::bit_cast<uint32_t>(outputs[ch][i]) == 0u;
    mQuietWake = settled && mRestWake == wake ? wake : noRest;
    mRestWake = settled ? wake : noRest;
}
} // namespace ovra
