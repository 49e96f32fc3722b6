#include "hosting/HostedBusLayout.h"

namespace ovra::hosted
{
void applyEffectBusLayout(juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    for (int bus = 0; bus < layout.inputBuses.size(); ++bus)
        layout.inputBuses.getReference(bus) =
            bus == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference(bus) =
            bus == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    if (instance.setBusesLayout(layout))
        return;

    auto current = instance.getBusesLayout();
    bool changed = false;
    if (!current.inputBuses.isEmpty() &&
        current.inputBuses.getReference(0) != juce::AudioChannelSet::stereo())
    {
        current.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
        changed = true;
    }
    if (!current.outputBuses.isEmpty() &&
        current.outputBuses.getReference(0) != juce::AudioChannelSet::stereo())
    {
        current.outputBuses.getReference(0) = juce::AudioChannelSet::stereo();
        changed = true;
    }
    if (changed)
        instance.setBusesLayout(current);
}

void applyInstrumentBusLayout(juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    for (auto& input : layout.inputBuses)
        input = juce::AudioChannelSet::disabled();
    for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference(bus) =
            bus == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    if (instance.setBusesLayout(layout))
        return;

    auto current = instance.getBusesLayout();
    if (!current.outputBuses.isEmpty() &&
        current.outputBuses.getReference(0) != juce::AudioChannelSet::stereo())
        current.outputBuses.getReference(0) = juce::AudioChannelSet::stereo();
    instance.setBusesLayout(current);
}

bool hasUsableOutput(const juce::AudioPluginInstance& instance)
{
    return instance.getBusCount(false) >= 1 && instance.getChannelCountOfBus(false, 0) >= 1;
}
} // namespace ovra::hosted
