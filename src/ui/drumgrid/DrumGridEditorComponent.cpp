// The drum grid editor's construction, services, layout, geometry and its open / view life cycle.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "engine/IPadTrigger.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridEditorLayout.h"
#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/drumgrid/DrumGridScrollSteps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra::ui::drumgrid
{
namespace
{
namespace pal = drumgrid::palette;
} // namespace

// The editor starts invisible and open shows it, which leaves the owner time to set services and
// hooks first.
DrumGridEditorComponent::DrumGridEditorComponent()
{
    setVisible(false);
    setWantsKeyboardFocus(true);
    wireHeader();
    addChildComponent(mHelpButton);

    wireEntryFields();

    const auto scrollThumb = pal::colour(pal::grid).darker(0.25f);
    for (auto* bar : {&mRowScrollBar, &mTimeScrollBar})
    {
        bar->addListener(this);
        // With auto-hide on, a bar would set its own visibility from its range; here
        // updateRowScrollBar and updateTimeScrollBar decide it.
        bar->setAutoHide(false);
        bar->setColour(juce::ScrollBar::thumbColourId, scrollThumb);
        addChildComponent(*bar);
    }
    mRowScrollBar.setColour(juce::ScrollBar::backgroundColourId, pal::colour(pal::panel).brighter(0.35f));
    mTimeScrollBar.setColour(juce::ScrollBar::backgroundColourId,
                             pal::colour(pal::lcd).withMultipliedSaturation(0.95f));

    mLaneZoomSlider.onZoom = [this](float zoom)
    {
        if (zoom == mRowHeights.zoom())
            return;
        // The point in the grid's middle stays there.
        const auto middle = rowLayout().middle();
        // middle was taken at the old heights. resized then lays out with the new ones, and only
        // after that does setRowScroll clamp against the right maximum.
        mRowHeights.setZoom(zoom);
        resized();
        if (middle.row >= 0)
        {
            mScroll.pendingRevealRow = -1;
            setRowScroll(rowLayout().scrollKeeping(middle));
        }
        updateRowScrollBar();
        mPlayhead.invalidate();
        repaint();
    };
    addAndMakeVisible(mLaneZoomSlider);
    mHelpButton.setVisible(true);
}

void DrumGridEditorComponent::wireEntryFields()
{
    addChildComponent(mTempoEditor);
    addChildComponent(mSwingEditor);
    mTempoEditor.onReturnKey = [this] { commitTempoEntry(true); };
    mTempoEditor.onFocusLost = [this] { commitTempoEntry(); };
    mSwingEditor.onReturnKey = [this] { commitSwingEntry(true); };
    mSwingEditor.onFocusLost = [this] { commitSwingEntry(); };
    for (auto* editor : {&mTempoEditor, &mSwingEditor})
        editor->onEscapeKey = [this, editor]
        {
            // Hidden before the grid takes the keyboard, so the focus loss this causes finds the
            // field already invisible. The pointer is captured by value because the loop variable
            // ends with the loop.
            editor->setVisible(false);
            grabKeyboardFocus();
            repaint();
        };
}

DrumGridEditorComponent::~DrumGridEditorComponent()
{
    // Destroyed with a button held (a host closing the window): the gesture's live writes go
    // back, as on closing, so nothing stays that no undo step holds.
    releaseAudition();
    stopTimer();
    // Done before the resets, while mGesture still names the pressed segment, which editSegment
    // prefers to the active one.
    rollBackGesture();
    mGesture.reset();
    mGesture.stopErasing();
    setActivityWake(nullptr);
    // The pad manager is not owned and may outlive the editor, so it must not keep a pointer to
    // it.
    if (mPadManager != nullptr)
        mPadManager->removeBankSwitchListener(this);
    mRowScrollBar.removeListener(this);
    mTimeScrollBar.removeListener(this);
    mAssignRegistration.clear();
    mAssignHotspots.attach(nullptr, {});
}

void DrumGridEditorComponent::setPadManager(IPadManager* padManager)
{
    listenToBankSwitches(mPadManager, padManager, this);
}

void DrumGridEditorComponent::setMinimumHeights(int row, int lane)
{
    if (mRowHeights.setMinimums(row, lane))
        resized();
}

//==============================================================================
// Timing.
int DrumGridEditorComponent::ppq() const
{
    return services.sequencerState != nullptr ? services.sequencerState->getPpqResolution() : SequencerState::defaultPpqResolution;
}

int DrumGridEditorComponent::gridPpq() const
{
    if (services.sequencerState == nullptr)
        return drumgrid::defaultGridPpq;
    return static_cast<int>(
        services.sequencerState->getSequencerTree().getProperty(ids::sequencerGridPpq, drumgrid::defaultGridPpq));
}

int DrumGridEditorComponent::divisionStep() const
{
    return drumgrid::divisionStep(mShown.division, ppq(), gridPpq());
}

int DrumGridEditorComponent::activeSegment() const
{
    return services.sequencerState != nullptr ? services.sequencerState->getActiveSegment() : -1;
}

// The segment that note reads and live writes refer to. A gesture's own segment wins, so a change
// of the active segment during a drag cannot redirect the writes. Otherwise the active segment is
// clamped into range: -1 becomes 0.
int DrumGridEditorComponent::editSegment() const
{
    if (mGesture.segment() >= 0)
        return mGesture.segment();
    return std::clamp(activeSegment(), 0, SequencerState::segmentCount - 1);
}

int64_t DrumGridEditorComponent::segmentLengthTicks() const
{
    if (services.sequencerState == nullptr)
        return 0;
    const int segment = editSegment();
    return drumgrid::segmentTicks(lengthBarsOf(segment), readSegment(segment).ticksPerBar(ppq()));
}

double DrumGridEditorComponent::ticksPerSecond() const
{
    return drumgrid::ticksPerSecond(currentTempo(), ppq());
}

//==============================================================================
// Rows and lanes.
drumgrid::RowLayout DrumGridEditorComponent::rowLayout() const noexcept
{
    return drumgrid::RowLayout({mShown.view == ViewMode::PianoRoll, mShown.allPads, mShown.bank, mLayout.grid, mScroll.rows},
                               mRowHeights);
}

// Any explicit scroll cancels a row still waiting to be revealed, even when the clamped value
// equals the current one; otherwise a later resized would jump away from the chosen place.
void DrumGridEditorComponent::setRowScroll(int value)
{
    mScroll.pendingRevealRow = -1;
    const int v = std::clamp(value, 0, maxRowScroll());
    if (v == mScroll.rows)
        return;
    mScroll.rows = v;
    updateRowScrollBar();
    mPlayhead.invalidate();
    repaint();
}

void DrumGridEditorComponent::updateRowScrollBar()
{
    const int m = maxRowScroll();
    mRowScrollBar.setVisible(m > 0);
    if (m <= 0)
        return;
    const juce::ScopedValueSetter<bool> updating(mScroll.updatingRowBar, true);
    const int h = mLayout.grid.getHeight();
    // The range is the rows' total height and the thumb is one grid height of it. With a grid 400
    // high and a maximum scroll of 240 the range is 0 to 640, and at scroll 240 the thumb covers
    // 240 to 640.
    const juce::Range<double> limits(0.0, static_cast<double>(h + m));
    if (mRowScrollBar.getRangeLimit() != limits)
        mRowScrollBar.setRangeLimits(limits, juce::dontSendNotification);
    mRowScrollBar.setCurrentRange(mScroll.rows, h, juce::dontSendNotification);
}

// The row keeps waiting while the grid has no height, so a row set before the first layout is
// shown by the resized that brings one.
bool DrumGridEditorComponent::revealPendingRow()
{
    const int row = mScroll.pendingRevealRow;
    if (row < 0 || mLayout.grid.getHeight() <= 0)
        return false;
    mScroll.pendingRevealRow = -1;
    centreRow(row);
    return true;
}

void DrumGridEditorComponent::centreRow(int row)
{
    if (const int scroll = rowLayout().scrollCentring(row); scroll >= 0)
        setRowScroll(scroll);
}

//==============================================================================
// Time axis.
drumgrid::TimeAxis DrumGridEditorComponent::timeAxis() const
{
    // Built afresh from the layout, zoom, scroll and segment length on each call, so an axis held
    // across a change of any of these is stale.
    return drumgrid::TimeAxis::make(mLayout.grid.getX(), mLayout.grid.getWidth(), mScroll.timeZoom, mScroll.time,
                                    segmentLengthTicks());
}

double DrumGridEditorComponent::xOf(int64_t tick) const
{
    return timeAxis().xOf(tick);
}

int64_t DrumGridEditorComponent::tickAt(double x) const
{
    return timeAxis().tickAt(x);
}

int64_t DrumGridEditorComponent::snapTick(int64_t tick) const
{
    return drumgrid::snapFloor(tick, segmentLengthTicks(), divisionStep());
}

void DrumGridEditorComponent::clampTimeView()
{
    // std::clamp would let a NaN through, so a zoom that is not finite falls back to 1.0. The axis
    // is built afterwards because timeAxis reads the corrected zoom.
    mScroll.timeZoom = std::isfinite(mScroll.timeZoom) ? std::clamp(mScroll.timeZoom, drumgrid::minTimeZoom, drumgrid::maxTimeZoom) : 1.0;
    const auto axis = timeAxis();
    // Up to 1.0001 the view counts as not zoomed, which leaves room for rounding, and the scroll
    // returns to 0.
    if (mScroll.timeZoom <= 1.0001 || mScroll.time < 0)
        mScroll.time = 0;
    else
        mScroll.time = std::min(mScroll.time, axis.maxScroll());
    updateTimeScrollBar();
}

// The value is in pixels of the zoomed timeline, the same unit as timelineWidth, not in ticks.
void DrumGridEditorComponent::setTimeScroll(int64_t value)
{
    const int64_t v = std::clamp<int64_t>(value, 0, timeAxis().maxScroll());
    if (v == mScroll.time)
        return;
    mScroll.time = v;
    updateTimeScrollBar();
    mPlayhead.invalidate();
    repaint();
}

void DrumGridEditorComponent::updateTimeScrollBar()
{
    const bool zoomed = mScroll.timeZoom > 1.0001;
    // Crossing the zoom threshold needs a new layout, because layOutEditor takes timeZoomed as an
    // input. resized records the new state in timeBarShown and comes back here through
    // clampTimeView with inLayout set, so the recursion ends there and that inner call updates the
    // bar.
    if (zoomed != mScroll.timeBarShown && !mScroll.inLayout)
    {
        resized();
        return;
    }
    const auto axis = timeAxis();
    // A view 800 wide at zoom 1.5 gives 1200, so the bar shows; at zoom 1.0 it gives 800 and the
    // bar hides.
    const bool visible = axis.viewWidth < static_cast<int64_t>(std::ceil(axis.viewWidth * mScroll.timeZoom));
    mTimeScrollBar.setVisible(visible);
    if (!visible)
        return;
    const juce::ScopedValueSetter<bool> updating(mScroll.updatingTimeBar, true);
    const juce::Range<double> limits(0.0, static_cast<double>(axis.timelineWidth));
    if (mTimeScrollBar.getRangeLimit() != limits)
        mTimeScrollBar.setRangeLimits(limits, juce::dontSendNotification);
    mTimeScrollBar.setCurrentRange(static_cast<double>(mScroll.time), axis.viewWidth, juce::dontSendNotification);
}

void DrumGridEditorComponent::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart)
{
    // While the update methods move a bar themselves their flag is set, and the callback is
    // ignored so it cannot feed back into the scroll.
    if (bar == &mTimeScrollBar && !mScroll.updatingTimeBar)
        setTimeScroll(static_cast<int64_t>(std::llround(newRangeStart)));
    else if (bar == &mRowScrollBar && !mScroll.updatingRowBar)
        setRowScroll(static_cast<int>(std::lround(newRangeStart)));
}

