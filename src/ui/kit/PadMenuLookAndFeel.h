#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The look of the program's popup menus: a dark rounded panel with centred item texts,
// coloured rows, optional icons, an optional pointer under the top-level menu and an optional
// header band in its top rows. Only the popup-menu drawing is changed. The look must outlive
// every menu that uses it. Message thread.
class PadMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int borderSize = 10;
    static constexpr int minimumItemHeight = 34;
    static constexpr float pointerWidth = 16.0f;
    static constexpr float pointerHeight = 8.0f;

    explicit PadMenuLookAndFeel(bool showPointer);

    // Texts of items without a submenu start after the icon column instead of being centred.
    bool mLeftAlignText = false;
    // Height of a header row at the top of a top-level menu, covered by the header band.
    int mHeaderHeight = 0;

    void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                            const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* itemColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    // Draws one item text fitted on one line; derived looks may draw it their own way.
    virtual void drawMenuItemText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                  const juce::Font& font, juce::Justification justification);

    // A colour lightened the way highlighted coloured rows are (each channel c becomes
    // 255 - (255 - c) / 1.15, alpha kept).
    static juce::Colour brighterRow(juce::Colour colour);

private:
    bool mShowPointer;
};
} // namespace ovra::ui
