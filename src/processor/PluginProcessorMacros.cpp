#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "processor/Recorder.h"

namespace ovra
{
// Host automation slots and the macro map come with the macro work; until then the map is
// empty and there is nothing to restore or to tell the host.

void PluginProcessor::beginStateRestore()
{
}

void PluginProcessor::endStateRestore()
{
}

std::array<float, HostSlotMappingSnapshot::slotCount> PluginProcessor::macroMapSnapshot()
{
    return {};
}

void PluginProcessor::setMacroMap(const HostSlotMappingSnapshot&)
{
}

void PluginProcessor::syncHostSlotsFromTargets(bool)
{
}

// The live recorder, the internal transport and every pad voice stop.
void PluginProcessor::stopAllPads()
{
    if (mRecorder->isRecording())
        mRecorder->stop();
    auto& transport = mEngine->getInternalTransport();
    transport.playing.store(false);
    transport.position.store(0.0);
    for (int pad = 0; pad < numPads; ++pad)
        mEngine->cutPad(pad);
}
} // namespace ovra
