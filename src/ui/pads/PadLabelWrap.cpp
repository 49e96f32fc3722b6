/*
 * Wraps a pad name greedily into display lines. Each pass measures how many leading characters of
 * the remaining text fit; if that is all of it, the text becomes the last line. Otherwise the
 * first two lines break after a separator or at the fitting length, and the third is cut with an
 * ellipsis. LabelMeasure does the measuring and keeps a reference to the font, which must outlive
 * it.
 */
#include "ui/pads/PadLabelWrap.h"

namespace ovra::ui
{
namespace
{
class LabelMeasure
{
public:
    LabelMeasure(const juce::Font& font, float width)
        : mFont(font)
        , mWidth(width)
    {
    }

    bool fits(const juce::String& text) const { return mFont.getStringWidthFloat(text) <= mWidth; }

    // How many leading characters fit; never less than 1 for a non-empty text.
    int fit(const juce::String& text) const
    {
        const int length = text.length();
        if (fits(text))
            return length;
        // Binary search for the longest prefix that fits. Starting at 1 makes the wrap advance
        // even when no character fits, and rounding the guess up makes the range shrink when two
        // lengths are left.
        int low = 1;
        int high = length;
        while (low < high)
        {
            const int guess = (low + high + 1) / 2;
            if (fits(text.substring(0, guess)))
                low = guess;
            else
                high = guess - 1;
        }
        return low;
    }

    // The first characters of the text that fit together with "...", followed by "...".
    juce::String cutWithEllipsis(const juce::String& text, int fitting) const
    {
        // The search starts from three characters when these fit with the dots, else from 0, which
        // can leave a bare "...".
        int low = juce::jmin(fitting, 3);
        if (!fits(text.substring(0, low) + "..."))
            low = 0;
        int high = fitting;
        while (low < high)
        {
            const int mid = (low + high + 1) / 2;
            if (fits(text.substring(0, mid) + "..."))
                low = mid;
            else
                high = mid - 1;
        }
        return text.substring(0, low).trimEnd() + "...";
    }

private:
    const juce::Font& mFont;
    float mWidth;
};

bool isLabelBreak(juce::juce_wchar c)
{
    return c == ' ' || c == '-' || c == '.' || c == '_';
}
} // namespace

juce::String wrapPadLabel(const juce::String& name, const juce::Font& font, float width)
{
    const auto cleaned = name.replaceCharacter('\n', ' ').replaceCharacter('\t', ' ');
    if (cleaned.isEmpty())
        return {};
    const LabelMeasure measure(font, width > 0.0f ? width : 63.97f);

    juce::StringArray lines;
    auto rest = cleaned;
    while (rest.isNotEmpty() && lines.size() < 3)
    {
        const int n = measure.fit(rest);
        if (n == rest.length())
        {
            lines.add(rest);
            break;
        }
        if (lines.size() == 2)
        {
            lines.add(measure.cutWithEllipsis(rest, n));
            break;
        }
        int cut = n;
        for (int i = n - 2; i >= 0; --i)
        {
            if (isLabelBreak(rest[i]))
            {
                cut = i + 1;
                break;
            }
        }
        // With 12 fitting characters, a break after the third is dropped (9 < 12), while one after
        // the fourth is kept (12 < 12 is false).
        if (cut * 3 < n)
            cut = n;
        const auto line = rest.substring(0, cut).trimEnd();
        rest = rest.substring(cut).trimStart();
        if (line.isNotEmpty())
            lines.add(line);
    }
    // Reached when trimming emptied the text, as with a run of spaces wider than the pad.
    if (lines.isEmpty())
        lines.add(cleaned.substring(0, measure.fit(cleaned)));
    return lines.joinIntoString("\n");
}
} // namespace ovra::ui
