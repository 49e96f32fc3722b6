#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace ovra::ui::waveform
{
// The waveform editors' one clipboard for the whole process: audio and its rate, replaced by a
// copy or a cut and never cleared otherwise. A paste takes its own reference to the audio, so
// a later copy cannot free the buffer under it. Message thread only; no lock.
class WaveformClipboard
{
public:
    struct Content
    {
        std::shared_ptr<const juce::AudioBuffer<float>> audio;
        double rate = 0.0;
    };

    // The process's clipboard, made empty on first use and living until exit.
    static WaveformClipboard& instance();

    // Audio without a channel or a frame empties the clipboard (rate 0).
    void store(juce::AudioBuffer<float> audio, double rate);
    Content content() const { return mContent; }
    // True when it holds at least one frame.
    bool hasAudio() const noexcept;

private:
    WaveformClipboard() = default;
    Content mContent;
};
} // namespace ovra::ui::waveform
