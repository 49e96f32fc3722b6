#pragma once

#include "dsp/ChebyshevStage.h"
#include "dsp/Ssm2044Filter.h"

namespace ovra
{

// The filter path of one pad voice: the SSM2044 model on the stereo pair, then each channel's
// Chebyshev output stage (the resonant low-pass). The voice owns one; the stages stay reachable
// for callers that drive them one by one.
class VoiceFilter
{
public:
    VoiceFilter() { prepare(44100.0); }

    void prepare(double sampleRate);

    // Note start in the voice's order: the SSM2044 filter starts its envelope, both output
    // stages are cleared and set to the preset (0 = off) and brightness.
    void startNote(bool ssmBypass, float cutoffHz, float resonance, float envAmount, int chebyshevPreset,
                   double chebyshevBrightness);

    // Designs one channel's output stage for preset 1..4 and the brightness; any other preset
    // leaves that channel's sections as they are.
    void setResonantLowPass(int channel, int preset, double brightness);

    // One stereo sample through the SSM2044 filter and then each enabled output stage.
    void process(float inL, float inR, float& outL, float& outR)
    {
        mSsm.process(inL, inR, outL, outR);
        outL = mChebyshev[0].processSample(outL);
        outR = mChebyshev[1].processSample(outR);
    }

    // Every stage off: process leaves the samples as they are and keeps no state.
    bool passesThrough() const
    {
        return mSsm.isBypassed() && !mChebyshev[0].isEnabled() && !mChebyshev[1].isEnabled();
    }

    Ssm2044Filter& ssm2044() { return mSsm; }
    ChebyshevStage& chebyshev(int channel) { return mChebyshev[channel == 0 ? 0 : 1]; }

private:
    Ssm2044Filter mSsm;
    ChebyshevStage mChebyshev[2];
};

} // namespace ovra
