/*
 * Flattens a nested target model into rows for a list box and reports the user's choice through
 * callbacks. A change of the search text makes refreshModel ask the owner for a new model, and
 * rebuildItems turns that model into mItems. Painting, clicks, selection and lookup all work on
 * mItems, so a row number holds only until the next rebuild. The Map button and a double click
 * both end in choose. Neither a choice nor a dismissal hides the component here; that is left to
 * the callbacks.
 */
#include "ui/effects/MacroTargetPickerComponent.h"

#include "ui/settings/SettingsPageLook.h"

namespace ovra
{
namespace
{
constexpr int rowHeight = 24;
constexpr int cardMaxWidth = 520;
constexpr int cardMargin = 24;
} // namespace

MacroTargetPickerComponent::MacroTargetPickerComponent()
{
    setWantsKeyboardFocus(true);
    mSearch.setComponentID("macros.picker-search");
    mSearch.setTextToShowWhenEmpty("Search", juce::Colour(settingsDimTextColour));
    mSearch.onTextChange = [this] { refreshModel(); };
    mSearch.onEscapeKey = [this]
    {
        if (onDismissed)
            onDismissed();
    };
    addAndMakeVisible(mSearch);

    mList.setModel(this);
    mList.setRowHeight(rowHeight);
    mList.setComponentID("macros.picker-target");
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colour(settingsBackgroundColour));
    addAndMakeVisible(mList);

    mMapButton.setComponentID("macros.picker-map");
    mMapButton.setEnabled(false);
    mMapButton.onClick = [this] { choose(mList.getSelectedRow()); };
    addAndMakeVisible(mMapButton);
}

MacroTargetPickerComponent::~MacroTargetPickerComponent()
{
    // The list box holds a plain pointer to this object as its model, so it is detached before the
    // members are destroyed.
    mList.setModel(nullptr);
}

void MacroTargetPickerComponent::open(const juce::String& title)
{
    mTitle = title;
    // Collapsed sections are reset only here; a new search leaves them as the user set them.
    mExpanded.fill(true);
    setVisible(true);
    toFront(false);
    mSearch.clear();
    // Asked for directly, so that reopening with an already empty search box still fetches a fresh
    // model.
    refreshModel();
    // JUCE can give the keyboard focus only to a component that is on screen, which depends on the
    // parents too.
    if (isShowing())
        mSearch.grabKeyboardFocus();
}

void MacroTargetPickerComponent::refreshModel()
{
    // Without a provider the picker shows an empty list.
    mModel = modelProvider ? modelProvider(mSearch.getText().trim()) : MacroTargetPickerModel{};
    rebuildItems();
}

void MacroTargetPickerComponent::rebuildItems()
{
    // A flat group adds no title row. A section with one titled group of two entries takes rows 0
    // to 3; with a flat group it takes rows 0 to 2.
    mItems.clear();
    for (size_t s = 0; s < mModel.sections.size(); ++s)
    {
        const auto& section = mModel.sections[s];
        mItems.push_back({Item::section, static_cast<int>(s), section.title, {}, {}});
        // A collapsed section keeps its header row, so that it can be clicked open again.
        if (s < mExpanded.size() && !mExpanded[s])
            continue;
        for (const auto& group : section.groups)
        {
            if (!group.flat)
                mItems.push_back({Item::group, static_cast<int>(s), group.title, {}, {}});
            for (const auto& entry : group.entries)
                mItems.push_back(
                    {Item::entry, static_cast<int>(s), entry.label, entry.address, entry.fullLabel});
        }
    }
    // Row numbers have changed meaning, so an old selection could point at another target. It is
    // dropped and Map stays disabled until an entry is selected again.
    mList.deselectAllRows();
    mList.updateContent();
    mList.repaint();
    mMapButton.setEnabled(false);
}

int MacroTargetPickerComponent::rowOfEntry(const juce::String& fullLabel) const
{
    // Entries of a collapsed section have no row and are not found.
    for (size_t row = 0; row < mItems.size(); ++row)
        if (mItems[row].kind == Item::entry && mItems[row].fullLabel == fullLabel)
            return static_cast<int>(row);
    return -1;
}

