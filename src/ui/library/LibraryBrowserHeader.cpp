// The panel's own frame: background, title band with the close cross, the sortable column
// header and the drop highlight; the close and header clicks; the status line, the match strip's
// texts and the help targets.
#include "ui/library/LibraryBrowserComponent.h"

#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/library/LibraryBrowserStyle.h"
#include "ui/library/LibraryBrowserWidgets.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{

// Draws the panel's frame, answers the pointer over it and supplies the texts and help areas that
// go with it. One column index links the parts: headerColumns and mColumnBounds are read with the
// same 0 to 3, and columnAt() turns a point into that index for clicks, hover and help. Mouse
// moves only record the hover state and ask for a repaint; the paint methods read it together with
// the view model's sort. Help lookup goes from the frame inwards, to a list row and then to a zone
// inside that row.
struct HeaderColumn
{
    const char* caption;
    int sortField;
    const char* helpId;
};
// The order must match mColumnBounds. Sort fields are not column indexes: BPM is column 1 but
// field 2, so cycleSort() is given sortField, not the index.
constexpr HeaderColumn headerColumns[4] = {{"Name", 0, "library.sort.name"},
                                           {"BPM", 2, "library.sort.bpm"},
                                           {"Key", 3, "library.sort.key"},
                                           {"Length", 4, "library.sort.length"}};

} // namespace

juce::String LibraryBrowserComponent::headerColumnCaption(int column)
{
    // Out-of-range columns are pulled to the nearest end: -1 gives "Name" and 9 gives "Length".
    return headerColumns[static_cast<size_t>(std::clamp(column, 0, 3))].caption;
}

namespace
{
// A repaint area grown by 2 pixels and kept inside the panel.
juce::Rectangle<int> grownWithin(juce::Rectangle<int> area, const juce::Component& panel)
{
    return area.expanded(2).getIntersection(panel.getLocalBounds());
}
} // namespace

void LibraryBrowserComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(libraryui::background);
    // The band is 44 pixels high, or the full height of a lower panel. Title and bar are placed
    // from its middle: at 44 the text box starts at y 9 and the bar at y 34.
    const int hb = std::min(h, 44);
    g.setColour(libraryui::headerBand);
    g.fillRect(0, 0, w, hb);

    // The title: its first letter bold, the rest regular, an accent bar under both.
    const juce::String title("Library");
    const auto bold = libraryui::boldFont(22.0f);
    const auto regular = libraryui::regularFont(22.0f);
    const auto first = title.substring(0, 1);
    const auto rest = title.substring(1);
    const float w1 = bold.getStringWidthFloat(first);
    const float w2 = regular.getStringWidthFloat(rest);
    const float ty = static_cast<float>(hb / 2 - 13);
    g.setColour(libraryui::text);
    g.setFont(bold);
    // The box is one pixel wider than the measured text as slack for rounding; the rest still
    // starts at the exact width, so no gap opens after the first letter.
    g.drawText(first, juce::Rectangle<float>(8.0f, ty, w1 + 1.0f, 26.0f), juce::Justification::centredLeft, false);
    g.setFont(regular);
    g.drawText(rest, juce::Rectangle<float>(8.0f + w1, ty, w2 + 1.0f, 26.0f), juce::Justification::centredLeft,
               false);
    g.setColour(libraryui::accent);
    g.fillRect(juce::Rectangle<float>(8.0f, static_cast<float>(hb / 2 + 12), w1 + w2, 2.0f));

    // The close cross.
    const auto& cb = mCloseBounds;
    // The cross sits in a 24 pixel square centred in the close area, whatever that area's size. An
    // inset of 6.72 on both sides leaves 24 - 13.44 = 10.56 for the strokes. helpTargetAt() uses
    // the same square, so change both together.
    const float x0 = static_cast<float>(cb.getX() + (cb.getWidth() - 24) / 2) + 6.72f;
    const float y0 = static_cast<float>(cb.getY() + (cb.getHeight() - 24) / 2) + 6.72f;
    g.setColour(mCloseHovered ? libraryui::white : libraryui::text);
    g.drawLine(x0, y0, x0 + 10.56f, y0 + 10.56f, 2.4f);
    g.drawLine(x0, y0 + 10.56f, x0 + 10.56f, y0, 2.4f);

    if (mShowColumnHeader)
        paintColumnHeader(g);
}

