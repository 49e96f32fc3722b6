#pragma once

#include "sequencer/SongTrackerViewModel.h"
#include "ui/kit/PadMenuLookAndFeel.h"
#include "ui/song/SongViewActions.h"
#include "ui/song/SongViewBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The song tracker: the active song as a scrolling table, one row per step and a last row that
// adds one, with seven columns (step, segment, repeats, tempo, swing, transpose, mix). A cursor
// moves from cell to cell by keyboard, mouse or the on-screen key cluster; values are typed
// straight into the cursor cell, the segment comes from a menu and the tempo from an inline
// field. The view changes no song data itself: the tracker's model holds the cursor and the
// typed text and performs every change as one undoable step. While open it offers its keys as
// assignable control targets and names help targets.
//
// The header, play button, tempo field and assign targets' plumbing: SongViewBase. Painting:
// SongTrackerPaint.cpp; assignable targets: SongTrackerTargets.cpp. Message thread only.
class SongTrackerComponent : public songkit::SongViewBase,
                             public SongTrackerViewModel::Listener
{
public:
    static constexpr int rowHeight = 26;
    using Row = SongTrackerViewModel::Row;

    SongTrackerComponent();
    ~SongTrackerComponent() override;

    void setViewModel(SongTrackerViewModel* model);
    SongTrackerViewModel* viewModel() const noexcept { return mModel; }
    std::vector<ControlDescriptor> buildAssignDescriptors() override;

    void showView();
    void close() override;
    void showSegmentMenu(int stepId, juce::Rectangle<int> cell);
    // The segment menu's entries for a step: one per segment that holds events ("Seg 07" is
    // item 8), its current segment ticked; a disabled "No segments" (item 101) when none does.
    juce::PopupMenu buildSegmentMenu(int stepId) const;

    // Owner callbacks; an empty one is skipped (the playing step then counts as -1).
    std::function<int()> playingStepProvider;

    // Layout.
    struct Keys
    {
        juce::Rectangle<int> undo, redo, insert, remove, up, down, left, right, enter;
    };
    const Keys& keys() const noexcept { return mKeys; }
    juce::Rectangle<int> songPrevArea() const noexcept { return mSongPrevArea; }
    juce::Rectangle<int> songNumberArea() const noexcept { return mSongNumberArea; }
    juce::Rectangle<int> songNextArea() const noexcept { return mSongNextArea; }
    juce::Rectangle<int> tableArea() const noexcept { return mTableArea; }
    juce::Rectangle<int> headerRowArea() const noexcept { return mHeaderRowArea; }
    juce::Rectangle<int> rowsArea() const noexcept { return mRowsArea; }
    const std::array<int, 8>& columnEdges() const noexcept { return mColumnEdges; }
    int scrollOffset() const noexcept { return mScrollOffset; }
    int maxScroll() const;
    int lastPlayingStep() const noexcept { return mLastPlayingStep; }

    // The table row under a y (the add-step row counts), -1 for none; the column under an x.
    int rowIndexAt(int y) const;
    int columnAt(int x) const;
    // A cell of a row, clipped to the rows' area.
    juce::Rectangle<int> cellArea(int row, int column) const;

    void beginTempoEdit(int stepId, int rowIndex);
    void commitTempoEdit() override;

    // One tick of the 16 ms timer.
    void tick() override;

    // juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void songChanged() override;

private:
    using Key = editorActionKey::SongTracker;

    int stepCount() const;
    void clampScroll();
    void keepCursorVisible();
    void positionTempoEditor();
    void runAction(Key key);
    void applySegmentChoice(int stepId, int result);
    void addAssignAreas(AssignableHotspots& hotspots) override;
    int viewSwitchIndex() const noexcept override { return 1; }
    void paintTable(juce::Graphics& g);
    void paintPlayButton(juce::Graphics& g);

    SongTrackerViewModel* mModel = nullptr;
    std::unique_ptr<PadMenuLookAndFeel> mMenuLook;

    juce::Rectangle<int> mSongPrevArea, mSongNumberArea, mSongNextArea;
    Keys mKeys;
    juce::Rectangle<int> mTableArea, mHeaderRowArea, mRowsArea;
    std::array<int, 8> mColumnEdges{};
    int mScrollOffset = 0;
    int mLastPlayingStep = -1;
};
} // namespace ovra::ui
