#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace ovra
{
// Peak levels of one meter tap. The render only ever raises them (atomic maxima); the
// message thread reads them for the meters and lowers or clears them itself.
struct PeakMeter
{
    std::atomic<float> leftPeak{0.0f};
    std::atomic<float> rightPeak{0.0f};
    std::atomic<float> monoPeak{0.0f};
    std::atomic<bool> clip{false};
    // Shared by the meters of one engine: raised with any level above 0, lowered by the one
    // reader that asks whether anything sounded since it last asked (AudioEngine::takeMeterSound).
    std::atomic<bool>* soundFlag = nullptr;

    // Audio thread: raises the peaks with those of the span [firstSample, firstSample +
    // numSamples) of the buffer, cut to the buffer's end. A mono buffer feeds all three
    // peaks; a stereo one gives left, right and the peak of (left + right) / 2. Peaks that
    // are not finite or absurdly large count as 0. Clip is set at a left or right peak
    // of 1.0 or more.
    void update(const juce::AudioBuffer<float>& buffer, int firstSample, int numSamples) noexcept;
    void update(const float* const* channels, int numChannels, int bufferLength, int firstSample,
                int numSamples) noexcept;

    // The peaks of a span as update takes them (not finite or absurd peaks already 0), so
    // that one scan can raise several meters that see the same samples.
    struct Span
    {
        float left = 0.0f;
        float right = 0.0f;
        float mono = 0.0f;
        bool measured = false; // false: the span was empty and raises nothing
    };
    static Span measure(const float* const* channels, int numChannels, int bufferLength, int firstSample,
                        int numSamples) noexcept;
    // Audio thread: the same as the update that measured the span.
    void raise(const Span& span) noexcept;

    // Message thread.
    void clear() noexcept;

    static void raiseTo(std::atomic<float>& peak, float value) noexcept;
};
} // namespace ovra
