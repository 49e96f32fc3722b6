/*
 * Works out the rectangles of the panel's LCD, keys, knobs and numpad from its width and height,
 * without touching a component. Portrait computes positions directly and has no numpad, while
 * landscape cuts strips off the top of a shrinking area, so the order of the cuts sets the layout.
 * Large landscape has a settings button and no knobs; small landscape has knobs and no settings
 * button.
 */
#include "ui/frontpanel/PanelArrangement.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// A piece of the given height from the top of the remaining area, never larger than it.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int height)
{
    // With 30 left, a request for 46 takes 30, and later pieces get height 0.
    return area.removeFromTop(juce::jlimit(0, juce::jmax(area.getHeight(), 0), height));
}

int portraitLcdHeight(int width)
{
    // The 8 matches the 4 pixel margin on each side of the LCD. A width of 360 leaves 352, which
    // gives 147.9 and rounds to 148.
    const float h = static_cast<float>(width - 8) * 115.9f / 275.76f;
    return static_cast<int>(std::nearbyint(h));
}

// The four function keys centred in their columns from x = 28, a key taller than the row
// standing out equally above and below it.
void placeKeys(PanelArrangement& arrangement, juce::Rectangle<int> row, int columnWidth, int keyWidth,
               int keyHeight)
{
    // A 42 high key in a row of 20 at y 100 is 22 short, so it starts at 89. The key keeps its
    // full size.
    const int shortfall = juce::jmax(0, keyHeight - row.getHeight());
    for (int i = 0; i < PanelArrangement::keyCount; ++i)
    {
        const int columnX = 28 + i * columnWidth;
        arrangement.keys[static_cast<size_t>(i)] = {columnX + (columnWidth - keyWidth) / 2,
                                                    row.getY() - shortfall / 2, keyWidth, keyHeight};
    }
}

void arrangePortrait(PanelArrangement& arrangement, int w, int h, int portraitKnobMax)
{
    const int lcdHeight = portraitLcdHeight(w);
    arrangement.lcd = {4, 6, w - 8, lcdHeight};
    placeKeys(arrangement, {0, lcdHeight + 16, w, 42}, juce::jmax(0, w - 56) / 4, 44, 42);
    const int third = w / 3;
    // The knob takes the smallest of the height left, the given maximum and a third of the width.
    // For 360 by 640 with a maximum of 100 it is 100, the gap is 145, and the first knob lands at
    // x 10, y 373.
    int k = juce::jmin(h - lcdHeight - 104, juce::jmin(portraitKnobMax, third));
    // The minimum sizes, 42 here and 2 for the gap, win over the available height.
    if (k < 43)
        k = 42;
    int gap = (h - lcdHeight - k - 102) / 2;
    if (gap < 3)
        gap = 2;
    const int y = lcdHeight + gap + 80;
    const int x = (w - 2 * third) / 2 + (third - k) / 2;
    arrangement.mixKnob = juce::Rectangle<int>(x, y, k, k);
    arrangement.metronomeKnob = juce::Rectangle<int>(x + third, y, k, k);
    arrangement.sectionTitle = {};
    arrangement.settingsButton = juce::Rectangle<int>();
}

void arrangeNumpad(PanelArrangement& arrangement, juce::Rectangle<int> area, int w, bool large, int limit)
{
    const int numpadHeight = juce::jmin(juce::jmax(area.getHeight(), 0), limit);
    const int numpadWidth = juce::jmax(0, w - 96);
    const juce::Rectangle<int> numpad{48, area.getY(), numpadWidth, numpadHeight};
    arrangement.numpadArea = numpad;
    const int columnWidth = numpadWidth / 3;
    const int rowHeight = numpadHeight / 4;
    // The band never exceeds its row, even when the numpad is squeezed.
    arrangement.numpadBand = juce::jmin(large ? 22 : 18, rowHeight);
    const int buttonWidth = large ? 44 : 33;
    const int buttonHeight = large ? 42 : 32;
    for (int digit = 0; digit <= 9; ++digit)
    {
        // Digits 1 to 9 fill three rows from the top and 0 sits alone, centred in the fourth.
        // Digit 5 gives row 1, column 1.
        const int rowIndex = digit == 0 ? 3 : (digit - 1) / 3;
        // The button is centred in what the band leaves of the row. At the full large height of
        // 256, a row is 64, so the 22 band and 42 button fill it exactly.
        const int y = numpad.getY() + rowIndex * rowHeight + arrangement.numpadBand +
                      (rowHeight - buttonHeight - arrangement.numpadBand) / 2;
        const int x = digit == 0 ? 48 + (numpadWidth - buttonWidth) / 2
                                 : 48 + ((digit - 1) % 3) * columnWidth + (columnWidth - buttonWidth) / 2;
        arrangement.numpad[static_cast<size_t>(digit)] = {x, y, buttonWidth, buttonHeight};
    }
}

void arrangeLandscape(PanelArrangement& arrangement, int w, int h, bool large)
{
    juce::Rectangle<int> area(0, 0, w, h);
    if (large)
    {
        const int t = juce::jmin(h, 46);
        const int s = juce::jmin(w, 44);
        arrangement.settingsButton = juce::Rectangle<int>(w - s - (44 - s) / 2, (t - 44) / 2, 44, 44);
        // The title gives up the button's width and a gap of 4: a width of 400 leaves 352.
        arrangement.sectionTitle = {0, 0, w - s - juce::jmin(w - s, 4), t};
        takeTop(area, t);
        takeTop(area, 4);
    }
    else
    {
        const int t = juce::jmin(h, 34);
        arrangement.sectionTitle = {0, 0, w, t};
        takeTop(area, t);
        takeTop(area, 8);
    }
    arrangement.lcd = takeTop(area, 115);
    takeTop(area, large ? 8 : 20);
    placeKeys(arrangement, takeTop(area, large ? 64 : 52), juce::jmax(0, w - 56) / 4, large ? 44 : 33,
              large ? 42 : 32);

    int numpadLimit = 208;
    if (!large)
    {
        takeTop(area, 16);
        const auto knobRow = takeTop(area, 90);
        arrangement.knobRow = knobRow;
        const int knobArea = juce::jmax(0, w - 100);
        const int half = knobArea / 2;
        arrangement.knobAreaHalf = half;
        // When the row is cut short the knobs stay 60 high and stand out equally above and below
        // it.
        const int shortfall = juce::jmax(0, 60 - knobRow.getHeight());
        const int y = knobRow.getY() - shortfall / 2;
        // At width 400 each half is 150, which puts the knobs at x 81 and 259.
        arrangement.mixKnob = juce::Rectangle<int>(36 + (half - 60) / 2, y, 60, 60);
        arrangement.metronomeKnob =
            juce::Rectangle<int>(64 + half + (juce::jmin(knobArea - half, half) - 60) / 2, y, 60, 60);
        takeTop(area, 20);
        takeTop(area, 4);
    }
    else
    {
        takeTop(area, 6);
        numpadLimit = 256;
    }
    arrangeNumpad(arrangement, area, w, large, numpadLimit);
}
} // namespace

PanelArrangement PanelArrangement::of(int width, int height, bool portrait, bool largeLabels,
                                      int portraitKnobMax)
{
    PanelArrangement arrangement;
    // Portrait ignores largeLabels, and landscape ignores portraitKnobMax.
    if (portrait)
        arrangePortrait(arrangement, width, height, portraitKnobMax);
    else
        arrangeLandscape(arrangement, width, height, largeLabels);
    return arrangement;
}
} // namespace ovra::ui
