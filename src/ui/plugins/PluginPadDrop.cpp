#include "ui/plugins/PluginPadDrop.h"

#include "hosting/PluginSettings.h"
#include "processor/PluginProcessor.h"
#include "ui/plugins/PluginDragDescriptor.h"

namespace ovra
{
bool applyPluginDropOnPad(PluginProcessor& processor, int pad, const juce::String& text)
{
    const bool instrument = text.startsWith(DragDescriptor::hostedInstrumentPrefix);
    const bool effect = text.startsWith(DragDescriptor::hostedEffectPluginPrefix);
    if (!instrument && !effect)
        return false;
    const auto identifier = text.fromFirstOccurrenceOf(":", false, false);
    const auto description =
        processor.getPluginSettings().knownPlugins().getTypeForIdentifierString(identifier);
    if (description == nullptr)
        return false;
    if (instrument)
        processor.setPadInstrument(pad, *description);
    else if (processor.addHostedEffect(EffectChainTarget::Pad, pad, *description) == 0)
        return false;
    return true;
}
} // namespace ovra
