/*
 * Lays out two composite rows, each a stretching control with two buttons to its right. Each
 * resized() cuts the buttons off the right edge through takeFromRight and leaves the rest to the
 * main control, so the order of the cuts sets the order on screen.
 */
#include "ui/settings/SettingsRowParts.h"

namespace ovra::ui
{
namespace
{
// Takes a piece of at most `width` from the right of the row, then a gap of at most 8.
juce::Rectangle<int> takeFromRight(juce::Rectangle<int>& row, int width)
{
    // Both cuts are capped by what is left, so a narrow row yields empty pieces, not negative
    // widths.
    auto piece = row.removeFromRight(juce::jmin(width, row.getWidth()));
    row.removeFromRight(juce::jmin(8, row.getWidth()));
    return piece;
}
} // namespace

StockSamplesRow::StockSamplesRow()
{
    addAndMakeVisible(toggle);
    addAndMakeVisible(loadButton);
    addAndMakeVisible(removeButton);
}

StockSamplesRow::~StockSamplesRow() = default;

void StockSamplesRow::resized()
{
    auto row = getLocalBounds();
    const int w = row.getWidth();
    // At 300 px wide this button gets 100 and a gap of 8, the next one 96 of the remaining 192 and
    // a gap of 8, and the toggle the last 88.
    removeButton.setBounds(takeFromRight(row, juce::jmin(110, w / 3)));
    loadButton.setBounds(takeFromRight(row, juce::jmin(100, row.getWidth() / 2)));
    toggle.setBounds(row);
}

SoundRow::SoundRow()
{
    addAndMakeVisible(choice);
    addAndMakeVisible(loadCustomButton);
    addAndMakeVisible(previewButton);
}

SoundRow::~SoundRow() = default;

void SoundRow::resized()
{
    auto row = getLocalBounds();
    const int w = row.getWidth();
    loadCustomButton.setBounds(takeFromRight(row, juce::jmin(130, w / 3)));
    previewButton.setBounds(takeFromRight(row, juce::jmin(90, row.getWidth() / 3)));
    choice.setBounds(row);
}
} // namespace ovra::ui