void DrumGridEditorComponent::stepTimeZoom(int direction)
{
    if (!isIdle())
        return;
    const auto step = drumgrid::stepTimeZoom(timeAxis(), mScroll.timeZoom, direction, primaryNoteAnchor());
    if (!step)
        return;
    // Zoom and scroll are stored together before the bar is updated: crossing 1.0001 runs resized
    // there, which clamps the scroll against the new zoom.
    mScroll.timeZoom = step->zoom;
    mScroll.time = step->scroll;
    updateTimeScrollBar();
    mPlayhead.invalidate();
    repaint();
}

// Gives an x only while the note can be seen: its row must overlap the grid and its x must lie
// between the axis's left edge and the grid's right. With that edge at 110 and the note at 260 the
// anchor is 150.
std::optional<double> DrumGridEditorComponent::primaryNoteAnchor() const
{
    const auto event = services.sequencerState != nullptr && mNotes.primary() >= 0 ? findEvent(mNotes.primary())
                                                                                     : std::nullopt;
    const int row = event ? rowOfEvent(*event) : -1;
    if (row < 0)
        return std::nullopt;
    const auto bounds = rowBounds(row);
    const double x = xOf(event->tick);
    const double left = mLayout.grid.getX() + drumgrid::timeAxisInset;
    if (bounds.getY() < mLayout.grid.getBottom() && bounds.getBottom() > mLayout.grid.getY() && x >= left &&
        x < mLayout.grid.getRight())
        return x - left;
    return std::nullopt;
}

