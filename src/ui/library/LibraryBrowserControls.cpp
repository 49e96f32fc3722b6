// The controls that narrow and order the list: the search box with its debounce, the filter
// panel (BPM, key and length bounds), the Preview button and the match strip.
#include "ui/library/LibraryBrowserComponent.h"

#include "dsp/KeyNames.h"
#include "ui/library/LibraryBrowserStyle.h"
#include "ui/library/LibraryBrowserWidgets.h"

namespace ovra::ui
{
// Builds the controls once and ties each to a handler in this class. A handler reads its control,
// passes the value to mViewModel, then refreshes the button or strip that shows the new state.
// Search text takes one extra step: a keystroke only starts mDebounceTimer, whose function calls
// applySearchText(). The number fields apply on Return or on losing focus, and the key box on
// change. Handlers such as readBoundFields() use the fields without a null test, so this must run
// before they do.
void LibraryBrowserComponent::buildBrowseControls()
{
    mSearchBox = std::make_unique<juce::TextEditor>();
    mSearchBox->setFont(libraryui::regularFont(14.0f));
    mSearchBox->setJustification(juce::Justification::centredLeft);
    mSearchBox->setTextToShowWhenEmpty("Search...", libraryui::placeholderText);
    mSearchBox->setColour(juce::TextEditor::backgroundColourId, libraryui::border);
    mSearchBox->setColour(juce::TextEditor::textColourId, libraryui::text);
    mSearchBox->setColour(juce::TextEditor::outlineColourId, libraryui::withAlphaByte(libraryui::dimText, 0x80));
    mSearchBox->setColour(juce::TextEditor::focusedOutlineColourId, libraryui::accent);
    mSearchBox->onTextChange = [this] { searchTextChanged(); };
    addAndMakeVisible(*mSearchBox);

    // The callback is set before the first startTimer(), so a timer started by typing finds work
    // to do.
    mDebounceTimer.function = [this] { applySearchText(); };

    mFilterButton = std::make_unique<FlatButton>(*this, "Filter");
    mFilterButton->onClick = [this] { toggleFilterPanel(); };
    addAndMakeVisible(*mFilterButton);
    mPreviewButton = std::make_unique<FlatButton>(*this, "Preview", FlatButton::playIcon);
    mPreviewButton->onClick = [this] { togglePreview(); };
    addAndMakeVisible(*mPreviewButton);

    mBpmLabel = libraryui::makeFilterLabel(*this, "BPM");
    mBpmMinField = libraryui::makeNumberField(*this, "min");
    mBpmMaxField = libraryui::makeNumberField(*this, "max");
    // Both fields of a pair share one handler, because the bounds are read and ordered together.
    // Return followed by a focus loss applies them twice; the second pass finds equal bounds in
    // setBpmRange() and reloads nothing.
    for (auto* field : {mBpmMinField.get(), mBpmMaxField.get()})
    {
        field->onFocusLost = [this] { applyBpmFields(); };
        field->onReturnKey = [this] { applyBpmFields(); };
    }
    mKeyLabel = libraryui::makeFilterLabel(*this, "Key");
    mKeyCombo = std::make_unique<juce::ComboBox>();
    // ComboBox keeps id 0 for "nothing selected", so "Any" takes 1 and the keys start at 2.
    mKeyCombo->addItem("Any", 1);
    const auto& keys = keyNameTable();
    // The id comes from the table index, not from a running count. Skipping an empty name leaves a
    // gap in the ids, and applyKeyFilter() can still decode the others. Numbering the items in
    // sequence would shift each key after a gap.
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].isNotEmpty())
            mKeyCombo->addItem(keys[i], 2 + i);
    mKeyCombo->setSelectedId(1, juce::dontSendNotification);
    mKeyCombo->setColour(juce::ComboBox::backgroundColourId, libraryui::border);
    mKeyCombo->setColour(juce::ComboBox::textColourId, libraryui::text);
    mKeyCombo->setColour(juce::ComboBox::outlineColourId, libraryui::withAlphaByte(libraryui::dimText, 0x80));
    mKeyCombo->onChange = [this] { applyKeyFilter(); };
    // Added without being made visible, as are the match strip's controls below; they stay hidden
    // until other code shows them.
    addChildComponent(*mKeyCombo);
    mLengthLabel = libraryui::makeFilterLabel(*this, "Sec");
    mLengthMinField = libraryui::makeNumberField(*this, "min");
    mLengthMaxField = libraryui::makeNumberField(*this, "max");
    for (auto* field : {mLengthMinField.get(), mLengthMaxField.get()})
    {
        field->onFocusLost = [this] { applyDurationFields(); };
        field->onReturnKey = [this] { applyDurationFields(); };
    }

    mMatchLabel = std::make_unique<juce::Label>();
    mMatchLabel->setFont(libraryui::regularFont(13.0f));
    mMatchLabel->setColour(juce::Label::textColourId, libraryui::text);
    mMatchLabel->setColour(juce::Label::backgroundColourId, libraryui::border);
    mMatchLabel->setJustificationType(juce::Justification::centredLeft);
    addChildComponent(*mMatchLabel);
    mMatchClearButton = std::make_unique<FlatButton>(*this, "Clear");
    mMatchClearButton->onClick = [this] { mViewModel.clearMatch(); };
    addChildComponent(*mMatchClearButton);
    mSaveSearchButton = std::make_unique<FlatButton>(*this, "Save...");
    mSaveSearchButton->onClick = [this] { promptSaveSmartCollection(); };
    addChildComponent(*mSaveSearchButton);
    // The captions here and on the loops button are starting values; updateMatchStrip() replaces
    // them from the match settings, so its wording and this one need to stay the same.
    mMatchKeyButton = std::make_unique<FlatButton>(*this, "Key: compatible");
    mMatchKeyButton->onClick = [this] { toggleStrictKey(); };
    addChildComponent(*mMatchKeyButton);
    mMatchLoopsButton = std::make_unique<FlatButton>(*this, "Loops: off");
    mMatchLoopsButton->onClick = [this] { toggleIncludeLoops(); };
    addChildComponent(*mMatchLoopsButton);

    // The panel is itself the list's model, so row counts and row painting are asked of this
    // object.
    mList = std::make_unique<juce::ListBox>("libraryList", this);
    mList->setRowHeight(rowHeight);
    mList->setMultipleSelectionEnabled(true);
    mList->setColour(juce::ListBox::backgroundColourId, libraryui::background);
    // With keyboard focus refused, a click on the list does not make it the focused component.
    mList->setWantsKeyboardFocus(false);
    addAndMakeVisible(*mList);

    mSearchBox->setComponentID("library.search");
    mFilterButton->setComponentID("library.filter");
    mPreviewButton->setComponentID("library.preview");
    // A label and its two fields carry one id, so a lookup by id can meet three components, not
    // one. The key label and box share theirs in the same way.
    for (juce::Component* c : {static_cast<juce::Component*>(mBpmLabel.get()),
                               static_cast<juce::Component*>(mBpmMinField.get()),
                               static_cast<juce::Component*>(mBpmMaxField.get())})
        c->setComponentID("library.filter.bpm");
    mKeyLabel->setComponentID("library.filter.key");
    mKeyCombo->setComponentID("library.filter.key");
    for (juce::Component* c : {static_cast<juce::Component*>(mLengthLabel.get()),
                               static_cast<juce::Component*>(mLengthMinField.get()),
                               static_cast<juce::Component*>(mLengthMaxField.get())})
        c->setComponentID("library.filter.length");
    mMatchLabel->setComponentID("library.match-strip");
    mMatchClearButton->setComponentID("library.match-clear");
    mSaveSearchButton->setComponentID("library.save-search");
    mMatchKeyButton->setComponentID("library.match-key");
    mMatchLoopsButton->setComponentID("library.match-loops");
}

