/*
 * Shows the active song as a scrolling step table and turns clicks, keys and menu choices into
 * calls on the model. The model pointer may be null; the table is then just the add row and song
 * edits do nothing. resized() fixes the column edges and the rows' area, and both hit testing and
 * cell rectangles derive from these plus the scroll offset, so they stay in agreement. Edits name
 * a step by its id, and the rows are looked up again when a menu or the tempo field finishes,
 * since the song may have changed meanwhile. Model changes come back through songChanged(), while
 * tick() follows the active song and the playing step.
 */
#include "ui/song/SongTrackerComponent.h"

#include "controls/assign/MidiAssignController.h"
#include "framework/ListenTo.h"
#include "ui/help/HelpModeSearch.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
// The left edges of the seven columns and the right edge of the last, as fractions of the
// table's inner width (the last one step below 1 so that it lands on the rows' right edge).
constexpr float trackerColumnFractions[8] = {0.0f, 0.10f, 0.26f, 0.38f, 0.52f, 0.66f, 0.82f, 0.99999994f};

// Rounds to the nearest whole number, with ties going to the even one in the default rounding
// mode: 2.5 gives 2, 3.5 gives 4.
int nearestEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

SongTrackerComponent::SongTrackerComponent()
    : SongViewBase({juce::Justification::centredLeft, 6, 12.5f})
{
    mMenuLook = std::make_unique<PadMenuLookAndFeel>(false);
}

// Menus are dismissed while mMenuLook still exists, because an open menu draws with that look and
// does not own it.
SongTrackerComponent::~SongTrackerComponent()
{
    juce::PopupMenu::dismissAllActiveMenus();
    endView(mModel, this);
}

void SongTrackerComponent::setViewModel(SongTrackerViewModel* model)
{
    qoru::ui::listenTo(mModel, model, this);
}

void SongTrackerComponent::showView()
{
    mLastPlayingStep = -1;
    mScrollOffset = 0;
    // Only the call matters here and its result is dropped. tick() makes the same call and hands
    // the song to the model when it returns true.
    if (mModel != nullptr)
        activeSongMoved(mModel->activeSongIndex());
    openView();
}

// Takes the cancelling path: the tempo field is hidden without commitTempoEdit(), and a cell edit
// is cancelled, so closing writes no half-typed value to the song.
void SongTrackerComponent::close()
{
    hideTempoField();
    juce::PopupMenu::dismissAllActiveMenus();
    if (mModel != nullptr)
        mModel->cancelEdit();
    closeView();
}

int SongTrackerComponent::stepCount() const
{
    return mModel != nullptr ? mModel->stepCount() : 0;
}

// The add row counts as one more row. With 20 steps and a rows' area 300 high, 21 * 26 - 300 =
// 246; a table that fits gives 0.
int SongTrackerComponent::maxScroll() const
{
    return std::max((stepCount() + 1) * rowHeight - mRowsArea.getHeight(), 0);
}

