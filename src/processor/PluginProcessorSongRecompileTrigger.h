#pragma once

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

namespace ovra
{
// Recompiles the song once on the message thread after a tempo change in song mode: several
// triggers before the message loop gets to it collapse into one publish.
class PluginProcessor::SongRecompileTrigger final : public juce::AsyncUpdater
{
public:
    explicit SongRecompileTrigger(PluginProcessor& processor)
        : mProcessor(processor)
    {
    }
    ~SongRecompileTrigger() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override { mProcessor.publishSequence(); }

private:
    PluginProcessor& mProcessor;
};
} // namespace ovra
