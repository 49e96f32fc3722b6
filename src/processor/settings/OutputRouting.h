#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// Where the mixer's group channels are sent, kept in the project root's
// `channelRouting` node (one `channel` child per routed group channel, with
// channelIndex, outputBus and outputWidth).
// Message thread only; writes pass no undo manager.
class OutputRouting
{
public:
    // Keeps a reference to the parent (the project root) and takes its routing node,
    // creating it when missing.
    explicit OutputRouting(juce::ValueTree& parent);

    // The parent's first `channelRouting` child, appended when missing.
    static juce::ValueTree findChannelRouting(juce::ValueTree& parent);

    // The routing node of the parent as it is now (found again on every call, so a project
    // that replaced the parent's children is followed).
    juce::ValueTree getChannelRoutingTree() const { return findChannelRouting(mParent); }

    // The first `channel` child with that channelIndex (group number - 1), or an invalid tree.
    juce::ValueTree findChannel(int index) const;
    // findChannel, else a new `channel` child with that channelIndex appended.
    juce::ValueTree getOrCreateChannel(int index);
    int outputBusOf(int index, int defaultBus) const;
    int outputWidthOf(int index, int defaultWidth) const;
    // outputBus = bus and outputWidth = 1 for width 1, else 2.
    void setChannelOutput(int index, int bus, int width);

private:
    juce::ValueTree& mParent;
};
} // namespace ovra
