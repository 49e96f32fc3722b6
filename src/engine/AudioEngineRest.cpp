#include "engine/AudioEngine.h"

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
