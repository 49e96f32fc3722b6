#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qoru::ui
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

// The framework's own look with the caret above: for views drawn in the framework's look, so that
// their text fields do not wake the program while nobody types into them.
class FocusedCaretLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;
};

// The base of the program's two dark, flat looks, the framework's (KestrowLookAndFeel) and the
// machine's: what they draw alike. Square combo boxes with an outline and a chevron, text
// editor outlines that follow the focus, touch-friendly popup menu rows and rounded popup
// panels. Each look sets its own colours and chooses its own fonts. Message thread only.
class FlatLookAndFeel : public FocusedCaretLookAndFeel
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
