#include "ui/kit/MachineAlertWindow.h"

#include "ui/kit/LongWordBreaks.h"

namespace ovra::ui
{
namespace
{
// Characters of a word a box's line holds before the word goes on to the next line.
constexpr int alertWordChars = 48;
// What the box puts beside its text: the icon's column and the gaps at either side.
constexpr int alertTextFrame = 80 + 4 * 10;
// Room left between the box and the edges of its window, and for the layout's own measure of a
// line, which may come out a little wider than the font's.
constexpr int alertWindowMargin = 24;
constexpr float alertMeasureSlack = 8.0f;

// The longest start of `word` that fits `width`: at least one character.
int fittingChars(const juce::String& word, const juce::Font& font, float width)
{
    int chars = 1;
    while (chars < word.length() && font.getStringWidthFloat(word.substring(0, chars + 1)) <= width)
        ++chars;
    return chars;
}

// `text` with line breaks where its lines would run past `width` in `font`: between words, and
// inside a word (a long file name) wider than a line.
juce::String wrapToWidth(const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines(text))
    {
        // A line that fits keeps its spaces as they are (an indented list of names).
        if (font.getStringWidthFloat(paragraph) <= width)
        {
            lines.add(paragraph);
            continue;
        }
        juce::String line;
        for (auto word : juce::StringArray::fromTokens(paragraph, " ", ""))
        {
            const auto joined = line.isEmpty() ? word : line + " " + word;
            if (font.getStringWidthFloat(joined) <= width)
            {
                line = joined;
                continue;
            }
            if (line.isNotEmpty())
                lines.add(line);
            while (font.getStringWidthFloat(word) > width)
            {
                const int chars = fittingChars(word, font, width);
                lines.add(word.substring(0, chars));
                word = word.substring(chars);
            }
            line = word;
        }
        lines.add(line);
    }
    return lines.joinIntoString("\n");
}

// The width the text of a box over `associated` may take so that the box fits its window; 0
// without a window.
float textWidthInWindowOf(const juce::Component* associated)
{
    const auto* window = associated != nullptr ? associated->getTopLevelComponent() : nullptr;
    if (window == nullptr)
        return 0.0f;
    return static_cast<float>(window->getWidth() - alertTextFrame - 2 * alertWindowMargin) - alertMeasureSlack;
}

juce::String fitted(const juce::String& text, const juce::Font& font, const juce::Component* associated)
{
    const auto broken = breakLongWords(text, alertWordChars);
    const float width = textWidthInWindowOf(associated);
    return width > 0.0f ? wrapToWidth(broken, font, width) : broken;
}
} // namespace

MachineAlertWindow::MachineAlertWindow(const juce::String& title, const juce::String& message,
                                       juce::MessageBoxIconType icon, juce::Component* associatedComponent)
    : juce::AlertWindow(fitted(title, look->getAlertWindowTitleFont(), associatedComponent),
                        fitted(message, look->getAlertWindowMessageFont(), associatedComponent), icon,
                        associatedComponent)
{
    setLookAndFeel(&look.get());
}

MachineAlertWindow::~MachineAlertWindow() = default;
} // namespace ovra::ui