//==============================================================================
void SongTrackerComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Margins of 16 on each side. The clamps to 0 here and below keep a very small window from
    // producing negative sizes.
    const int innerW = std::max(w - 32, 0);
    const int innerH = std::max(h - 32, 0);
    const int headerH = std::min(innerH, 30);
    const int contentTop = headerH + 16;
    const int rest = innerH - headerH;

    layoutHeader();

    const float titleWidth = songkit::boldFont(27.0f).getStringWidthFloat("Tracker");
    mPlayButtonArea = {nearestEven(titleWidth) + 34, 5, 36, 36};

    // The song buttons sit near the middle but give way to the view switch. They span 106 from
    // songX, so the 116 leaves a gap of 10 before the timeline label.
    const int songX = std::min(mViewSwitch.timelineLabel.getX() - 116, w / 2 - 50);
    mSongPrevArea = {songX, 8, 30, 30};
    mSongNumberArea = {songX + 34, 8, 44, 30};
    mSongNextArea = {songX + 76, 8, 30, 30};

    // The key cluster is 98 high: three rows of 30 with gaps of 4. At h = 400, rest is 338 and k
    // is 286, so the cluster ends at 384, 16 above the bottom edge. When rest is below 98, the
    // last term centres the cluster on the space there is.
    const int m = std::min(rest, 98);
    const int k = contentTop + (rest - m) - (98 - m) / 2;
    // j + 16 is the middle of the window, so the up, enter and down keys, which start at j + 1 and
    // are 30 wide, are centred on it.
    const int j = innerW / 2;
    mKeys.up = {j + 1, k, 30, 30};
    mKeys.left = {j - 33, k + 34, 30, 30};
    mKeys.enter = {j + 1, k + 34, 30, 30};
    mKeys.right = {j + 35, k + 34, 30, 30};
    mKeys.down = {j + 1, k + 68, 30, 30};
    mKeys.undo = {j - 141, k + 34, 30, 30};
    mKeys.redo = {j - 107, k + 34, 30, 30};
    mKeys.insert = {j + 109, k + 34, 30, 30};
    mKeys.remove = {j + 143, k + 34, 30, 30};

    // The table takes what the cluster leaves, with a gap of 8 above and below. Each gap is
    // limited to the space still left, so the height cannot go below 0. At h = 400 the table
    // starts at 54 and is 224 high, ending 8 above the keys.
    const int avail = rest - m;
    const int g1 = std::min(avail, 8);
    const int avail2 = avail - g1;
    const int g2 = std::min(avail2, 8);
    mTableArea = {16, contentTop + g1, innerW, avail2 - g2};
    // The rows lie 8 inside the table on every side, below a header row of up to 24. A table 224
    // high leaves 208, of which 184 go to the rows.
    const int p = std::max(w - 48, 0);
    const int q = std::max(avail2 - g2 - 16, 0);
    const int headerRowH = std::min(q, 24);
    mHeaderRowArea = {24, mTableArea.getY() + 8, p, headerRowH};
    mRowsArea = {24, mTableArea.getY() + 8 + headerRowH, p, q - headerRowH};

    mColumnEdges[0] = 24;
    // Each edge is rounded from the full width instead of adding up column widths, so rounding
    // errors do not build up. At w = 800, p is 752: edge 2 is 24 + 196 = 220 and edge 7 is 776,
    // the rows' right edge.
    for (size_t i = 1; i < mColumnEdges.size(); ++i)
        mColumnEdges[i] = 24 + nearestEven(static_cast<float>(p) * trackerColumnFractions[i]);

    // The order matters: the tempo field is placed from the scroll offset, so the offset must be
    // final first.
    clampScroll();
    keepCursorVisible();
    positionTempoEditor();
}

void SongTrackerComponent::clampScroll()
{
    mScrollOffset = std::clamp(mScrollOffset, 0, maxScroll());
}

// Scrolls by the least amount that shows the whole cursor row. With a rows' area 184 high and
// offset 0, row 10 spans 260 to 286, so the offset becomes 102.
void SongTrackerComponent::keepCursorVisible()
{
    if (mModel == nullptr || mRowsArea.getHeight() <= 0)
        return;
    const int index = mModel->selectedStepIndex();
    if (!mModel->pastEnd && index < 0)
        return;
    // Past the end, the cursor is on the add row, whose index equals the step count.
    const int row = mModel->pastEnd ? stepCount() : index;
    const int top = row * rowHeight;
    if (top < mScrollOffset)
        mScrollOffset = top;
    else if (top + rowHeight > mScrollOffset + mRowsArea.getHeight())
        mScrollOffset = top + rowHeight - mRowsArea.getHeight();
    // Needed even when the row is already in view: deleting steps lowers maxScroll() and can leave
    // the old offset beyond it.
    clampScroll();
}

int SongTrackerComponent::rowIndexAt(int y) const
{
    if (mModel == nullptr || mRowsArea.getHeight() <= 0 || y < mRowsArea.getY() || y >= mRowsArea.getBottom())
        return -1;
    // With the area's top at 86 and an offset of 102, y = 100 gives (14 + 102) / 26 = row 4. The
    // result can equal stepCount(), the add row, so callers must check before indexing the model's
    // rows.
    const int row = (y - mRowsArea.getY() + mScrollOffset) / std::max(rowHeight, 1);
    return row >= 0 && row <= stepCount() ? row : -1;
}

