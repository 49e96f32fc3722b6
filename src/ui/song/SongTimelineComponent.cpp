/*
 * Lays out the song timeline and turns presses, drags, keys and timer ticks into calls on the view
 * model. resized() fills the rectangles that the press and help code later test points against, so
 * nothing can be hit before a layout. Rows are built afresh from the model in each method that
 * needs them, and a drag remembers its step by id, since indices can shift in between. A drag only
 * records a target; the model changes on release. The tempo field is likewise tied to the step it
 * was opened for.
 */
#include "ui/song/SongTimelineComponent.h"

#include "controls/assign/MidiAssignController.h"
#include "framework/ListenTo.h"
#include "model/EditHistory.h"
#include "ui/help/HelpModeSearch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace ovra::ui
{
namespace
{
// The toolbar's cells from x 16 to the right: width, then the gap after it, and the narrower
// width and gap they take where the view is too narrow for them.
struct TimelineToolbarCell
{
    // A pointer to member, so that layoutToolbar() can fill the whole Toolbar from one table
    // without naming its fields.
    juce::Rectangle<int> SongTimelineComponent::Toolbar::*area;
    int width;
    int gap;
    bool square; // a 30 x 30 arrow centred on its cell
    int compactWidth;
    int compactGap;
};

using TimelineToolbar = SongTimelineComponent::Toolbar;
// The order here is the order on screen, and timelineToolbarBreak is an index into it: a cell
// added or removed before Swing must move that index too. With their gaps the cells add up to 948
// px wide and 846 px compact.
constexpr TimelineToolbarCell timelineToolbarCells[] = {
    {&TimelineToolbar::undo, 30, 4, false, 30, 6},            {&TimelineToolbar::redo, 30, 16, false, 30, 10},
    {&TimelineToolbar::segmentPrev, 30, 4, true, 30, 4},      {&TimelineToolbar::segmentValue, 44, 4, false, 36, 4},
    {&TimelineToolbar::segmentNext, 30, 8, true, 30, 8},      {&TimelineToolbar::insert, 30, 6, false, 30, 8},
    {&TimelineToolbar::remove, 30, 18, false, 30, 10},        {&TimelineToolbar::repeatPrev, 30, 4, true, 30, 4},
    {&TimelineToolbar::repeatValue, 40, 4, false, 32, 4},     {&TimelineToolbar::repeatNext, 30, 10, true, 30, 6},
    {&TimelineToolbar::tempoPrev, 30, 4, true, 30, 4},        {&TimelineToolbar::tempoValue, 62, 4, false, 52, 4},
    {&TimelineToolbar::tempoNext, 30, 10, true, 30, 6},       {&TimelineToolbar::swingPrev, 30, 4, true, 30, 4},
    {&TimelineToolbar::swingValue, 50, 4, false, 40, 4},      {&TimelineToolbar::swingNext, 30, 10, true, 30, 6},
    {&TimelineToolbar::transposePrev, 30, 4, true, 30, 4},    {&TimelineToolbar::transposeValue, 48, 4, false, 40, 4},
    {&TimelineToolbar::transposeNext, 30, 10, true, 30, 6},   {&TimelineToolbar::mixPrev, 30, 4, true, 30, 4},
    {&TimelineToolbar::mixValue, 84, 4, false, 52, 4},        {&TimelineToolbar::mixNext, 30, 0, true, 30, 0},
};
// Where the toolbar breaks into two rows when even its narrow cells do not fit: before Swing.
constexpr size_t timelineToolbarBreak = 13;

// Sums the cells from first up to but not including end, each with the gap after it. The last cell
// of the table has a gap of 0, so the sum for the full table has no unused space at its end.
int timelineToolbarWidth(bool compact, size_t first, size_t end)
{
    int total = 0;
    for (size_t i = first; i < end; ++i)
        total += compact ? timelineToolbarCells[i].compactWidth + timelineToolbarCells[i].compactGap
                         : timelineToolbarCells[i].width + timelineToolbarCells[i].gap;
    return total;
}

// The swing a step of the swing arrows starts from: the swing the step plays (its override, else
// its segment's), rounded (halves to even).
double timelineSwingBase(const SongTimelineViewModel::Row& row)
{
    return std::nearbyint(row.swing);
}
} // namespace

SongTimelineComponent::SongTimelineComponent()
    : SongViewBase({juce::Justification::centred, 4, 12.0f})
{
}

SongTimelineComponent::~SongTimelineComponent()
{
    endView(mModel, this);
}

void SongTimelineComponent::setViewModel(SongTimelineViewModel* model)
{
    qoru::ui::listenTo(mModel, model, this);
}

// Resets what an earlier showing may have left behind before the view opens.
void SongTimelineComponent::showView()
{
    // Step id 0 stands for no selection, as selectedRow() reads it.
    if (mModel != nullptr)
        mModel->selectStep(0);
    mDragMode = 0;
    mDragStepId = 0;
    mDragTarget = -1;
    // tick() also uses -1 for a missing position, so the first real position after opening counts
    // as a change and repaints.
    mLastSongPosition = -1;
    if (mModel != nullptr)
        activeSongMoved(mModel->activeSongIndex());
    openView();
}

// Drops a drag without applying it: a mouse release that arrives after closing finds step id 0 and
// changes nothing.
void SongTimelineComponent::close()
{
    mDragMode = 0;
    mDragStepId = 0;
    mDragTarget = -1;
    hideTempoField();
    closeView();
}

//==============================================================================
void SongTimelineComponent::resized()
{
    // Carves the view from the top down, with the play strip taken from the bottom. Sizes are
    // floored at 0 so that a tiny view gives empty areas, not negative ones.
    const int w = getWidth();
    const int h = getHeight();
    layoutHeader();

    const int innerW = std::max(w - 32, 0);
    juce::Rectangle<int> work(16, 16, innerW, std::max(h - 32, 0));
    work.removeFromTop(30); // title
    work.removeFromTop(8);
    work.removeFromTop(18); // captions
    constexpr size_t cells = std::size(timelineToolbarCells);
    // The inner width is the view's width less 32, so the wide toolbar needs a view of at least
    // 980 px. From 878 to 979 px the compact cells fit in one row, and below that they are split
    // over two rows, which takes 56 px more height away from the timeline.
    const bool compact = timelineToolbarWidth(false, 0, cells) > innerW;
    if (!compact || timelineToolbarWidth(true, 0, cells) <= innerW)
        layoutToolbar(work.removeFromTop(30), compact, 0, cells);
    else
    {
        layoutToolbar(work.removeFromTop(30), true, 0, timelineToolbarBreak);
        work.removeFromTop(8);
        work.removeFromTop(18); // the second row's captions
        layoutToolbar(work.removeFromTop(30), true, timelineToolbarBreak, cells);
    }

    // Taken before the timeline gets the rest, so in a low view the timeline shrinks first and the
    // play button keeps its strip.
    const auto strip = work.removeFromBottom(std::min(work.getHeight(), 56));
    mPlayButtonArea = {16 + innerW / 2 - 22, strip.getY() + strip.getHeight() / 2 - 22, 44, 44};
    work.removeFromTop(8);
    mTimelineArea = work;

    const juce::Rectangle<int> inner(mTimelineArea.getX() + 10, mTimelineArea.getY() + 10,
                                     std::max(mTimelineArea.getWidth() - 20, 0),
                                     std::max(mTimelineArea.getHeight() - 20, 0));
    // The lane strip holds four lanes of 24 px, which helpTargetAt() relies on, and is served
    // before the blocks. An inner height of 300 gives 96 to the lanes at the bottom, a gap of 8
    // and 196 to the block row; at 96 or less the block row has no height and cannot be pressed.
    const int laneHeight = std::min(inner.getHeight(), 96);
    const int rem = inner.getHeight() - laneHeight;
    mLaneStripArea = {inner.getX(), inner.getY() + rem, inner.getWidth(), laneHeight};
    mBlockRowArea = {inner.getX(), inner.getY(), inner.getWidth(), rem - std::min(rem, 8)};

    // An open tempo field lies over its toolbar cell and has to move with it.
    if (mTempoEditor->isVisible())
        mTempoEditor->setBounds(mToolbar.tempoValue);
}

void SongTimelineComponent::layoutToolbar(juce::Rectangle<int> row, bool compact, size_t first, size_t end)
{
    // removeFromLeft() gives no more than what is left of the row, so a value cell beyond the end
    // comes out empty. beginTempoEdit() checks for that.
    for (size_t i = first; i < end; ++i)
    {
        const auto& cell = timelineToolbarCells[i];
        const auto carved = row.removeFromLeft(compact ? cell.compactWidth : cell.width);
        mToolbar.*(cell.area) = cell.square ? carved.withSizeKeepingCentre(30, 30) : carved;
        row.removeFromLeft(compact ? cell.compactGap : cell.gap);
    }
}

// Slots at the width the blocks are drawn with, for anything that must match the picture: block
// bounds, play buttons, repeat handles and help areas. Slots and rows share their indices.
std::vector<songtimeline::Slot> SongTimelineComponent::drawSlots(const std::vector<Row>& rows) const
{
    return songtimeline::slotsOf(rows, mBlockRowArea.getX() + songtimeline::leftInset,
                                 songtimeline::pixelsPerTick(rows, mBlockRowArea.getWidth()),
                                 songtimeline::minSlotWidth);
}

// The same layout with the minimum width used for finding a block by its x position. Slots from
// here and from drawSlots() can lie at different places, so a rectangle to be compared with the
// drawing must not be taken from these.
std::vector<songtimeline::Slot> SongTimelineComponent::hitSlots(const std::vector<Row>& rows) const
{
    return songtimeline::slotsOf(rows, mBlockRowArea.getX() + songtimeline::leftInset,
                                 songtimeline::pixelsPerTick(rows, mBlockRowArea.getWidth()),
                                 songtimeline::minHitWidth);
}

// Returns a step id, not an index, so the result can be compared with rows built at another time.
// The id is 0 while the song is stopped or when no row lies at the position.
int SongTimelineComponent::playingBlockStepId() const
{
    if (mModel == nullptr || !(isPlayingProvider && isPlayingProvider()))
        return 0;
    const long long position = songPositionProvider ? songPositionProvider() : -1;
    const auto rows = mModel->buildRows();
    const int index = songtimeline::playingRowAt(rows, position);
    return index >= 0 ? rows[static_cast<size_t>(index)].stepId : 0;
}

juce::Rectangle<float> SongTimelineComponent::blockBoundsOf(int index) const
{
    if (mModel == nullptr)
        return {};
    const auto rows = mModel->buildRows();
    // An index may come from an older set of rows, so one outside the current rows gives an empty
    // rectangle.
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return {};
    return songtimeline::blockBounds(drawSlots(rows)[static_cast<size_t>(index)], mBlockRowArea);
}

// Returns a copy of the row, which stays valid while the caller changes the model. The result is
// also empty when the selected id no longer belongs to any row.
std::optional<SongTimelineComponent::Row> SongTimelineComponent::selectedRow() const
{
    if (mModel == nullptr || mModel->selectedStepId == 0)
        return std::nullopt;
    for (const auto& row : mModel->buildRows())
        if (row.stepId == mModel->selectedStepId)
            return row;
    return std::nullopt;
}

//==============================================================================
void SongTimelineComponent::mouseDown(const juce::MouseEvent& event)
{
    // Placed ahead of the early returns below, so whichever branch takes the press, the view is
    // painted again.
    repaint();
    const auto p = event.getPosition();
    mMouseDownPosition = p;
    mDragMode = 0;
    mDragTarget = -1;

    // In assign mode a right or Ctrl press clears the assignment under it and goes no further.
    // Other presses are offered to the hotspots first, so a press they take does not also work the
    // control beneath.
    if (mAssign.hotspots().isAssignMode() && (event.mods.isRightButtonDown() || event.mods.isCtrlDown()))
    {
        mAssign.hotspots().clearAt(p);
        return;
    }
    if (mAssign.hotspots().handleMouseDown(p))
        return;
    // The header is tried before the model is checked, so it works without one. pressToolbar() and
    // pressBlock() use the model unchecked and depend on this return.
    if (pressHeader(p) || mModel == nullptr)
        return;
    if (pressToolbar(p))
        return;
    if (mBlockRowArea.contains(p))
        pressBlock(p);
}

// Returns true when a cell has taken the press. Undo, redo, insert and the segment arrows go to
// the model without a selection; the others need a selected step, and the tempo cells also need
// tempoEditable. Without these the press falls through and gives false.
bool SongTimelineComponent::pressToolbar(juce::Point<int> p)
{
    auto& model = *mModel;
    const auto selected = selectedRow();
    const auto& t = mToolbar;
    const bool tempo = selected.has_value() && model.tempoEditable;
    if (t.undo.contains(p))
        return model.undo(), true;
    if (t.redo.contains(p))
        return model.redo(), true;
    if (t.insert.contains(p))
        return model.insertStep(), true;
    if (t.remove.contains(p) && selected)
        return model.deleteSelectedStep(), true;
    if (t.segmentPrev.contains(p))
        return model.cycleSegment(-1), true;
    if (t.segmentNext.contains(p))
        return model.cycleSegment(1), true;
    if (selected && (t.repeatPrev.contains(p) || t.repeatNext.contains(p)))
        return model.setRepeat(selected->repeats + (t.repeatPrev.contains(p) ? -1 : 1)), true;
    if (tempo && (t.tempoPrev.contains(p) || t.tempoNext.contains(p)))
        return model.setStepTempo(selected->tempo + (t.tempoPrev.contains(p) ? -1.0 : 1.0)), true;
    if (tempo && t.tempoValue.contains(p))
        return beginTempoEdit(), true;
    // The arrows count from the rounded swing: at 54.5 the base is 54, so they set 53 or 55.
    if (selected && (t.swingPrev.contains(p) || t.swingNext.contains(p)))
        return model.setStepSwing(timelineSwingBase(*selected) + (t.swingPrev.contains(p) ? -1.0 : 1.0)), true;
    if (selected && (t.transposePrev.contains(p) || t.transposeNext.contains(p)))
    {
        // A step without its own transpose counts from 0, so the first press gives -1 or 1.
        const int base = selected->hasTranspose ? selected->transpose : 0;
        model.setStepTranspose(base + (t.transposePrev.contains(p) ? -1 : 1));
        return true;
    }
    if (selected && (t.mixPrev.contains(p) || t.mixNext.contains(p)))
        return model.shiftMix(t.mixPrev.contains(p) ? -1 : 1), true;
    if (selected && t.swingValue.contains(p))
        return model.setStepSwing(-1.0), true;
    if (selected && t.transposeValue.contains(p))
        return model.clearStepTranspose(), true;
    return false;
}

// Finds the block with the hit slots, then takes its rectangle from the drawn ones. The press then
// adds a step, plays or stops the block, or selects it and prepares a drag.
void SongTimelineComponent::pressBlock(juce::Point<int> p)
{
    auto& model = *mModel;
    const auto rows = model.buildRows();
    const auto hits = hitSlots(rows);
    const auto hit = songtimeline::blockAt(hits, p.x);
    if (hit.index < 0)
    {
        if (hit.inAddZone)
            model.appendStep();
        return;
    }
    const auto& row = rows[static_cast<size_t>(hit.index)];
    const auto slots = drawSlots(rows);
    const auto block = songtimeline::blockBounds(slots[static_cast<size_t>(hit.index)], mBlockRowArea);
    // Tested before the selection, so a press on the play button neither selects the block nor
    // starts a drag.
    if (row.segmentPlayable && songtimeline::blockPlayButtonBounds(block).contains(p))
    {
        // The block that plays shows stop there: the press stops the song.
        if (row.stepId == playingBlockStepId())
            togglePlay();
        else if (onPlayStep)
            onPlayStep(hit.index);
        return;
    }
    model.selectStep(row.stepId);
    // From here on mouseDrag() and mouseUp() follow this step by its id. A press elsewhere leaves
    // the id at 0, and both then leave the model alone.
    mDragStepId = row.stepId;
    mDragStartRepeats = row.repeats;
    // Measured from the block's drawn left edge, which can differ from that of its hit slot.
    mDragGrabOffset = p.x - static_cast<int>(std::lround(slots[static_cast<size_t>(hit.index)].x));
    mDragX = p.x;
    // Mode 2 changes the repeats and is set at once; mode 1 moves the block and starts only in
    // mouseDrag(), after the threshold. The handle must belong to the block that was hit, since
    // the two sets of slots need not agree.
    if (repeatHandleAt(p) == hit.index)
        mDragMode = 2;
}

// Gives the row whose repeat handle lies under the point, or -1. Where a handle and the block's
// play button overlap, the button wins, as it does in pressBlock(), so the resize cursor is not
// shown where a press would play.
int SongTimelineComponent::repeatHandleAt(juce::Point<int> p) const
{
    if (mModel == nullptr || !mBlockRowArea.contains(p))
        return -1;
    const auto rows = mModel->buildRows();
    const auto slots = drawSlots(rows);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto block = songtimeline::blockBounds(slots[i], mBlockRowArea);
        if (songtimeline::repeatHandleBounds(block).contains(p.toFloat()) &&
            !(rows[i].segmentPlayable && songtimeline::blockPlayButtonBounds(block).contains(p)))
            return static_cast<int>(i);
    }
    return -1;
}

