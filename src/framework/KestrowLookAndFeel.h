#pragma once

#include "framework/FlatLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qoru::ui
{
// The in-house framework's look: dark and flat, square-cornered controls, rounded popup
// menus, one blue accent and the two condensed typefaces (FlatLookAndFeel draws what it shares
// with the machine's look). A base for the framework's own looks; every owner makes its own
// instance. Message thread only.
class KestrowLookAndFeel : public FlatLookAndFeel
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
    void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                            const juce::PopupMenu::Options& options) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getLabelFont(juce::Label& label) override;

    // The fill of a button background for its colour and state (what drawButtonBackground
    // paints).
    static juce::Colour buttonFill(juce::Colour backgroundColour, bool highlighted, bool downOrOn,
                                   bool enabled);
};
} // namespace qoru::ui
