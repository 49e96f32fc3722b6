#include "dsp/WindowedSincResampler.h"
#include "dsp/WideVectors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// What the interpolator does with one of its taps: leaves it out (outside the kernel), adds its
// sample unweighted (on the kernel centre), or weights it from the table.
enum class TapUse
{
    skipped,
    centre,
    weighted,
};

// The interpolator's walk over its 201 taps for an offset, every edge case included: `visit`
// gets each tap i (-numCrossings .. numCrossings) in order with its use and, for a weighted
// tap, its weight.
template <typename Visit>
void walkTaps(const float* table, float offset, Visit&& visit)
{
    const float floatCrossings = static_cast<float>(numCrossings);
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

        if (sincPosition == 0.0f)
            visit(i, TapUse::centre, 0.0f);
        else if (sincPosition < floatCrossings && sincPosition > -floatCrossings)
            visit(i, TapUse::weighted, table[index] + (firstFrac * (table[index + 1] - table[index])));
        else
            visit(i, TapUse::skipped, 0.0f);

        lastSincPosition = sincPosition;
        index += 100 * sign;
    }
}

// One output exactly as the interpolator computes it, every edge case included.
float referenceValue(const float* table, const float* history, float offset)
{
    float result = 0.0f;
    walkTaps(table, offset,
             [&](int i, TapUse use, float weight)
             {
                 // The 201st tap wraps around the 200-sample memory back to the oldest sample.
                 const float x = history[i + numCrossings == memorySize ? 0 : i + numCrossings];
                 if (use == TapUse::centre)
                     result += x;
                 else if (use == TapUse::weighted)
                     result += x * weight;
             });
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

// The interpolator's walk for any offset as one weight per remembered sample: 0 for a tap it
// leaves out, and 1 for a tap that lands exactly on the kernel centre, which it adds unweighted
// (x times 1 is x unless subnormal products are flushed while subnormal inputs are not).
// False when the 201st tap, which wraps around to the oldest sample, is used. Sums of these
// weights equal the walk only where the input is finite: a left-out tap adds x times 0.
bool walkWeights(const float* table, float offset, float* weights, bool& centreTap)
{
    centreTap = false;
    bool wrapsAround = false;
    walkTaps(table, offset,
             [&](int i, TapUse use, float weight)
             {
                 if (use == TapUse::centre)
                 {
                     weight = 1.0f;
                     centreTap = true;
                 }
                 if (i + numCrossings == memorySize)
                     wrapsAround = use != TapUse::skipped;
                 else
                     weights[i + numCrossings] = weight;
             });
    return !wrapsAround;
}

// Whether x times 1 gives x for every x here: not when subnormal results are flushed to zero
// while subnormal inputs are still read as they are.
bool multiplyingByOneIsExact()
{
#if defined(__SSE__)
    const unsigned csr = _mm_getcsr();
    const bool flushResults = (csr & 0x8000u) != 0;
    const bool zeroInputs = (csr & 0x0040u) != 0;
    return !flushResults || zeroInputs;
#else
    return false;
#endif
}

// One output by the four-lane layout's arithmetic on its own: the regular weights summed in
// the interpolator's order, or the interpolator's walk itself.
float singleValue(const float* table, const float* kernels, const float* history, float offset, int32_t kernel)
{
    if (!hasRegularWeights(offset))
        return referenceValue(table, history, offset);
    alignas(32) float own[memorySize];
    const float* w = own;
    if (kernel >= 0)
        w = kernels + static_cast<size_t>(kernel) * memorySize;
    else
        regularWeights(table, offset, own);
    float r = 0.0f;
    for (int t = 0; t < memorySize; ++t)
        r += history[t] * w[t];
    return r;
}

constexpr int groupSize = WindowedSincResampler::groupSize;
using Float8 = float __attribute__((vector_size(32)));

// One weight block to sum: its weights and rows, the first stream sample it reads and the
// first output it writes.
struct BlockJob
{
    const float* weights;
    int rows;
    int base;
    int first;
};
constexpr int jobsAtOnce = 4;

// The eight sums of up to four weight blocks for one or two channels: lane l of a sum takes,
// input sample after input sample, the product with its weight, exactly as a scalar sum would.
// The blocks' sums advance together so their additions overlap instead of waiting on each
// other; each sum still sees its own terms in its own order.
template <bool TwoChannels>
inline __attribute__((always_inline)) void blockSums(const BlockJob* jobs, int numJobs, const float* first,
                                                     const float* second, float* firstOut, float* secondOut)
{
    (void)second;
    (void)secondOut;
    Float8 a[jobsAtOnce] = {};
    Float8 b[jobsAtOnce] = {};
    const auto step = [&](int k, int j)
    {
        const BlockJob& job = jobs[k];
        Float8 w;
        std::memcpy(&w, job.weights + static_cast<size_t>(j) * groupSize, sizeof w);
        a[k] = a[k] + first[job.base + j] * w;
        if constexpr (TwoChannels)
            b[k] = b[k] + second[job.base + j] * w;
    };

    int common = jobs[0].rows;
    for (int k = 1; k < numJobs; ++k)
        common = std::min(common, jobs[k].rows);

    if (numJobs == jobsAtOnce)
    {
        for (int j = 0; j < common; ++j)
        {
#pragma GCC unroll 4
            for (int k = 0; k < jobsAtOnce; ++k)
                step(k, j);
        }
    }
    else
    {
        common = 0;
    }

    for (int k = 0; k < numJobs; ++k)
    {
        for (int j = common; j < jobs[k].rows; ++j)
            step(k, j);
        std::memcpy(firstOut + jobs[k].first, &a[k], sizeof(Float8));
        if constexpr (TwoChannels)
            std::memcpy(secondOut + jobs[k].first, &b[k], sizeof(Float8));
    }
}

void blockSumsGeneric(const BlockJob* jobs, int numJobs, const float* first, const float* second, float* firstOut,
                      float* secondOut)
{
    if (second != nullptr)
        blockSums<true>(jobs, numJobs, first, second, firstOut, secondOut);
    else
        blockSums<false>(jobs, numJobs, first, second, firstOut, secondOut);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Processors with eight-lane float vectors take each step of the eight sums in one
// instruction: the same multiplications and additions per lane, so the same bits.
const bool cpuHasWideVectors = widevectors::available();

__attribute__((target("avx2"))) void blockSumsWide(const BlockJob* jobs, int numJobs, const float* first,
                                                   const float* second, float* firstOut, float* secondOut)
{
    if (second != nullptr)
        blockSums<true>(jobs, numJobs, first, second, firstOut, secondOut);
    else
        blockSums<false>(jobs, numJobs, first, second, firstOut, secondOut);
}
#else
constexpr bool cpuHasWideVectors = false;

void blockSumsWide(const BlockJob* jobs, int numJobs, const float* first, const float* second, float* firstOut,
                   float* secondOut)
{
    blockSumsGeneric(jobs, numJobs, first, second, firstOut, secondOut);
}
#endif

// True when every sample is a finite number (NaN and infinity have every exponent bit set).
bool allFinite(const float* samples, size_t count)
{
    using Bits4 = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t exponent = 0x7f800000u;
    Bits4 bad{};
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Bits4 v;
        std::memcpy(&v, samples + i, sizeof v);
        bad |= (v & exponent) == exponent;
    }
    bool ok = (bad[0] | bad[1] | bad[2] | bad[3]) == 0;
    for (; i < count; ++i)
        ok = ok && std::isfinite(samples[i]);
    return ok;
}

// A fixed-size index from keys to rows: open addressing with linear probing, at most half full
// (callers stop inserting at half the capacity). Far cheaper per lookup than a node-based map,
// which matters at one lookup per output sample.
template <typename Key, typename Hash>
class RowIndex
{
public:
    explicit RowIndex(size_t capacity)
        : mKeys(capacity),
          mRows(capacity, -1),
          mMask(capacity - 1)
    {
    }

    int32_t find(const Key& key, size_t& slot) const
    {
        slot = Hash{}(key) & mMask;
        while (mRows[slot] >= 0)
        {
            if (mKeys[slot] == key)
                return mRows[slot];
            slot = (slot + 1) & mMask;
        }
        return -1;
    }

    // At the empty slot find() ended on.
    void insert(size_t slot, const Key& key, int32_t row)
    {
        mKeys[slot] = key;
        mRows[slot] = row;
    }

private:
    std::vector<Key> mKeys;
    std::vector<int32_t> mRows;
    size_t mMask;
};

struct BitsHash
{
    size_t operator()(uint32_t bits) const noexcept
    {
        return static_cast<size_t>((static_cast<uint64_t>(bits) * 0x9e3779b97f4a7c15ull) >> 40);
    }
};

using Layout = std::array<int32_t, 2 * groupSize - 1>;

// Hash of a block's layout (its kernels and the read offsets of its outputs).
struct LayoutHash
{
    size_t operator()(const Layout& key) const noexcept
    {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (int32_t v : key)
            h = (h ^ static_cast<uint32_t>(v)) * 0xff51afd7ed558ccdull;
        return static_cast<size_t>(h >> 24);
    }
};
} // namespace

