#include "ui/plugins/PluginPadDrop.h"

#include "ui/kit/DragDescriptor.h"
#include "ui/padservices/PadPluginTarget.h"
#include "ui/padservices/PluginDropAppliers.h"

namespace ovra::ui
{
bool applyPluginDropOnPad(IPadPluginTarget& target, juce::KnownPluginList& known, int pad, const juce::String& text)
{
    if (text.startsWith(DragDescriptor::hostedInstrumentPrefix))
        return applyHostedInstrumentDrop(target, known, pad, DragDescriptor::parseHostedInstrument(text));
    if (text.startsWith(DragDescriptor::hostedEffectPluginPrefix))
        return applyHostedEffectDrop(target, known, pad, DragDescriptor::parseHostedEffectPlugin(text)).added;
    return false;
}
} // namespace ovra::ui
