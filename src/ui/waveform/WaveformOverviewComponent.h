#pragma once

#include "ui/kit/WaveformPeakPyramid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui::waveform
{
// The strip under the waveform editor's canvas that always shows the whole sample, with the part
// the canvas shows marked as a window (never narrower than 3 pixels). A click beside the window
// asks for a window centred there; pressing inside it and dragging asks for windows that follow
// the pointer. The strip draws from the peaks of the canvas it stands under (built once per
// sample) and keeps no other knowledge of the pad; it never moves its own window but waits for
// its owner's setViewRange. Message thread.
class WaveformOverviewComponent : public juce::Component
{
public:
    WaveformOverviewComponent();
    ~WaveformOverviewComponent() override;

    // Receives the window the user asks for (start, end): inside the sample, as long as the
    // current window.
    std::function<void(int64_t start, int64_t end)> onViewChange;

    // The peaks of the shown sample (null: none), which must outlive their use here; the window
    // becomes the whole sample.
    void setSample(const WaveformPeakPyramid* peaks);
    void setViewRange(int64_t start, int64_t end);
    void clear() { setSample(nullptr); }

    int64_t getTotalSamples() const noexcept { return mTotalSamples; }
    int64_t getViewStart() const noexcept { return mViewStart; }
    int64_t getViewEnd() const noexcept { return mViewEnd; }
    // The drawn window's left edge and width in pixels.
    juce::Rectangle<float> windowBounds() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    bool hasPeaks() const noexcept;
    int64_t sampleUnder(int x) const;
    void request(int x);

    const WaveformPeakPyramid* mPeaks = nullptr;
    int64_t mTotalSamples = 0;
    int64_t mViewStart = 0;
    int64_t mViewEnd = 0;
    int64_t mDragOffset = 0;
    std::vector<WaveformPeakPyramid::Peak> mPeakScratch;
};
} // namespace ovra::ui::waveform
