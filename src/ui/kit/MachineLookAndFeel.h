#pragma once

#include "framework/FlatLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The caret of the program's looks (qoru::ui::FlatLookAndFeel makes it).
using FocusedCaret = qoru::ui::FocusedCaret;

// The machine's dark, flat look for the framework's standard widgets (buttons, combo boxes,
// text editors, labels, popup menus, alert windows, scroll bars), in the shared palette and the
// machine's regular font (qoru::ui::FlatLookAndFeel draws what it shares with the framework's
// look). The drawn machine controls paint themselves and do not use it.
class MachineLookAndFeel : public qoru::ui::FlatLookAndFeel
{
public:
    MachineLookAndFeel();

    // The one font of this look: the machine's regular font once the assets are loaded, the
    // framework's default sans-serif before.
    static juce::Font machineFont(float height);

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    // The alert's panel, its icon whole inside the column the alert keeps free left of its text,
    // and its text.
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;
    void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                            const juce::PopupMenu::Options& options) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getLabelFont(juce::Label& label) override;
    // A FocusedCaret.
};
} // namespace ovra::ui
