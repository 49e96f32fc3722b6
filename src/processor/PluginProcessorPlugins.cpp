// The processor's side of hosted plug-ins: chains bound to their trees, plug-in effects and
// instruments put on pads, and their states captured before a save.
#include "processor/PluginProcessor.h"

#include "effects/EffectType.h"
#include "effects/EffectsController.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/InstrumentController.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/TreeValues.h"

namespace ovra
{
namespace
{
// Writes the state of every running plug-in effect of the chain into its slot node.
void captureChainPluginStates(EffectChain& chain)
{
    auto tree = chain.getTree();
    if (!tree.isValid())
        return;
    for (int i = 0; i < EffectChain::numSlots; ++i)
    {
        const auto& slot = chain.getSlot(i);
        if (slot.effect == nullptr || slot.type != hostedPluginEffectType)
            continue;
        for (auto child : tree)
            if (child.hasType(ids::effectSlot) &&
                toInt64Saturating(child.getProperty(ids::effectInstanceId, 0)) == slot.instanceId)
            {
                slot.effect->saveState(child);
                break;
            }
    }
}
} // namespace

void PluginProcessor::captureHostedStates()
{
    for (int pad = 0; pad < numPads; ++pad)
        captureChainPluginStates(mEngine->padEffectChain(pad));
    for (int group = EffectsController::firstGroup; group <= EffectsController::lastGroup; ++group)
        captureChainPluginStates(mEngine->groupEffectChain(group));
    captureChainPluginStates(mEngine->masterEffectChain());
    mInstrumentController->captureInstrumentState(mEngine->getInstrumentHost());
}

int64_t PluginProcessor::addHostedEffect(EffectChainTarget target, int index,
                                         const juce::PluginDescription& description)
{
    if (description.fileOrIdentifier.isEmpty() && description.uniqueId == 0 && description.name.isEmpty())
        return 0;
    auto current = mEffectsController->findChainTree(target, index);
    auto state = current.isValid() ? current.createCopy() : juce::ValueTree(ids::effectChain);
    int used = 0;
    for (const auto child : state)
        if (child.hasType(ids::effectSlot))
            ++used;
    if (used >= EffectChain::numSlots)
        return 0;

    int64_t highest = mNextEffectInstanceId;
    for (int pad = 0; pad < numPads; ++pad)
        for (auto id : mEngine->padEffectChain(pad).activeInstanceIds())
            highest = std::max(highest, id);
    const int64_t instanceId = highest + 1;
    mNextEffectInstanceId = instanceId;

    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, effectIdFromType(hostedPluginEffectType), nullptr);
    slot.setProperty(ids::effectInstanceId, (juce::int64)instanceId, nullptr);
    slot.setProperty(ids::slotIndex, used, nullptr);
    slot.setProperty(ids::wetDry, 1.0, nullptr);
    hosted::writeDescriptionToTree(slot, description, hosted::hostedFormatVersion);
    state.appendChild(slot, nullptr);
    // The running chain follows: the processor rebinds every chain the controller applies.
    mEffectsController->applyChainState(target, index, state);
    return instanceId;
}

void PluginProcessor::setPadInstrument(int pad, const juce::PluginDescription& description)
{
    mInstrumentController->setInstrument(pad, description);
}
} // namespace ovra