void SongTimelineComponent::mouseMove(const juce::MouseEvent& event)
{
    SongViewBase::mouseMove(event);
    setMouseCursor(repeatHandleAt(event.getPosition()) >= 0 ? juce::MouseCursor::LeftRightResizeCursor
                                                           : juce::MouseCursor::NormalCursor);
}

void SongTimelineComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (mModel == nullptr || mDragStepId == 0)
        return;
    const auto p = event.getPosition();
    const auto rows = mModel->buildRows();
    if (mDragMode == 0)
    {
        // Small movements during a click do not count as a drag. Once mode 1 is set this test is
        // skipped, so moving back to the start does not end the drag.
        if (static_cast<int>(mMouseDownPosition.getDistanceFrom(p)) < dragThreshold)
            return;
        mDragMode = 1;
    }
    if (mDragMode == 1)
    {
        mDragX = p.x;
        // Only x counts, so the pointer may leave the block row vertically. The add zone stands
        // for the last place in the song, and where neither a block nor the add zone is hit the
        // previous target stays.
        const auto hit = songtimeline::blockAt(hitSlots(rows), p.x);
        if (hit.index >= 0)
            mDragTarget = hit.index;
        else if (hit.inAddZone && !rows.empty())
            mDragTarget = static_cast<int>(rows.size()) - 1;
        repaint();
        return;
    }
    const auto found = std::find_if(rows.begin(), rows.end(), [this](const Row& r) { return r.stepId == mDragStepId; });
    // The rows are new on each move, and the dragged step may have been removed since the press.
    if (found == rows.end())
        return;
    const double pxPerTick = songtimeline::pixelsPerTick(rows, mBlockRowArea.getWidth());
    // lengthTicks covers all repeats, so it is divided by their number to get the width of one.
    // 768 ticks in 2 repeats at 0.1 px a tick make 38.4 px; a drag of 100 px is then 2.6, rounded
    // to 3, and 2 repeats become 5. The floor of 8 px keeps short steps from gaining many repeats
    // on a small movement.
    const double pxPerRepeat =
        std::max(8.0, static_cast<double>(found->lengthTicks) / std::max(found->repeats, 1) * pxPerTick);
    const double steps = std::nearbyint(static_cast<double>(p.x - mMouseDownPosition.x) / pxPerRepeat);
    // Limited while still a double, because converting a value beyond the int range is undefined.
    // The lower limit keeps at least one repeat.
    const double target = std::clamp(static_cast<double>(mDragStartRepeats) + steps, 1.0,
                                     static_cast<double>(std::numeric_limits<int>::max()));
    mDragTarget = static_cast<int>(target);
    repaint();
}

