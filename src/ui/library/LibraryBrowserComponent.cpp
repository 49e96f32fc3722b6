// The browser panel as a whole: construction and teardown, showing and hiding, the refresh of
// the list after the view model changed, and the layout.
#include "ui/library/LibraryBrowserComponent.h"

#include "engine/IPadAuditionOverlay.h"
#include "engine/IPreviewPlayback.h"
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/settings/SettingsStore.h"
#include "ui/library/LibraryBrowserStyle.h"
#include "ui/library/LibraryBrowserWidgets.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovra::ui
{
// Children are made first, then the view model, the players and the importer are connected, and
// only then is the list filled, so that the first refresh finds everything it lays out. What is
// registered here with longer-lived services is taken back in the destructor.
LibraryBrowserComponent::LibraryBrowserComponent(const LibraryBrowserServices& services)
    : mServices(services)
    , mViewModel(services.store)
{
    setLookAndFeel(&mLookAndFeel);

    mAddFolderButton = std::make_unique<FlatButton>(*this, "Add Folder...");
    mAddFolderButton->onClick = [this] { beginAddFolder(); };
    addAndMakeVisible(*mAddFolderButton);
    mRescanButton = std::make_unique<FlatButton>(*this, "Rescan");
    mRescanButton->onClick = [this] { requestRescan(); };
    addAndMakeVisible(*mRescanButton);
    mCancelButton = std::make_unique<FlatButton>(*this, "Cancel");
    mCancelButton->onClick = [this] { cancelImport(); };
    // Added hidden: layoutToolbar shows it only while an import runs.
    addChildComponent(*mCancelButton);

    mStatusLabel = std::make_unique<juce::Label>();
    // The import's progress and what a list cannot show, in the panel's own text colour.
    mStatusLabel->setFont(libraryui::regularFont(15.0f));
    mStatusLabel->setColour(juce::Label::textColourId, libraryui::text);
    mStatusLabel->setJustificationType(juce::Justification::topLeft);
    mStatusLabel->setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(*mStatusLabel);
    addAndMakeVisible(mHelpButton);

    mAddFolderButton->setComponentID("library.add-folder");
    mRescanButton->setComponentID("library.rescan");
    mCancelButton->setComponentID("library.cancel");
    mStatusLabel->setComponentID("library.status");

    // The list, the search box and the filter fields have to exist from here on: the code below
    // and resized() use them without a null check.
    buildBrowseControls();

    mViewModel.addListener(this);
    // The nodes open at the end of the last run open again.
    mViewModel.restoreExpandedKeys(libraryui::LibraryBrowserViewModel::expandedKeyListFromText(
        services.settings.get(ids::libraryOpenNodes).toString()));
    // Connected after the restore, so that reading the stored nodes cannot write them straight
    // back through keepOpenNodes.
    mViewModel.onExpandedKeysChanged = [this] { keepOpenNodes(); };
    if (libraryAvailable())
        mViewModel.setWriter(services.importer);

    mPreview = &services.preview;
    mPreviewPollTimer.function = [this] { previewPollTick(); };
    mAudition = &services.audition;
    services.pads.addBankSwitchListener(this);

    mAuditionBanner = std::make_unique<juce::Label>();
    mAuditionBanner->setFont(libraryui::regularFont(13.0f));
    mAuditionBanner->setColour(juce::Label::textColourId, libraryui::accent);
    mAuditionBanner->setJustificationType(juce::Justification::centredLeft);
    mAuditionBanner->setMinimumHorizontalScale(1.0f);
    addChildComponent(*mAuditionBanner);
    mAuditionStopButton = std::make_unique<FlatButton>(*this, "Stop");
    mAuditionStopButton->onClick = [this] { stopAudition(); };
    addChildComponent(*mAuditionStopButton);
    mAuditionBanner->setComponentID("library.audition-banner");
    mAuditionStopButton->setComponentID("library.audition-stop");

    mThumbnailTimer.function = [this] { thumbPollTick(); };

    setWantsKeyboardFocus(true);

    mStarOverlay = std::make_unique<StarOverlay>(*this);
    addChildComponent(*mStarOverlay);
    mListMouseWatcher = std::make_unique<ListMouseWatcher>(*this);
    // The true asks for the events of the list's nested children too; without it, presses on the
    // row components would not reach the watcher.
    mList->addMouseListener(mListMouseWatcher.get(), true);

    mLongPressTimer.function = [this]
    {
        // mPressPosition is in screen coordinates, hence the conversion from nullptr before the
        // row is looked up. The flag records whether a menu really came up for this press.
        mLongPressFired = showSampleContextMenu(rowAtPanelPoint(getLocalPoint(nullptr, mPressPosition)),
                                                mPressPosition);
    };

    mResizeHandle = std::make_unique<ResizeHandle>(*this);
    mResizeHandle->setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    mResizeHandle->setComponentID("library.resize");
    addAndMakeVisible(*mResizeHandle);

    setInterceptsMouseClicks(true, true);

    if (auto* service = services.importer)
    {
        // The callbacks hold a weak reference rather than this, so a call that comes after the
        // panel is gone does nothing. The destructor clears them as well.
        const juce::WeakReference<LibraryBrowserComponent> weak(this);
        service->setImportFinishedCallback(
            [weak](library::LibraryImportService::Summary summary)
            {
                if (weak != nullptr)
                    weak->importFinished(summary);
            });
        service->setThumbnailsChangedCallback(
            [weak](std::vector<int64_t> ids)
            {
                if (weak != nullptr)
                    weak->thumbnailsChanged(ids);
            });
    }

    mViewModel.refresh();
    mStatusLabel->setText(statusText(), juce::dontSendNotification);
    // Called outright, so that the selection, the status and the layout are set up whether or not
    // the refresh above told its listeners of a change.
    refreshRows();
}

// Everything that could still call into the panel is stopped or detached first, while the members
// it would touch are alive: timers, players, listeners, importer callbacks, open menus. The list
// then lets go of its model, and last the look-and-feel is unset, because mLookAndFeel is a member
// and must not be destroyed while a component still uses it.
LibraryBrowserComponent::~LibraryBrowserComponent()
{
    stopTimer();
    mThumbnailTimer.stopTimer();
    mPreviewPollTimer.stopTimer();
    if (mPreview != nullptr)
        mPreview->stopPreview();
    mServices.pads.removeBankSwitchListener(this);
    if (mAudition != nullptr)
        mAudition->stopAudition();
    mDebounceTimer.stopTimer();
    mLongPressTimer.stopTimer();
    mList->removeMouseListener(mListMouseWatcher.get());
    mViewModel.removeListener(this);
    if (auto* service = mServices.importer)
    {
        service->setImportFinishedCallback({});
        service->setThumbnailsChangedCallback({});
    }
    juce::PopupMenu::dismissAllActiveMenus();
    mList->setModel(nullptr);
    setLookAndFeel(nullptr);
}

// Needs all three: a store, that store open, and an importer. The constructor gives the view model
// a writer only when this holds.
bool LibraryBrowserComponent::libraryAvailable() const
{
    const auto* store = mServices.store;
    return store != nullptr && store->isOpen() && mServices.importer != nullptr;
}

// Null for an index outside the rows, including the -1 that stands for no row. The pointer leads
// into the view model's own rows, so use it at once and do not keep it across a refresh.
const libraryui::LibraryBrowserViewModel::Row* LibraryBrowserComponent::rowAt(int index) const
{
    const auto& rows = mViewModel.rows();
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return nullptr;
    return &rows[static_cast<size_t>(index)];
}

juce::Component& LibraryBrowserComponent::starOverlay() noexcept
{
    return *mStarOverlay;
}

juce::Component& LibraryBrowserComponent::resizeHandle() noexcept
{
    return *mResizeHandle;
}

//==============================================================================
void LibraryBrowserComponent::onShown()
{
    // onHidden stops the poll timer but not the import, so one that is still running, or that
    // began while the panel was hidden, is picked up again here.
    if (const auto* service = mServices.importer; service != nullptr && service->isImporting())
    {
        mImportActive = true;
        startTimer(importPollMs);
    }
    mViewModel.refresh();
    mStatusLabel->setText(statusText(), juce::dontSendNotification);
    // The keyboard focus (Space previews): the owner makes the panel visible after telling it, so
    // the focus follows once it shows.
    if (isShowing())
        grabKeyboardFocus();
    else
        juce::MessageManager::callAsync(
            [weak = juce::Component::SafePointer<LibraryBrowserComponent>(this)]
            {
                // Checked again because the panel may have been deleted or hidden before the
                // posted message runs.
                if (weak != nullptr && weak->isShowing())
                    weak->grabKeyboardFocus();
            });
}

// A negative stored value reads as 0. keepChosenWidth never stores less than 1, so 0 cannot be a
// width that was chosen there.
int LibraryBrowserComponent::storedWidth() const
{
    return std::max(static_cast<int>(mServices.settings.get(ids::libraryPanelWidth)), 0);
}

void LibraryBrowserComponent::keepChosenWidth(int width)
{
    mServices.settings.set(ids::libraryPanelWidth, std::max(width, 1));
}

// Writes the keys in the order the nodes were opened, as the text that the constructor reads back
// with expandedKeyListFromText.
void LibraryBrowserComponent::keepOpenNodes()
{
    mServices.settings.set(ids::libraryOpenNodes,
                           libraryui::LibraryBrowserViewModel::expandedKeysText(mViewModel.expandedKeysInOpeningOrder()));
}

void LibraryBrowserComponent::onHidden()
{
    stopTimer();
    stopPreview();
    stopAudition();
}

void LibraryBrowserComponent::libraryRowsChanged()
{
    refreshRows();
}

// Brings the list in line with the view model's rows and finds the selected sample again by its
// id, since its row number may have moved: with two rows added above it, a sample at row 5 is now
// at row 7.
void LibraryBrowserComponent::refreshRows()
{
    // The old value is saved and put back, not simply cleared, so that a refresh called from an
    // already guarded section leaves that guard up.
    const bool guard = mSelectionGuard;
    mSelectionGuard = true;
    // A shorter list drops the selected row numbers beyond its end and reports it: the sample
    // chosen before is still the one to look for.
    const auto selectedSample = mSelectedSampleId;
    mList->updateContent();
    mSelectedSampleId = selectedSample;
    if (mSelectedSampleId >= 0)
    {
        int found = -1;
        const auto& rows = mViewModel.rows();
        // Group and message rows are passed over, as only a sample row's record id counts. The
        // first match wins if a sample is listed more than once.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == libraryui::LibraryBrowserViewModel::RowKind::Sample && !rows[i].isMessage &&
                rows[i].record.id == mSelectedSampleId)
            {
                found = static_cast<int>(i);
                break;
            }
        if (found >= 0)
        {
            // The false lets the list scroll to the row, the true drops any other selection.
            mList->selectRow(found, false, true);
        }
        else
        {
            // The sample is no longer listed, so it is forgotten. The list must be cleared too, or
            // it would keep highlighting whichever row now has the old number.
            mSelectedSampleId = -1;
            if (mList->getNumSelectedRows() > 0)
                mList->deselectAllRows();
        }
    }
    mSelectionGuard = guard;
    updateMatchStrip();
    mStatusLabel->setText(statusText(), juce::dontSendNotification);
    // Called directly because the layout depends on the rows and filters as well as the size:
    // banners, filter rows and the column header may come or go while the bounds stay the same.
    resized();
    repaint();
}

