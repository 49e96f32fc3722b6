#pragma once

#include "ui/settings/MacroTargetPickerModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ovra
{
// An overlay that lists the controls a Macro may drive, grouped by section and group, with a
// search box: a click on a control selects it and "Map" (or a double click) chooses it.
// Escape or a click outside the card dismisses it. Its owner supplies the model for a search
// text, places it and hides it again.
class MacroTargetPickerComponent final : public juce::Component, private juce::ListBoxModel
{
public:
    MacroTargetPickerComponent();
    ~MacroTargetPickerComponent() override;

    // The model for a trimmed search text.
    std::function<MacroTargetPickerModel(const juce::String&)> modelProvider;
    std::function<void(const ControlAddress&)> onTargetChosen;
    std::function<void()> onDismissed;

    // Shows the picker in front with all sections expanded and an empty search.
    void open(const juce::String& title);

    const juce::String& getTitle() const noexcept { return mTitle; }
    const MacroTargetPickerModel& getModel() const noexcept { return mModel; }
    juce::TextEditor& getSearchBox() noexcept { return mSearch; }
    juce::ListBox& getList() noexcept { return mList; }
    juce::TextButton& getMapButton() noexcept { return mMapButton; }
    // The card's area within the overlay.
    juce::Rectangle<int> getCardBounds() const;
    // The visible row of an entry with that full label; -1 when none.
    int rowOfEntry(const juce::String& fullLabel) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    struct Item
    {
        enum Kind
        {
            section,
            group,
            entry,
        };
        Kind kind = entry;
        int sectionIndex = 0;
        juce::String text;
        ControlAddress address;
        juce::String fullLabel;
    };

    void refreshModel();
    void rebuildItems();
    void choose(int row);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void selectedRowsChanged(int lastRowSelected) override;

    juce::String mTitle;
    MacroTargetPickerModel mModel;
    std::vector<Item> mItems;
    std::array<bool, 4> mExpanded{true, true, true, true};
    juce::TextEditor mSearch;
    juce::ListBox mList;
    juce::TextButton mMapButton{"Map"};
};
} // namespace ovra
