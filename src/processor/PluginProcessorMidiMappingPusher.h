#pragma once

#include "model/BankSwitchListener.h"
#include "processor/PluginProcessor.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// Keeps the MIDI router's pad note map and the surface binder's pad slots in step with the
// project's pad tree: the trigger mode ("absolute" or bank-relative) and the active bank. It pushes them when
// either property changes, after the pad trees were rebuilt (a project load) and when the processor prepares.
// Message thread only.
class PluginProcessor::MidiMappingPusher final : public juce::ValueTree::Listener, public BankSwitchListener
{
public:
    explicit MidiMappingPusher(PluginProcessor& owner);
    ~MidiMappingPusher() override;

    MidiMappingPusher(const MidiMappingPusher&) = delete;
    MidiMappingPusher& operator=(const MidiMappingPusher&) = delete;

    // Copies the tree's trigger mode and active bank into the router.
    void push();

    // The tree listened to; invalid while the pad trees are being rebuilt.
    const juce::ValueTree& getWatchedTree() const noexcept { return mWatched; }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    // The bank arrives through the tree's activeBank property.
    void bankChanged(int) override {}
    void selectedPadChanged(int) override {}
    void banksWillRebuild() override;
    void banksRebuilt(int activeBank) override;

private:
    void stopWatching();

    PluginProcessor& mOwner;
    juce::ValueTree mWatched;
};
} // namespace ovra
