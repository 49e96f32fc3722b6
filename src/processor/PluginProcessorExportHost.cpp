#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiRouter.h"

namespace ovra
{
// The end of an offline render, render lock held: the live output's converter starts afresh
// and the offline-render mark goes.
void PluginProcessor::leaveOfflineRender()
{
    mRender.restart();
}

// After the render lock was released: the callback plays live again.
void PluginProcessor::clearRenderingFlag()
{
    mOfflineRendering.store(false);
    suspendProcessing(false);
}

// What the MIDI devices queued during the render is dropped, not played afterwards; the
// callback's own MIDI is not read while it is silent.
void PluginProcessor::flushMidiInputs()
{
    mMidiRouter->flushInputs();
}

bool PluginProcessor::isTurntableEngaged()
{
    return mEngine->getTurntableDeck().isMixerOn();
}
} // namespace ovra