int SongTrackerComponent::columnAt(int x) const
{
    // A shared edge belongs to the column on its right, so no x falls in two columns.
    for (int c = 0; c < 7; ++c)
        if (mColumnEdges[static_cast<size_t>(c)] <= x && x < mColumnEdges[static_cast<size_t>(c) + 1])
            return c;
    return -1;
}

// The column must be 0 to 6, as the edge after it is read too. A row scrolled out of view gives an
// empty rectangle, which beginTempoEdit() relies on.
juce::Rectangle<int> SongTrackerComponent::cellArea(int row, int column) const
{
    const int left = mColumnEdges[static_cast<size_t>(column)];
    const int right = mColumnEdges[static_cast<size_t>(column) + 1];
    return juce::Rectangle<int>(left, mRowsArea.getY() + row * rowHeight - mScrollOffset, right - left, rowHeight)
        .getIntersection(mRowsArea);
}

//==============================================================================
void SongTrackerComponent::mouseUp(const juce::MouseEvent&)
{
    repaint();
}

void SongTrackerComponent::mouseDown(const juce::MouseEvent& event)
{
    repaint();
    const auto p = event.getPosition();
    // Assign mode comes first, so that a click meant for an assignment does not also act on the
    // song.
    if (mAssign.hotspots().isAssignMode() && (event.mods.isRightButtonDown() || event.mods.isCtrlDown()))
    {
        mAssign.hotspots().clearAt(p);
        return repaint();
    }
    if (mAssign.hotspots().handleMouseDown(p))
        return repaint();
    // The header is tried before the model check, so its controls respond without a model.
    if (pressHeader(p) || mModel == nullptr)
        return;
    auto& model = *mModel;
    if (mSongPrevArea.contains(p))
        return model.changeSong(-1);
    if (mSongNextArea.contains(p))
        return model.changeSong(1);
    if (mKeys.undo.contains(p))
        return model.undo();
    if (mKeys.redo.contains(p))
        return model.redo();
    if (mKeys.insert.contains(p))
        return model.insertStep();
    if (mKeys.remove.contains(p))
        return model.deleteSelectedStep();
    if (mKeys.left.contains(p))
        return model.decrementOrLeft();
    if (mKeys.right.contains(p))
        return model.incrementOrRight();
    if (mKeys.up.contains(p) || mKeys.down.contains(p))
    {
        // The click is used up even during a cell edit, but the cursor stays on the edited row.
        // The arrow keys follow the same rule.
        if (!model.editing)
            model.moveRowSelection(mKeys.up.contains(p) ? -1 : 1);
        return;
    }
    if (mKeys.enter.contains(p))
        return model.commitOrBeginEdit();

    const int row = rowIndexAt(p.y);
    const int column = columnAt(p.x);
    if (row < 0 || column < 0)
        return;
    const int count = stepCount();
    if (row == count)
    {
        // Clicking the add row creates at most the 99th step: with 98 steps it adds one, with 99
        // it does nothing. The cursor goes to the add row before insertStep(), which takes no
        // position.
        if (model.songState != nullptr && count <= 98)
        {
            model.selectAddRow();
            model.insertStep();
        }
        return;
    }
    const auto rows = model.buildRows();
    if (static_cast<size_t>(row) >= rows.size())
        return;
    const int stepId = rows[static_cast<size_t>(row)].stepId;
    // Cursor columns leave out the step number, so they are one less than table columns: tempo is
    // 3 here and 2 for the cursor. A click on the step number lands on 0, the segment.
    model.setCursor(stepId, std::max(column - 1, 0));
    // Segment opens a menu and tempo opens the inline field. Any other cell, and tempo while it is
    // not editable, goes to the model's cell edit.
    if (column == 1)
        showSegmentMenu(stepId, cellArea(row, 1));
    else if (column == 3 && model.tempoEditable)
        beginTempoEdit(stepId, row);
    else
        model.beginCellEdit();
}

void SongTrackerComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The field is committed before the rows move, or it would stay in place over another step's
    // cell.
    commitTempoEdit();
    if ((stepCount() + 1) * rowHeight <= mRowsArea.getHeight())
        return;
    // One unit of deltaY is three rows. A deltaY of 0.25 is 19.5, rounded to 20, and a positive
    // value scrolls towards the top.
    const int next = std::clamp(mScrollOffset - nearestEven(26.0f * wheel.deltaY * 3.0f), 0, maxScroll());
    if (next == mScrollOffset)
        return;
    mScrollOffset = next;
    repaint();
}