WindowedSincResampler::WindowedSincResampler(int numInput, double speedRatio, int skipOutputs, int numOutputs,
                                             int numChannels)
{
    numInput = std::max(numInput, 0);
    numOutputs = std::max(numOutputs, 0);
    skipOutputs = std::max(skipOutputs, 0);
    mNumChannels = std::max(numChannels, 1);

    // A rational rate ratio visits only a few hundred distinct offsets: their kernels are laid
    // out once and shared by every output (and every channel) that uses them. Offsets the
    // interpolator walks irregularly (on or next to a kernel centre) get the weights of their
    // walk, for the block sums only.
    const float* table = frameworkSincTable();
    static_assert((maxSharedKernels & (maxSharedKernels - 1)) == 0);
    RowIndex<uint32_t, BitsHash> kernelOfBase(2 * maxSharedKernels);
    int32_t numKernels = 0;
    std::vector<int32_t> successor(maxSharedKernels, -1);
    std::vector<uint32_t> kernelBits(maxSharedKernels, 0);
    int32_t previousKernel = -1;
    alignas(32) float walked[memorySize];
    const auto kernelFor = [&](float offset) -> int32_t
    {
        // The weights depend on the offset only through 1 - offset: offsets that differ by
        // less than that float's rounding share one kernel.
        const float base = 1.0f - offset;
        uint32_t bits = 0;
        std::memcpy(&bits, &base, sizeof(bits));
        // The kernel that followed the previous output's last time is nearly always the one.
        const int32_t guess = previousKernel >= 0 ? successor[static_cast<size_t>(previousKernel)] : -1;
        if (guess >= 0 && kernelBits[static_cast<size_t>(guess)] == bits)
        {
            previousKernel = guess;
            return guess;
        }
        size_t slot = 0;
        const int32_t found = kernelOfBase.find(bits, slot);
        if (found >= 0)
        {
            if (previousKernel >= 0)
                successor[static_cast<size_t>(previousKernel)] = found;
            previousKernel = found;
            return found;
        }
        previousKernel = -1;
        if (numKernels >= maxSharedKernels)
            return ownKernel;

        bool centreTap = false;
        const bool regular = hasRegularWeights(offset);
        if (!regular && !walkWeights(table, offset, walked, centreTap))
            return ownKernel;
        const int32_t row = numKernels++;
        kernelOfBase.insert(slot, bits, row);
        kernelBits[static_cast<size_t>(row)] = bits;
        mKernels.resize(static_cast<size_t>(row + 1) * memorySize);
        mKernelHasCentreTap.push_back(centreTap ? 1 : 0);
        float* weights = mKernels.data() + static_cast<size_t>(row) * memorySize;
        if (regular)
            regularWeights(table, offset, weights);
        else
            std::copy_n(walked, memorySize, weights);
        return row;
    };

    // Walk the interpolator's read position exactly as it does: whole input samples are pushed
    // while the position is at least 1, and the fraction left is the output's offset.
    mPositions.reserve(static_cast<size_t>(numOutputs));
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
        {
            const auto offset = static_cast<float>(position);
            mPositions.push_back({pushed, offset, kernelFor(offset)});
        }
        position += speedRatio;
    }

    // The stream the interpolator sees: silence in its memory, the input, then silence. With
    // that prefix, the oldest remembered sample after k pushes is element k of the stream.
    // Only the silence is cleared: the caller writes every input sample.
    mStreamLength = static_cast<size_t>(std::max(pushed, numInput)) + memorySize + 1;
    mStream.reset(new float[mStreamLength * static_cast<size_t>(mNumChannels)]);
    for (int c = 0; c < mNumChannels; ++c)
    {
        float* stream = streamOf(c);
        std::fill_n(stream, memorySize, 0.0f);
        std::fill(stream + memorySize + numInput, stream + mStreamLength, 0.0f);
    }

    layOutWeightBlocks();
}

