#pragma once

#include "ui/waveform/WaveformCanvasChrome.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::waveform
{
// The field the waveform editor's BPM read-out opens for typing the pad's tempo: over the
// read-out, open while a tempo is being typed. What a typed text asks for is
// read(). Message thread.
class WaveformTempoField : public WaveformTextField
{
public:
    // The tempi a pad takes when typed.
    static constexpr double lowestTempo = 30.0;
    static constexpr double highestTempo = 400.0;

    // Shows the text over `area`, all of it selected, with the keyboard when `withFocus`.
    void open(const juce::String& text, juce::Rectangle<int> area, bool withFocus);
    void close();
    bool isOpen() const noexcept { return mOpen; }

    // A typed text: empty clears the tempo; a number in 30..400 with at most one point is
    // accepted; anything else is refused.
    struct Typed
    {
        bool accepted = false;
        bool clears = false;
        double value = 0.0;
    };
    static Typed read(const juce::String& trimmed);

private:
    bool mOpen = false;
};
} // namespace ovra::ui::waveform
