/*
 * Turns a plug-in identifier dropped on a pad into a change of that pad. The identifier is looked
 * up in the known-plug-in list, the description goes to the drop target, and the outcome is read
 * back from the pad's tree. An effect drop reports its slot or the reason for a refusal, an
 * instrument drop just success or failure.
 */
#include "ui/padservices/PluginDropAppliers.h"

#include "effectcontrol/EffectsController.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/padservices/PadPluginTarget.h"

namespace ovra::ui
{
HostedEffectDropResult applyHostedEffectDrop(IPadPluginTarget& target, juce::KnownPluginList& knownPlugins,
                                             int pad, const juce::String& pluginId)
{
    HostedEffectDropResult result;
    if (pluginId.isEmpty())
        return result;
    const auto description = knownPlugins.getTypeForIdentifierString(pluginId);
    if (description == nullptr)
        return result;
    // Clamped for the tree lookup alone, so that it has a valid pad: with pads 0 to 31, 40 reads
    // pad 31. The target still gets the number as it came.
    const int clamped = juce::jlimit(0, numPads - 1, pad);
    // Looked up at each call, so the lookup after the add sees the chain as it is then.
    const auto chainOfPad = [&]
    { return target.padManager().padParameters(clamped).getTree().getChildWithName(ids::effectChain); };
    const int64_t instanceId = target.addHostedEffect(pad, *description);
    if (instanceId == 0)
    {
        // A full chain is the one failure explained to the user; after others the refusal stays
        // empty.
        if (isValidPadNumber(pad) && EffectsController::findFreeSlotIndex(chainOfPad(), -1) < 0)
            result.refusal = fullChainNotice(pad, description->name);
        return result;
    }
    result.added = true;
    result.instanceId = instanceId;
    const auto chain = chainOfPad();
    result.slotIndex = slotIndexOfInstance(chain, instanceId);
    return result;
}

bool applyHostedInstrumentDrop(IPadPluginTarget& target, juce::KnownPluginList& knownPlugins, int pad,
                               const juce::String& pluginId)
{
    if (pluginId.isEmpty())
        return false;
    const auto description = knownPlugins.getTypeForIdentifierString(pluginId);
    if (description == nullptr)
        return false;
    if (isValidPadNumber(pad) &&
        target.padManager().padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid())
        return false;
    return target.setInstrument(pad, *description);
}

juce::String fullChainNotice(int pad, const juce::String& pluginName)
{
    // Clamping gives the notice a valid pad to name, and an empty plug-in name reads "Plugin".
    return padDisplayName(juce::jlimit(0, numPads - 1, pad)) + " chain full (" +
           juce::String(EffectsController::shownPositions) + " effects) - " +
           (pluginName.isNotEmpty() ? pluginName : juce::String("Plugin")) + " not added";
}

int slotIndexOfInstance(const juce::ValueTree& chain, int64_t instanceId)
{
    if (!chain.isValid() || instanceId == 0)
        return -1;
    for (const auto& child : chain)
    {
        if (!child.hasType(ids::effectSlot))
            continue;
        // The var converts to juce::int64, which can be a different type from int64_t on some
        // platforms, hence two casts. A slot without an id reads 0, which cannot match because 0
        // was turned away above.
        const auto id =
            static_cast<int64_t>(static_cast<juce::int64>(child.getProperty(ids::effectInstanceId, 0)));
        if (id == instanceId)
            return static_cast<int>(child.getProperty(ids::slotIndex, -1));
    }
    return -1;
}
} // namespace ovra::ui
