/*
 * Gives the framework's controls their colours, their fonts and their button painting. The
 * constructor loads one colour table into the instance, where components find it by colour id; the
 * overrides settle what a colour id cannot express. Button painting goes through the static
 * buttonFill, which keeps the rules for each state apart from the drawing. Fonts are made on each
 * call from the two condensed typefaces, so the colour table is the only state set here.
 */
#include "framework/KestrowLookAndFeel.h"

#include "framework/KestrowFonts.h"
#include "framework/KestrowPalette.h"

namespace qoru::ui
{
KestrowLookAndFeel::KestrowLookAndFeel()
{
    // The colours are set on this instance alone. The constructor body of a derived look runs
    // after this one, so its own setColour calls replace entries of the table.
    const std::pair<int, juce::Colour> colours[] = {
        {juce::PopupMenu::backgroundColourId, palette::surface},
        {juce::PopupMenu::textColourId, palette::text},
        {juce::PopupMenu::headerTextColourId, palette::accent},
        {juce::PopupMenu::highlightedBackgroundColourId, palette::accent},
        {juce::PopupMenu::highlightedTextColourId, juce::Colours::white},
        {juce::ComboBox::backgroundColourId, palette::surface},
        {juce::ComboBox::textColourId, palette::text},
        {juce::ComboBox::outlineColourId, palette::muted.withAlpha(0.5f)},
        {juce::ComboBox::arrowColourId, palette::accent},
        {juce::ComboBox::buttonColourId, palette::surface},
        {juce::ComboBox::focusedOutlineColourId, palette::accent},
        {juce::TextButton::buttonColourId, palette::surface},
        {juce::TextButton::buttonOnColourId, palette::accent},
        {juce::TextButton::textColourOffId, palette::text},
        {juce::TextButton::textColourOnId, juce::Colours::white},
        {juce::TextEditor::backgroundColourId, palette::surface},
        {juce::TextEditor::textColourId, palette::text},
        {juce::TextEditor::outlineColourId, palette::muted.withAlpha(0.5f)},
        {juce::TextEditor::focusedOutlineColourId, palette::accent},
        {juce::TextEditor::highlightColourId, palette::accent.withAlpha(0.35f)},
        {juce::TextEditor::highlightedTextColourId, juce::Colours::white},
        {juce::CaretComponent::caretColourId, palette::accent},
        {juce::Label::textColourId, palette::text},
        {juce::AlertWindow::backgroundColourId, palette::background},
        {juce::AlertWindow::textColourId, palette::text},
        {juce::AlertWindow::outlineColourId, palette::muted.withAlpha(0.6f)},
        {juce::ScrollBar::thumbColourId, palette::surface.brighter(0.3f)},
        {juce::ResizableWindow::backgroundColourId, palette::background},
        {juce::DocumentWindow::textColourId, palette::text},
        {juce::ListBox::backgroundColourId, palette::surface},
        {juce::ListBox::textColourId, palette::text},
        {juce::ToggleButton::textColourId, palette::text},
        {juce::ToggleButton::tickColourId, palette::accent},
        {juce::ToggleButton::tickDisabledColourId, palette::muted},
        {juce::GroupComponent::textColourId, palette::text},
        {juce::GroupComponent::outlineColourId, palette::muted.withAlpha(0.4f)},
    };
    for (const auto& [id, colour] : colours)
        setColour(id, colour);
}

juce::Colour KestrowLookAndFeel::buttonFill(juce::Colour backgroundColour, bool highlighted, bool downOrOn,
                                            bool enabled)
{
    // A fully transparent colour counts as no colour given and takes the surface colour, so the
    // button still gets a visible body.
    const auto base = backgroundColour.getAlpha() == 0 ? palette::surface : backgroundColour;
    juce::Colour fill = base;
    if (downOrOn)
        fill = base.getARGB() == palette::surface.getARGB() ? palette::accent : base.brighter(0.2f);
    else if (highlighted)
        fill = base.brighter(0.15f);
    // Comes last so that it dims whichever state was chosen. The accent 0xFF2796DD moves 60
    // percent of the way to the surface, to about 0xFF2E5B77, and then keeps 40 percent of its
    // saturation.
    if (!enabled)
        fill = fill.interpolatedWith(palette::surface, 0.6f).withMultipliedSaturation(0.4f);
    return fill;
}

void KestrowLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted,
                                              bool down)
{
    const bool enabled = button.isEnabled();
    // A toggled button is painted like one held down.
    g.setColour(buttonFill(backgroundColour, highlighted, down || button.getToggleState(), enabled));
    g.fillRect(0, 0, button.getWidth(), button.getHeight());
    // The outline follows the fill, which covers the same area and would hide it.
    g.setColour(palette::muted.withAlpha(enabled ? 0.5f : 0.25f));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight()), 1.0f);
}

juce::Font KestrowLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Half the button height, held between 12 and 18: a height of 30 gives 15, 20 is raised from
    // 10 to 12, and 40 is lowered from 20 to 18.
    return kestrowFont(juce::jlimit(12.0f, 18.0f, (float)buttonHeight * 0.5f));
}

juce::Font KestrowLookAndFeel::getAlertWindowTitleFont()
{
    return kestrowBoldFont(18.0f);
}

juce::Font KestrowLookAndFeel::getAlertWindowMessageFont()
{
    return kestrowFont(15.0f);
}

juce::Font KestrowLookAndFeel::getAlertWindowFont()
{
    return kestrowFont(14.0f);
}

void KestrowLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                            const juce::PopupMenu::Options&)
{
    // The colours come straight from the palette, not from PopupMenu::backgroundColourId, so
    // setting that id on an instance does not change what is passed here.
    drawMenuPanel(g, width, height, palette::surface, palette::muted.withAlpha(0.4f));
}

juce::Font KestrowLookAndFeel::getPopupMenuFont()
{
    return kestrowFont(15.0f);
}

juce::Font KestrowLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return kestrowFont(14.0f);
}

juce::Font KestrowLookAndFeel::getLabelFont(juce::Label& label)
{
    const auto font = label.getFont();
    // The default sans-serif name is taken to mean that the label has no typeface of its own. Only
    // the height carries over to the condensed font, not the style; a label with another typeface
    // keeps its font unchanged.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return kestrowFont(font.getHeight());
    return font;
}
} // namespace qoru::ui