void SongTimelineComponent::mouseUp(const juce::MouseEvent&)
{
    repaint();
    if (mModel != nullptr && mDragStepId != 0)
    {
        // The drop applies to the step that was pressed only: an action fired mid-drag (an insert
        // or an undo from a controller) may have changed the selection or removed the step.
        const bool stillSelected = mModel->selectedStepId == mDragStepId &&
                                   songview::stepIndexOf(mModel->songState, mModel->activeSongIndex(),
                                                         mDragStepId) >= 0;
        // The target is still -1 when a handle was pressed but not dragged, and equals the
        // starting repeats when it was dragged back; neither calls setRepeat().
        if (stillSelected && mDragMode == 1 && mDragTarget >= 0)
            mModel->moveSelectedStep(mDragTarget);
        else if (stillSelected && mDragMode == 2 && mDragTarget > 0 && mDragTarget != mDragStartRepeats)
            mModel->setRepeat(mDragTarget);
    }
    mDragMode = 0;
    mDragStepId = 0;
    mDragTarget = -1;
    repaint();
}

//==============================================================================
bool SongTimelineComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isAnyModifierKeyDown();
    if (key.isKeyCode(juce::KeyPress::escapeKey) && plain)
    {
        // Escape leaves help mode first if it is on, and only the next press closes the view.
        if (help::leaveHelpMode(getParentComponent()))
        {
            return true;
        }
        close();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::spaceKey))
    {
        // Space with a modifier is reported as unused, so that other key handlers can still take
        // it.
        if (!plain)
            return false;
        if (onTogglePlay)
            onTogglePlay();
        // The button shows play or stop: without a moving song position nothing else repaints it.
        repaint(mPlayButtonArea);
        return true;
    }
    // Without a selected step, or with a modifier held, the key is passed on as unused.
    if ((key.isKeyCode(juce::KeyPress::backspaceKey) || key.isKeyCode(juce::KeyPress::deleteKey)) && plain &&
        mModel != nullptr && mModel->selectedStepId != 0)
    {
        mModel->deleteSelectedStep();
        return true;
    }
    return false;
}