//==============================================================================
// Piano roll.
bool DrumGridEditorComponent::pianoRollPadHasInstrument() const
{
    return mShown.view == ViewMode::PianoRoll && padHostsInstrument(pianoRollPad());
}

bool DrumGridEditorComponent::lanesLimited() const
{
    return mShown.view == ViewMode::PianoRoll && services.isSp1200Mode && services.isSp1200Mode() && !padHostsInstrument(pianoRollPad());
}

bool DrumGridEditorComponent::isLanePlayable(int lane) const
{
    return pianoLanes().isPlayable(lane);
}

int DrumGridEditorComponent::clampLaneToPlayable(int lane, int keep) const
{
    return pianoLanes().clampToPlayable(lane, keep);
}

drumgrid::PianoLanes DrumGridEditorComponent::pianoLanes() const
{
    return pads().pianoLanes(lanesLimited());
}

double DrumGridEditorComponent::basePitchOfEvent(const EventRecord& event) const
{
    // Passes false rather than lanesLimited, so a note's base pitch reads the same whether or not
    // the lanes are limited.
    return pads().pianoLanes(false).basePitchOf(event);
}

int DrumGridEditorComponent::rowOfEvent(const EventRecord& event) const
{
    return noteRows().rowOf(event);
}

drumgrid::NoteRows DrumGridEditorComponent::noteRows() const
{
    drumgrid::NoteRows rows;
    rows.pianoRoll = mShown.view == ViewMode::PianoRoll;
    rows.allPads = mShown.allPads;
    rows.bank = mShown.bank;
    if (rows.pianoRoll)
    {
        rows.pianoPad = pianoRollPad();
        rows.lanes = {padPitch(rows.pianoPad), padHostsInstrument(rows.pianoPad), false};
    }
    return rows;
}

