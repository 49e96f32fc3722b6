#pragma once

#include "disk/SpModeBudget.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra
{
class PluginProcessor;
} // namespace ovra

namespace ovra::ui::mainview
{
// The header's memory readout in SP-1200 mode: what the memory leaves (the text, its colour
// and how full the bar is, in 128 steps), measured at every tick from the pads and now and then
// from the sequence, whose share also tells the processor how many notes it may still record.
// Message thread only.
class MemoryReadoutModel
{
public:
    struct Reading
    {
        bool shown = false;
        juce::String text;
        juce::Colour colour;
        float fraction = 0.0f;
    };

    explicit MemoryReadoutModel(PluginProcessor& processor);

    // One tick: nothing shown without a mode or while no length is known yet.
    Reading update();

private:
    PluginProcessor& mProcessor;
    // The last reading with a known length, kept while a pad's length is not known.
    bool mValid = false;
    juce::String mText;
    juce::uint32 mColour = 0;
    float mFill = 0.0f;
    ovra::disk::SpModeBudget::SequenceUse mSequence;
    int mSequenceCountdown = 0;
};
} // namespace ovra::ui::mainview