//==============================================================================
bool SongTrackerComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isAnyModifierKeyDown();
    // Escape undoes one layer per press: help mode, then a cell edit, then the view itself. It is
    // handled before the model check so that the view can be closed without a model.
    if (key.isKeyCode(juce::KeyPress::escapeKey) && plain)
    {
        if (!juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && help::leaveHelpMode(getParentComponent()))
        {
            return true;
        }
        if (mModel != nullptr && mModel->editing)
            mModel->cancelEdit();
        else
            close();
        return true;
    }
    if (mModel == nullptr)
        return false;
    auto& model = *mModel;

    // Moves the step itself, not the cursor. It stands outside the plain block, which excludes all
    // modifiers.
    if (mods.isCommandDown() && (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey)))
    {
        model.moveSelectedStep(key.isKeyCode(juce::KeyPress::upKey) ? -1 : 1);
        return true;
    }
    if (plain)
    {
        if (key.isKeyCode(juce::KeyPress::returnKey))
            return model.commitOrBeginEdit(), true;
        if (key.isKeyCode(juce::KeyPress::tabKey))
        {
            // An open edit is committed before the cursor leaves its cell.
            if (model.editing)
                model.commitOrBeginEdit();
            model.moveColumnSelection(1);
            return true;
        }
        if (key.isKeyCode(juce::KeyPress::spaceKey))
        {
            if (onTogglePlay)
                onTogglePlay();
            // The button shows play or stop: nothing else repaints it while the song stands.
            repaint(mPlayButtonArea);
            return true;
        }
        if (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey))
        {
            if (!model.editing)
                model.moveRowSelection(key.isKeyCode(juce::KeyPress::upKey) ? -1 : 1);
            return true;
        }
        if (key.isKeyCode(juce::KeyPress::leftKey))
            return model.decrementOrLeft(), true;
        if (key.isKeyCode(juce::KeyPress::rightKey))
            return model.incrementOrRight(), true;
        if (key.isKeyCode(juce::KeyPress::backspaceKey) || key.isKeyCode(juce::KeyPress::deleteKey))
        {
            // Typed characters go one at a time; a cell opened by a click or Return without
            // anything typed into it has nothing to take back, so the key deletes its step.
            if (model.typing)
                model.backspace();
            else
            {
                model.cancelEdit();
                model.deleteSelectedStep();
            }
            return true;
        }
        if (key.isKeyCode(juce::KeyPress::insertKey))
            return model.insertStep(), true;
    }

    // Characters are matched whatever the modifiers, since some keyboard layouts need one to type
    // a bracket.
    const auto character = key.getTextCharacter();
    if (character == ']')
        return model.changeSong(1), true;
    if (character == '[')
        return model.changeSong(-1), true;
    if ((character >= '0' && character <= '9') || character == '-' || character == '.')
        return model.typeCharacter(character), true;
    // Unused keys are reported as not handled, so that JUCE can offer them to the parent
    // component.
    return false;
}

//==============================================================================
juce::PopupMenu SongTrackerComponent::buildSegmentMenu(int stepId) const
{
    juce::PopupMenu menu;
    if (mModel == nullptr)
        return menu;
    // -1 matches no segment, so a step without one gets a menu with no tick.
    int current = -1;
    for (const auto& row : mModel->buildRows())
        if (row.stepId == stepId && row.hasSegment)
            current = row.segmentRef;
    menu.setLookAndFeel(mMenuLook.get());
    const auto segments = songview::nonEmptySegments(mModel->sequencerState);
    if (segments.empty())
        menu.addItem(101, "No segments", false, false);
    // Item ids are the segment plus one, because PopupMenu returns 0 for a dismissed menu.
    // applySegmentChoice() takes the one off again.
    for (int segment : segments)
        menu.addItem(segment + 1, "Seg " + songkit::twoDigits(segment), true, segment == current);
    return menu;
}

