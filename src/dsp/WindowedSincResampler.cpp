#include "dsp/WindowedSincResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ovra
{

namespace
{
// The framework keeps its kernel table private to the interpolator. An explicit instantiation
// may name it (access rules do not apply there), and the friend defined by that instantiation
// hands the address out. Any change to the table or its use in a framework update shows up in
// the bit-for-bit comparison test against the interpolator itself.
template <const float* Table>
struct SincTableAccess
{
    friend const float* frameworkSincTable() { return Table; }
};

const float* frameworkSincTable();
template struct SincTableAccess<juce::Interpolators::WindowedSincTraits::lookupTable>;

constexpr int numCrossings = 100;
constexpr int memorySize = 2 * numCrossings;
constexpr int lanes = 4;

// One output exactly as the interpolator computes it, every edge case included.
float referenceValue(const float* table, const float* history, float offset)
{
    const float floatCrossings = static_cast<float>(numCrossings);
    float result = 0.0f;
    float firstFrac = 0.0f;
    float lastSincPosition = -1.0f;
    int index = 0;
    int sign = -1;

    for (int i = -numCrossings; i <= numCrossings; ++i)
    {
        const float sincPosition = (1.0f - offset) + static_cast<float>(i);
        if (i == -numCrossings || (sincPosition >= 0 && lastSincPosition < 0))
        {
            const float indexFloat = (sincPosition >= 0.f ? sincPosition : -sincPosition) * 100.0f;
            const float indexFloored = std::floor(indexFloat);
            index = static_cast<int>(indexFloored);
            firstFrac = indexFloat - indexFloored;
            sign = sincPosition < 0 ? -1 : 1;
        }

        // The 201st tap wraps around the 200-sample memory back to the oldest sample.
        const float x = history[i + numCrossings == memorySize ? 0 : i + numCrossings];
        if (sincPosition == 0.0f)
            result += x;
        else if (sincPosition < floatCrossings && sincPosition > -floatCrossings)
            result += x * (table[index] + (firstFrac * (table[index + 1] - table[index])));

        lastSincPosition = sincPosition;
        index += 100 * sign;
    }
    return result;
}

// For offsets away from the ends of the unit interval the interpolator's walk is regular: the
// first 100 taps lie left of the kernel centre, stepping down the table from one fractional
// position, the next 100 right of it stepping up from another, and the 201st tap lies outside
// the kernel. Its weights can then be laid out first and summed in the same order.
bool hasRegularWeights(float offset)
{
    const float base = 1.0f - offset;
    return base > 1.0e-4f && base < 1.0f;
}

void regularWeights(const float* table, float offset, float* weights)
{
    const float base = 1.0f - offset;

    const float left = (base + static_cast<float>(-numCrossings)) * -1.0f * 100.0f;
    const float leftFloored = std::floor(left);
    const int leftIndex = static_cast<int>(leftFloored);
    const float leftFrac = left - leftFloored;
    for (int t = 0; t < numCrossings; ++t)
    {
        const int index = leftIndex - 100 * t;
        weights[t] = table[index] + (leftFrac * (table[index + 1] - table[index]));
    }

    const float right = (base + 0.0f) * 100.0f;
    const float rightFloored = std::floor(right);
    const int rightIndex = static_cast<int>(rightFloored);
    const float rightFrac = right - rightFloored;
    for (int t = 0; t < numCrossings; ++t)
    {
        const int index = rightIndex + 100 * t;
        weights[numCrossings + t] = table[index] + (rightFrac * (table[index + 1] - table[index]));
    }
}
} // namespace

WindowedSincResampler::WindowedSincResampler(int numInput, double speedRatio, int skipOutputs, int numOutputs)
{
    numInput = std::max(numInput, 0);
    numOutputs = std::max(numOutputs, 0);
    skipOutputs = std::max(skipOutputs, 0);

    // Walk the interpolator's read position exactly as it does: whole input samples are pushed
    // while the position is at least 1, and the fraction left is the output's offset.
    mPositions.resize(static_cast<size_t>(numOutputs));
    double position = 1.0;
    int pushed = 0;
    const int total = skipOutputs + numOutputs;
    for (int o = 0; o < total; ++o)
    {
        while (position >= 1.0)
        {
            ++pushed;
            position -= 1.0;
        }
        if (o >= skipOutputs)
            mPositions[static_cast<size_t>(o - skipOutputs)] = {pushed, static_cast<float>(position),
                                                                ownKernel};
        position += speedRatio;
    }

    // A rational rate ratio visits only a few hundred distinct offsets: their kernels are laid
    // out once and shared by every output (and every channel) that uses them.
    const float* table = frameworkSincTable();
    std::unordered_map<uint32_t, int32_t> kernelOfOffset;
    for (auto& p : mPositions)
    {
        if (!hasRegularWeights(p.offset))
            continue;
        uint32_t bits = 0;
        std::memcpy(&bits, &p.offset, sizeof(bits));
        const auto found = kernelOfOffset.find(bits);
        if (found != kernelOfOffset.end())
        {
            p.kernel = found->second;
            continue;
        }
        if (static_cast<int>(kernelOfOffset.size()) >= maxSharedKernels)
            continue;
        const auto row = static_cast<int32_t>(kernelOfOffset.size());
        kernelOfOffset.emplace(bits, row);
        mKernels.resize(static_cast<size_t>(row + 1) * memorySize);
        regularWeights(table, p.offset, mKernels.data() + static_cast<size_t>(row) * memorySize);
        p.kernel = row;
    }

    // The stream the interpolator sees: silence in its memory, the input, then silence. With
    // that prefix, the oldest remembered sample after k pushes is element k of the stream.
    mStream.assign(static_cast<size_t>(std::max(pushed, numInput)) + memorySize + 1, 0.0f);
}

void WindowedSincResampler::render(float* output) const
{
    const float* table = frameworkSincTable();
    const float* stream = mStream.data();
    const int numOutputs = static_cast<int>(mPositions.size());
    alignas(32) float weights[lanes][memorySize];

    int o = 0;
    for (; o + lanes <= numOutputs; o += lanes)
    {
        bool regular = true;
        for (int l = 0; l < lanes; ++l)
            regular = regular && hasRegularWeights(mPositions[static_cast<size_t>(o + l)].offset);

        if (!regular)
        {
            for (int l = 0; l < lanes; ++l)
            {
                const auto& p = mPositions[static_cast<size_t>(o + l)];
                output[o + l] = referenceValue(table, stream + p.oldest, p.offset);
            }
            continue;
        }

        const float* h[lanes];
        const float* w[lanes];
        for (int l = 0; l < lanes; ++l)
        {
            const auto& p = mPositions[static_cast<size_t>(o + l)];
            if (p.kernel == ownKernel)
            {
                regularWeights(table, p.offset, weights[l]);
                w[l] = weights[l];
            }
            else
            {
                w[l] = mKernels.data() + static_cast<size_t>(p.kernel) * memorySize;
            }
            h[l] = stream + p.oldest;
        }

        // Four independent sums side by side, each in the interpolator's own order.
        float r0 = 0.0f, r1 = 0.0f, r2 = 0.0f, r3 = 0.0f;
        for (int t = 0; t < memorySize; ++t)
        {
            r0 += h[0][t] * w[0][t];
            r1 += h[1][t] * w[1][t];
            r2 += h[2][t] * w[2][t];
            r3 += h[3][t] * w[3][t];
        }
        output[o] = r0;
        output[o + 1] = r1;
        output[o + 2] = r2;
        output[o + 3] = r3;
    }

    for (; o < numOutputs; ++o)
    {
        const auto& p = mPositions[static_cast<size_t>(o)];
        output[o] = referenceValue(table, stream + p.oldest, p.offset);
    }
}

void interpolateWindowedSinc(const float* input, int numInput, double speedRatio, int skipOutputs,
                             float* output, int numOutputs)
{
    if (numOutputs <= 0)
        return;
    WindowedSincResampler resampler(numInput, speedRatio, skipOutputs, numOutputs);
    std::copy_n(input, std::max(numInput, 0), resampler.input());
    resampler.render(output);
}

} // namespace ovra
