#include "framework/KestrowLookAndFeel.h"

#include "framework/KestrowFonts.h"
#include "framework/KestrowPalette.h"
#include "framework/TextEditorOutline.h"

namespace qoru::ui
{
KestrowLookAndFeel::KestrowLookAndFeel()
{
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
    const auto base = backgroundColour.getAlpha() == 0 ? palette::surface : backgroundColour;
    juce::Colour fill = base;
    if (downOrOn)
        fill = base.getARGB() == palette::surface.getARGB() ? palette::accent : base.brighter(0.2f);
    else if (highlighted)
        fill = base.brighter(0.15f);
    if (!enabled)
        fill = fill.interpolatedWith(palette::surface, 0.6f).withMultipliedSaturation(0.4f);
    return fill;
}

void KestrowLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted,
                                              bool down)
{
    const bool enabled = button.isEnabled();
    g.setColour(buttonFill(backgroundColour, highlighted, down || button.getToggleState(), enabled));
    g.fillRect(0, 0, button.getWidth(), button.getHeight());
    g.setColour(palette::muted.withAlpha(enabled ? 0.5f : 0.25f));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight()), 1.0f);
}

juce::Font KestrowLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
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

void KestrowLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                               juce::TextEditor& editor)
{
    drawTextEditorOutlineByFocus(g, width, height, editor);
}

void KestrowLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                            const juce::PopupMenu::Options&)
{
    g.setColour(palette::surface);
    g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), 5.0f);
    g.setColour(palette::muted.withAlpha(0.4f));
    g.drawRoundedRectangle(juce::Rectangle<float>(0.5f, 0.5f, juce::jmax(0.0f, (float)width - 1.0f),
                                                  juce::jmax(0.0f, (float)height - 1.0f)),
                           5.0f, 1.0f);
}

juce::Font KestrowLookAndFeel::getPopupMenuFont()
{
    return kestrowFont(15.0f);
}

void KestrowLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth,
                                                   int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                    idealHeight);
    if (!isSeparator)
        idealHeight = juce::jmax(idealHeight, minimumPopupItemHeight);
}

juce::Rectangle<float> KestrowLookAndFeel::chevronArea(int width, int height)
{
    const float size = juce::jmin((float)height * 0.35f, 10.0f);
    const float left = (float)width - size - 6.0f;
    const float centreY = (float)height * 0.5f;
    return {left, centreY - 0.25f * size, size, 0.6f * size};
}

void KestrowLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRect(0, 0, width, height);
    const bool focused = box.hasKeyboardFocus(true);
    g.setColour(
        box.findColour(focused ? juce::ComboBox::focusedOutlineColourId : juce::ComboBox::outlineColourId));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), focused ? 2.0f : 1.0f);

    const auto area = chevronArea(width, height);
    const float size = area.getWidth();
    const float centreY = (float)height * 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath(area.getX(), centreY - 0.25f * size);
    chevron.lineTo(area.getX() + 0.5f * size, centreY + 0.35f * size);
    chevron.lineTo(area.getRight(), centreY - 0.25f * size);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.strokePath(chevron,
                 juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font KestrowLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return kestrowFont(14.0f);
}

void KestrowLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(8, 0, juce::jmax(box.getWidth() - 24, 0), box.getHeight());
    label.setFont(getComboBoxFont(box));
}

juce::Font KestrowLookAndFeel::getLabelFont(juce::Label& label)
{
    const auto font = label.getFont();
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return kestrowFont(font.getHeight());
    return font;
}
} // namespace qoru::ui
