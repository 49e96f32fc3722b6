#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The stock-samples row: its toggle with "Load now" and "Remove now" at the right. The settings
// view wires the children.
class StockSamplesRow : public juce::Component
{
public:
    StockSamplesRow();
    ~StockSamplesRow() override;

    void resized() override;

    juce::ToggleButton toggle;
    juce::TextButton loadButton{"Load now"};
    juce::TextButton removeButton{"Remove now"};
};

// The metronome sound row: its choice with "Preview" and "Load custom..." at the right.
class SoundRow : public juce::Component
{
public:
    SoundRow();
    ~SoundRow() override;

    void resized() override;

    juce::ComboBox choice;
    juce::TextButton loadCustomButton{"Load custom..."};
    juce::TextButton previewButton{"Preview"};
};
} // namespace ovra::ui