//==============================================================================
// Rectangles.
drumgrid::NoteLayout DrumGridEditorComponent::noteLayout() const
{
    drumgrid::NoteLayout layout;
    layout.axis = timeAxis();
    // 85 percent of a division step in pixels, held between 8 and 16. At 2 pixels per tick a step
    // of 6 ticks gives 10.2, a step of 24 gives 40.8 and is cut to 16, and a step of 3 gives 5.1
    // and is raised to 8. The max keeps a length of zero from being divided by.
    const double o = 0.85 * divisionStep() * static_cast<double>(layout.axis.timelineWidth) /
                     static_cast<double>(std::max<int64_t>(layout.axis.length, 1));
    layout.width = o < 8.0 ? 8.0 : std::min(o, 16.0);
    return layout;
}

juce::Rectangle<float> DrumGridEditorComponent::noteRect(const EventRecord& event, int row) const
{
    // The last argument is true only for a note with a gate length on a gated pad, so a length
    // stored on another pad does not count.
    return drumgrid::noteRectIn(noteLayout(), event, rowBounds(row), event.gateLength > 0 && padIsGated(event.eventPad));
}

drumgrid::RowHeaderPlaces DrumGridEditorComponent::rowHeader(int row) const
{
    // Outside the grid view the rectangles are empty, and an empty rectangle contains no point, so
    // hit tests against them fail.
    if (mShown.view != ViewMode::Grid)
        return {};
    return drumgrid::rowHeaderPlaces(rowBounds(row), mLayout.rowHeaders, sliderColumnWidth());
}

