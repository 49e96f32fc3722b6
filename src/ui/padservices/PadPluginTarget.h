#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace ovra
{
class IPadManager;
class IPluginPlacement;
} // namespace ovra

namespace ovra::ui
{
// What a plug-in dropped on a pad needs of the effect and instrument controllers: append a
// hosted effect to a pad's chain, put a hosted instrument on a pad, and the pads' trees. Each
// change is one undoable step of the controller behind it.
class IPadPluginTarget
{
public:
    virtual ~IPadPluginTarget() = default;

    virtual IPadManager& padManager() = 0;
    // The new effect's instance id, 0 when nothing was added.
    virtual int64_t addHostedEffect(int pad, const juce::PluginDescription& description) = 0;
    // False for a pad outside 0..31 or when nothing was set.
    virtual bool setInstrument(int pad, const juce::PluginDescription& description) = 0;
};

// The processor's pads and its plug-in placement as the drop target.
class ProcessorPadPluginTarget : public IPadPluginTarget
{
public:
    ProcessorPadPluginTarget(IPadManager& pads, IPluginPlacement& placement)
        : mPads(pads)
        , mPlacement(placement)
    {
    }

    IPadManager& padManager() override;
    int64_t addHostedEffect(int pad, const juce::PluginDescription& description) override;
    bool setInstrument(int pad, const juce::PluginDescription& description) override;

private:
    IPadManager& mPads;
    IPluginPlacement& mPlacement;
};
} // namespace ovra::ui
