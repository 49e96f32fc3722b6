#pragma once

#include "sequencer/SongTrackerViewModel.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/assign/ViewAssignTargets.h"
#include "ui/help/HelpTargetProvider.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/pads/PadMenuLookAndFeel.h"
#include "ui/song/SongViewActions.h"
#include "ui/song/SongViewKeyboardKeeper.h"
#include "ui/song/SongViewKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiAssignController;

// The song tracker: the active song as a scrolling table, one row per step and a last row that
// adds one, with seven columns (step, segment, repeats, tempo, swing, transpose, mix). A cursor
// moves from cell to cell by keyboard, mouse or the on-screen key cluster; values are typed
// straight into the cursor cell, the segment comes from a menu and the tempo from an inline
// field. The view changes no song data itself: the tracker's model holds the cursor and the
// typed text and performs every change as one undoable step. While open it offers its keys as
// assignable control targets and names help targets.
//
// Painting: SongTrackerPaint.cpp; assignable targets: SongTrackerTargets.cpp. Message thread
// only.
class SongTrackerComponent : public juce::Component,
                             private juce::Timer,
                             public SongTrackerViewModel::Listener,
                             public help::HelpTargetProvider
{
public:
    static constexpr int timerMs = 16;
    static constexpr int rowHeight = 26;
    using Row = SongTrackerViewModel::Row;

    SongTrackerComponent();
    ~SongTrackerComponent() override;

    void setViewModel(SongTrackerViewModel* model);
    SongTrackerViewModel* viewModel() const noexcept { return mModel; }
    void setMidiAssignController(MidiAssignController* controller) { mAssign.setController(controller); }
    void setControlRegistry(ControlRegistry* registry) { mAssign.setRegistry(registry); }
    void refreshAssignHotspots() { mAssign.refresh(); }
    std::vector<ControlDescriptor> buildAssignDescriptors();

    void showView();
    void close();
    void showSegmentMenu(int stepId, juce::Rectangle<int> cell);
    // The segment menu's entries for a step: one per segment that holds events ("Seg 07" is
    // item 8), its current segment ticked; a disabled "No segments" (item 101) when none does.
    juce::PopupMenu buildSegmentMenu(int stepId) const;

    // Owner callbacks; an empty one is skipped (the playing step then counts as -1).
    std::function<int()> playingStepProvider;
    std::function<void()> onTogglePlay;
    std::function<bool()> isPlayingProvider;
    std::function<void()> onClosed;
    std::function<void()> onSwitchView;

    // Layout.
    struct Keys
    {
        juce::Rectangle<int> undo, redo, insert, remove, up, down, left, right, enter;
    };
    const Keys& keys() const noexcept { return mKeys; }
    juce::Rectangle<int> closeButtonArea() const noexcept { return mCloseButtonArea; }
    juce::Rectangle<int> playButtonArea() const noexcept { return mPlayButtonArea; }
    const songkit::ViewSwitchAreas& viewSwitchAreas() const noexcept { return mViewSwitch; }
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
    int editingStepId() const noexcept { return mEditingStepId; }
    bool isCloseHovered() const noexcept { return mCloseHovered; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    juce::TextEditor& tempoEditor() noexcept { return *mTempoEditor; }
    const AssignableHotspots& hotspots() const noexcept { return mAssign.hotspots(); }
    const assignTargets::Registration& registration() const noexcept { return mAssign.registration(); }

    // The table row under a y (the add-step row counts), -1 for none; the column under an x.
    int rowIndexAt(int y) const;
    int columnAt(int x) const;
    // A cell of a row, clipped to the rows' area.
    juce::Rectangle<int> cellArea(int row, int column) const;

    void beginTempoEdit(int stepId, int rowIndex);
    void commitTempoEdit();
    void cancelTempoEdit();

    // One tick of the 16 ms timer.
    void tick();

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    help::HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void songChanged() override;

private:
    using Key = editorActionKey::SongTracker;

    void timerCallback() override;
    int stepCount() const;
    void clampScroll();
    void keepCursorVisible();
    void positionTempoEditor();
    void runAction(Key key);
    void applySegmentChoice(int stepId, int result);
    void postClose();
    // The areas of the controls it offers, added once.
    void addAssignAreas(AssignableHotspots& hotspots);
    void paintTable(juce::Graphics& g);
    void paintPlayButton(juce::Graphics& g);

    SongTrackerViewModel* mModel = nullptr;
    help::HelpToggleButton mHelpButton;
    songkit::KeyboardKeeper mKeyboardKeeper{*this};
    std::unique_ptr<juce::TextEditor> mTempoEditor;
    std::unique_ptr<PadMenuLookAndFeel> mMenuLook;
    ViewAssignTargets mAssign{*this, [this](AssignableHotspots& hotspots) { addAssignAreas(hotspots); },
                              [this] { return buildAssignDescriptors(); }};

    juce::Rectangle<int> mCloseButtonArea, mPlayButtonArea;
    songkit::ViewSwitchAreas mViewSwitch;
    juce::Rectangle<int> mSongPrevArea, mSongNumberArea, mSongNextArea;
    Keys mKeys;
    juce::Rectangle<int> mTableArea, mHeaderRowArea, mRowsArea;
    std::array<int, 8> mColumnEdges{};
    int mScrollOffset = 0;
    int mEditingStepId = 0;
    juce::String mEditStartText;
    bool mCloseHovered = false;
    bool mPlayHovered = false;
    int mLastPlayingStep = -1;
    // What the play button showed when it was last painted: play (false) or stop (true).
    bool mShownPlaying = false;
};
} // namespace ovra