//==============================================================================
namespace
{
// A child N wide from the right of a row; the row then loses that width and a gap of up to 8.
void placeFromRight(juce::Rectangle<int>& row, juce::Component& child, int width)
{
    // A 72 wide child in a 300 wide row gets 228..300 and leaves the row 0..220. In a row that is
    // too narrow the child takes what there is, down to nothing, and the width never goes
    // negative.
    child.setBounds(row.removeFromRight(std::min(width, row.getWidth())));
    row.removeFromRight(std::min(row.getWidth(), 8));
}

juce::Rectangle<int> takeRow(juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop(std::min(height, area.getHeight()));
}

void takeGap(juce::Rectangle<int>& area)
{
    area.removeFromTop(std::min(area.getHeight(), 8));
}
} // namespace

void LibraryBrowserComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mResizeHandle->setBounds(w - 14, 0, 14, h);
    // The right 14 pixels belong to the resize handle; the title bar's controls are placed within
    // the remaining cw.
    const int cw = std::max(w - 14, 0);

    const int t = std::min(h, 44);
    const int c = std::min(cw, 44);
    mCloseBounds = {cw - c, 0, c, t};
    // From the right: 44 for the close area, a gap of 6, then the 32 wide button, which makes 82.
    // At the limit of cw = 88 it still has 6 pixels to its left; below that it is hidden.
    mHelpButton.setBounds(cw - 82, (t - 32) / 2, 32, 32);
    mHelpButton.setVisible(cw >= 88);

    // The 30 is a margin of 8 on each side plus the 14 of the handle: a panel 320 wide gives an
    // area 290 wide, from 8 to 298. From here each step cuts its part off the top of area, so the
    // order of the calls is the order on screen and the list, coming last, gets the rest.
    juce::Rectangle<int> area(8, t + 8, std::max(w, 30) - 30, std::max(h - t - 16, 0));

    layoutToolbar(area);
    takeGap(area);
    {
        auto row = takeRow(area, 34);
        placeFromRight(row, *mFilterButton, 72);
        mSearchBox->setBounds(row);
    }
    takeGap(area);

    // Hidden filter controls take no height, so what follows moves up.
    const bool filters = mViewModel.filtersVisible();
    for (juce::Component* control :
         {static_cast<juce::Component*>(mBpmLabel.get()), static_cast<juce::Component*>(mBpmMinField.get()),
          static_cast<juce::Component*>(mBpmMaxField.get()), static_cast<juce::Component*>(mKeyLabel.get()),
          static_cast<juce::Component*>(mKeyCombo.get()), static_cast<juce::Component*>(mLengthLabel.get()),
          static_cast<juce::Component*>(mLengthMinField.get()),
          static_cast<juce::Component*>(mLengthMaxField.get())})
        control->setVisible(filters);
    if (filters)
    {
        libraryui::layoutFilterRow(area, mBpmLabel.get(), mBpmMinField.get(), mBpmMaxField.get());
        libraryui::layoutFilterRow(area, mKeyLabel.get(), mKeyCombo.get(), nullptr);
        libraryui::layoutFilterRow(area, mLengthLabel.get(), mLengthMinField.get(), mLengthMaxField.get());
    }

    layoutBanners(area);
    layoutList(area);
}

