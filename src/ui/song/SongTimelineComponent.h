#pragma once

#include "sequencer/SongTimelineViewModel.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/assign/ViewAssignTargets.h"
#include "ui/help/HelpTargetProvider.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/song/SongTimelineGeometry.h"
#include "ui/song/SongViewActions.h"
#include "ui/song/SongViewKeyboardKeeper.h"
#include "ui/song/SongViewKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiAssignController;

// The song timeline: the active song as a row of blocks, one per step and as wide as the step
// lasts, over lanes of each step's tempo, swing, transpose and mix. A toolbar edits the selected
// step; blocks are selected, dragged to a new place and resized by their right edge into more or
// fewer repeats; a block's play button plays the song from it, and a playhead follows the song
// position. The whole song always fits the width. The view changes no song data itself: every
// edit goes through the timeline's model as one undoable step. While open it offers its toolbar
// actions as assignable control targets and names help targets for help mode.
//
// Painting: SongTimelinePaint.cpp; assignable targets: SongTimelineTargets.cpp. Message thread
// only.
class SongTimelineComponent : public juce::Component,
                              private juce::Timer,
                              public SongTimelineViewModel::Listener,
                              public help::HelpTargetProvider
{
public:
    static constexpr int timerMs = 16;
    static constexpr int dragThreshold = 7;
    using Row = SongTimelineViewModel::Row;

    SongTimelineComponent();
    ~SongTimelineComponent() override;

    void setViewModel(SongTimelineViewModel* model);
    SongTimelineViewModel* viewModel() const noexcept { return mModel; }
    void setMidiAssignController(MidiAssignController* controller) { mAssign.setController(controller); }
    void setControlRegistry(ControlRegistry* registry) { mAssign.setRegistry(registry); }
    void refreshAssignHotspots() { mAssign.refresh(); }
    std::vector<ControlDescriptor> buildAssignDescriptors();

    void showView();
    void close();

    // Owner callbacks; an empty one is skipped (the position then counts as -1, playing false).
    std::function<long long()> songPositionProvider;
    std::function<void()> onTogglePlay;
    std::function<bool()> isPlayingProvider;
    std::function<void()> onClosed;
    std::function<void()> onSwitchView;
    std::function<void(int stepIndex)> onPlayStep;

    // Layout (component pixels).
    struct Toolbar
    {
        juce::Rectangle<int> undo, redo, segmentPrev, segmentValue, segmentNext, insert, remove, repeatPrev,
            repeatValue, repeatNext, tempoPrev, tempoValue, tempoNext, swingPrev, swingValue, swingNext,
            transposePrev, transposeValue, transposeNext, mixPrev, mixValue, mixNext;
    };
    const Toolbar& toolbar() const noexcept { return mToolbar; }
    juce::Rectangle<int> closeButtonArea() const noexcept { return mCloseButtonArea; }
    const songkit::ViewSwitchAreas& viewSwitchAreas() const noexcept { return mViewSwitch; }
    juce::Rectangle<int> timelineArea() const noexcept { return mTimelineArea; }
    juce::Rectangle<int> blockRowArea() const noexcept { return mBlockRowArea; }
    juce::Rectangle<int> laneStripArea() const noexcept { return mLaneStripArea; }
    juce::Rectangle<int> playButtonArea() const noexcept { return mPlayButtonArea; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    juce::TextEditor& tempoEditor() noexcept { return *mTempoEditor; }

    // Blocks in component pixels: by the drawing widths and by the hit-test widths.
    std::vector<songtimeline::Slot> drawSlots(const std::vector<Row>& rows) const;
    std::vector<songtimeline::Slot> hitSlots(const std::vector<Row>& rows) const;
    juce::Rectangle<float> blockBoundsOf(int index) const;

    // Gesture state.
    int dragMode() const noexcept { return mDragMode; }
    int dragStepId() const noexcept { return mDragStepId; }
    int dragTarget() const noexcept { return mDragTarget; }
    long long lastSongPosition() const noexcept { return mLastSongPosition; }
    int editingStepId() const noexcept { return mEditingStepId; }
    bool isCloseHovered() const noexcept { return mCloseHovered; }
    bool isPlayHovered() const noexcept { return mPlayHovered; }
    size_t tintedImageCount() const noexcept { return mTintedBlockImages.size(); }
    const AssignableHotspots& hotspots() const noexcept { return mAssign.hotspots(); }
    const assignTargets::Registration& registration() const noexcept { return mAssign.registration(); }

    void beginTempoEdit();
    void commitTempoEdit();
    void cancelTempoEdit();

    // One tick of the 16 ms timer.
    void tick();

    // The tinted copy of the block cap for a colour (made once per colour and kept).
    const juce::Image& tintedBlockImage(juce::Colour colour);
    static juce::Image tintBlockImage(const juce::Image& source, juce::Colour colour);
    static void drawNineSlice(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);
    static juce::Colour blockColour(const Row& row, bool selected);
    // The ink of a block's label, chosen to stand out from the block.
    static juce::Colour blockLabelInk(const Row& row);

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    void songChanged() override;
    help::HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    using Key = editorActionKey::SongTimeline;

    void timerCallback() override;
    void layoutToolbar(juce::Rectangle<int> row, bool compact, size_t first, size_t end);
    void pressBlock(juce::Point<int> p);
    bool pressToolbar(juce::Point<int> p);
    void runAction(Key key);
    // The selected step's row, when the model has one that exists.
    std::optional<Row> selectedRow() const;
    void postClose();
    // The areas of the controls it offers, added once.
    void addAssignAreas(AssignableHotspots& hotspots);

    void paintToolbar(juce::Graphics& g, const std::optional<Row>& selected);
    void paintTimeline(juce::Graphics& g);
    void paintStepBlock(juce::Graphics& g, const Row& row, juce::Rectangle<float> area, bool selected,
                        bool interactive);
    void paintPlayButton(juce::Graphics& g);
    static void paintBlockLabel(juce::Graphics& g, const Row& row, juce::Rectangle<float> area);

    SongTimelineViewModel* mModel = nullptr;
    help::HelpToggleButton mHelpButton;
    songkit::KeyboardKeeper mKeyboardKeeper{*this};
    std::unique_ptr<juce::TextEditor> mTempoEditor;
    ViewAssignTargets mAssign{*this, [this](AssignableHotspots& hotspots) { addAssignAreas(hotspots); },
                              [this] { return buildAssignDescriptors(); }};

    juce::Rectangle<int> mCloseButtonArea;
    songkit::ViewSwitchAreas mViewSwitch;
    Toolbar mToolbar;
    juce::Rectangle<int> mTimelineArea, mBlockRowArea, mLaneStripArea, mPlayButtonArea;

    int mDragMode = 0;
    int mDragStepId = 0;
    int mDragStartRepeats = 1;
    int mDragTarget = -1;
    juce::Point<int> mMouseDownPosition;
    int mDragGrabOffset = 0;
    int mDragX = 0;
    bool mCloseHovered = false;
    bool mPlayHovered = false;
    long long mLastSongPosition = -1;
    // What the play button showed when it was last painted: play (false) or stop (true).
    bool mShownPlaying = false;
    int mEditingStepId = 0;
    juce::String mEditStartText;

    std::map<juce::uint32, juce::Image> mTintedBlockImages;
    // Block bodies already nine-sliced and labelled at the size and pixel scale they were last
    // drawn at (the blocks keep their sizes while the song plays; turned glyphs have no glyph
    // cache); emptied when it grows past a few hundred.
    std::map<std::tuple<juce::uint32, int, int, int, juce::String>, juce::Image> mBlockBodies;

    
};
} // namespace ovra