juce::Rectangle<int> DrumGridEditorComponent::noteDeleteButtonArea() const
{
    if (mNotes.primary() < 0 || services.sequencerState == nullptr)
        return {};
    const auto event = findEvent(mNotes.primary());
    if (!event)
        return {};
    const int row = rowOfEvent(*event);
    if (row < 0)
        return {};
    const auto bounds = rowBounds(row);
    if (bounds.getY() >= mLayout.grid.getBottom() || bounds.getBottom() <= mLayout.grid.getY())
        return {};
    return drumgrid::noteDeleteButton(noteRect(*event, row), mLayout.grid);
}

//==============================================================================
// Layout.
int DrumGridEditorComponent::closeCornerInset() const
{
    static const juce::Identifier inset{"ovraCloseCornerInset"};
    // The search starts at the editor itself and climbs through its parents, so the nearest
    // component carrying the property wins.
    for (const auto* c = static_cast<const juce::Component*>(this); c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains(inset))
            return static_cast<int>(c->getProperties()[inset]);
    return 0;
}

void DrumGridEditorComponent::resized()
{
    const juce::ScopedValueSetter<bool> inLayout(mScroll.inLayout, true);
    // A new size keeps the row in the grid's middle in view (the rows' height follows the size).
    const int oldHeight = mLayout.grid.getHeight();
    // Read before the layout is replaced, from the old height: with scroll 120 and height 400 this
    // is the row at offset 320. The first layout has no old height and so no anchor.
    const int anchorRow = oldHeight > 0 ? rowAtOffset(mScroll.rows + oldHeight / 2) : -1;
    drumgrid::LayoutInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.closeInset = closeCornerInset();
    input.pianoRoll = mShown.view == ViewMode::PianoRoll;
    input.timeZoomed = mScroll.timeZoom > 1.0001;
    const auto places = drumgrid::layOutEditor(input, mRowHeights);
    mLayout = places.layout;
    mScroll.timeBarShown = input.timeZoomed;
    mHelpButton.setBounds(mLayout.header.help);
    mHeader.place(mLayout.header);
    mTimeScrollBar.setBounds(places.timeScrollBar);
    mLaneZoomSlider.setBounds(places.laneZoomSlider);
    mRowScrollBar.setBounds(places.rowScrollBar);
    if (mTempoEditor.isVisible())
        mTempoEditor.setBounds(mLayout.header.tempoReadout);
    if (mSwingEditor.isVisible())
        mSwingEditor.setBounds(mLayout.header.swingReadout);

    mScroll.rows = std::clamp(mScroll.rows, 0, maxRowScroll());
    updateRowScrollBar();
    // A waiting row takes precedence over the anchor, and the anchor is used only when the height
    // really changed, so a change of width alone does not recentre the rows.
    if (!revealPendingRow() && anchorRow >= 0 && mLayout.grid.getHeight() > 0 && mLayout.grid.getHeight() != oldHeight)
        centreRow(anchorRow);
    mScroll.timeZoom = std::clamp(mScroll.timeZoom, drumgrid::minTimeZoom, drumgrid::maxTimeZoom);
    clampTimeView();
    mPlayhead.invalidate();
}

