// What the mouse does on the list: presses, long presses and clicks that open nodes, the star
// column, the selection's previews, and the samples dragged out of the list.
#include "ui/library/LibraryBrowserComponent.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/library/LibraryBrowserWidgets.h"

namespace ovra::ui
{
namespace
{

// Accepts null, so the result of rowAt can be passed straight in. Once it returns true, the row's
// record may be read.
bool isSampleRow(const LibraryBrowserComponent::Row* row)
{
    return row != nullptr && row->kind == LibraryBrowserComponent::RowKind::Sample && !row->isMessage;
}
} // namespace

LibraryBrowserComponent::ListMouseWatcher::ListMouseWatcher(LibraryBrowserComponent& owner)
    : mOwner(owner)
{
}

// Starts a new press by clearing what the last one left behind; mouseUp and listBoxItemClicked
// read these fields to tell a plain click from a drag or a long press.
void LibraryBrowserComponent::ListMouseWatcher::mouseDown(const juce::MouseEvent& e)
{
    auto& o = mOwner;
    // Has to be cleared before the list reports a new selection: selectedRowsChanged sets it, and
    // listBoxItemClicked uses it to see whether this press changed the selection.
    o.mSelectionChangedByClick = false;
    o.mLongPressTimer.stopTimer();
    o.mDragStarted = false;
    o.mLongPressFired = false;
    o.mPressPosition = e.getScreenPosition();
    const int row = o.rowAtPanelPoint(e.getEventRelativeTo(&o).getPosition());
    // Stored even when there is no row under the mouse, so that mouseUp does not compare with the
    // row of an earlier press.
    o.mPressedRow = row;
    if (o.rowAt(row) == nullptr)
        return;
    // The right button opens the row's menu at once; a Ctrl click toggles the row's selection.
    // Neither arms the long press.
    if (e.mods.isRightButtonDown())
    {
        o.showSampleContextMenu(row, o.mPressPosition);
        return;
    }
    if (!e.mods.isCtrlDown())
        o.mLongPressTimer.startTimer(longPressMs);
}

void LibraryBrowserComponent::ListMouseWatcher::mouseDrag(const juce::MouseEvent& e)
{
    auto& o = mOwner;
    if (o.mDragStarted)
        return;
    // Once the threshold is reached the press stays a drag until the next mouseDown, even if the
    // mouse returns to where it began.
    if (juce::roundToInt(e.getDistanceFromDragStart()) >= dragThreshold)
    {
        o.mDragStarted = true;
        o.mLongPressTimer.stopTimer();
    }
}

// Acts only on a plain click that ends on the row where it began. Sample rows are left to the
// selection and its previews.
void LibraryBrowserComponent::ListMouseWatcher::mouseUp(const juce::MouseEvent& e)
{
    auto& o = mOwner;
    o.mLongPressTimer.stopTimer();
    if (o.mLongPressFired || o.mDragStarted || e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    const auto inPanel = e.getEventRelativeTo(&o).getPosition();
    const int index = o.rowAtPanelPoint(inPanel);
    const auto* row = o.rowAt(index);
    if (index != o.mPressedRow || row == nullptr)
        return;
    if (row->kind == RowKind::Sample)
        return;
    if (row->kind == RowKind::CollectionsHeader)
    {
        const int x = o.mList->getLocalPoint(&o, inPanel).x;
        // On the collections header only the last starColumnWidth pixels act, by asking for a new
        // collection; a click elsewhere on it does nothing.
        if (x >= o.mList->getWidth() - starColumnWidth)
            o.promptCreateCollection();
        return;
    }
    // A copy: the rebuild replaces the rows.
    const auto pressed = *row;
    o.mViewModel.toggleExpanded(pressed);
}

//==============================================================================
LibraryBrowserComponent::StarOverlay::StarOverlay(LibraryBrowserComponent& owner)
    : mOwner(owner)
{
    setInterceptsMouseClicks(true, false);
}

// Claims only the first 30 pixels, x up to 29, and only over sample rows. Elsewhere the mouse
// passes through to what lies beneath the overlay.
bool LibraryBrowserComponent::StarOverlay::hitTest(int x, int y)
{
    if (x >= 30)
        return false;
    const auto inPanel = mOwner.getLocalPoint(this, juce::Point<int>(x, y));
    return isSampleRow(mOwner.rowAt(mOwner.rowAtPanelPoint(inPanel)));
}

void LibraryBrowserComponent::StarOverlay::mouseDown(const juce::MouseEvent& e)
{
    auto& o = mOwner;
    const auto* row = o.rowAt(o.rowAtPanelPoint(e.getEventRelativeTo(&o).getPosition()));
    if (!isSampleRow(row))
        return;
    // The earlier value is put back, not simply false, so a guard set by a caller further out
    // stays in force. While it is set, selectedRowsChanged leaves the previews alone.
    const bool guard = o.mSelectionGuard;
    o.mSelectionGuard = true;
    o.mViewModel.toggleFavorite(row->record.id, row->record.favorite != 0, o.makeOrgWriteCompletion());
    o.mSelectionGuard = guard;
    o.mList->repaint();
}

void LibraryBrowserComponent::StarOverlay::mouseWheelMove(const juce::MouseEvent& e,
                                                           const juce::MouseWheelDetails& wheel)
{
    // The overlay receives the wheel in place of the list, so it hands the movement on; the list
    // then scrolls with the pointer over the stars too.
    if (auto* viewport = mOwner.mList->getViewport())
        viewport->mouseWheelMove(e.getEventRelativeTo(viewport), wheel);
}

juce::MouseCursor LibraryBrowserComponent::StarOverlay::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

//==============================================================================
void LibraryBrowserComponent::selectedRowsChanged(int lastRowSelected)
{
    mSelectionChangedByClick = true;
    const auto* last = rowAt(lastRowSelected);
    // Updated before the guard is checked, so the selected sample is right even when previews are
    // held back. -1 stands for no sample.
    mSelectedSampleId = isSampleRow(last) ? last->record.id : -1;
    if (mSelectionGuard)
        return;
    // A selection of two or more rows starts no preview and ends one that is playing.
    if (mList->getNumSelectedRows() >= 2)
    {
        if (mPreviewSampleId != -1)
            stopPreview();
        return;
    }
    int64_t noted = -1;
    if (last != nullptr)
    {
        if (static_cast<bool>(mServices.settings.get(ids::autoPreviewOnSelect)))
        {
            startPreviewForRow(lastRowSelected);
            return;
        }
        noted = isSampleRow(last) ? last->record.id : -1;
    }
    // With automatic preview off, a preview of sample 7 goes on if 7 is selected, but stops for
    // sample 9 or for a folder, where noted is -1.
    if (mPreviewSampleId != -1 && mPreviewSampleId != noted)
        stopPreview();
}

// Plays the preview again when the user clicks a sample that was already the only one selected, a
// click that selectedRowsChanged does not hear of.
void LibraryBrowserComponent::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    const bool changed = std::exchange(mSelectionChangedByClick, false);
    if (mLongPressFired || mDragStarted || mSelectionGuard || rowAt(row) == nullptr)
        return;
    // A click that changed the selection has been dealt with by selectedRowsChanged; going on
    // would start the preview twice.
    if (changed)
        return;
    if (!static_cast<bool>(mServices.settings.get(ids::autoPreviewOnSelect)))
        return;
    if (!isSampleRow(rowAt(row)) || mList->getNumSelectedRows() != 1 || !mList->isRowSelected(row))
        return;
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown() || e.mods.isRightButtonDown())
        return;
    startPreviewForRow(row);
}

juce::var LibraryBrowserComponent::getDragSourceDescription(const juce::SparseSet<int>& rowsToDescribe)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < rowsToDescribe.size(); ++i)
    {
        const auto* row = rowAt(rowsToDescribe[i]);
        // Folders and other nodes in a mixed selection are left out, and the samples beside them
        // are still dragged.
        if (isSampleRow(row))
            ids.push_back(row->record.id);
    }
    // An empty value tells the list box that there is nothing to drag.
    if (ids.empty())
        return {};
    return DragDescriptor::makeLibrarySamples(ids);
}
} // namespace ovra::ui