void SongTrackerComponent::showSegmentMenu(int stepId, juce::Rectangle<int> cell)
{
    if (mModel == nullptr)
        return;
    auto menu = buildSegmentMenu(stepId);
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(this)
                       .withTargetScreenArea(localAreaToGlobal(cell))
                       .withMinimumWidth(cell.getWidth())
                       .withPreferredPopupDirection(juce::PopupMenu::Options::PopupDirection::downwards);
    // The menu returns its result later, when the view may be gone, hence the SafePointer. The
    // step is passed by id because its row may have moved by then.
    menu.showMenuAsync(options,
                       [self = juce::Component::SafePointer<SongTrackerComponent>(this), stepId](int result)
                       {
                           if (self != nullptr)
                               self->applySegmentChoice(stepId, result);
                       });
}

// Accepts results 1 to 100, meaning segments 0 to 99, so item 101 can never be assigned.
void SongTrackerComponent::applySegmentChoice(int stepId, int result)
{
    // A menu that outlived its question (view closed, step deleted, menu dismissed) changes
    // nothing.
    if (!isVisible() || stepId == 0 || result < 1 || result > 100 || mModel == nullptr)
        return;
    const auto rows = mModel->buildRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [stepId](const Row& r) { return r.stepId == stepId; });
    // Choosing the segment the step already has stops here, so it adds no undo step.
    if (found == rows.end() || (found->hasSegment && found->segmentRef == result - 1))
        return;
    // assignSegment() takes no step id, so the cursor must be on the step first.
    mModel->setCursor(stepId, 0);
    mModel->assignSegment(result - 1);
}

//==============================================================================
void SongTrackerComponent::beginTempoEdit(int stepId, int rowIndex)
{
    if (mModel == nullptr || stepId == 0 || !mModel->tempoEditable)
        return;
    const auto rows = mModel->buildRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [stepId](const Row& r) { return r.stepId == stepId; });
    if (found == rows.end() || rowIndex < 0 || static_cast<size_t>(rowIndex) >= rows.size())
        return;
    // A cell scrolled fully out of view has no place for the field, so no edit starts.
    const auto cell = cellArea(rowIndex, 3);
    if (cell.isEmpty())
        return;
    mEditingStepId = stepId;
    // The tempo is shown with two decimals, so 120 opens as "120.00".
    showTempoField(cell, juce::String(found->tempo, 2));
}

// Keeps the open field on its step after a layout or song change. The row is found by id, as
// inserting or moving steps changes its index.
void SongTrackerComponent::positionTempoEditor()
{
    if (!mTempoEditor->isVisible() || mModel == nullptr)
        return;
    const auto rows = mModel->buildRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].stepId != mEditingStepId)
            continue;
        const int left = mColumnEdges[3];
        // Built unclipped, unlike cellArea(), so that the test below can tell a partly hidden cell
        // from a whole one. With rows from 86 to 270, a cell from 250 to 276 fails.
        const juce::Rectangle<int> cell(left, mRowsArea.getY() + static_cast<int>(i) * rowHeight - mScrollOffset,
                                        mColumnEdges[4] - left, rowHeight);
        if (mRowsArea.contains(cell))
        {
            mTempoEditor->setBounds(cell);
            return;
        }
        break;
    }
    // The step is gone or not fully visible, so the field closes without a commit and its text is
    // dropped. The id is set to 0, which commitTempoEdit() treats as no step.
    mEditingStepId = 0;
    mTempoEditor->setVisible(false);
    repaint();
}

void SongTrackerComponent::commitTempoEdit()
{
    // Yields nothing when no edit is open, so callers such as the wheel handler need not check
    // first.
    const auto edit = endTempoField();
    if (!edit)
        return;
    const auto text = edit->text;
    const int stepId = edit->stepId;
    // Unchanged text is ignored, so opening and leaving the field does not give the step a tempo
    // of its own. Text with two full stops, such as "1.2.8", is dropped too.
    if (text != mEditStartText && fullStopsIn(text) <= 1 && stepId != 0 && mModel != nullptr)
    {
        const auto rows = mModel->buildRows();
        const auto found =
            std::find_if(rows.begin(), rows.end(), [stepId](const Row& r) { return r.stepId == stepId; });
        if (found != rows.end())
        {
            // Empty text removes the step's own tempo. A step that has none is left alone, so no
            // needless undo step arises.
            if (text.isEmpty())
            {
                if (found->hasTempo)
                {
                    mModel->setCursor(stepId, SongTrackerViewModel::tempoColumn);
                    mModel->clearStepTempo();
                }
            }
            else if (const double bpm = text.getDoubleValue(); bpm > 0.0)
            {
                // Reached only for a value above 0; text that reads as 0, such as ".", changes
                // nothing. The cursor is set first because setTempoCell() takes no step id.
                mModel->setCursor(stepId, SongTrackerViewModel::tempoColumn);
                mModel->setTempoCell(bpm);
            }
        }
    }
    // Gives the keyboard back to the table after typing, but not when the view is already hidden.
    if (isVisible())
        grabKeyboardFocus();
    repaint();
}

