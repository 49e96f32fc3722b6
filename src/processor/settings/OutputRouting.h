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

    // The first output channel (0-based) and the width (1 mono, 2 stereo) of group channel
    // 0..31 in the root's `channelRouting`; the fallback when the channel has no entry.
    static int outputBusOf(const juce::ValueTree& root, int channelIndex, int fallback);
    static int outputWidthOf(const juce::ValueTree& root, int channelIndex, int fallback);

    const juce::ValueTree& getChannelRoutingTree() const noexcept { return mChannelRouting; }

private:
    juce::ValueTree& mParent;
    juce::ValueTree mChannelRouting;
};
} // namespace ovra
