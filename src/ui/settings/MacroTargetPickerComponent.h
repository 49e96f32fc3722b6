#pragma once

#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/PickerCard.h"
#include "ui/kit/PickerList.h"
#include "ui/settings/MacroTargetPickerModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The overlay chooser in which one of the host's Macros is pointed at a control: a dimmed
// backdrop and a centred card titled "Choose target for Macro n", a close button, a search box
// and a list of four sections ("Pads", "Mixer", "Effects", "Other") with collapsible groups of
// controls. A control is picked with two taps: the first selects its row and shows a "Map"
// button on it, the second (on the button or anywhere on the row) reports the control's
// address. A tap that moves 7 pixels or more, or ends on another row, is no tap, so dragging
// the list never maps anything.
//
// It builds no candidates: its owner's model provider turns the search text into the model,
// the picker keeps its own view state and reports the choice and the dismissal; the owner hides
// it. A box (ModalBox): while it shows the keyboard stays in its search box; Return maps the
// selected control (or the search's only one), Escape leaves help mode first, then dismisses.
// Message thread only.
class MacroTargetPickerComponent : public PickerCard
{
public:
    // A row of the list; an entry's key is its control's scope and id.
    struct DisplayRow : PickerListRow
    {
        DisplayRow() { expanded = true; }
        ControlAddress address;
    };

    using RowsInner = PickerRowsComponent<MacroTargetPickerComponent>;

    MacroTargetPickerComponent();
    ~MacroTargetPickerComponent() override;

    // The owner's members (and the card's onDismiss); each may stay empty.
    std::function<MacroTargetPickerModel(const juce::String& searchText)> modelProvider;
    std::function<void(const ControlAddress&)> onTargetChosen;

    // Starts a choice for the slot ("Macro 7"): every section open, every group closed, an empty
    // search, no selection, the list at the top and the focus in the search box.
    void open(const juce::String& slotLabel);
    void rebuildModel();
    void rebuildRows();

    const juce::String& getSlotLabel() const noexcept { return mSlotLabel; }
    const MacroTargetPickerModel& getModel() const noexcept { return mModel; }
    const std::vector<DisplayRow>& getRows() const noexcept { return mList.rows; }
    const juce::String& getSelectedKey() const noexcept { return mSelectedKey; }
    juce::TextEditor& getSearchBox() noexcept { return mSearch; }
    juce::Viewport& getViewport() noexcept { return mViewport; }
    RowsInner& getRowsComponent() noexcept { return *mRowsInner; }
    juce::Rectangle<int> getCardBounds() const noexcept { return mCard; }
    // The Map button of an entry row (in the list's coordinates); empty for other kinds.
    juce::Rectangle<int> mapButtonOf(const DisplayRow& row) const;
    // The first row of that kind and text; -1 when none.
    int rowIndexOf(int kind, const juce::String& text) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void pressDefault() override;

    // The list (RowsInner).
    void layoutRows();
    void paintRows(juce::Graphics& g) const;
    HelpTarget rowHelpTargetAt(juce::Point<int> point) const;
    void rowPressed(juce::Point<int> point);
    void rowReleased(juce::Point<int> point, juce::Point<int> pressPoint);

private:
    juce::Component& keyboardHome() override { return mSearch; }
    bool ownKeyPressed(const juce::KeyPress& key) override;

    juce::String mSlotLabel;
    MacroTargetPickerModel mModel;
    // The four sections' rows and open state.
    PickerList<DisplayRow, 4> mList;
    bool mSearchActive = false;
    juce::String mSelectedKey;
    juce::TextEditor mSearch;
    juce::Viewport mViewport;
    std::unique_ptr<RowsInner> mRowsInner;
};
} // namespace ovra::ui
