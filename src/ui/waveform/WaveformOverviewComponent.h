#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace ovra
{
// The strip under the waveform editor's canvas that stands for the whole sample, with the part
// the canvas shows marked as a window. For now it keeps the sample's length and the window and
// draws the window over its dark ground; the editor feeds it on every reload and view change.
// Message thread.
class WaveformOverviewComponent : public juce::Component
{
public:
    WaveformOverviewComponent();

    // Receives the window the user asks for (start, end); the strip waits for setViewRange.
    std::function<void(int64_t start, int64_t end)> onViewChange;

    // A sample (null: none) in a lane mode of WaveformPeakPyramid; the window becomes all of it.
    void setSample(const juce::AudioBuffer<float>* buffer, int channelMode);
    void setViewRange(int64_t start, int64_t end);
    void clear() { setSample(nullptr, 0); }

    int64_t getTotalSamples() const noexcept { return mTotalSamples; }
    int64_t getViewStart() const noexcept { return mViewStart; }
    int64_t getViewEnd() const noexcept { return mViewEnd; }

    void paint(juce::Graphics& g) override;

private:
    int64_t mTotalSamples = 0;
    int64_t mViewStart = 0;
    int64_t mViewEnd = 0;
};
} // namespace ovra
