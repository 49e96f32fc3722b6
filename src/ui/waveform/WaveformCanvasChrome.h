#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::waveform
{
// A layer over the whole waveform editor that takes no clicks and only runs its paint callback:
// the frame of the canvas, and the assign badges over the controls. Message thread.
class WaveformCanvasChrome : public juce::Component
{
public:
    WaveformCanvasChrome();
    ~WaveformCanvasChrome() override;
    std::function<void(juce::Graphics&)> mPaintCallback;
    void paint(juce::Graphics& g) override;
};

// A one-line text field in the machine's field look (its colours and mono font, read when the
// look is applied).
class WaveformTextField : public juce::TextEditor
{
public:
    void applyFieldLook();
};
} // namespace ovra::ui::waveform