// A change while the timer is running restarts the wait, so a burst of typing leads to one query
// after the last keystroke instead of one per letter.
void LibraryBrowserComponent::searchTextChanged()
{
    mDebounceTimer.startTimer(debounceMs);
}

// Reads the box when the timer fires, not when the key was pressed, so the newest text is used.
// Text equal to the current search is dropped by setSearchText().
void LibraryBrowserComponent::applySearchText()
{
    mViewModel.setSearchText(mSearchBox->getText());
}

// The view model holds the open or closed state. It is changed first, because the layout done by
// resized() has to follow the new value.
void LibraryBrowserComponent::toggleFilterPanel()
{
    mViewModel.setFiltersVisible(!mViewModel.filtersVisible());
    updateFilterButton();
    resized();
    repaint();
}

// The star tells the user that bounds still narrow the list even when the panel is closed. It
// depends on the bounds, not on the panel's visibility, so each handler that changes a bound calls
// this afterwards.
void LibraryBrowserComponent::updateFilterButton()
{
    if (mFilterButton != nullptr)
        mFilterButton->setFace(mViewModel.hasFilterBounds() ? "Filter *" : "Filter", FlatButton::captionOnly);
}

namespace
{
// The two bounds of a pair of number fields, ordered: a maximum below the minimum swaps both the
// values and the fields' texts.
std::pair<std::optional<double>, std::optional<double>> readBoundFields(juce::TextEditor& low,
                                                                        juce::TextEditor& high)
{
    auto lo = libraryui::parseNumberField(low);
    auto hi = libraryui::parseNumberField(high);
    // Swapping needs both values; a pair with one open end is returned as it is. With 140 in the
    // minimum and 90 in the maximum, the fields become 90 and 140 and the result is 90 to 140.
    // Equal bounds stay put.
    if (lo && hi && *hi < *lo)
    {
        // The false argument keeps setText() from sending a change message. The texts are written
        // before the swap, while lo still holds the larger value.
        low.setText(libraryui::formatNumber(*hi), false);
        high.setText(libraryui::formatNumber(*lo), false);
        std::swap(lo, hi);
    }
    return {lo, hi};
}
} // namespace

