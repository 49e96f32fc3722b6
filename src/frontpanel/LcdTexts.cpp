/*
 * Fits messages, names and knob values into the LCD's rows and converts between knob positions and
 * gains. No function keeps state, so each result depends on its arguments alone. The message
 * layouts share one path: a long path may first be cut to its last element, then the text is
 * broken at spaces, and each layout has its own way to end a text that still needs too many rows.
 * Numbers are limited before they are cast to int, and values that are not finite get a fixed
 * substitute.
 */
#include "frontpanel/LcdTexts.h"

#include <cmath>

namespace ovra::frontpanel
{
namespace
{
constexpr int maxMessageLength = 80;

// A value from outside to an int without undefined behaviour: not a number gives the
// fallback, everything else is clamped first.
int clampedRound(double value, int low, int high, int fallback)
{
    // Infinities take the fallback too, so they do not land on a limit. The clamp comes before the
    // cast because casting a double outside int's range is undefined.
    if (!std::isfinite(value))
        return fallback;
    const double rounded =
        std::nearbyint(juce::jlimit(static_cast<double>(low), static_cast<double>(high), value));
    return static_cast<int>(rounded);
}
} // namespace

juce::String shortenPathMessage(const juce::String& text)
{
    const int slash = text.lastIndexOfChar('/');
    const int backslash = text.lastIndexOfChar('\\');
    const int p = juce::jmax(slash, backslash);
    if (p < 0)
        return text;
    // The path is taken to start after the last space before its final separator. "Cannot open
    // /a/b/kick.wav" keeps "Cannot open " and gives "Cannot open kick.wav"; without such a space
    // only the last element is left.
    int space = -1;
    for (int i = p - 1; i >= 0; --i)
    {
        if (text[i] == ' ')
        {
            space = i;
            break;
        }
    }
    const auto head = space >= 0 ? text.substring(0, space + 1) : juce::String();
    return head + text.substring(p + 1);
}

// Rows of at most `columns` characters, broken at spaces; a word longer than a row is broken
// where the row ends.
juce::StringArray wrapAtWords(const juce::String& text, int columns)
{
    juce::StringArray rows;
    auto rest = text.trim();
    while (rest.isNotEmpty())
    {
        if (rest.length() <= columns)
        {
            rows.add(rest);
            break;
        }
        // One character beyond the row is searched, so a word that ends exactly at the row's edge
        // stays whole: with 20 columns, a space at index 20 gives a cut of 20. The rest is trimmed
        // and never starts with a space, so each pass removes something as long as columns is at
        // least 1.
        const int space = rest.substring(0, columns + 1).lastIndexOfChar(' ');
        const int cut = space > 0 ? space : columns;
        rows.add(rest.substring(0, cut).trimEnd());
        rest = rest.substring(cut).trimStart();
    }
    return rows;
}

juce::StringArray failureRows(const juce::String& heading, const juce::String& error)
{
    juce::StringArray lines;
    lines.addLines(error);
    lines.removeEmptyStrings();
    juce::StringArray rows{heading};
    constexpr int lastRow = lcdRows - 1;
    for (const auto& line : lines)
        for (const auto& row : wrapAtWords(shortenPathMessage(line), lcdColumns))
        {
            if (rows.size() == lcdRows)
            {
                // Room for the "~": the row gives up its last word, or its last letter when it has one word.
                auto cut = rows[lastRow];
                // A row of 19 characters or fewer takes the "~" as it is; only a full row of 20
                // has to lose something first.
                if (cut.length() >= lcdColumns)
                {
                    const int space = cut.substring(0, lcdColumns).lastIndexOfChar(' ');
                    cut = cut.substring(0, space > 0 ? space : lcdColumns - 1);
                }
                rows.set(lastRow, cut.trimEnd() + "~");
                return rows;
            }
            rows.add(row);
        }
    return rows;
}

TransientRows layOutTransientMessage(const juce::String& text)
{
    auto message = text;
    if (message.length() > maxMessageLength)
    {
        message = shortenPathMessage(message);
        if (message.length() > maxMessageLength)
            message = message.substring(0, maxMessageLength - 3) + "...";
    }
    auto rows = wrapAtWords(message, lcdColumns);
    if (rows.size() > lcdRows)
    {
        // Breaking at words took more rows than the LCD has: the rows as the text fills them.
        rows.clear();
        // The message has at most 80 characters by now, which is exactly four rows of 20, so this
        // split loses nothing.
        for (int i = 0; i < lcdRows && i * lcdColumns < message.length(); ++i)
            rows.add(message.substring(i * lcdColumns, (i + 1) * lcdColumns));
    }
    if (rows.isEmpty())
        rows.add({});
    TransientRows layout;
    // Centres the block, rounding up the screen: one or two rows start at row 1, three or four at
    // row 0.
    layout.firstRow = (lcdRows - rows.size()) / 2;
    layout.rows = rows;
    return layout;
}

int transientMessageMs(const juce::String& text, int shortestMs)
{
    // A message over more than one row is read, not glanced at: time to read it.
    constexpr int msPerCharacter = 60;
    constexpr int msToFindIt = 700;
    if (text.length() <= lcdColumns)
        return shortestMs;
    // 21 characters give 700 + 21 * 60 = 1960 ms; from 80 characters on it stays at 5500 ms, as no
    // more than that is shown.
    return juce::jmax(shortestMs, msToFindIt + msPerCharacter * juce::jmin(text.length(), maxMessageLength));
}

juce::String confirmSubjectRow(const juce::String& subject)
{
    if (subject.length() > 18)
        return subject.substring(0, 17) + "~";
    return subject;
}

juce::String formatProjectName(const juce::String& name, bool dirty)
{
    auto text = name.length() > 12 ? name.substring(0, 11) + "~" : name;
    if (dirty)
        text += "*";
    return text;
}

juce::String formatProgressBar(float fraction)
{
    const float f = std::isfinite(fraction) ? juce::jlimit(0.0f, 1.0f, fraction) : 0.0f;
    const int done = static_cast<int>(std::nearbyint(f * 18.0f));
    return "[" + juce::String::repeatedString("#", done) + juce::String::repeatedString(".", 18 - done) + "]";
}

juce::String twoDigits(int number)
{
    return juce::String(number).paddedLeft('0', 2);
}

juce::String bankLetter(int bank)
{
    if (bank < 0 || bank > 3)
        return "?";
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank));
}

