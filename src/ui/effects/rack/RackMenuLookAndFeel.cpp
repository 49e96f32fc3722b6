/*
 * Puts bold, ruled section headers into popup menus as disabled custom items. The item's component
 * keeps only the name and a reference to the look, and passes both measuring and painting back to
 * it, so the two stay in one class. The look must therefore outlive the menus that hold its
 * headers.
 */
#include "ui/effects/rack/RackMenuLookAndFeel.h"

namespace ovra::ui
{
namespace
{
// A section header drawn and sized by the rack's menu look.
class RackSectionHeader : public juce::PopupMenu::CustomComponent
{
public:
    // The false turns off automatic triggering, so a click on a header does not choose it and
    // close the menu.
    RackSectionHeader(RackMenuLookAndFeel& look, juce::String name)
        : juce::PopupMenu::CustomComponent(false), mLook(look), mName(std::move(name))
    {
    }

    void getIdealSize(int& idealWidth, int& idealHeight) override
    {
        mLook.idealSectionHeaderSize(mName, 0, idealWidth, idealHeight);
    }

    void paint(juce::Graphics& g) override
    {
        // Default options will do, since the look's method ignores that argument.
        mLook.drawPopupMenuSectionHeaderWithOptions(g, getLocalBounds(), mName, juce::PopupMenu::Options());
    }

private:
    RackMenuLookAndFeel& mLook;
    juce::String mName;
};
} // namespace

RackMenuLookAndFeel::RackMenuLookAndFeel() : PadMenuLookAndFeel(false) {}

RackMenuLookAndFeel::~RackMenuLookAndFeel() = default;

void RackMenuLookAndFeel::drawPopupMenuSectionHeaderWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                                 const juce::String& sectionName,
                                                                 const juce::PopupMenu::Options&)
{
    auto font = getPopupMenuFont();
    font.setStyleFlags(font.getStyleFlags() | juce::Font::bold);
    g.setFont(font);
    g.setColour(juce::Colour(0xFFFEFEFE));
    // The text is inset 12 px on each side and leaves the bottom 3 px to the rule: a 30 px header
    // gives 27 px of text. The clamps keep a tiny area from giving a negative size.
    const auto text = juce::Rectangle<int>(area.getX() + 12, area.getY(), juce::jmax(0, area.getWidth() - 24),
                                           juce::jmax(0, area.getHeight() - 3));
    g.drawFittedText(sectionName, text, juce::Justification::centredLeft, 1);
    g.setColour(juce::Colour(0xFF2796DD));
    g.fillRect(juce::Rectangle<float>(static_cast<float>(area.getX() + 12), static_cast<float>(area.getBottom() - 3),
                                      static_cast<float>(area.getWidth() - 24), 1.5f));
}

void RackMenuLookAndFeel::idealSectionHeaderSize(const juce::String& text, int standardMenuItemHeight, int& idealWidth,
                                                 int& idealHeight)
{
    int unusedHeight = 0;
    getIdealPopupMenuItemSize(text, false, standardMenuItemHeight, idealWidth, unusedHeight);
    // Integer division: a width of 101 becomes 126.
    idealWidth += idealWidth / 4;
    idealHeight = juce::roundToInt(getPopupMenuFont().getHeight()) + 12;
}

void RackMenuLookAndFeel::addSectionHeaderItem(juce::PopupMenu& menu, RackMenuLookAndFeel& look,
                                               const juce::String& name)
{
    juce::PopupMenu::Item item(name);
    item.isEnabled = false;
    // The item's reference-counted pointer takes ownership, so the component is freed with the
    // last item that holds it.
    item.customComponent = new RackSectionHeader(look, name);
    menu.addItem(std::move(item));
}
} // namespace ovra::ui
