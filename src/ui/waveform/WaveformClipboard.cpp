/*
 * Keeps one read-only audio buffer with its rate; store swaps the whole content at once, and
 * hasAudio tests it.
 */
#include "ui/waveform/WaveformClipboard.h"

namespace ovra::ui::waveform
{
WaveformClipboard& WaveformClipboard::instance()
{
    static WaveformClipboard clipboard;
    return clipboard;
}

void WaveformClipboard::store(juce::AudioBuffer<float> audio, double rate)
{
    if (audio.getNumChannels() < 1 || audio.getNumSamples() < 1)
    {
        mContent = {};
        return;
    }
    mContent = {std::make_shared<const juce::AudioBuffer<float>>(std::move(audio)), rate};
}

bool WaveformClipboard::hasAudio() const noexcept
{
    // The null test comes first, since a fresh or emptied clipboard has no buffer.
    return mContent.audio != nullptr && mContent.audio->getNumSamples() > 0 && mContent.audio->getNumChannels() > 0;
}
} // namespace ovra::ui::waveform
