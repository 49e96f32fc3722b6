#pragma once

#include "dsp/VoiceEnvelope.h"
#include "dsp/VoiceFilter.h"
#include "engine/VoiceMultiFilter.h"
#include "engine/VoiceRenderer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ovra
{
// Renders one pad's voice into a new buffer, away from the audio thread, as the machine
// plays it from the pad's start point to its end point: pitch and tune, sample reading,
// amplitude envelope, voice filter with its Chebyshev output stages, multi-mode filter and
// the 1.5 ms declick ramp. No level, pan, converter stage, effects or routing: the result
// is the dry voice at full level, played once without loops, that ends by itself once the
// sound has died away after the end point (or is cut off and faded at a length limit).
//
// A pure operation on the caller's copies: callable from any thread, it takes no lock and
// touches no engine state.
class OfflineVoiceRender
{
public:
    struct RenderConfig
    {
        // After the end point, output whose peak stays below this level counts as silence.
        double silenceThresholdDb = -72.0;
        // Continuous silence after the end point that ends the render.
        float silenceHoldMs = 50.0f;
        // Longest stretch rendered after the end point is reached.
        double maxTailSeconds = 10.0;
        // Length of the fade applied when the render is cut off.
        float fadeOutMs = 5.0f;
        // Quantise the semitone pitch ratio to steps of 1/128 (machine-style reads only).
        bool sevenBitPitch = true;
    };

    // The pad's voice parameters, as the engine reads them for a live voice start.
    struct VoiceParameters
    {
        float pitch = 0.0f;
        VoiceRenderer::EnvelopeSteps envelope;
        VoiceRenderer::FilterSettings filter;
        VoiceRenderer::PlaybackSettings playback;
    };

    struct Output
    {
        juce::AudioBuffer<float> audio; // two channels in stereo mode, else one
        double sampleRate = 0.0;
    };

    // The 1.5 ms raised-cosine ramp that opens a voice and closes it at its end.
    struct DeclickRamp
    {
        enum State : int32_t
        {
            idle = 0,
            fadingIn = 1,
            open = 2,
            fadingOut = 3,
            done = 4,
        };

        State state = idle;
        float level = 0.0f;
        int32_t rampLength = 66;
        int32_t counter = 0;
        float fadeStartLevel = 1.0f;

        void startFadeIn() noexcept;
        // From fading in or open: fades out from the current level.
        void startFadeOut() noexcept;
        float next() noexcept;
    };

    // The render's voice: the stages of a live voice without its playback fields. The
    // render prepares and configures it; pass a freshly constructed one.
    struct VoiceState
    {
        VoiceState();
        void prepare(double rate);

        VoiceEnvelope envelope;
        VoiceFilter filter; // the voice filter and the Chebyshev stage of each channel
        VoiceMultiFilter multiFilter;
        DeclickRamp declick;
    };

    // Region and step of a render, for a source of numSamples at the given rates.
    struct Plan
    {
        int32_t start = 0;
        int32_t end = 0;
        double endPosition = 0.0; // end - 1: where reading stops advancing
        double step = 1.0;        // source samples per output sample
        double tune = 1.0;        // the turntable and fine pitch ratio
    };
    static Plan plan(int numSamples, double sourceRate, double renderRate, const VoiceParameters& parameters,
                     bool sevenBitPitch) noexcept;

    // Blocks until the whole voice is rendered. The source stays alive and unchanged for the
    // call; channel 0 is left, channel 1 (when present) right.
    static Output render(const juce::AudioBuffer<float>& source, double sourceRate, double renderRate,
                         const VoiceParameters& parameters, const RenderConfig& config, VoiceState& voice);

    // Windowed-sinc read of samples at a fractional position, for a playback step; taps are
    // clamped to lo..hi. 0 when no tap of non-zero weight falls in the window.
    static float readWindowedSinc(const float* samples, int lo, int hi, double position,
                                  double step) noexcept;
};
} // namespace ovra
