#include "engine/AudioEngine.h"

#include "realtime/AudioThreadWake.h"

#include <algorithm>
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
    // A capture ringing out counts the silent blocks that end its tail: they are taken whole.
    return wake == mQuietWake && numSamples > 0 && midi.isEmpty() && mRenderer.activeVoiceMask() == 0 &&
           mTakesQuietBlocks && mSkipsRestingBlocks && mIntentsMoveTheWakeCount &&
           mCaptureTap.getState() != CaptureTap::ringingOut;
}

// What a block that rested to its end would do again, apart from finding nothing: the clocks
// that count samples or time move on, the load counts a block taking no time, and where the
// blocks at rest ended in more than +0.0 (the main pair's output stage ringing out, or the
// polarity's -0.0) the end of their path plays again: the main pair's stage on the +0.0 the
// caller cleared, the master volume between the meters and the polarity, the very steps a
// block at rest takes from the stage on, on the state they left.
void AudioEngine::runQuietBlock(float* const* outputs, int numOutputs, int numSamples) noexcept
{
    const double rate = mEngineRate.load(std::memory_order_acquire);
    if (mQuietStageTail)
    {
        const auto stage = mMaster.readStage();
        const bool silent = renderMainPairStage(outputs, std::min(numOutputs, 2), numSamples, stage,
                                                mMasterOutputGain.load(std::memory_order_relaxed), true);
        if (stage.invert)
            for (int ch = 0; ch < numOutputs; ++ch)
                juce::FloatVectorOperations::negate(outputs[ch], outputs[ch], numSamples);
        // A stage that rang down to rest leaves +0.0 from now on.
        mQuietStageTail = !silent || stage.invert;
    }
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

namespace
{
// Whether every sample of the channels holds exactly `bits`.
bool channelsHold(float* const* channels, int from, int to, int numSamples, uint32_t bits) noexcept
{
    for (int ch = from; ch < to; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (std::bit_cast<uint32_t>(channels[ch][i]) != bits)
                return false;
    return true;
}
} // namespace

// After a block that took its steps: it rested to its end and left nothing moving that a later
// block at rest would move on (no file being sampled, no monitored input waiting, no extra
// output pair held), and every output beyond the main pair holds +0.0 (-0.0 with the polarity
// inverted). The main pair holds the same, or what its output stage played from +0.0: a stage
// ringing out, which the quiet blocks play on. Two such blocks with the same wake count in a
// row let the next one be quiet.
void AudioEngine::recordRest(bool rested, uint64_t wake, float* const* outputs, int numOutputs,
                             int numSamples) noexcept
{
    bool settled = rested && mTakesQuietBlocks && !mOffline.load(std::memory_order_acquire) &&
                   !mFileSampler.hasFileSource() && mMonitorRing.waiting() == 0 && mMaster.busesAtRest() &&
                   mMaster.metronome().previewClicksLeft() == 0 && !mMaster.clickVoice().isSounding();
    bool tail = false;
    if (settled)
    {
        const auto stage = mMaster.readStage();
        const uint32_t zero = stage.invert ? std::bit_cast<uint32_t>(-0.0f) : 0u;
        const int viewChannels = std::min(numOutputs, 2);
        settled = channelsHold(outputs, viewChannels, numOutputs, numSamples, zero);
        const bool pairAtRest = channelsHold(outputs, 0, viewChannels, numSamples, zero);
        // Only a stage that runs can leave the main pair anything but zeros at rest.
        settled = settled && (pairAtRest || stage.runs);
        tail = !pairAtRest || stage.invert;
    }
    mQuietStageTail = settled && tail;
    mQuietWake = settled && mRestWake == wake ? wake : noRest;
    mRestWake = settled ? wake : noRest;
}
} // namespace ovra