void MacroTargetPickerComponent::choose(int row)
{
    // Rejects -1, which getSelectedRow gives without a selection, and header rows, which have no
    // address to choose.
    if (row < 0 || row >= static_cast<int>(mItems.size()) ||
        mItems[static_cast<size_t>(row)].kind != Item::entry)
        return;
    // Copied, because the callback may lead to a rebuild of mItems, which would leave a reference
    // dangling.
    const auto address = mItems[static_cast<size_t>(row)].address;
    if (onTargetChosen)
        onTargetChosen(address);
}

juce::Rectangle<int> MacroTargetPickerComponent::getCardBounds() const
{
    // An 800 x 600 overlay leaves 752 x 552 inside the margin, so the card is 520 x 552 at (140,
    // 24). A 400 wide overlay gives a card of 352.
    auto area = getLocalBounds().reduced(cardMargin);
    return area.withSizeKeepingCentre(std::min(cardMaxWidth, area.getWidth()), area.getHeight());
}

void MacroTargetPickerComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.5f));
    const auto card = getCardBounds();
    g.setColour(juce::Colour(settingsHeaderFillColour));
    g.fillRoundedRectangle(card.toFloat(), 6.0f);
    g.setColour(juce::Colour(settingsTextColour));
    g.setFont(settingsPageFont(16.0f));
    g.drawText(mTitle, card.reduced(12, 8).removeFromTop(24), juce::Justification::centredLeft);
}

void MacroTargetPickerComponent::resized()
{
    // The same inset as in paint, whose 24 high title lies in the 28 removed first. Title, search
    // box, gaps and button row take 100 in height; the list gets the rest.
    auto card = getCardBounds().reduced(12, 8);
    card.removeFromTop(28);
    mSearch.setBounds(card.removeFromTop(28));
    card.removeFromTop(6);
    auto bottom = card.removeFromBottom(32);
    mMapButton.setBounds(bottom.removeFromRight(100));
    card.removeFromBottom(6);
    mList.setBounds(card);
}

void MacroTargetPickerComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!getCardBounds().contains(e.getPosition()) && onDismissed)
        onDismissed();
}

bool MacroTargetPickerComponent::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onDismissed)
            onDismissed();
        // Reported as handled, so that the key does not travel on to the parent.
        return true;
    }
    return false;
}

int MacroTargetPickerComponent::getNumRows()
{
    return static_cast<int>(mItems.size());
}

void MacroTargetPickerComponent::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                                  bool selected)
{
    // JUCE may ask for rows past the end of the list, to fill the space below it.
    if (row < 0 || row >= static_cast<int>(mItems.size()))
        return;
    const auto& item = mItems[static_cast<size_t>(row)];
    if (selected && item.kind == Item::entry)
        g.fillAll(juce::Colour(settingsAccentColour).withAlpha(0.4f));
    const int indent = item.kind == Item::section ? 4 : item.kind == Item::group ? 14 : 28;
    g.setColour(juce::Colour(item.kind == Item::entry ? settingsTextColour : settingsDimTextColour));
    g.setFont(settingsPageFont(item.kind == Item::section ? 15.0f : 14.0f));
    auto text = item.text;
    if (item.kind == Item::section)
        text = (mExpanded[static_cast<size_t>(item.sectionIndex)] ? "- " : "+ ") + text;
    g.drawText(text, indent, 0, width - indent - 4, height, juce::Justification::centredLeft);
}

void MacroTargetPickerComponent::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= static_cast<int>(mItems.size()))
        return;
    const auto& item = mItems[static_cast<size_t>(row)];
    if (item.kind == Item::section)
    {
        // A reference into mExpanded outlives the rebuild; item refers into mItems and must not be
        // used after it.
        auto& expanded = mExpanded[static_cast<size_t>(item.sectionIndex)];
        expanded = !expanded;
        rebuildItems();
    }
}

void MacroTargetPickerComponent::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    choose(row);
}

void MacroTargetPickerComponent::selectedRowsChanged(int lastRowSelected)
{
    // Headers can be selected in the list as well, but do not enable Map.
    const bool isEntry = lastRowSelected >= 0 && lastRowSelected < static_cast<int>(mItems.size()) &&
                         mItems[static_cast<size_t>(lastRowSelected)].kind == Item::entry;
    mMapButton.setEnabled(isEntry);
}
} // namespace ovra