//==============================================================================
void SongTrackerComponent::tick()
{
    followTransport();
    // A song chosen elsewhere shows with the cursor on its first step.
    if (mModel != nullptr && activeSongMoved(mModel->activeSongIndex()))
        mModel->setActiveSong(mModel->activeSongIndex());
    const int playing = playingStepProvider ? playingStepProvider() : -1;
    // The timer runs every 16 ms, so the view repaints only when the playing step changes.
    if (playing == mLastPlayingStep)
        return;
    mLastPlayingStep = playing;
    repaint();
}

// Scrolls before placing the tempo field, as the field's position depends on the offset.
void SongTrackerComponent::songChanged()
{
    keepCursorVisible();
    positionTempoEditor();
    repaint();
}

//==============================================================================
HelpTarget SongTrackerComponent::helpTargetAt(juce::Point<int> p) const
{
    // Joined areas act as one help target. The song one also covers the number between the two
    // buttons.
    const auto viewSwitch = unionOf({mViewSwitch.switchArea, mViewSwitch.timelineLabel, mViewSwitch.trackerLabel});
    const auto song = unionOf({mSongPrevArea, mSongNextArea});
    const std::pair<juce::Rectangle<int>, const char*> fixed[] = {
        {mCloseButtonArea, "view.close"}, {viewSwitch, "tracker.view-switch"}, {mPlayButtonArea, "tracker.play"},
        {song, "tracker.song"},           {mKeys.undo, "tracker.undo"},        {mKeys.redo, "tracker.redo"},
        {mKeys.insert, "tracker.insert"}, {mKeys.remove, "tracker.delete"},    {mKeys.enter, "tracker.enter"},
    };
    // Fixed controls are matched first and need no model; only the table's rows do.
    for (const auto& [area, id] : fixed)
        if (area.contains(p))
            return {id, area};
    for (const auto& arrow : {mKeys.left, mKeys.right, mKeys.up, mKeys.down})
        if (arrow.contains(p))
            return {"tracker.arrows", arrow};

    // Indexed by columnAt(), so the order must match the columns' left-to-right order.
    static const char* const captions[] = {"tracker.col.step",  "tracker.col.segment",   "tracker.col.repeats",
                                           "tracker.col.tempo", "tracker.col.swing",     "tracker.col.transpose",
                                           "tracker.col.mix"};
    const int column = columnAt(p.x);
    if (column < 0)
        return {};
    const auto c = static_cast<size_t>(column);
    if (mHeaderRowArea.contains(p))
        return {captions[c],
                {mColumnEdges[c], mHeaderRowArea.getY(), mColumnEdges[c + 1] - mColumnEdges[c], mHeaderRowArea.getHeight()}};
    if (mModel == nullptr || !mRowsArea.contains(p))
        return {};
    const int row = rowIndexAt(p.y);
    if (row < 0)
        return {};
    if (row < stepCount())
        return {captions[c], cellArea(row, column)};
    // Here row equals stepCount(): the add row is one target across all seven columns, clipped to
    // the visible rows.
    const int top = mRowsArea.getY() + row * rowHeight - mScrollOffset;
    const juce::Rectangle<int> add(std::min(mColumnEdges[0], mColumnEdges[7]), top,
                                   std::max(mColumnEdges[7] - mColumnEdges[0], 0), rowHeight);
    return {"tracker.add-step", add.getIntersection(mRowsArea)};
}
} // namespace ovra::ui