void LibraryBrowserComponent::paintColumnHeader(juce::Graphics& g)
{
    g.setColour(libraryui::withAlphaByte(libraryui::headerBand, 0x99));
    g.fillRect(mHeaderBounds);
    g.setColour(libraryui::withAlphaByte(libraryui::dimText, 0x40));
    // getBottom() lies just past the last row of pixels, so one is taken off to keep the line
    // inside the header.
    g.fillRect(mHeaderBounds.getX(), mHeaderBounds.getBottom() - 1, mHeaderBounds.getWidth(), 1);
    const auto font = libraryui::regularFont(11.0f);
    g.setFont(font);
    for (size_t i = 0; i < 4; ++i)
    {
        const auto cell = mColumnBounds[i];
        if (cell.isEmpty())
            continue; // a column the rows do not show at this width
        const auto& column = headerColumns[i];
        // The captions are small: they take the panel's text colour to read clearly on the band.
        auto colour = libraryui::text;
        if (mHoveredColumn == static_cast<int>(i))
        {
            g.setColour(libraryui::withAlphaByte(libraryui::accent, 0x1F));
            g.fillRect(cell);
            colour = libraryui::white;
        }
        // The active flag is needed because an unsorted list also has field 0, which would
        // otherwise mark Name as sorted.
        const bool sorted = mViewModel.sortActive() && mViewModel.sortField() == column.sortField;
        // Set after the hover colour, so a hovered sorted column keeps its accent caption and gets
        // only the hover tint behind it.
        if (sorted)
            colour = libraryui::accent;
        const juce::String caption(column.caption);
        const float captionWidth = std::ceil(font.getStringWidthFloat(caption));
        const float markY = static_cast<float>(cell.getY() + cell.getHeight() / 2) - 4.5f;
        float markX = 0.0f;
        g.setColour(colour);
        if (i == 0)
        {
            g.drawText(caption, juce::Rectangle<int>(cell.getX() + 8, cell.getY(), std::max(0, cell.getWidth() - 8),
                                                     cell.getHeight()),
                       juce::Justification::centredLeft, false);
            // The mark starts 3 pixels after the caption, which is itself inset by 8. In a narrow
            // cell it is held 9 pixels, its own width, from the right edge: for a cell from 0 to
            // 40 and a caption of 30, 31 is used instead of 41.
            markX = std::min(static_cast<float>(cell.getRight() - 9),
                             static_cast<float>(cell.getX()) + captionWidth + 11.0f);
        }
        else
        {
            const int cw = static_cast<int>(captionWidth);
            // Caption and mark are centred as one group, the 12 being a 3 pixel gap plus the 9
            // pixel mark. For a cell at 100, 60 wide, with a caption of 20, the text starts at 120
            // unsorted and at 114 sorted, with the mark from 137 to 146.
            const int captionX = cell.getX() + cell.getWidth() / 2 - (cw + 12 * (sorted ? 1 : 0)) / 2;
            g.drawText(caption, juce::Rectangle<int>(captionX, cell.getY(), cw, cell.getHeight()),
                       juce::Justification::centred, false);
            markX = static_cast<float>(captionX + cw + 3);
        }
        if (sorted)
            ui::fillArrowTriangle(g, mViewModel.sortDescending() ? 1 : 0, libraryui::accent,
                                  juce::Rectangle<float>(markX, markY, 9.0f, 9.0f), 0.3f);
    }
}

// The drop highlight is drawn here, not in paint(), because the list and the controls are children
// and would cover it.
void LibraryBrowserComponent::paintOverChildren(juce::Graphics& g)
{
    if (!mFileDragOver)
        return;
    g.fillAll(libraryui::withAlphaByte(libraryui::accent, 0x1A));
    g.setColour(libraryui::withAlphaByte(libraryui::accent, 0xD9));
    // The frame is inset by 3 pixels on each side, and the size is held at zero so that a very
    // small panel gives no negative rectangle.
    g.drawRoundedRectangle(juce::Rectangle<float>(3.0f, 3.0f, std::max(0.0f, static_cast<float>(getWidth()) - 6.0f),
                                                  std::max(0.0f, static_cast<float>(getHeight()) - 6.0f)),
                           4.0f, 2.0f);
}