void WindowedSincResampler::layOutWeightBlocks()
{
    const int numGroups = static_cast<int>(mPositions.size()) / groupSize;
    mGroupBlock.assign(static_cast<size_t>(numGroups), noBlock);

    // Blocks of equal layout (the same kernels at the same relative read positions) repeat
    // with the rate ratio's period and are laid out once.
    constexpr size_t layoutSlots = 8192;
    static_assert(2 * (maxBlockWeights / (memorySize * groupSize)) <= layoutSlots);
    RowIndex<Layout, LayoutHash> blockOfLayout(layoutSlots);
    std::vector<Layout> layouts;
    std::vector<int32_t> nextBlock;
    int32_t previousBlock = noBlock;
    for (int g = 0; g < numGroups; ++g)
    {
        const OutputPosition* p = mPositions.data() + static_cast<size_t>(g) * groupSize;
        const int span = p[groupSize - 1].oldest - p[0].oldest;
        if (span < 0 || span > maxGroupSpan)
        {
            previousBlock = noBlock;
            continue;
        }
        Layout layout{};
        bool shared = true;
        bool centreTap = false;
        for (int l = 0; l < groupSize; ++l)
        {
            shared = shared && p[l].kernel != ownKernel;
            centreTap =
                centreTap || (p[l].kernel != ownKernel && mKernelHasCentreTap[static_cast<size_t>(p[l].kernel)] != 0);
            layout[static_cast<size_t>(l)] = p[l].kernel;
            if (l > 0)
                layout[static_cast<size_t>(groupSize + l - 1)] = p[l].oldest - p[0].oldest;
        }
        if (!shared)
        {
            previousBlock = noBlock;
            continue;
        }

        // The block that followed the previous group's last time is nearly always the one.
        const int32_t guess = previousBlock != noBlock ? nextBlock[static_cast<size_t>(previousBlock)] : noBlock;
        if (guess != noBlock && layouts[static_cast<size_t>(guess)] == layout)
        {
            mGroupBlock[static_cast<size_t>(g)] = guess;
            previousBlock = guess;
            continue;
        }
        size_t slot = 0;
        const int32_t found = blockOfLayout.find(layout, slot);
        if (found >= 0)
        {
            mGroupBlock[static_cast<size_t>(g)] = found;
            if (previousBlock != noBlock)
                nextBlock[static_cast<size_t>(previousBlock)] = found;
            previousBlock = found;
            continue;
        }

        const int rows = memorySize + span;
        const size_t start = mBlockWeights.size();
        if (start + static_cast<size_t>(rows) * groupSize > maxBlockWeights)
        {
            previousBlock = noBlock;
            continue;
        }
        mBlockWeights.resize(start + static_cast<size_t>(rows) * groupSize, 0.0f);
        float* w = mBlockWeights.data() + start;
        for (int l = 0; l < groupSize; ++l)
        {
            const float* kernel = mKernels.data() + static_cast<size_t>(p[l].kernel) * memorySize;
            const int shift = p[l].oldest - p[0].oldest;
            for (int t = 0; t < memorySize; ++t)
                w[static_cast<size_t>(shift + t) * groupSize + static_cast<size_t>(l)] = kernel[t];
        }
        const auto id = static_cast<int32_t>(mBlocks.size());
        mBlocks.push_back({start, rows, centreTap});
        layouts.push_back(layout);
        nextBlock.push_back(noBlock);
        blockOfLayout.insert(slot, layout, id);
        mGroupBlock[static_cast<size_t>(g)] = id;
        if (previousBlock != noBlock)
            nextBlock[static_cast<size_t>(previousBlock)] = id;
        previousBlock = id;
    }
}

