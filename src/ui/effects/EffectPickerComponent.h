#pragma once

#include "ui/effects/EffectPickerModel.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/PickerCard.h"
#include "ui/kit/PickerList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ovra::ui
{
class PluginIconCache;

// The overlay chooser from which an effect is added to a chain (effect mode: built-in effects,
// scanned effect plug-ins and favourites) or an instrument plug-in is picked for a pad
// (instrument mode: the plug-in section only). It covers its owner with a dimmed backdrop and a
// centred panel titled "Add Effect" (or "Load Instrument"), with a search box, a notice line and a list of collapsible
// sections and groups. The first click on an entry selects it and shows an Add button; a second
// click on it picks it.
//
// It owns no effect or plug-in logic: it shows the model its owner builds for the search text,
// keeps its own view state (open sections and groups, each plug-in's chosen format, the
// selection) and reports choices through the owner's callbacks. The owner hides it, or writes
// noticeText and lays it out again when a choice cannot be carried out. A box (ModalBox): while
// it shows, the keyboard stays in its search box. Return adds the selected entry (or the search's
// only effect), Escape leaves help mode first, then dismisses. Message thread only.
class EffectPickerComponent : public PickerCard
{
public:
    // A row of the list; an entry's key is its section, group, vendor and name.
    struct DisplayRow : PickerListRow
    {
        juce::String subtitle;
        bool favorite = false;
        juce::String favoriteKey1;
        juce::String favoriteKey2;
        bool isPlugin = false;
        EffectType type = EffectType::none;
        juce::String label;
        juce::StringArray formats;
        juce::StringArray identifiers;
        juce::StringArray iconSources;
        int formatIndex = 0;
    };

    // Where the parts of an entry row sit; empty rectangles for parts the row has not.
    struct EntryParts
    {
        juce::Rectangle<int> badge;
        juce::String badgeLabel;
        juce::Rectangle<int> star;
        juce::Rectangle<int> add;
        int nameLimit = 0;
        int iconSize = 12;
    };

    // The painted list: rows are plain records, not components.
    using RowsInner = PickerRowsComponent<EffectPickerComponent>;

    EffectPickerComponent();
    ~EffectPickerComponent() override;

    // The owner's members (and the card's onDismiss); each may stay empty.
    std::function<EffectPickerModel(const juce::String& searchText)> modelProvider;
    std::function<bool()> scanAvailable;
    std::function<void(EffectType)> onBuiltInChosen;
    std::function<void(const juce::String& identifier)> onPluginChosen;
    // Left empty, no star is drawn or hit.
    std::function<void(const juce::String& key1, const juce::String& key2, bool nowFavorite)> onFavoriteToggled;
    // False for the instrument owner: only the plug-in section, and its own help id.
    bool effectMode = true;
    // The panel's heading for what it picks: "Add Effect", or "Load Instrument" for instruments.
    juce::String heading() const { return effectMode ? "Add Effect" : "Load Instrument"; }
    // Written by the owner after a choice it could not carry out, then resized() and repaint().
    juce::String noticeText;

    // Shows the picker in front with an empty search, no notice, no selection, the list at the
    // top and the keyboard focus in the search box.
    void open();
    // The same without touching visibility, z-order, the search text or the focus.
    void refresh();
    void rebuildModel();
    void rebuildRows();
    void cycleFormat(const DisplayRow& row);

    const EffectPickerModel& getModel() const noexcept { return mModel; }
    const std::vector<DisplayRow>& getRows() const noexcept { return mList.rows; }
    const juce::String& getSelectedKey() const noexcept { return mSelectedKey; }
    juce::TextEditor& getSearchBox() noexcept { return mSearch; }
    juce::Viewport& getViewport() noexcept { return mViewport; }
    RowsInner& getRowsComponent() noexcept { return *mRowsInner; }
    help::HelpToggleButton& getHelpButton() noexcept { return mHelpButton; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return mCard; }
    juce::Rectangle<int> getNoticeBounds() const noexcept { return mNotice; }
    // The parts of an entry row (in the list's coordinates).
    EntryParts entryParts(const DisplayRow& row) const;
    // The first row of that kind and text; -1 when none.
    int rowIndexOf(int kind, const juce::String& text) const;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Return, from the search box or the list (after a tap selected a row).
    void pressDefault() override { pickSearchResult(); }

    // The row geometry and the list painting (RowsInner).
    void layoutRows();
    void paintRows(juce::Graphics& g) const;
    // One row of each kind; an entry's icon (and chip) returns where its name starts.
    void paintHeaderRow(juce::Graphics& g, const DisplayRow& row) const;
    void paintGroupRow(juce::Graphics& g, const DisplayRow& row) const;
    void paintNoteRow(juce::Graphics& g, const DisplayRow& row) const;
    void paintEntryRow(juce::Graphics& g, const DisplayRow& row) const;
    int paintEntryIcon(juce::Graphics& g, const DisplayRow& row, int iconSize) const;
    void paintEntryControls(juce::Graphics& g, const DisplayRow& row, const EntryParts& parts) const;
    HelpTarget rowHelpTargetAt(juce::Point<int> point) const;
    void rowPressed(juce::Point<int> point);
    void rowReleased(juce::Point<int> point, juce::Point<int> pressPoint);

private:
    juce::Component& keyboardHome() override { return mSearch; }
    bool ownKeyPressed(const juce::KeyPress& key) override;
    void searchChanged();
    void scrollListTo(int y);
    void setCloseHovered(bool hovered);
    void toggleRow(int index);
    void pickRow(const DisplayRow& row);
    // Return in the search box: adds the selected entry, or the search's only effect.
    void pickSearchResult();

    EffectPickerModel mModel;
    // The three sections' rows and open state.
    PickerList<DisplayRow, 3> mList;
    std::map<juce::String, int> mFormatChoice;
    juce::String mSelectedKey;
    bool mPressedOnBadge = false;
    bool mPressedOnStar = false;
    bool mSearchActive = false;
    bool mCloseHovered = false;

    juce::Rectangle<int> mNotice;
    std::shared_ptr<PluginIconCache> mIconCache;
    help::HelpToggleButton mHelpButton;
    juce::TextEditor mSearch;
    juce::Viewport mViewport;
    std::unique_ptr<RowsInner> mRowsInner;

    JUCE_DECLARE_WEAK_REFERENCEABLE(EffectPickerComponent)
};
} // namespace ovra::ui
