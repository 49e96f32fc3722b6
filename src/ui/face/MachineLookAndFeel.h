#pragma once

#include "framework/FlatLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
// A text editor's caret that blinks only while its editor has the keyboard focus. The
// framework's caret keeps its blink timer going for an editor nobody types into (hidden or not),
// waking the program about three times a second for each; this one stops when its editor loses
// the focus and starts again when the editor gains it (both move the caret). Drawn as the
// framework's caret is. Message thread only.
class FocusedCaret final : public juce::CaretComponent
{
public:
    static constexpr int blinkMs = 380;

    explicit FocusedCaret(juce::Component* keyFocusOwner);
    ~FocusedCaret() override;

    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;
    bool isBlinking() const noexcept { return mBlink.isTimerRunning(); }

private:
    bool ownerTyping() const;

    struct Blink final : juce::Timer
    {
        explicit Blink(FocusedCaret& c)
            : caret(c)
        {
        }
        void timerCallback() override;
        FocusedCaret& caret;
    };
    juce::Component* mOwner;
    Blink mBlink{*this};
};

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
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;
};
} // namespace ovra
