/*
 * Turns a fixed table of analogue poles and zeros into six digital filter sections and runs audio
 * through them in place. The design step scales the table to the wanted edge, loads the same
 * coefficients into both channels, clears their history and only then marks the filter ready;
 * until that has happened, processing returns without touching the buffer. Nothing here locks, so
 * calls that design, reset or process one instance must not overlap.
 */
#include "dsp/InputAntiAliasFilter.h"

#include <algorithm>
#include <cmath>

namespace ovra
{

namespace
{
struct PrototypePolePair
{
    double real;
    double imaginary;
    double zero; // transmission zero on the imaginary axis
};

// Normalised elliptic prototype, pass-band edge at 1.
constexpr std::array<PrototypePolePair, 5> prototypePairs{{
    {-0.2448875667, 0.4524003807, 2.524987141},
    {-0.1452315129, 0.7543873475, 1.474970391},
    {-0.07065134879, 0.9088856282, 1.200144458},
    {-0.02973042635, 0.9772720646, 1.104541403},
    {-0.008005050513, 1.002391967, 1.07242445},
}};
constexpr double prototypeRealPole = 0.2984917413;
constexpr double prototypeGain = 0.001327687722582;
} // namespace

void InputAntiAliasFilter::design(double sampleRate, double cutoffHz)
{
    if (sampleRate <= 0.0)
        return;

    const double fe = cutoffHz < 20.0 ? 20.0 : std::min(cutoffHz, 0.5 * sampleRate * 0.99);
    const double K = 2.0 * sampleRate;
    const double K2 = K * K;
    // The bilinear transform compresses high frequencies, so the analogue edge is placed higher to
    // land on fe. At 48000 Hz with fe at 12000 the tangent is 1 and Wa is 96000 rad/s, not the
    // unwarped 75398.
    const double Wa = K * std::tan(juce::MathConstants<double>::pi * fe / sampleRate);

    for (size_t k = 0; k < prototypePairs.size(); ++k)
    {
        const double sigma = prototypePairs[k].real * Wa;
        const double omega = prototypePairs[k].imaginary * Wa;
        const double Z = prototypePairs[k].zero * Wa;
        const double P = sigma * sigma + omega * omega;

        const double b0 = K2 + Z * Z;
        const double b1 = 2.0 * (Z * Z - K2);
        const double b2 = K2 + Z * Z;
        // sigma is negative, so with the edge below half the rate each term of a0 is positive and
        // the divisions below cannot meet a zero.
        const double a0 = K2 - 2.0 * sigma * K + P;
        const double a1 = 2.0 * (P - K2);
        const double a2 = K2 + 2.0 * sigma * K + P;

        mCoefficients[k] = new Coefficients(static_cast<float>(b0 / a0), static_cast<float>(b1 / a0),
                                            static_cast<float>(b2 / a0), 1.0f, static_cast<float>(a1 / a0),
                                            static_cast<float>(a2 / a0));
    }

    const double alpha = prototypeRealPole * Wa;
    const double b = prototypeGain * Wa / (K + alpha);
    const double a1 = (alpha - K) / (K + alpha);
    mCoefficients[5] =
        new Coefficients(static_cast<float>(b), static_cast<float>(b), 1.0f, static_cast<float>(a1));

    for (auto& channel : mChannels)
        for (size_t k = 0; k < numSections; ++k)
            channel[k].setCoefficients(*mCoefficients[k]);

    mEdgeHz = fe;
    reset();
    mReady = true;
}

void InputAntiAliasFilter::reset()
{
    for (auto& channel : mChannels)
        for (auto& section : channel)
            section.reset();
}

void InputAntiAliasFilter::process(juce::AudioBuffer<float>& buffer)
{
    if (!mReady)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min(buffer.getNumChannels(), 2);
    if (numSamples <= 0)
    {
        // getWritePointer marks a buffer as not clear; this path never calls it, so the flag is
        // set by hand.
        if (numChannels > 0)
            buffer.setNotClear();
        return;
    }

    if (numChannels == 2)
    {
        // Both channels side by side, runs of up to three second-order sections in one pass
        // each: the same arithmetic, sample for sample, as each channel on its own.
        float* a = buffer.getWritePointer(0);
        float* b = buffer.getWritePointer(1);
        auto& first = mChannels[0];
        auto& second = mChannels[1];
        for (size_t k = 0; k < first.size();)
        {
            size_t run = 0;
            // Both channels must be second order for a section to join the run. With section
            // orders 2, 2, 2, 2, 2, 1 the first pass takes sections 0 to 2, and the second takes 3
            // and 4 with the first-order section 5 attached.
            while (k + run < first.size() && run < 3 && first[k + run].order == 2 && second[k + run].order == 2)
                ++run;
            // A first-order section right after a pair joins the pair's pass.
            const bool firstOrderNext = run == 2 && k + 2 < first.size() && first[k + 2].order == 1 &&
                                        second[k + 2].order == 1;
            if (run == 3)
                TransposedIirSection::runChainTwoChannels<3>(&first[k], &second[k], a, b, numSamples);
            else if (firstOrderNext)
            {
                TransposedIirSection::runChainTwoChannels<2>(&first[k], &second[k], a, b, numSamples, &first[k + 2],
                                                             &second[k + 2]);
                // Skips the shared step at the end of the loop, which would advance by 2 and
                // filter through the first-order section twice.
                k += 3;
                continue;
            }
            else if (run == 2)
                TransposedIirSection::runChainTwoChannels<2>(&first[k], &second[k], a, b, numSamples);
            else if (run == 1)
                TransposedIirSection::runChainTwoChannels<1>(&first[k], &second[k], a, b, numSamples);
            else if (first[k].order == second[k].order)
                first[k].runTwoChannels(second[k], a, b, numSamples);
            else
            {
                first[k].run(a, numSamples);
                second[k].run(b, numSamples);
            }
            // A run of 0 still handled one section, so the step is at least 1 or the loop would
            // not end.
            k += std::max<size_t>(run, 1);
        }
        return;
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Section by section over the whole channel: the same arithmetic, sample for sample,
        // as passing each sample through all six in turn.
        // Neighbouring second-order sections run in pairs.
        float* samples = buffer.getWritePointer(ch);
        auto& sections = mChannels[static_cast<size_t>(ch)];
        for (size_t k = 0; k < sections.size();)
        {
            // With the designed orders this pairs sections 0 and 1, then 2 and 3; sections 4 and 5
            // differ in order and run singly.
            if (k + 1 < sections.size() && sections[k].order == 2 && sections[k + 1].order == 2)
            {
                TransposedIirSection::runPair(sections[k], sections[k + 1], samples, numSamples);
                k += 2;
            }
            else
            {
                sections[k].run(samples, numSamples);
                ++k;
            }
        }
    }
}

const juce::dsp::IIR::Coefficients<float>* InputAntiAliasFilter::sectionCoefficients(int section) const
{
    if (section < 0 || section >= numSections)
        return nullptr;
    // The pointer is borrowed: a later design puts a new object in the slot. Before the first
    // design the result is nullptr for valid indices too.
    return mCoefficients[static_cast<size_t>(section)].get();
}

} // namespace ovra
