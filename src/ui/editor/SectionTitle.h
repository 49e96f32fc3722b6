#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The titled frame of dialogs and panel sections: the title text in the machine's bold font
// over a thin rule. Owners replace the text (and the scale) directly and repaint it.
class SectionTitle : public juce::Component
{
public:
    explicit SectionTitle(const juce::String& text);

    void paint(juce::Graphics& g) override;

    juce::String text;
    // Multiplies the title's font height (23.6 px at 1.0).
    float textScale = 1.0f;
};
