#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra
{

// Windowed-sinc rate conversion with exactly the arithmetic of juce::WindowedSincInterpolator
// (200 samples of memory, 100 zero crossings each side, the framework's own kernel table), fed
// from a fresh state with the input followed by silence. Gives bit-identical results, but works
// on several output samples at once, so the 201-tap sums run side by side instead of one long
// chain of dependent additions, which is the interpolator's cost.
//
// Produces the outputs skipOutputs .. skipOutputs + numOutputs - 1 of the stream the framework
// interpolator would produce at the speed ratio (input samples per output sample) from the
// numInput samples.
void interpolateWindowedSinc(const float* input, int numInput, double speedRatio, int skipOutputs,
                             float* output, int numOutputs);

// The same for several channels of equal length: the read positions are worked out once, and
// each channel is written (and may be filtered in place) straight into the work area.
//
// Runs of eight outputs whose kernels are shared are laid out once as one weight block over
// the input span the eight read together: every input sample of the span is multiplied by its
// eight weights (zero where an output does not read it) and added to eight sums, two channels
// at a time. Each sum gets exactly the products of the interpolator in its order; the extra
// terms are zeros, which leave a sum that starts at +0 unchanged as long as the input is
// finite (channels holding NaN or infinity take the general path). Outputs whose position lands
// on a kernel centre, which the interpolator adds unweighted, get a weight of exactly 1 there.
class WindowedSincResampler
{
public:
    WindowedSincResampler(int numInput, double speedRatio, int skipOutputs, int numOutputs, int numChannels = 1);

    // Room for numInput samples of the channel, all of which the caller writes; silence before
    // and after it is kept.
    float* input(int channel = 0) { return streamOf(channel) + memorySize; }

    // Channel 0 into output.
    void render(float* output) const;

    // Every channel into its output (outputs[c] for channel c).
    void render(float* const* outputs) const;

    // Lets the eight-wide sums use the processor's wide vectors when it has them (the default)
    // or keeps them on the generic path; both give the same bits.
    void allowWideVectors(bool allowed) { mAllowWide = allowed; }

    static constexpr int groupSize = 8;

private:
    static constexpr int memorySize = 200;

    // Distinct offsets kept with their kernel weights; beyond this many, weights are worked out
    // per output instead.
    static constexpr int maxSharedKernels = 4096;
    static constexpr int32_t ownKernel = -1;
    // Widest input span of a block of eight outputs laid out together, and the most weight
    // values all blocks may hold.
    static constexpr int maxGroupSpan = 64;
    static constexpr size_t maxBlockWeights = size_t{4} << 20;
    static constexpr int32_t noBlock = -1;

    struct OutputPosition
    {
        int oldest; // index of the oldest remembered sample in the zero-prefixed stream
        float offset;
        // Row of mKernels with this offset's weights, or ownKernel. Offsets the four-lane path
        // treats as irregular have rows of their walk, used only by the weight blocks.
        int32_t kernel;
    };

    struct WeightBlock
    {
        size_t start; // first weight in mBlockWeights
        int rows;     // input samples spanned; groupSize weights each
        bool centreTap; // holds a tap on a kernel centre (weight 1)
    };

    float* streamOf(int channel) { return mStream.get() + static_cast<size_t>(channel) * mStreamLength; }
    const float* streamOf(int channel) const
    {
        return mStream.get() + static_cast<size_t>(channel) * mStreamLength;
    }

    void layOutWeightBlocks();
    void renderGeneral(const float* stream, float* output, int first, int last) const;
    void renderChannels(const float* const* streams, float* const* outputs, int count, bool blocksUsable) const;

    std::vector<OutputPosition> mPositions;
    std::vector<float> mKernels; // memorySize weights per distinct offset
    std::vector<uint8_t> mKernelHasCentreTap;
    std::vector<int32_t> mGroupBlock; // per group of eight outputs: its weight block, or noBlock
    std::vector<WeightBlock> mBlocks;
    std::vector<float> mBlockWeights;
    std::unique_ptr<float[]> mStream;
    size_t mStreamLength = 0;
    int mNumChannels = 1;
    bool mAllowWide = true;
};

} // namespace ovra