void LibraryBrowserComponent::layoutToolbar(juce::Rectangle<int>& area)
{
    auto row = takeRow(area, 34);
    placeFromRight(row, *mPreviewButton, 34);
    const auto* service = mServices.importer;
    const bool importing = service != nullptr && service->isImporting();
    mCancelButton->setVisible(importing);
    // Rescan does nothing while an import runs: where the row is short it gives its place to
    // Add Folder, whose caption is never cut.
    constexpr int addFolderWidth = 120;
    // 88 is a button of 80 and its gap of 8. A 320 wide panel has 248 left here after the preview
    // button, and 248 - 88 = 160 keeps Rescan during an import; a 270 wide one has 198, and 110 is
    // under 120, so Rescan is hidden.
    const bool rescanFits = !importing || row.getWidth() - 88 >= addFolderWidth;
    mRescanButton->setVisible(rescanFits);
    // Where Add Folder's caption cannot stand whole beside them, the buttons that follow it
    // take a second toolbar row.
    const int addFolderNeed =
        juce::roundToInt(std::ceil(libraryui::regularFont(14.0f).getStringWidthFloat(mAddFolderButton->text()))) +
        16;
    const int beside = (importing ? 88 : 0) + (rescanFits ? 88 : 0);
    // With 248 left and both buttons wanted, beside is 176 and Add Folder would get 72. A caption
    // 70 wide needs 86 with its padding, so the other two go to the second row.
    if (row.getWidth() - beside >= addFolderNeed)
    {
        if (importing)
            placeFromRight(row, *mCancelButton, 80);
        if (rescanFits)
            placeFromRight(row, *mRescanButton, 80);
        mAddFolderButton->setBounds(row);
    }
    else
    {
        mAddFolderButton->setBounds(row);
        takeGap(area);
        auto second = takeRow(area, 34);
        // Two buttons share the row in halves: 290 wide gives 141, a gap of 8 and 141, and Cancel
        // gets the odd pixel if there is one. Otherwise a single button fills it: Cancel during an
        // import, else Rescan.
        if (importing && rescanFits)
        {
            const int half = (second.getWidth() - 8) / 2;
            mRescanButton->setBounds(second.removeFromLeft(std::max(half, 0)));
            second.removeFromLeft(std::min(second.getWidth(), 8));
            mCancelButton->setBounds(second);
        }
        else
        {
            (importing ? mCancelButton : mRescanButton)->setBounds(second);
        }
    }
}

