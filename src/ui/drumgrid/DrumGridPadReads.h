#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class IPadManager;
} // namespace ovra

namespace ovra::ui::drumgrid
{
struct PianoLanes;

// What the grid reads of the pads through the pad manager: which pad the piano roll shows and,
// for a pad, its pitch, whether an instrument plays it, whether it is gated and the name the pad
// menu gives it. Without a pad manager, or for a number that is no pad, each read gives its
// default. No window; message thread.
class PadReads
{
public:
    explicit PadReads(const IPadManager* pads) noexcept
        : mPads(pads)
    {
    }

    // The selected pad, or in a multi mode of its bank the pad that mode plays from.
    int pianoRollPad() const;
    float pitch(int pad) const;
    bool hostsInstrument(int pad) const;
    bool isGated(int pad) const;
    // The pad's sample's name (or where it came from), its instrument's, or none.
    juce::String displayName(int pad) const;
    // The piano roll's lanes over its pad; limited: only those the machine plays.
    PianoLanes pianoLanes(bool limited) const;

private:
    const IPadManager* mPads;
};
} // namespace ovra::ui::drumgrid