// A hidden header has no columns to hit, even if mColumnBounds still holds areas. Otherwise the
// result is 0 to 3, or -1 outside the cells; a column with empty bounds contains no point.
int LibraryBrowserComponent::columnAt(juce::Point<int> point) const
{
    if (!mShowColumnHeader)
        return -1;
    for (size_t i = 0; i < 4; ++i)
        if (mColumnBounds[i].contains(point))
            return static_cast<int>(i);
    return -1;
}

void LibraryBrowserComponent::mouseDown(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    // The close area is tested first and returns, so one click cannot both close the panel and
    // change the sort.
    if (mCloseBounds.contains(at) && onClose)
    {
        onClose();
        return;
    }
    if (const int c = columnAt(at); c >= 0)
    {
        mViewModel.cycleSort(headerColumns[c].sortField);
        // cycleSort() rebuilds the rows and notifies listeners by itself; this repaint is for the
        // caption colours and the sort mark.
        repaint(mHeaderBounds);
    }
}

// Moves arrive in great numbers, so a repaint is asked for only when the hover state changes, and
// only for the area concerned. The -1 from columnAt() counts as a state, which clears the tint
// when the pointer leaves the header.
void LibraryBrowserComponent::mouseMove(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (const bool hovering = mCloseBounds.contains(at); hovering != mCloseHovered)
    {
        mCloseHovered = hovering;
        repaint(grownWithin(mCloseBounds, *this));
    }
    if (const int c = columnAt(at); c != mHoveredColumn)
    {
        mHoveredColumn = c;
        repaint(mHeaderBounds);
    }
}

// Once the pointer has left, no further move comes to reset the hover state, so it is cleared
// here.
void LibraryBrowserComponent::mouseExit(const juce::MouseEvent&)
{
    if (mCloseHovered)
    {
        mCloseHovered = false;
        repaint(grownWithin(mCloseBounds, *this));
    }
    if (mHoveredColumn != -1)
    {
        mHoveredColumn = -1;
        repaint(mHeaderBounds);
    }
}

// The first case that applies wins: library unavailable, running import, empty filtered list, last
// stored message, then the hint. The importer is used without a null test, so libraryAvailable()
// must have ruled out a missing one.
juce::String LibraryBrowserComponent::statusText() const
{
    if (!libraryAvailable())
        return "Library unavailable.";
    const auto* service = mServices.importer;
    if (service->isImporting())
        return "Importing " + juce::String(service->getProcessedCount()) + " / " +
               juce::String(service->getTotalCount()) + "...";
    // Placed before the stored message, so with a filter that leaves no rows the line says "No
    // matches." even right after an import; the summary shows again once rows return.
    if (mViewModel.rows().empty() && mViewModel.isFilterActive())
        return "No matches.";
    if (mStatusText.isNotEmpty())
        return mStatusText;
    return "No samples yet - add a folder to build your library.";
}

// Brings the strip in line with the view model. Each control is tested for null, so a call before
// the controls are built does no harm. Without a seed the label keeps its old text, while the save
// button changes to its longer caption.
void LibraryBrowserComponent::updateMatchStrip()
{
    const auto& seed = mViewModel.matchSeed();
    const auto& settings = mViewModel.matchSettings();
    if (mMatchLabel != nullptr && seed)
    {
        // Presets other than 0 and 1 all read "similar sounds".
        const juce::String preset = settings.preset == 0   ? "matching drums"
                                    : settings.preset == 1 ? "key-compatible"
                                                           : "similar sounds";
        mMatchLabel->setText("Matches: " + seed->name + " (" + preset + ")", juce::dontSendNotification);
    }
    if (mMatchKeyButton != nullptr)
        mMatchKeyButton->setFace(settings.strictKey ? "Key: strict" : "Key: compatible", FlatButton::captionOnly);
    if (mMatchLoopsButton != nullptr)
        mMatchLoopsButton->setFace(settings.includeLoops ? "Loops: on" : "Loops: off", FlatButton::captionOnly);
    if (mSaveSearchButton != nullptr)
        mSaveSearchButton->setFace(seed ? "Save..." : "Save as Saved Search...", FlatButton::captionOnly);
}

