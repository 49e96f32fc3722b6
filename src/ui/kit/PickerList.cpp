/*
 * Holds the helpers that overlay pickers share and that need no template: search box styling,
 * layout, tap test and group rows. The PickerList template builds its rows and looks up their open
 * state through them.
 */
#include "ui/kit/PickerList.h"

#include "ui/kit/EffectsViewStyle.h"

#include <algorithm>

namespace ovra::ui
{
juce::String pickerGroupKey(int section, const juce::String& group)
{
    // The separator keeps section and name apart: without it, section 1 with group "2x" and
    // section 12 with group "x" would share the key "12x".
    return juce::String(section) + juce::String::charToString(0x1f) + group;
}

bool isPickerTap(juce::Point<int> release, juce::Point<int> press, int tolerance)
{
    // The distance between integer points drops its fraction: a move of (3, 3) is 4.24 pixels but
    // counts as 4, so it is still a tap at tolerance 4.
    return release.getDistanceFrom(press) <= tolerance;
}

void stylePickerSearch(juce::TextEditor& search, const juce::String& placeholder, const juce::String& componentId)
{
    namespace look = effectsview;
    search.setColour(juce::TextEditor::backgroundColourId, look::panel);
    search.setColour(juce::TextEditor::textColourId, look::text);
    search.setColour(juce::TextEditor::outlineColourId, look::outline);
    search.setColour(juce::TextEditor::focusedOutlineColourId, look::accent);
    search.setFont(look::regular(15.0f));
    search.setJustification(juce::Justification::centredLeft);
    search.setTextToShowWhenEmpty(placeholder, look::dimText);
    search.setComponentID(componentId);
}

void showPickerRows(juce::Viewport& viewport, juce::Component& rows)
{
    viewport.setScrollBarsShown(true, false);
    // Passing false leaves the ownership of the list with the caller, so the viewport does not
    // delete it.
    viewport.setViewedComponent(&rows, false);
}

HelpTarget pickerCloseHelpTarget(juce::Rectangle<int> close, juce::Point<int> point)
{
    if (close.contains(point))
        return {"view.close", close};
    return {};
}

void makePickerGroupRow(PickerListRow& row, int section, const juce::String& name, int count, bool open)
{
    row.kind = PickerListRow::group;
    row.depth = 1;
    row.text = name;
    row.section = section;
    row.groupName = name;
    row.count = count;
    // PickerList::toggle stores the opposite of this flag without changing the row, so the rows
    // must be rebuilt before the next toggle can reverse it.
    row.expanded = open;
}

juce::Rectangle<int> layoutPickerSearch(juce::Rectangle<int> card, juce::TextEditor& search)
{
    const int x = card.getX() + 12;
    const int width = std::max(card.getWidth() - 24, 0);
    // Each part takes what is left, so a low card never gives a negative height. A card 400 high
    // leaves 376, then 344 after the band and 310 after the search box. The list starts 86 below
    // the card's top and ends 4 above its bottom.
    int remaining = std::max(card.getHeight() - 24, 0);
    const int band = std::min(remaining, 32);
    remaining -= band;
    int y = card.getY() + 12 + band;
    const int searchHeight = std::min(remaining, 34);
    search.setBounds(x, y, width, searchHeight);
    y += searchHeight;
    remaining -= searchHeight;
    y += std::min(remaining, 8);
    return {x, y, width, remaining};
}
} // namespace ovra::ui
