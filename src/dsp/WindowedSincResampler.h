#pragma once

#include <cstdint>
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
class WindowedSincResampler
{
public:
    WindowedSincResampler(int numInput, double speedRatio, int skipOutputs, int numOutputs);

    // Room for numInput samples of the next channel; silence before and after it is kept.
    float* input() { return mStream.data() + memorySize; }

    void render(float* output) const;

private:
    static constexpr int memorySize = 200;

    // Distinct offsets kept with their kernel weights; beyond this many, weights are worked out
    // per output instead.
    static constexpr int maxSharedKernels = 4096;
    static constexpr int32_t ownKernel = -1;

    struct OutputPosition
    {
        int oldest; // index of the oldest remembered sample in the zero-prefixed stream
        float offset;
        int32_t kernel; // row of mKernels with this offset's weights, or ownKernel
    };

    std::vector<OutputPosition> mPositions;
    std::vector<float> mKernels; // memorySize weights per distinct offset
    std::vector<float> mStream;
};

} // namespace ovra
