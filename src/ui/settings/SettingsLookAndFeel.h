#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The look of every control on the settings screen: the framework's dark scheme in the
// settings palette, and the settings font in buttons, menus, combo boxes, labels and slider
// pop-ups. A label keeps the height of its own font but is drawn in the regular settings font.
class SettingsLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SettingsLookAndFeel();

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getLabelFont(juce::Label& label) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;
};
} // namespace ovra::ui
