#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::dialogStyle
{
inline const juce::Colour backdrop{0xC8000000};
inline const juce::Colour panel{0xFF2A2A2A};
inline const juce::Colour label{0xFFCCCCCC};

// The dialogs' text font: the machine's regular font once the assets are loaded, else the
// default sans-serif.
juce::Font font(float height);

// An outlined button of the face's dialogs: a rounded outline in its colour, a light fill while
// hovered or held, and its text. The default button (the one Return presses) is filled in its
// colour with a thicker outline.
void paintOutlineButton(juce::Graphics& g, juce::Button& button, juce::Colour outline, bool highlighted,
                        bool down, bool isDefault = false);

// The message of a dialog panel, fitted into the band under its title.
void paintMessage(juce::Graphics& g, const juce::String& message, juce::Rectangle<int> panel,
                  int maximumLines);

// The outlined button of the face's dialogs (both dialogs name it OutlineButton).
class DialogOutlineButton : public juce::Button
{
public:
    DialogOutlineButton(const juce::String& text, juce::Colour outline);
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    juce::Colour outlineColour;
};

// The button Return presses in its box, drawn as the default by the boxes' looks.
void setDefaultButton(juce::Button& button, bool isDefault);
bool isDefaultButton(const juce::Button& button);

// Return and Escape without shift, control, alt or command.
bool isPlainKey(const juce::KeyPress& key, int keyCode);
} // namespace ovra::ui::dialogStyle
