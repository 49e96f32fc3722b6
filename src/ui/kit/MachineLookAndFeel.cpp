/*
 * Gives the standard widgets their dark look in two ways: the constructor registers palette
 * colours under the framework's colour ids, and the overrides paint or choose fonts when the
 * framework calls them. The font overrides all go through machineFont, which decides between the
 * machine's font and the system fallback. Alert boxes read their colours back through the ids,
 * while buttons and menu backgrounds take theirs straight from the palette, so a colour change may
 * need making in both places.
 */
#include "ui/kit/MachineLookAndFeel.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

namespace ovra::ui
{
namespace
{
// The cast selects the byte overload of withAlpha, as a float would be read as 0 to 1. Pass 0 to
// 255; higher bits are cut off.
juce::Colour withAlphaByte(juce::Colour colour, int alpha)
{
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

// The framework's alert leaves this column left of its text for the icon (its text starts 30
// pixels down).
constexpr int alertIconColumn = 80;

// Where an alert of that height draws its icon: whole, inside the box.
juce::Rectangle<float> alertIconArea(int alertHeight)
{
    constexpr float top = 24.0f;
    // The side shrinks with the alert so that an equal margin stays above and below: a height of
    // 120 gives the full 48, 80 gives 32, and 48 or less gives an empty area.
    const float side = juce::jlimit(0.0f, 48.0f, static_cast<float>(alertHeight) - 2.0f * top);
    // Centred in the column, then moved 4 pixels right: a side of 48 spans 20 to 68 of the 80.
    return {(static_cast<float>(alertIconColumn) - side) / 2.0f + 4.0f, top, side, side};
}
} // namespace

MachineLookAndFeel::MachineLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, palette::panel);
    setColour(juce::PopupMenu::textColourId, palette::text);
    setColour(juce::PopupMenu::headerTextColourId, palette::accent);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, palette::accent);
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour(juce::ComboBox::backgroundColourId, palette::panel);
    setColour(juce::ComboBox::textColourId, palette::text);
    setColour(juce::ComboBox::outlineColourId, withAlphaByte(palette::outline, 0x80));
    setColour(juce::ComboBox::arrowColourId, palette::accent);
    setColour(juce::ComboBox::buttonColourId, palette::panel);
    setColour(juce::ComboBox::focusedOutlineColourId, palette::accent);
    setColour(juce::TextButton::buttonColourId, palette::panel);
    setColour(juce::TextButton::buttonOnColourId, palette::accent);
    setColour(juce::TextButton::textColourOffId, palette::text);
    setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    setColour(juce::TextEditor::backgroundColourId, palette::panel);
    setColour(juce::TextEditor::textColourId, palette::text);
    setColour(juce::TextEditor::outlineColourId, withAlphaByte(palette::outline, 0x80));
    setColour(juce::TextEditor::focusedOutlineColourId, palette::accent);
    setColour(juce::TextEditor::highlightColourId, withAlphaByte(palette::accent, 0x59));
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    setColour(juce::CaretComponent::caretColourId, palette::accent);
    setColour(juce::Label::textColourId, palette::text);
    setColour(juce::AlertWindow::backgroundColourId, palette::deepBackground);
    setColour(juce::AlertWindow::textColourId, palette::text);
    setColour(juce::AlertWindow::outlineColourId, withAlphaByte(palette::outline, 0x99));
    setColour(juce::ScrollBar::thumbColourId, palette::panel.brighter(0.3f));
}

// The loaded state is asked on every call and nothing is cached here, so fonts requested after
// loading change over without a new look being made.
juce::Font MachineLookAndFeel::machineFont(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", height);
}

void MachineLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Toggled and pressed look alike and win over the hover shade. The colour passed in by the
    // framework is ignored, so the button colour ids set in the constructor do not reach this
    // fill.
    juce::Colour fill = palette::panel;
    if (button.getToggleState() || shouldDrawButtonAsDown)
        fill = palette::accent;
    else if (shouldDrawButtonAsHighlighted)
        fill = palette::panel.brighter(0.15f);
    g.setColour(fill);
    g.fillRect(button.getLocalBounds());
    g.setColour(withAlphaByte(palette::outline, 0x80));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight()), 1.0f);
    // The default, the button Return presses, is framed in the accent colour.
    if (dialogStyle::isDefaultButton(button))
    {
        // Drawn last and two pixels wide, so it covers the one-pixel outline. On a pressed or
        // toggled button it merges with the fill, which is the same accent.
        g.setColour(palette::accent);
        g.drawRect(button.getLocalBounds(), 2);
    }
}

juce::Font MachineLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Half the button's height, within limits: 20 gives 12, 28 gives 14 and 40 gives 16.
    return machineFont(juce::jlimit(12.0f, 16.0f, (float)buttonHeight * 0.5f));
}

juce::Font MachineLookAndFeel::getAlertWindowTitleFont()
{
    return machineFont(18.0f);
}

juce::Font MachineLookAndFeel::getAlertWindowMessageFont()
{
    return machineFont(15.0f);
}

juce::Font MachineLookAndFeel::getAlertWindowFont()
{
    return machineFont(14.0f);
}

void MachineLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>&, juce::TextLayout& textLayout)
{
    constexpr float cornerSize = 4.0f;
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // The stroke is centred on the edge, so one of its two pixels falls inside the alert. The fill
    // below starts one pixel in and leaves that rim visible; the clip then keeps the icon and text
    // off it.
    g.drawRoundedRectangle(alert.getLocalBounds().toFloat(), cornerSize, 2.0f);
    const auto bounds = alert.getLocalBounds().reduced(1);
    g.reduceClipRegion(bounds);
    const auto background = alert.findColour(juce::AlertWindow::backgroundColourId);
    g.setColour(background);
    g.fillRoundedRectangle(bounds.toFloat(), cornerSize);

    // Stays 0 without an icon, so the text then starts at the left edge instead of after the icon
    // column.
    int iconSpaceUsed = 0;
    const auto type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = alertIconArea(alert.getHeight());
        const bool warning = type == juce::MessageBoxIconType::WarningIcon;
        juce::Path shape;
        if (warning)
            shape.addTriangle(area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                              area.getBottom());
        else
            shape.addEllipse(area);
        g.setColour(warning ? palette::lampRed : palette::accent);
        g.fillPath(warning ? shape.createPathWithRoundedCorners(4.0f) : shape);
        // Types other than warning and info share the question mark.
        const auto mark = juce::String::charToString(
            warning ? '!' : (type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?'));
        // A triangle is widest at its base, so its mark is centred in the lower 70 percent: a 48
        // pixel icon leaves 33.6 for it, and a font height of about 23.5.
        const auto markArea = warning ? area.withTrimmedTop(area.getHeight() * 0.3f) : area;
        // Using the panel's own colour makes the mark look cut out of the shape.
        g.setColour(background);
        // The mark is bold, so it cannot come from machineFont and needs its own check for loaded
        // assets.
        g.setFont(MachineAssets::isLoaded() ? MachineAssets::boldFont(markArea.getHeight() * 0.7f)
                                            : juce::Font(markArea.getHeight() * 0.7f, juce::Font::bold));
        g.drawText(mark, markArea, juce::Justification::centred, false);
        iconSpaceUsed = alertIconColumn;
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    const juce::Rectangle<int> textBounds(bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                          bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw(g, textBounds.toFloat());
}

void MachineLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                            const juce::PopupMenu::Options&)
{
    // The outline is fainter than that of buttons: 0x66 of 255 is 40 percent alpha, against about
    // half there.
    drawMenuPanel(g, width, height, palette::panel, withAlphaByte(palette::outline, 0x66));
}

juce::Font MachineLookAndFeel::getPopupMenuFont()
{
    return machineFont(15.0f);
}

juce::Font MachineLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return machineFont(14.0f);
}

juce::Font MachineLookAndFeel::getLabelFont(juce::Label& label)
{
    // Keeps only the height of the label's own font; its typeface and style are replaced, so a
    // label set to bold is not drawn bold through this look.
    return machineFont(label.getFont().getHeight());
}
} // namespace ovra::ui