//==============================================================================
void SongTimelineComponent::tick()
{
    followTransport();
    if (mModel != nullptr && activeSongMoved(mModel->activeSongIndex()))
        repaint();
    const long long position = songPositionProvider ? songPositionProvider() : -1;
    if (position == mLastSongPosition)
        return;
    mLastSongPosition = position;
    repaint();
}

void SongTimelineComponent::songChanged()
{
    // The tempo field belongs to the step it was opened for. If another step, or none, is selected
    // now, the field closes and the typed text is dropped. The id is cleared before hiding, since
    // hiding a component takes its keyboard focus away and commitTempoEdit() applies nothing for
    // step id 0.
    if (mEditingStepId != 0 && (mModel == nullptr || mModel->selectedStepId != mEditingStepId))
    {
        mEditingStepId = 0;
        mTempoEditor->setVisible(false);
    }
    repaint();
}

//==============================================================================
void SongTimelineComponent::beginTempoEdit()
{
    // A tempo cell that got no width in the layout has no place for the field, so editing does not
    // start.
    if (mModel == nullptr || !mModel->tempoEditable || mToolbar.tempoValue.isEmpty())
        return;
    const auto row = selectedRow();
    if (!row)
        return;
    mEditingStepId = row->stepId;
    showTempoField(mToolbar.tempoValue, juce::String(row->tempo, 2));
}