// The view model stores the bounds in the order given, so they have to pass through
// readBoundFields() first.
void LibraryBrowserComponent::applyBpmFields()
{
    const auto [lo, hi] = readBoundFields(*mBpmMinField, *mBpmMaxField);
    mViewModel.setBpmRange(lo, hi);
    updateFilterButton();
}

void LibraryBrowserComponent::applyDurationFields()
{
    const auto [lo, hi] = readBoundFields(*mLengthMinField, *mLengthMaxField);
    mViewModel.setDurationRange(lo, hi);
    updateFilterButton();
}

void LibraryBrowserComponent::applyKeyFilter()
{
    const int id = mKeyCombo->getSelectedId();
    // Undoes the numbering of the key box: id minus 2 is the table index, with two entries, mode 0
    // and mode 1, for each pitch class. Id 9 is index 7, which gives pitch class 3 and mode 1. Id
    // 1 ("Any") and id 0 (no selection) both clear the filter.
    if (id > 1)
        mViewModel.setKeyFilter((id - 2) / 2, (id - 2) % 2);
    else
        mViewModel.setKeyFilter(std::nullopt, std::nullopt);
    updateFilterButton();
}

// The setting lives in the view model and is flipped from its current value there; the button
// keeps no state of its own, so its caption is rebuilt afterwards.
void LibraryBrowserComponent::toggleStrictKey()
{
    mViewModel.setStrictKey(!mViewModel.matchSettings().strictKey);
    updateMatchStrip();
}

void LibraryBrowserComponent::toggleIncludeLoops()
{
    mViewModel.setIncludeLoops(!mViewModel.matchSettings().includeLoops);
    updateMatchStrip();
}
} // namespace ovra::ui
