#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qoru::ui
{
// The base of the program's two dark, flat looks, the framework's (KestrowLookAndFeel) and the
// machine's: what they draw alike. Square combo boxes with an outline and a chevron, text
// editor outlines that follow the focus, touch-friendly popup menu rows and rounded popup
// panels. Each look sets its own colours and chooses its own fonts. Message thread only.
class FlatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int minimumPopupItemHeight = 34;

    // The combo box's chevron: its left edge, width and vertical centre for a box size.
    static juce::Rectangle<float> chevronArea(int width, int height);

    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    // The background, a 1-pixel outline (2 pixels in the focused outline colour while the box has
    // the focus) and the chevron in the arrow colour.
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    // The text from 8 pixels in to the chevron's column, in the look's combo box font.
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

protected:
    // A popup menu's panel with rounded corners and a hairline outline.
    static void drawMenuPanel(juce::Graphics& g, int width, int height, juce::Colour fill, juce::Colour outline);
};
} // namespace qoru::ui