int LibraryBrowserComponent::rowAtPanelPoint(juce::Point<int> point) const
{
    const auto local = mList->getLocalPoint(this, point);
    if (local.x < 0 || local.x >= mList->getWidth())
        return -1;
    auto* viewport = mList->getViewport();
    if (viewport == nullptr)
        return -1;
    // Takes the point from list to content coordinates: minus the viewport's top, plus the
    // scrolled distance. With the viewport at 0 and scrolled by 100, a point at 30 becomes 130.
    const int y = local.y - viewport->getY() + viewport->getViewPositionY();
    // Tested before the division, because integer division rounds towards zero and would turn a
    // small negative y into row 0.
    if (y < 0)
        return -1;
    const int row = y / rowHeight;
    // Space below the last row gives -1. The list's lower edge is not checked, so a point under
    // the visible part can still yield a scrolled-out row; helpTargetAt() checks the list's bounds
    // first.
    return row < mList->getModel()->getNumRows() ? row : -1;
}

juce::String LibraryBrowserComponent::helpIdForRowKind(RowKind kind, bool isSmart, bool isMessage)
{
    // Message rows carry a kind like any other row, so they are sorted out before the switch and
    // get an empty id.
    if (isMessage)
        return {};
    switch (kind)
    {
        case RowKind::Favorites:
            return "library.favorites";
        case RowKind::AllSamples:
            return "library.all-samples";
        case RowKind::CollectionsHeader:
            return "library.collections";
        case RowKind::Collection:
            return isSmart ? "library.saved-search" : "library.collection";
        case RowKind::Folder:
            return "library.folder";
        case RowKind::MatchGroup:
            return "library.match-group";
        case RowKind::BuiltIn:
            return "library.smart-collection";
        case RowKind::Sample:
            return "library.row";
    }
    // Reached only by a value outside the listed kinds. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

HelpTarget LibraryBrowserComponent::helpTargetAt(juce::Point<int> point) const
{
    if (mCloseBounds.contains(point))
        return {"view.close", {mCloseBounds.getX() + (mCloseBounds.getWidth() - 24) / 2,
                               mCloseBounds.getY() + (mCloseBounds.getHeight() - 24) / 2, 24, 24}};
    if (const int c = columnAt(point); c >= 0)
        return {headerColumns[c].helpId, mColumnBounds[static_cast<size_t>(c)]};
    if (!mList->isVisible() || !mList->getBounds().contains(point))
        return {};
    auto* viewport = mList->getViewport();
    // The scroll bar lies within the list's bounds, so without this test a point on it would be
    // answered with the row beside it.
    if (viewport != nullptr && viewport->getVerticalScrollBar().isVisible())
    {
        const auto& bar = viewport->getVerticalScrollBar();
        if (getLocalArea(&bar, bar.getLocalBounds()).contains(point))
            return {};
    }
    const int index = rowAtPanelPoint(point);
    const auto* row = rowAt(index);
    if (row == nullptr)
        return {};
    // Clipped to the list, so a row that is half scrolled out gives only its visible part.
    const auto rowArea =
        getLocalArea(mList.get(), mList->getRowPosition(index, true)).getIntersection(mList->getBounds());
    const int listRight = mList->getRight();
    // This zone is measured from the list's right edge, not the row's, and cut where the row ends.
    // If the star column were 24 wide, a list ending at 300 and a row ending at 292 would give a
    // zone from 276 to 292.
    if (row->kind == RowKind::CollectionsHeader && point.x >= listRight - starColumnWidth)
        return {"library.collections.add",
                {listRight - starColumnWidth, rowArea.getY(),
                 std::max(0, rowArea.getRight() - (listRight - starColumnWidth)), rowArea.getHeight()}};
    if (row->kind != RowKind::Sample || row->isMessage)
        return {helpIdForRowKind(row->kind, row->isSmart, row->isMessage), rowArea};
    // A sample's star zone is measured from the row's own right edge, and is never wider than the
    // row.
    const int star = std::min(starColumnWidth, rowArea.getWidth());
    const juce::Rectangle<int> starZone(rowArea.getRight() - star, rowArea.getY(), star, rowArea.getHeight());
    if (starZone.contains(point))
        return {"library.star", starZone};
    // The column positions are relative to the row, so the row's left edge is added. The star was
    // tested first and wins any overlap.
    const auto key = sampleRowColumns(rowArea.getWidth()).key;
    const juce::Rectangle<int> keyZone(rowArea.getX() + key.getStart(), rowArea.getY(), key.getLength(),
                                       rowArea.getHeight());
    if (!keyZone.isEmpty() && keyZone.contains(point))
        return {"library.row.key", keyZone};
    return {"library.row", rowArea};
}
} // namespace ovra::ui
