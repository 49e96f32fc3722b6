#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra
{
class OutputRouting;

// An output a group can be sent to: the first output bus and how many channels (2 or 1).
struct OutputChoice
{
    int bus = 0;
    int width = 2;
    juce::String name;
};

// The machine's outputs as the audio settings show and route them: how many channels the
// callback serves, the pair that carries the main mix, the groups in use and where each can go,
// and the groups' routing, which the engine takes once it changed. Message thread.
class IAudioOutputs
{
public:
    virtual ~IAudioOutputs() = default;

    // The number of output channels the callback serves.
    virtual int outputChannelCount() const noexcept = 0;
    // The output pair that carries the main mix.
    virtual int getMainOutputChannel() const noexcept = 0;
    // The group numbers 1..32 that at least one pad is assigned to, ascending.
    virtual std::vector<int> groupChannelList() const = 0;
    // The outputs a group can be sent to: the main pair, the other pairs, then every channel.
    virtual std::vector<OutputChoice> outputChannelPairNames() const = 0;
    virtual OutputRouting& getOutputRouting() = 0;
    // Hands the routing to the engine.
    virtual void pushOutputRoutingToEngine() = 0;
};
} // namespace ovra
