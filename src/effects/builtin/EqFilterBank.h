#pragma once

#include <array>
#include <cstddef>

namespace ovra
{
// Eight second-order sections in series, one per band of the two eight-band equalisers,
// for one channel. Each section is transposed direct form II with coefficients normalised
// by a0 (b0, b1, b2, a1, a2): y = b0 x + s0; s0 = b1 x - a1 y + s1; s1 = b2 x - a2 y.
// Coefficients are written in place, so designing them on the audio thread never allocates.
class EqFilterBank
{
public:
    static constexpr int numBands = 8;
    // Centre frequencies of bands 0..7 in Hz.
    static constexpr std::array<float, numBands> bandCentres{63.0f,   125.0f,  250.0f,  500.0f,
                                                             1000.0f, 2000.0f, 4000.0f, 8000.0f};

    struct Section
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float s0 = 0.0f, s1 = 0.0f;

        // True when running the section would leave every sample as it is.
        bool passesUnchanged() const noexcept;
    };

    // A band's frequency at a rate: its centre held within 2 Hz .. 0.49 * rate.
    static float bandFrequency(int band, float sampleRate) noexcept;
    // The band's angle 2 pi f / rate.
    static float bandAngle(int band, float sampleRate) noexcept;

    // Sets a band from a raw set (b0, b1, b2, a0, a1, a2); an a0 of (about) zero gives all
    // zero coefficients.
    void setBand(int band, float b0, float b1, float b2, float a0, float a1, float a2) noexcept;
    // The same normalised set for a band, copied from another bank.
    void copyCoefficientsFrom(const EqFilterBank& other) noexcept;

    // Bands of the graphic equaliser at amplitude A = 10^(gain / 40): band 0 a low shelf and
    // band 7 a high shelf (Q 1/sqrt 2), bands 1..6 peaking filters (alpha = sin w / 2.82).
    void setGraphicBand(int band, float sinW, float cosW, float amplitude) noexcept;
    // A peaking band of bandwidth Q at amplitude A (the 560 equaliser).
    void setPeakingBand(float sinW, float cosW, float amplitude, float q, int band) noexcept;

    // Runs the samples in place through bands 0..7; state that is no longer finite after
    // the block is set to 0.
    void process(float* samples, int numSamples) noexcept;
    // The same for two channels at once, each through its own bank (the two independent
    // recursions interleave, which roughly halves the time of two separate runs).
    static void processPair(EqFilterBank& first, float* firstSamples, EqFilterBank& second,
                            float* secondSamples, int numSamples) noexcept;
    // The equalisers' stereo step: the left bank's coefficients copied to the right one, then
    // the left channel through the left bank and the right one (when not null) through the right
    // bank, side by side.
    static void processStereo(std::array<EqFilterBank, 2>& banks, float* left, float* right,
                              int numSamples) noexcept;
    void clearState() noexcept;

    const Section& section(int band) const noexcept { return mSections[static_cast<std::size_t>(band)]; }

private:
    std::array<Section, numBands> mSections{};
};

// The amplitude of a band gain: A = sqrt(max(lin, 1e-15)) with lin = 10^(gain / 20) above
// -100 dB and 0 below.
float eqBandAmplitude(float gainDb) noexcept;
} // namespace ovra
