#pragma once

#include "ui/kit/PadMenuLookAndFeel.h"

namespace ovra::ui
{
// The look of the waveform editor's pad selector menu (and of the turntable mixer's pad
// selector): the pad popup menus' look made compact (regular 17, rows at least 26 px, no
// border around the items), with item texts "A1 - Kick" drawn with the pad part in bold. The
// look must outlive every menu that uses it. Message thread.
class WaveformPadSelectorLookAndFeel : public PadMenuLookAndFeel
{
public:
    static constexpr float fontHeight = 17.0f;
    static constexpr int minimumRowHeight = 26;

    WaveformPadSelectorLookAndFeel();

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    void drawMenuItemText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                          const juce::Font& font, juce::Justification justification) override;
};
} // namespace ovra::ui
