#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class IPadManager;
}

namespace ovra::ui::waveform
{
// Which sound the waveform editor shows for a selected pad and under which title: the pad's own
// sample, or in a bank played by a multi mode instance its source pad's, titled
// "<pad> - <name>" with " (Multi)" after it there. Message thread.
struct WaveformShownPad
{
    // The pad whose sample is shown, and whether it is the bank's multi mode source.
    int source = -1;
    bool multi = false;
    juce::String sampleId;
    // The source pad's audio mode, 0..3.
    int channelMode = 0;
    juce::String title;

    static WaveformShownPad of(IPadManager& pads, int selected);
};
} // namespace ovra::ui::waveform
