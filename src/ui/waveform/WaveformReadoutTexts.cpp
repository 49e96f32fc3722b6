/*
 * Builds the tempo and key texts from a pad's state; a known value wins over a running analysis,
 * and a star marks a value set by hand.
 */
#include "ui/waveform/WaveformReadoutTexts.h"

#include "dsp/KeyNames.h"
#include "ui/kit/TempoText.h"

#include <cmath>

namespace ovra::ui::waveform
{
double WaveformReadoutTexts::shownTempo(double bpm, float pitch)
{
    if (!std::isfinite(bpm) || !(bpm > 0.0))
        return 0.0;
    // Twelve semitones double the tempo: 120 at pitch 12 reads 240. An overflow or an unusable
    // pitch falls to 0 below.
    const double shown = bpm * std::pow(2.0, static_cast<double>(pitch) / 12.0);
    return std::isfinite(shown) && shown > 0.0 ? shown : 0.0;
}

juce::String WaveformReadoutTexts::bpm(const Pad& pad)
{
    if (!pad.shown)
        return "BPM --";
    if (std::isfinite(pad.bpm) && pad.bpm > 0.0)
    {
        const double shown = shownTempo(pad.bpm, pad.pitch);
        if (!(shown > 0.0))
            return "BPM --";
        return "BPM " + tempoText(shown) + (pad.bpmManual ? "*" : "");
    }
    if (std::isfinite(pad.bpm) && pad.analysing)
        return "BPM ...";
    return "BPM --";
}

juce::String WaveformReadoutTexts::key(const Pad& pad)
{
    if (!pad.shown)
        return "KEY --";
    // Keys move in whole semitones, so a pitch of 1.6 shifts the name by 2.
    if (pad.key.isNotEmpty())
        return "KEY " + transposeKeyName(pad.key, juce::roundToInt(pad.pitch)) + (pad.keyManual ? "*" : "");
    if (pad.analysing)
        return "KEY ...";
    return "KEY --";
}
} // namespace ovra::ui::waveform
