#pragma once

#include "sequencer/SongTimelineViewModel.h"
#include "ui/song/SongTimelineGeometry.h"
#include "ui/song/SongViewActions.h"
#include "ui/song/SongViewBase.h"
#include "ui/song/SongViewKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace ovra::ui
{
// The song timeline: the active song as a row of blocks, one per step and as wide as the step
// lasts, over lanes of each step's tempo, swing, transpose and mix. A toolbar edits the selected
// step; blocks are selected, dragged to a new place and resized by their right edge into more or
// fewer repeats; a block's play button plays the song from it, and a playhead follows the song
// position. The whole song always fits the width. The view changes no song data itself: every
// edit goes through the timeline's model as one undoable step. While open it offers its toolbar
// actions as assignable control targets and names help targets for help mode.
//
// The header, play button, tempo field and assign targets' plumbing: SongViewBase. Painting:
// SongTimelinePaint.cpp; assignable targets: SongTimelineTargets.cpp. Message thread only.
class SongTimelineComponent : public songkit::SongViewBase,
                              public SongTimelineViewModel::Listener
{
public:
    static constexpr int dragThreshold = 7;
    using Row = SongTimelineViewModel::Row;

    SongTimelineComponent();
    ~SongTimelineComponent() override;

    void setViewModel(SongTimelineViewModel* model);
    SongTimelineViewModel* viewModel() const noexcept { return mModel; }
    std::vector<ControlDescriptor> buildAssignDescriptors() override;

    void showView();
    void close() override;

    // Owner callbacks; an empty one is skipped (the position then counts as -1).
    std::function<long long()> songPositionProvider;
    std::function<void(int stepIndex)> onPlayStep;

    // Layout (component pixels).
    struct Toolbar
    {
        juce::Rectangle<int> undo, redo, segmentPrev, segmentValue, segmentNext, insert, remove, repeatPrev,
            repeatValue, repeatNext, tempoPrev, tempoValue, tempoNext, swingPrev, swingValue, swingNext,
            transposePrev, transposeValue, transposeNext, mixPrev, mixValue, mixNext;
    };
    const Toolbar& toolbar() const noexcept { return mToolbar; }
    juce::Rectangle<int> timelineArea() const noexcept { return mTimelineArea; }
    juce::Rectangle<int> blockRowArea() const noexcept { return mBlockRowArea; }
    juce::Rectangle<int> laneStripArea() const noexcept { return mLaneStripArea; }

    // Blocks in component pixels: by the drawing widths and by the hit-test widths.
    std::vector<songtimeline::Slot> drawSlots(const std::vector<Row>& rows) const;
    std::vector<songtimeline::Slot> hitSlots(const std::vector<Row>& rows) const;
    juce::Rectangle<float> blockBoundsOf(int index) const;
    // The block whose repeat handle lies under a point, -1 for none.
    int repeatHandleAt(juce::Point<int> p) const;
    // The step whose block plays now (its play button shows stop), 0 while the song stands.
    int playingBlockStepId() const;

    // Gesture state.
    int dragMode() const noexcept { return mDragMode; }
    int dragStepId() const noexcept { return mDragStepId; }
    int dragTarget() const noexcept { return mDragTarget; }
    long long lastSongPosition() const noexcept { return mLastSongPosition; }
    size_t tintedImageCount() const noexcept { return mTintedBlockImages.size(); }

    void beginTempoEdit();
    void commitTempoEdit() override;

    // One tick of the 16 ms timer.
    void tick() override;

    // The tinted copy of the block cap for a colour (made once per colour and kept).
    const juce::Image& tintedBlockImage(juce::Colour colour);
    static juce::Image tintBlockImage(const juce::Image& source, juce::Colour colour);
    static void drawNineSlice(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);
    static juce::Colour blockColour(const Row& row, bool selected);
    // The ink of a block's label, chosen to stand out from the block.
    static juce::Colour blockLabelInk(const Row& row);

    // juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    void songChanged() override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    using Key = editorActionKey::SongTimeline;

    void layoutToolbar(juce::Rectangle<int> row, bool compact, size_t first, size_t end);
    void pressBlock(juce::Point<int> p);
    bool pressToolbar(juce::Point<int> p);
    void runAction(Key key);
    // The selected step's row, when the model has one that exists.
    std::optional<Row> selectedRow() const;
    void addAssignAreas(AssignableHotspots& hotspots) override;
    int viewSwitchIndex() const noexcept override { return 0; }

    void paintToolbar(juce::Graphics& g, const std::optional<Row>& selected);
    void paintTimeline(juce::Graphics& g);
    // The timeline's add-step slot after the last block, its four lanes' texts under the
    // blocks, and the block a drag moves over its shadow.
    void paintAddStepSlot(juce::Graphics& g, const songtimeline::Slot& last);
    void paintLanes(juce::Graphics& g, const std::vector<Row>& shown, const std::vector<songtimeline::Slot>& slots);
    void paintDraggedBlock(juce::Graphics& g, const std::vector<Row>& shown, int draggedIndex,
                           juce::Rectangle<float> placeholder);
    void paintStepBlock(juce::Graphics& g, const Row& row, juce::Rectangle<float> area, bool selected,
                        bool interactive, bool playsNow = false);
    void paintPlayButton(juce::Graphics& g);
    static void paintBlockLabel(juce::Graphics& g, const Row& row, juce::Rectangle<float> area);

    SongTimelineViewModel* mModel = nullptr;
    Toolbar mToolbar;
    juce::Rectangle<int> mTimelineArea, mBlockRowArea, mLaneStripArea;

    int mDragMode = 0;
    int mDragStepId = 0;
    int mDragStartRepeats = 1;
    int mDragTarget = -1;
    juce::Point<int> mMouseDownPosition;
    int mDragGrabOffset = 0;
    int mDragX = 0;
    long long mLastSongPosition = -1;

    std::map<juce::uint32, juce::Image> mTintedBlockImages;
    // Block bodies already nine-sliced and labelled at the size and pixel scale they were last
    // drawn at (the blocks keep their sizes while the song plays; turned glyphs have no glyph
    // cache); emptied when it grows past a few hundred.
    std::map<std::tuple<juce::uint32, int, int, int, juce::String>, juce::Image> mBlockBodies;
};
} // namespace ovra::ui
