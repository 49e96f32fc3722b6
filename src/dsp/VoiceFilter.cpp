/*
 * Sets up a voice's filter chain: prepare passes the sample rate to every stage, then startNote
 * resets and configures them for each note.
 */
#include "dsp/VoiceFilter.h"

namespace ovra
{

void VoiceFilter::prepare(double sampleRate)
{
    mSsm.prepare(static_cast<float>(sampleRate));
    for (auto& stage : mChebyshev)
        stage.prepare(sampleRate);
}

void VoiceFilter::startNote(bool ssmBypass, float cutoffHz, float resonance, float envAmount,
                            int chebyshevPreset, double chebyshevBrightness)
{
    mSsm.startNote(ssmBypass, cutoffHz, resonance, envAmount);
    for (auto& stage : mChebyshev)
    {
        stage.clearState();
        stage.setPreset(chebyshevPreset);
        stage.setBrightness(chebyshevBrightness);
    }
}

// Does not call clearState, unlike startNote, so it can redesign a stage mid-note. Channel 0 picks
// the first stage, any other number the second.
void VoiceFilter::setResonantLowPass(int channel, int preset, double brightness)
{
    if (preset < 1 || preset > ChebyshevStage::numPresets)
        return;
    auto& stage = chebyshev(channel);
    stage.setPreset(preset);
    stage.setBrightness(brightness);
}

} // namespace ovra