void LibraryBrowserComponent::layoutBanners(juce::Rectangle<int>& area)
{
    // Asked anew at each layout, so a change in the audition shows only after the next resized().
    const bool auditioning = mAudition != nullptr && mAudition->isAuditioning();
    mAuditionBanner->setVisible(auditioning);
    mAuditionStopButton->setVisible(auditioning);
    if (auditioning)
    {
        auto row = takeRow(area, 34);
        placeFromRight(row, *mAuditionStopButton, 72);
        mAuditionBanner->setBounds(row);
        takeGap(area);
    }

    const bool matching = mViewModel.matchSeed().has_value();
    mMatchLabel->setVisible(matching);
    mMatchClearButton->setVisible(matching);
    mMatchKeyButton->setVisible(matching);
    mMatchLoopsButton->setVisible(matching);
    // Set before the branches below, which read it back with isVisible(). That is the button's own
    // flag, so it holds even while the panel itself is hidden. With a match the button shares the
    // row with Clear; with only a filter active it gets a row of its own.
    mSaveSearchButton->setVisible(matching || mViewModel.isFilterActive());
    if (matching)
    {
        auto row = takeRow(area, 34);
        placeFromRight(row, *mMatchClearButton, 64);
        placeFromRight(row, *mSaveSearchButton, 76);
        mMatchLabel->setBounds(row);
        takeGap(area);
        auto second = takeRow(area, 34);
        const int half = (second.getWidth() - 8) / 2;
        mMatchKeyButton->setBounds(second.removeFromLeft(std::max(half, 0)));
        second.removeFromLeft(std::min(second.getWidth(), 8));
        mMatchLoopsButton->setBounds(second);
        takeGap(area);
    }
    else if (mSaveSearchButton->isVisible())
    {
        mSaveSearchButton->setBounds(takeRow(area, 34));
        takeGap(area);
    }
}

