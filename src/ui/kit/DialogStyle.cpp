/*
 * Gives the boxes a shared font, button and message drawing, and a key test. The default mark is
 * stored as a property on the button itself, so it works for any juce::Button; DialogOutlineButton
 * reads it at each paint and passes it on to the drawing.
 */
#include "ui/kit/DialogStyle.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui::dialogStyle
{
juce::Font font(float height)
{
    // Asked at each call, so text painted after the assets load takes their font without further
    // notice.
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", height);
}

void paintOutlineButton(juce::Graphics& g, juce::Button& button, juce::Colour outline, bool highlighted,
                        bool down, bool isDefault)
{
    // The inset of 1.5 is half the default button's 3-pixel outline, which therefore just fits
    // inside the bounds.
    const juce::Rectangle<float> r(1.5f, 1.5f, juce::jmax((float)button.getWidth() - 3.0f, 0.0f),
                                   juce::jmax((float)button.getHeight() - 3.0f, 0.0f));
    if (isDefault || highlighted || down)
    {
        // The alphas add up, and held wins over hovered: a default button held down gets 0x4D +
        // 0x33 = 0x80, about half.
        const int fill = (isDefault ? 0x4D : 0) + (down ? 0x33 : highlighted ? 0x1A : 0);
        g.setColour(outline.withAlpha(static_cast<juce::uint8>(juce::jmin(fill, 0xFF))));
        g.fillRoundedRectangle(r, 5.0f);
    }
    g.setColour(outline);
    g.drawRoundedRectangle(r, 5.0f, isDefault ? 3.0f : 2.0f);
    g.setColour(label);
    g.setFont(font(16.0f));
    g.drawFittedText(button.getButtonText(),
                     {6, 2, juce::jmax(button.getWidth() - 12, 0), juce::jmax(button.getHeight() - 4, 0)},
                     juce::Justification::centred, 1, 0.75f);
}

void paintMessage(juce::Graphics& g, const juce::String& message, juce::Rectangle<int> panelArea,
                  int maximumLines)
{
    // In a card 180 high, a is 140, t is 46 and s is 94: the band starts 66 below the card's top
    // and is 42 high. In a card too low for this its height ends at 0, not below.
    const int a = juce::jmax(panelArea.getHeight() - 40, 0);
    const int t = juce::jmin(a, 46);
    const int s = a - t;
    g.setColour(label);
    g.setFont(font(16.0f));
    g.drawFittedText(message,
                     {panelArea.getX() + 20, panelArea.getY() + 20 + t,
                      juce::jmax(panelArea.getWidth() - 40, 0), s - juce::jmin(s, 52)},
                     juce::Justification::centredLeft, maximumLines, 0.8f);
}

DialogOutlineButton::DialogOutlineButton(const juce::String& text, juce::Colour outline)
    : juce::Button(text)
    , outlineColour(outline)
{
}

void DialogOutlineButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    paintOutlineButton(g, *this, outlineColour, highlighted, down, isDefaultButton(*this));
}

namespace
{
const juce::Identifier defaultButtonProperty{"ovraDefaultButton"};
} // namespace

void setDefaultButton(juce::Button& button, bool isDefault)
{
    // A button without the property counts as not default, so clearing an unmarked one neither
    // stores nor repaints.
    if (isDefaultButton(button) == isDefault)
        return;
    button.getProperties().set(defaultButtonProperty, isDefault);
    button.repaint();
}

bool isDefaultButton(const juce::Button& button)
{
    return static_cast<bool>(button.getProperties().getWithDefault(defaultButtonProperty, false));
}

bool isPlainKey(const juce::KeyPress& key, int keyCode)
{
    // Command is a key of its own on macOS; elsewhere JUCE maps it to control.
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() &&
           !mods.isCommandDown();
}
} // namespace ovra::ui::dialogStyle