void SongTimelineComponent::commitTempoEdit()
{
    // No result means that no edit was open, so there is nothing to apply.
    const auto edit = endTempoField();
    if (!edit)
        return;
    const auto text = edit->text;
    const int stepId = edit->stepId;
    // The text applies only while its step is still selected, because the model's calls act on the
    // selection. Unchanged text is not written back: the field shows two decimals, so a tempo of
    // 120.004 would otherwise become 120.00 just by opening and leaving it.
    if (mModel != nullptr && stepId != 0 && stepId == mModel->selectedStepId && text != mEditStartText)
    {
        // An empty field removes the step's own tempo. Text such as "1.2.3" is ignored, and so are
        // words, which read as 0.
        if (text.isEmpty())
            mModel->clearStepTempo();
        else if (fullStopsIn(text) <= 1)
        {
            const double bpm = text.getDoubleValue();
            if (bpm > 0.0)
                mModel->setStepTempo(bpm);
        }
    }
    // Hands the focus back so that keyPressed() gets Space, Escape and Delete again. A hidden view
    // must not ask for it, as JUCE expects a component that takes the focus to be showing.
    if (isVisible())
        grabKeyboardFocus();
    repaint();
}

//==============================================================================
HelpTarget SongTimelineComponent::helpTargetAt(juce::Point<int> p) const
{
    const auto& t = mToolbar;
    const auto viewSwitch = unionOf({mViewSwitch.switchArea, mViewSwitch.timelineLabel, mViewSwitch.trackerLabel});
    // The first area that contains the point wins. Each value is joined with its two arrows, so a
    // point in the gaps between them finds the same help entry.
    const std::pair<juce::Rectangle<int>, const char*> fixed[] = {
        {mCloseButtonArea, "view.close"},
        {viewSwitch, "timeline.view-switch"},
        {mPlayButtonArea, "timeline.play"},
        {t.undo, "timeline.undo"},
        {t.redo, "timeline.redo"},
        {t.insert, "timeline.insert"},
        {t.remove, "timeline.delete"},
        {unionOf({t.segmentPrev, t.segmentValue, t.segmentNext}), "timeline.segment"},
        {unionOf({t.repeatPrev, t.repeatValue, t.repeatNext}), "timeline.repeat"},
        {unionOf({t.tempoPrev, t.tempoValue, t.tempoNext}), "timeline.tempo"},
        {unionOf({t.swingPrev, t.swingValue, t.swingNext}), "timeline.swing"},
        {unionOf({t.transposePrev, t.transposeValue, t.transposeNext}), "timeline.transpose"},
        {unionOf({t.mixPrev, t.mixValue, t.mixNext}), "timeline.mix"},
    };
    for (const auto& [area, id] : fixed)
        if (area.contains(p))
            return {id, area};

    if (mLaneStripArea.contains(p))
    {
        static const char* const lanes[] = {"timeline.lane.tempo", "timeline.lane.swing", "timeline.lane.transpose",
                                            "timeline.lane.mix"};
        // A point 50 px below the top of the strip gives 50 / 24 = 2, the transpose lane. The
        // rectangle returned covers that lane alone.
        const int lane = std::clamp((p.y - mLaneStripArea.getY()) / 24, 0, 3);
        return {lanes[lane], {mLaneStripArea.getX(), mLaneStripArea.getY() + 24 * lane, mLaneStripArea.getWidth(), 24}};
    }
    if (mModel == nullptr || !mBlockRowArea.contains(p))
        return {};
    const auto rows = mModel->buildRows();
    const auto slots = drawSlots(rows);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Uses the drawn slots, so the returned area matches the visible block. The play button
        // lies on the block and has to be tested before it.
        const auto block = songtimeline::blockBounds(slots[i], mBlockRowArea);
        const auto button = songtimeline::blockPlayButtonBounds(block);
        if (rows[i].segmentPlayable && button.contains(p))
            return {"timeline.block-play", button};
        if (block.contains(p.toFloat()))
            return {"timeline.block", block.getSmallestIntegerContainer()};
    }
    // Reached only when no block contains the point. The last slot gives the x where the add zone
    // begins, so slotsOf() must return at least one slot even for a song without rows.
    const juce::Rectangle<float> add(static_cast<float>(slots.back().x), static_cast<float>(mBlockRowArea.getY()),
                                     50.0f, static_cast<float>(mBlockRowArea.getHeight()));
    if (add.contains(p.toFloat()))
        return {"timeline.add-step", add.getSmallestIntegerContainer()};
    return {};
}
} // namespace ovra::ui