juce::String padLabel(int pad)
{
    // Negative pads are caught before dividing, since -1 / 8 is 0 in C++ and would read as bank A.
    // Pad 9 gives "B2", pad -1 gives "?8".
    const int bank = pad >= 0 ? pad / 8 : -1;
    const int position = ((pad % 8) + 8) % 8;
    return bankLetter(bank) + juce::String(position + 1);
}

float mixGainForKnob(int knobValue)
{
    const int v = juce::jlimit(0, 127, knobValue);
    if (v <= 64)
        return static_cast<float>(v) / 64.0f;
    // Above unity the gain rises linearly over the 63 remaining steps, so 127 lands exactly on
    // maxMixGain. knobForMixGain inverts both halves and must change with them.
    return 1.0f + static_cast<float>(v - 64) / 63.0f * (maxMixGain - 1.0f);
}

int knobForMixGain(float gain)
{
    const float g = std::isfinite(gain) ? juce::jlimit(0.0f, maxMixGain, gain) : 1.0f;
    const double k = g <= 1.0f ? 64.0 * g : 64.0 + (g - 1.0) / (maxMixGain - 1.0) * 63.0;
    return clampedRound(k, 0, 127, 64);
}

double metronomeGainForKnob(int knobValue)
{
    return juce::jlimit(0.0, 1.0, static_cast<double>(knobValue) / 127.0);
}

int knobForMetronomeGain(double gain)
{
    const double g = std::isfinite(gain) ? juce::jlimit(0.0, 1.0, gain) : 0.5;
    return clampedRound(g * 127.0, 0, 127, 64);
}

juce::String outputGainReadout(double knobValue)
{
    const double whole = std::isfinite(knobValue) ? std::trunc(juce::jlimit(-1.0, 1000.0, knobValue)) : 0.0;
    const int c = whole < 0.0 ? 0 : juce::jmin(127, static_cast<int>(whole));
    const float g = mixGainForKnob(c);
    if (g <= 0.0f)
        return "Output Gain: OFF";
    // Knob 0 has returned already, because log10(0) is minus infinity and could not be cast. Knob
    // 32 has gain 0.5, about -6.02 dB, and reads "-06dB"; knob 62 rounds to 0 and reads "+00dB".
    const int d = static_cast<int>(std::nearbyint(20.0 * std::log10(static_cast<double>(g))));
    return "Output Gain: " + juce::String(d < 0 ? "-" : "+") + twoDigits(std::abs(d)) + "dB";
}
} // namespace ovra::frontpanel
