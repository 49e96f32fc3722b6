#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qoru::ui
{
// The in-house framework's look: dark and flat, square-cornered controls, rounded popup
// menus, one blue accent and the two condensed typefaces. A base for the framework's own
// looks; every owner makes its own instance. Message thread only.
class KestrowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KestrowLookAndFeel();
    ~KestrowLookAndFeel() override = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                            const juce::PopupMenu::Options& options) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::Font getLabelFont(juce::Label& label) override;

    // The fill of a button background for its colour and state (what drawButtonBackground
    // paints).
    static juce::Colour buttonFill(juce::Colour backgroundColour, bool highlighted, bool downOrOn,
                                   bool enabled);
    // The combo box's chevron: its left edge, width and vertical centre for a box size.
    static juce::Rectangle<float> chevronArea(int width, int height);

    static constexpr int minimumPopupItemHeight = 34;
};
} // namespace qoru::ui
