#include "ui/kit/MixerStripText.h"

#include <algorithm>
#include <functional>

namespace ovra::ui::mixerstrip
{
namespace
{
// The text shortened to the width with "..." in its middle; a short last word (a number, a
// take) is kept whole.
juce::String shortenedInTheMiddle(const juce::String& text, const juce::Font& font, float width)
{
    const juce::String dots("...");
    const int length = text.length();
    const int lastSpace = text.lastIndexOfChar(' ');
    const int tailWord = lastSpace > 0 && length - lastSpace <= 5 ? length - lastSpace - 1 : 0;
    for (int keep = length - 1; keep > 0; --keep)
    {
        const int tail = tailWord > 0 ? std::min(tailWord, keep) : keep / 2;
        const auto shown = text.substring(0, keep - tail).trimEnd() + dots + text.substring(length - tail);
        if (font.getStringWidthFloat(shown) <= width)
            return shown;
    }
    return dots;
}
} // namespace

FittedText fitStripText(const juce::String& text, float width, float height,
                        const std::function<juce::Font(float)>& makeFont)
{
    if (text.isEmpty() || width <= 0.0f || height <= 0.0f)
        return {text, height};
    auto font = makeFont(height);
    const auto natural = font.getStringWidthFloat(text);
    if (natural <= width)
        return {text, height};
    // Smaller, in proportion to the width it needs, but not below the readable minimum.
    const auto smallest = std::min(height, minTextHeight);
    const auto fitted = std::max(smallest, height * width / natural * 0.98f);
    font = makeFont(fitted);
    if (font.getStringWidthFloat(text) <= width)
        return {text, fitted};
    return {shortenedInTheMiddle(text, font, width), fitted};
}
} // namespace ovra::ui::mixerstrip
