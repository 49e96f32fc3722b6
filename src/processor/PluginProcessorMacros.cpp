#include "processor/PluginProcessor.h"

#include "controls/HostSlotMappingCommand.h"
#include "controls/HostSlots.h"
#include "engine/AudioEngine.h"
#include "processor/Recorder.h"

namespace ovra
{
// The host's writes reach their targets on the bindings' 16 ms tick; a capture must not wait
// for it. Values held back during a restore stay held.
void PluginProcessor::applyPendingHostWrites()
{
    if (mHostSlots == nullptr || mHostSlots->isRestoring())
        return;
    const juce::ScopedValueSetter<bool> hostWrites(mHostTelling.applyingHostWrites(), true);
    mHostSlots->applyPendingHostValues();
}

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
    // The host hears now of the values the restore changed.
    mHostSlots->sendPendingNotifications();
}

std::array<float, HostSlotMappingSnapshot::slotCount> PluginProcessor::macroMapSnapshot()
{
    if (mHostSlots == nullptr)
        return {};
    // At rest the bindings' tick that keeps the Macros in step with their targets sleeps: the
    // values stored are brought up to date first.
    if (!mActivityWake->isAlwaysAwake())
        runHostSlotSync();
    return mHostSlots->macroValuesSnapshot();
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

bool PluginProcessor::mapMacroTargets(std::vector<HostSlotMappingChange> changes, MacroMapAction action)
{
    if (mHostSlots == nullptr || changes.empty())
        return false;

    MacroSlotTable slots;
    for (int macro = 1; macro <= HostSlots::macroCount; ++macro)
    {
        auto& view = slots[static_cast<size_t>(macro - 1)];
        view.scope = mHostSlots->macroScope(macro);
        view.id = mHostSlots->macroId(macro);
        view.value = mHostSlots->reportedValue(macro);
        view.assigned = mHostSlots->isMapped(macro + 1);
        view.live = mHostSlots->isUsable(macro + 1);
    }
    auto planned = planMacroMapping(slots, changes, action,
                                    [this](const juce::String& scope, const juce::String& id)
                                    { return mHostSlots->canMapTarget(scope, id); });
    if (planned.empty())
        return false;
    return mEditHistory.perform(new HostSlotMappingCommand(*mHostSlots, mProjectState, std::move(planned)),
                                -1, macroMapUndoName(action));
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
