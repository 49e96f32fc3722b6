#pragma once

#include "disk/SpModeBudget.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace ovra
{
class AudioEngine;
class PadManager;
} // namespace ovra

namespace ovra::ui::mainview
{
// The header's memory readout in SP-1200 mode: what the memory leaves (the text, its colour
// and how full the bar is, in 128 steps), measured at every tick from the pads and now and then
// from the sequence, whose share also tells the recorder how many notes it may still record.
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

    // What the readout measures: the engine's mode and sounds, the pads and the project (its
    // sequence and tempo), and where the sequence's room goes (the recorder's note limit).
    struct Sources
    {
        AudioEngine& engine;
        PadManager& pads;
        const juce::ValueTree& project;
        std::function<void(int notes)> tellNoteCapacity;
    };

    explicit MemoryReadoutModel(Sources sources);

    // One tick: nothing shown without a mode or while no length is known yet.
    Reading update();

private:
    Sources mSources;
    // The last reading with a known length, kept while a pad's length is not known.
    bool mValid = false;
    juce::String mText;
    juce::uint32 mColour = 0;
    float mFill = 0.0f;
    ovra::disk::SpModeBudget::SequenceUse mSequence;
    int mSequenceCountdown = 0;
};
} // namespace ovra::ui::mainview
