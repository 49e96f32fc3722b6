#include "processor/PluginProcessor.h"

#include "controls/HostSlotMappingCommand.h"
#include "controls/HostSlots.h"
#include "engine/AudioEngine.h"
#include "processor/Recorder.h"

namespace ovra
{
void PluginProcessor::beginStateRestore()
{
    if (mHostSlots != nullptr)
        mHostSlots->beginStateRestore();
}

void PluginProcessor::endStateRestore()
{
    if (mHostSlots == nullptr)
        return;
    mHostSlots->endStateRestore();
    // The host hears now of the Macro values the restore changed.
    for (int slot = 1; slot <= HostSlots::macroSlotCount; ++slot)
        if (mHostSlots->takeChangedWhileRestoring(slot))
            if (auto* parameter = mHostSlots->parameter(slot))
                parameter->sendValueChangedMessageToListeners(parameter->getValue());
}

std::array<float, HostSlotMappingSnapshot::slotCount> PluginProcessor::macroMapSnapshot()
{
    if (mHostSlots == nullptr)
        return {};
    return mHostSlots->macroValues();
}

void PluginProcessor::setMacroMap(const HostSlotMappingSnapshot& map)
{
    if (mHostSlots != nullptr)
        mHostSlots->setMacroMap(map);
}

void PluginProcessor::syncHostSlotsFromTargets(bool notifyHost)
{
    if (mHostSlots != nullptr)
        mHostSlots->syncFromTargets(notifyHost);
}

bool PluginProcessor::mapMacroTargets(std::vector<MacroSlotChange>& changes, int kind)
{
    if (mHostSlots == nullptr || changes.empty())
        return false;

    MacroSlotTable slots;
    for (int slot = 1; slot <= HostSlots::macroSlotCount; ++slot)
    {
        const auto current = mHostSlots->macroSlot(slot);
        auto& view = slots[static_cast<size_t>(slot - 1)];
        view.scope = current.scope;
        view.id = current.id;
        view.value = current.value;
        view.assigned = current.assigned;
        view.live = mHostSlots->isLive(slot);
    }
    auto planned = planMacroMapping(slots, changes, kind,
                                    [this](const juce::String& scope, const juce::String& id)
                                    { return mHostSlots->isMappableTarget(scope, id); });
    if (planned.empty())
        return false;
    return mEditHistory.perform(new HostSlotMappingCommand(*mHostSlots, mProjectState, std::move(planned)), -1,
                                macroMapUndoName(kind));
}

void PluginProcessor::setFaceCallbacks(std::function<void()> recordToggle, std::function<bool()> recordQuery)
{
    faceRecordToggle = std::move(recordToggle);
    faceRecordQuery = std::move(recordQuery);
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
