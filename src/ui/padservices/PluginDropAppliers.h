#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace ovra::ui
{
class IPadPluginTarget;

// What an effect plug-in dropped on a pad did.
struct HostedEffectDropResult
{
    bool added = false;
    int64_t instanceId = 0;
    // Where the new effect sits in the pad's chain; -1 when it was not found there.
    int slotIndex = -1;
    // Why nothing was added, for the user; empty when it was added or nothing was dropped.
    juce::String refusal;
};

// The notice for a plug-in that does not fit the pad's chain: "A7 chain full (8 effects) -
// ZamGate not added".
juce::String fullChainNotice(int pad, const juce::String& pluginName);

// Appends the known plug-in with that identifier to the pad's effect chain. Nothing happens
// for an empty id or an id the known-plug-in list does not hold; a chain whose eight places
// are taken refuses it with its reason.
HostedEffectDropResult applyHostedEffectDrop(IPadPluginTarget& target, juce::KnownPluginList& knownPlugins,
                                             int pad, const juce::String& pluginId);

// Puts the known instrument plug-in with that identifier on the pad. A pad that already holds
// an instrument keeps it: a drop never replaces one. True when the instrument was set.
bool applyHostedInstrumentDrop(IPadPluginTarget& target, juce::KnownPluginList& knownPlugins, int pad,
                               const juce::String& pluginId);

// The `slotIndex` of the first effect slot of the chain whose instance id matches; -1 when
// none matches, for an invalid chain or for the id 0.
int slotIndexOfInstance(const juce::ValueTree& chain, int64_t instanceId);
} // namespace ovra::ui