void WindowedSincResampler::renderGeneral(const float* stream, float* output, int first, int last) const
{
    const float* table = frameworkSincTable();
    alignas(32) float weights[lanes][memorySize];

    int o = first;
    for (; o + lanes <= last; o += lanes)
    {
        bool regular = true;
        for (int l = 0; l < lanes; ++l)
            regular = regular && hasRegularWeights(mPositions[static_cast<size_t>(o + l)].offset);

        if (!regular)
        {
            for (int l = 0; l < lanes; ++l)
            {
                const auto& p = mPositions[static_cast<size_t>(o + l)];
                output[o + l] = singleValue(table, mKernels.data(), stream + p.oldest, p.offset, p.kernel);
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

    for (; o < last; ++o)
    {
        const auto& p = mPositions[static_cast<size_t>(o)];
        output[o] = singleValue(table, mKernels.data(), stream + p.oldest, p.offset, p.kernel);
    }
}

void WindowedSincResampler::renderChannels(const float* const* streams, float* const* outputs, int count,
                                           bool blocksUsable) const
{
    const int numOutputs = static_cast<int>(mPositions.size());
    const int numGroups = static_cast<int>(mGroupBlock.size());
    const bool wide = mAllowWide && cpuHasWideVectors;
    const float* second = count > 1 ? streams[1] : nullptr;
    const bool centreTapsExact = multiplyingByOneIsExact();

    BlockJob jobs[jobsAtOnce];
    int numJobs = 0;
    const auto sumJobs = [&]
    {
        if (numJobs == 0)
            return;
        if (wide)
            blockSumsWide(jobs, numJobs, streams[0], second, outputs[0], count > 1 ? outputs[1] : nullptr);
        else
            blockSumsGeneric(jobs, numJobs, streams[0], second, outputs[0], count > 1 ? outputs[1] : nullptr);
        numJobs = 0;
    };

    for (int g = 0; g < numGroups; ++g)
    {
        const int first = g * groupSize;
        const int32_t block = mGroupBlock[static_cast<size_t>(g)];
        if (!blocksUsable || block == noBlock ||
            (mBlocks[static_cast<size_t>(block)].centreTap && !centreTapsExact))
        {
            for (int c = 0; c < count; ++c)
                renderGeneral(streams[c], outputs[c], first, first + groupSize);
            continue;
        }

        const auto& b = mBlocks[static_cast<size_t>(block)];
        jobs[numJobs++] = {mBlockWeights.data() + b.start, b.rows, mPositions[static_cast<size_t>(first)].oldest,
                           first};
        if (numJobs == jobsAtOnce)
            sumJobs();
    }
    sumJobs();

    for (int c = 0; c < count; ++c)
        renderGeneral(streams[c], outputs[c], numGroups * groupSize, numOutputs);
}

void WindowedSincResampler::render(float* output) const
{
    const float* streams[1] = {streamOf(0)};
    float* outputs[1] = {output};
    renderChannels(streams, outputs, 1, allFinite(streams[0], mStreamLength));
}

void WindowedSincResampler::render(float* const* outputs) const
{
    // Channels two at a time; a pair with a NaN or an infinity takes the general path, as the
    // block sums would carry it into neighbouring outputs that never read it.
    for (int c = 0; c < mNumChannels; c += 2)
    {
        const int count = std::min(2, mNumChannels - c);
        const float* streams[2] = {streamOf(c), count > 1 ? streamOf(c + 1) : nullptr};
        bool finite = true;
        for (int k = 0; k < count; ++k)
            finite = finite && allFinite(streams[k], mStreamLength);
        renderChannels(streams, outputs + c, count, finite);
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