//==============================================================================
// Opening and views.
void DrumGridEditorComponent::setDivisionFromQuantize(int quantize)
{
    const int d = drumgrid::divisionForQuantize(quantize);
    if (d == mShown.division)
        return;
    mShown.division = d;
    clampTimeView();
    updateTimeScrollBar();
    repaint();
}

void DrumGridEditorComponent::open()
{
    // Cleared first, so that editSegment below follows the active segment and not one kept from an
    // earlier gesture.
    mGesture.clearSegment();
    mOneShotHintShown = false;
    mLaneLights.reset();
    if (services.sequencerState != nullptr)
    {
        const auto tree = segmentTree(editSegment());
        const int d = drumgrid::divisionForQuantize(static_cast<int>(tree.getProperty(ids::quantize, 0)));
        if (d != mShown.division)
        {
            mShown.division = d;
            clampTimeView();
            repaint();
        }
    }
    // The copied segment and the choice of all pads or one bank outlast a close: the grid
    // opens on the view it was left in (one bank: the machine's active bank).
    mShown.view = ViewMode::Grid;
    mShown.bank = mPadManager != nullptr ? std::clamp(mPadManager->getActiveBank(), 0, numBanks - 1) : 0;
    mScroll.rows = 0;
    mScroll.timeZoom = 1.0;
    mScroll.time = 0;
    if (!getLocalBounds().isEmpty())
        resized();

    mScroll.pendingRevealRow = -1;
    int bestId = 0;
    bool found = false;
    // Looks for the highest id among the notes that have a row in this view: ids 4, 9 and 7 centre
    // the row of 9. With no such note nothing waits and the scroll is left alone.
    for (const auto& event : segmentEvents(editSegment()))
        if (const int row = rowOfEvent(event); row >= 0 && (!found || event.eventId >= bestId))
        {
            bestId = event.eventId;
            mScroll.pendingRevealRow = row;
            found = true;
        }
    updateRowScrollBar();
    revealPendingRow();
    updateTimeScrollBar();
    mNotes.setSelectTool(false);
    mNotes.clear();

    if (!recording())
        republish();
    setVisible(true);
    toFront(true);
    if (isShowing())
        grabKeyboardFocus();
    resetPlayhead();
    startTimer(drumgrid::TickPace::activeMs);
    repaint();
    refreshAssignHotspots();
}

void DrumGridEditorComponent::openPianoRoll()
{
    // open resets the view to the grid, so setView sees a change and lays out the piano roll, and
    // the lane it asks for replaces the row open looked for.
    open();
    setView(ViewMode::PianoRoll);
}

void DrumGridEditorComponent::setView(ViewMode view)
{
    if (view == mShown.view)
        return;
    mShown.view = view;
    mRowSelection.clearAll();
    if (!mNotes.ids().empty())
    {
        mNotes.clear();
    }
    // A scroll offset means different rows in the two views, so it starts at 0. The piano roll
    // then asks for the lane of the pad's own pitch, rounded to a whole one, and resized centres
    // it once the grid has a height.
    mScroll.rows = 0;
    mScroll.pendingRevealRow =
        mShown.view == ViewMode::PianoRoll ? drumgrid::laneOfPitch(std::round(static_cast<double>(pianoRollPadPitch())))
                                     : -1;
    resized();
    clampTimeView();
    mPlayhead.invalidate();
    repaint();
}

void DrumGridEditorComponent::toggleView()
{
    // Both targets differ from the current view, so setView does not return early.
    setView(mShown.view == ViewMode::Grid ? ViewMode::PianoRoll : ViewMode::Grid);
    mNotes.clear();
    mPlayhead.invalidate();
    repaint();
}

void DrumGridEditorComponent::resetPlayhead() noexcept
{
    mPlayhead.reset();
}
} // namespace ovra::ui::drumgrid
