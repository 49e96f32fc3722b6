/*
 * Shows and hides the tempo field, and judges a typed text without touching the field.
 */
#include "ui/waveform/WaveformTempoField.h"

namespace ovra::ui::waveform
{
void WaveformTempoField::open(const juce::String& text, juce::Rectangle<int> area, bool withFocus)
{
    setText(text, juce::dontSendNotification);
    setBounds(area);
    setVisible(true);
    mOpen = true;
    if (withFocus)
        grabKeyboardFocus();
    selectAll();
}

void WaveformTempoField::close()
{
    mOpen = false;
    setVisible(false);
}

WaveformTempoField::Typed WaveformTempoField::read(const juce::String& trimmed)
{
    Typed typed;
    typed.clears = trimmed.isEmpty();
    typed.value = trimmed.getDoubleValue();
    // Equal positions mean no point (both -1) or just one; "12.0.5" has 2 and 4 and is refused.
    // "abc" reads as 0, below the range.
    typed.accepted = typed.clears || (trimmed.indexOfChar('.') == trimmed.lastIndexOfChar('.') &&
                                      typed.value >= lowestTempo && typed.value <= highestTempo);
    return typed;
}
} // namespace ovra::ui::waveform
