/*
 * Sizes and draws popup menu rows whose text splits at the first " - " into a bold left part and a
 * plain rest. The sizing method only raises the height JUCE proposes, and the drawing method puts
 * the two parts side by side. The fonts are looked up again on each call, so they follow whether
 * the machine assets are loaded at that moment.
 */
#include "ui/kit/WaveformPadSelectorLookAndFeel.h"

#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
WaveformPadSelectorLookAndFeel::WaveformPadSelectorLookAndFeel()
    : PadMenuLookAndFeel(false)
{
    // The texts start after the tick's column, so the current pad's tick never covers its name.
    mLeftAlignText = true;
}

juce::Font WaveformPadSelectorLookAndFeel::getPopupMenuFont()
{
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(fontHeight);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", fontHeight);
}

void WaveformPadSelectorLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                               int standardMenuItemHeight, int& idealWidth,
                                                               int& idealHeight)
{
    // Calls the JUCE base directly, so sizing in PadMenuLookAndFeel, if it has its own, takes no
    // part.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                    idealHeight);
    if (!isSeparator)
        idealHeight = std::max(idealHeight, minimumRowHeight);
}

int WaveformPadSelectorLookAndFeel::getPopupMenuBorderSize()
{
    return 0;
}

void WaveformPadSelectorLookAndFeel::drawMenuItemText(juce::Graphics& g, const juce::String& text,
                                                      juce::Rectangle<int> area, const juce::Font& font,
                                                      juce::Justification justification)
{
    const int split = text.indexOf(" - ");
    if (split < 0)
    {
        PadMenuLookAndFeel::drawMenuItemText(g, text, area, font, justification);
        return;
    }
    const auto padPart = text.substring(0, split);
    // The rest keeps its separator: "A1 - Kick" becomes "A1" and " - Kick", so the spacing comes
    // from the text itself.
    const auto rest = text.substring(split);
    const auto bold = MachineAssets::isLoaded() ? MachineAssets::boldFont(font.getHeight()) : font.boldened();

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(bold, padPart, 0.0f, 0.0f);
    const float width = glyphs.getBoundingBox(0, -1, true).getWidth();
    // Rounded and widened by one pixel so the bold part is not cut: 18.4 gives 19. The cap keeps
    // the column inside the row.
    const int column = std::min(area.getWidth(), static_cast<int>(std::lround(width)) + 1);

    g.setFont(bold);
    g.drawText(padPart, area.withWidth(column), juce::Justification::centredLeft, false);
    g.setFont(font);
    g.drawFittedText(rest, area.withTrimmedLeft(column), juce::Justification::centredLeft, 1);
}
} // namespace ovra::ui
