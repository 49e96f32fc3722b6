#pragma once

#include "ui/kit/WaveformPeakPyramid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui
{
// The drawing surface of a waveform: one sample as min/max peaks per lane over a view range,
// with regions (chops), grid lines, the selection with its start and end markers and its
// duration, the edit cursor, the loop point with its remove handle and the play cursor on top.
// It decides nothing: its owner writes the state below and repaints it, and the display turns
// mouse, trackpad and touch gestures into the callbacks with pixel positions. The waveform
// editor's canvas, and the turntable mixer's view of its deck. Message thread.
class WaveformDisplayComponent : public juce::Component, public juce::Timer
{
public:
    struct DisplayRegion
    {
        int64_t start = 0;
        int64_t end = 0;
        int colourIndex = 0; // used modulo 8
        juce::String label;  // empty: "Chop " and the region's number from 1

        bool operator==(const DisplayRegion&) const = default;
    };

    static constexpr int longPressMs = 500;
    static constexpr float longPressSlopPx = 8.0f;
    static constexpr int loopHandleSize = 22;

    WaveformDisplayComponent();
    ~WaveformDisplayComponent() override;

    // Shows a sample (null: none) with a lane mode of WaveformPeakPyramid and resets the view to
    // the whole sample and every marker, region and grid line.
    void setSample(const juce::AudioBuffer<float>* buffer, int channelMode, double sampleRate);
    // Drops the sample (rate and lane mode stay) with the same resets.
    void clear();

    // A touch screen's events by finger (the touch events of a mouse event land here too): the
    // loop handle, press and drags of one finger, the long press, a second finger's cancel and
    // the pinch.
    enum class TouchPhase
    {
        down,
        move,
        up,
    };
    void handleTouch(TouchPhase phase, int finger, juce::Point<float> at);

    // The loop point's remove handle at the current state (a 22 x 22 box at mid-height).
    juce::Rectangle<int> loopHandleBounds() const;
    // The pixel of a sample position over the current view, 0 when the width or span is empty.
    double xForSample(int64_t position) const;

    // State written by the owner, who then repaints.
    WaveformPeakPyramid mPeaks;
    int mChannelMode = 0;
    double mSampleRate = 44100.0;
    int64_t mViewStart = 0;
    int64_t mViewEnd = 0;
    int64_t mSelectionStart = 0; // both ends inclusive
    int64_t mSelectionEnd = 0;
    bool mSelectionVisible = false;
    int64_t mPlayPosition = -1;
    bool mPlayVisible = false;
    int64_t mCursorPosition = -1;
    bool mCursorVisible = false;
    int64_t mLoopPosition = -1;
    bool mLoopVisible = false;
    std::vector<DisplayRegion> mRegions;
    int mSelectedRegion = -1;
    std::vector<int64_t> mGridLines;
    // Whether Alt-click and a touch's long press start the secondary gesture.
    bool mSecondaryEnabled = true;

    std::function<void()> onLoopHandleClicked;
    std::function<void(double x)> onPress;
    std::function<void(double x)> onDrag;
    std::function<void(double x)> onRelease;
    std::function<void()> onPressCancelled;
    std::function<void(double x)> onSecondaryPress;
    std::function<void(double x)> onSecondaryDrag;
    std::function<void(double x)> onSecondaryRelease;
    std::function<void()> onSecondaryCancelled;
    std::function<void(const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;
    std::function<void(float centreX, float scale)> onZoom;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& event, float scaleFactor) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    // The long press of a single touch.
    void timerCallback() override;

    // The length of a stretch of samples as the selection's read-out writes it: milliseconds
    // below a second ("37 ms", "3.7 ms"), else seconds with one decimal ("1.5s").
    static juce::String durationText(int64_t samples, double rate);

private:
    struct TouchPoint
    {
        int source = 0;
        float x = 0.0f;
        float y = 0.0f;
    };

    bool hasSample() const noexcept;
    bool pressHitsLoopHandle(juce::Point<int> at) const;
    void resetMarkers();
    void trackTouch(int finger, juce::Point<float> at);
    float touchDistance() const;

    void touchDown(int finger, juce::Point<float> at);
    void touchDrag(int finger, juce::Point<float> at);
    void touchUp(int finger, juce::Point<float> at);

    void paintLanes(juce::Graphics& g, float width, float height);
    void paintGridLines(juce::Graphics& g, float height);
    void paintRegions(juce::Graphics& g, float width, float height);
    void paintSelection(juce::Graphics& g, float width, float height);
    void paintCursorAndLoop(juce::Graphics& g, float width, float height);
    void paintDuration(juce::Graphics& g, float width, float height);

    bool mPressed = false;
    bool mSecondaryActive = false;
    juce::Point<float> mTouchStart;
    std::vector<TouchPoint> mTouches;
    float mPinchDistance = 0.0f;
    std::vector<WaveformPeakPyramid::Peak> mScratch;
    // The grid's share of each pixel column when its lines stand closer than the columns.
    std::vector<float> mGridCoverage;
    juce::Path mLanePath;
};
} // namespace ovra::ui
