#pragma once

#include "ui/kit/PadMenuLookAndFeel.h"

namespace ovra::ui
{
// The look of every popup menu the effects rack opens: the pad menus' look, with section
// headers of its own: bold white text over an accent rule, 30 px tall with the 18 px menu font.
// JUCE 7 sizes section headers as items, so a header is a custom item the rack adds with
// addSectionHeaderItem; the look draws it and gives its height.
class RackMenuLookAndFeel : public PadMenuLookAndFeel
{
public:
    RackMenuLookAndFeel();
    ~RackMenuLookAndFeel() override;

    void drawPopupMenuSectionHeaderWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area,
                                               const juce::String& sectionName,
                                               const juce::PopupMenu::Options& options) override;
    // The height of a header: the menu font's height rounded, plus 12; the width a quarter wider
    // than the text as an item.
    void idealSectionHeaderSize(const juce::String& text, int standardMenuItemHeight, int& idealWidth,
                                int& idealHeight);

    // Adds a section header that this look draws and sizes.
    static void addSectionHeaderItem(juce::PopupMenu& menu, RackMenuLookAndFeel& look, const juce::String& name);
};
} // namespace ovra::ui