void LibraryBrowserComponent::layoutList(juce::Rectangle<int>& area)
{
    // With no rows the status text stands in the list's place. The header bounds keep their old
    // values on this path, so mShowColumnHeader is what tells whether they count.
    if (mViewModel.rows().empty())
    {
        mShowColumnHeader = false;
        mHoveredColumn = -1;
        mList->setVisible(false);
        mStarOverlay->setVisible(false);
        mStatusLabel->setBounds(takeRow(area, 48));
        mStatusLabel->setVisible(true);
        return;
    }
    const auto* service = mServices.importer;
    if (service != nullptr && service->isImporting())
    {
        // During an import the progress keeps one line above the header; otherwise the label is
        // hidden and the list gains its height.
        mStatusLabel->setBounds(takeRow(area, 22));
        mStatusLabel->setVisible(true);
    }
    else
    {
        mStatusLabel->setVisible(false);
    }

    auto header = takeRow(area, 34);
    // The bounds are set before the visible row width is read, because that width follows from the
    // list's size and its scroll bar.
    mList->setBounds(area);
    mList->setVisible(true);
    const int visibleWidth = mList->getVisibleRowWidth();
    // The header is as wide as the rows, not the list, so its cells stay over their columns beside
    // a scroll bar. While the list reports no width yet, the area's width is used.
    const int hw = std::max(0, visibleWidth > 0 ? std::min(area.getWidth(), visibleWidth) : area.getWidth());
    const int hh = header.getHeight();
    mHeaderBounds = {8, header.getY(), hw, hh};
    mShowColumnHeader = true;

    // The cells stand above what the sample rows of this width draw: BPM, Key and Length over
    // their columns, only while the rows keep them, and Name over the rest up to the first of
    // them (the star column keeps no cell).
    const auto columns = sampleRowColumns(hw);
    const juce::Range<int> kept[3] = {columns.bpm, columns.key, columns.length};
    // Starts as the whole row less the star column and shrinks to the first column kept: if BPM is
    // dropped and Key starts at 200, Name spans 0..200.
    int nameRight = std::max(hw - starColumnWidth, 0);
    for (const auto& column : kept)
        if (!column.isEmpty())
        {
            nameRight = column.getStart();
            break;
        }
    const int x = 8;
    mColumnBounds[0] = {x, header.getY(), nameRight, hh};
    // Column ranges count from the row's left edge, hence the added x. A dropped column gets a
    // cell of no width, which keeps the indexes fixed: 0 Name, 1 BPM, 2 Key, 3 Length.
    for (size_t i = 0; i < 3; ++i)
        mColumnBounds[i + 1] = kept[i].isEmpty() ? juce::Rectangle<int>(x + nameRight, header.getY(), 0, hh)
                                                 : juce::Rectangle<int>(x + kept[i].getStart(), header.getY(),
                                                                        kept[i].getLength(), hh);
    // A column that has just been dropped cannot stay hovered; -1 means none.
    if (mHoveredColumn > 0 && mColumnBounds[static_cast<size_t>(mHoveredColumn)].isEmpty())
        mHoveredColumn = -1;

    // Placed from the list's final bounds, so this has to follow mList->setBounds above.
    mStarOverlay->setBounds(mList->getRight() - starColumnWidth, mList->getY(), starColumnWidth,
                            mList->getHeight());
    mStarOverlay->setVisible(true);
    // Raised above the list, which it overlaps; the false leaves the keyboard focus where it is.
    mStarOverlay->toFront(false);
}
} // namespace ovra::ui
