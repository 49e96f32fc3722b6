/*
 * Negotiates a plug-in's buses in at most two requests: first the wanted layout with all extra
 * buses off, then, on refusal, the plug-in's current layout with just the first bus made stereo.
 * Both edit a layout read from the instance, so the number of buses stays as the plug-in has it.
 */
#include "hosting/HostedBusLayout.h"

namespace ovra::hosted
{
namespace
{
// The first bus stereo, every other one off.
void stereoOnFirstBusOnly(juce::Array<juce::AudioChannelSet>& buses)
{
    for (int bus = 0; bus < buses.size(); ++bus)
        buses.getReference(bus) = bus == 0 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
}

// Makes the first bus, when there is one, stereo; true when it was not.
bool makeFirstBusStereo(juce::Array<juce::AudioChannelSet>& buses)
{
    if (buses.isEmpty() || buses.getReference(0) == juce::AudioChannelSet::stereo())
        return false;
    buses.getReference(0) = juce::AudioChannelSet::stereo();
    return true;
}
} // namespace

void applyEffectBusLayout(juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    stereoOnFirstBusOnly(layout.inputBuses);
    stereoOnFirstBusOnly(layout.outputBuses);
    if (instance.setBusesLayout(layout))
        return;

    // Read afresh, because the refused copy has its extra buses switched off.
    auto current = instance.getBusesLayout();
    const bool inputChanged = makeFirstBusStereo(current.inputBuses);
    // Kept as a separate call: joined to the input's with ||, it would be skipped whenever the
    // input changed.
    const bool outputChanged = makeFirstBusStereo(current.outputBuses);
    if (inputChanged || outputChanged)
        instance.setBusesLayout(current);
}

void applyInstrumentBusLayout(juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    for (auto& input : layout.inputBuses)
        input = juce::AudioChannelSet::disabled();
    stereoOnFirstBusOnly(layout.outputBuses);
    if (instance.setBusesLayout(layout))
        return;

    auto current = instance.getBusesLayout();
    makeFirstBusStereo(current.outputBuses);
    instance.setBusesLayout(current);
}

bool hasUsableOutput(const juce::AudioPluginInstance& instance)
{
    // A first bus that is switched off has zero channels and does not count.
    return instance.getBusCount(false) >= 1 && instance.getChannelCountOfBus(false, 0) >= 1;
}
} // namespace ovra::hosted
