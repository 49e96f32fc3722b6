#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The four rows a page of the programming panel writes on the LCD.
namespace ovra::frontpanel
{
// One LCD row: its text and whether it is centred (else it starts at the left). An empty text
// leaves the row blank.
struct PageRow
{
    juce::String text;
    bool centred = false;
};
using PageRows = std::array<PageRow, 4>;
} // namespace ovra::frontpanel
