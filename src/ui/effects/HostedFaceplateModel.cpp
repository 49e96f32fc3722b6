/*
 * Takes a fresh snapshot on each call: a hosted effect is read for its identity, state and
 * parameter values, and the slot's tree is consulted only when there is no such effect.
 */
#include "ui/effects/HostedFaceplateModel.h"

#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"

#include <algorithm>

namespace ovra::ui
{
HostedFaceplateModel HostedFaceplateModel::build(const Effect* effect, const juce::ValueTree& slotState)
{
    HostedFaceplateModel model;
    // The cast also yields null for a null effect, so both cases fall through to the tree.
    if (const auto* hosted = dynamic_cast<const HostedEffect*>(effect))
    {
        model.name = hosted->getDescription().name;
        model.vendor = hosted->getDescription().manufacturerName;
        // Loaded wins over the other checks; if none holds, the state stays Loading with no knobs.
        if (hosted->isLoaded())
        {
            model.state = State::Ready;
            model.knobsAvailable = true;
            const auto& table = hosted->getParameterTable();
            // A table of 4 gives 4 knobs, one of 40 gives 6; an empty one is still Ready, with
            // none.
            const auto count = std::min(table.size(), static_cast<size_t>(maxKnobs));
            for (size_t i = 0; i < count; ++i)
            {
                const auto& descriptor = table[i];
                Knob knob;
                knob.key = descriptor.id;
                knob.label = descriptor.name;
                knob.minValue = descriptor.minValue;
                knob.maxValue = descriptor.maxValue;
                knob.defaultValue = descriptor.defaultValue;
                knob.value = hosted->getValueById(descriptor.id);
                // Read by table position, unlike the stored value, so i must remain the index into
                // the table.
                knob.liveValue = hosted->getParameterValue(static_cast<int>(i));
                model.knobs.push_back(knob);
            }
        }
        else if (hosted->isNotFound())
        {
            model.state = State::Failed;
            model.statusText = hosted->getErrorText();
        }
        else if (hosted->hasNoAudioOutput())
        {
            model.state = State::NoAudioOutput;
        }
        return model;
    }
    if (const auto plugin = slotState.getChildWithName(ids::hostedPlugin); plugin.isValid())
    {
        model.name = plugin.getProperty(ids::pluginName).toString();
        model.vendor = plugin.getProperty(ids::pluginManufacturer).toString();
    }
    return model;
}
} // namespace ovra::ui
