#pragma once

#include "effects/Effect.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ovra
{
// A beat repeater locked to the tempo grid: the first slice of every group of Repeats + 1
// passes while it is captured, the following Repeats slices replay that capture. With a seed
// each beat is cut instead into a reproducible pseudo-random number of equal pieces. Slices
// may fade in and out ("Smooth"), every jump is smoothed by a 3 ms raised-cosine declick,
// and the position follows a playing transport or runs on its own counter.
class StutterEffect final : public Effect
{
public:
    static constexpr int sliceParam = 0;
    static constexpr int repeatsParam = 1;
    static constexpr int smoothParam = 2;
    static constexpr int seedParam = 3;

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void resetSliceState() noexcept;
    void clearCaptures() noexcept;
    // The block's steps: its parameters and lengths, the slice the position lies in, a
    // sample replayed from the capture or recorded into it, and the declick after a jump.
    struct Block;
    struct Segment;
    void planBlock(Block& block, juce::AudioBuffer<float>& buffer, int n,
                   const EffectTransportInfo* transport) noexcept;
    void findSegment(const Block& block, Segment& segment) noexcept;
    void replaySample(const Block& block, int i, int64_t o, float g) noexcept;
    void recordSample(const Block& block, int64_t start, int i, int64_t o, int64_t length, float g) noexcept;
    void declickSample(const Block& block, int i) noexcept;

    int mCapacity = 0;
    int mCapturedLength = 1;
    double mTempo = 120.0;
    int64_t mPosition = 0;
    int64_t mSliceNumber = 0;
    int64_t mSliceStart = 0;
    int64_t mSliceEnd = 0;
    int64_t mStoredPosition = 0;
    std::vector<float> mPlay[2];
    std::vector<float> mRecord[2];
    int64_t mRecordingStart = 0;
    int mRecordedCount = 0;
    bool mWasPlaying = false;
    int mLastSlice = -1;
    int mLastSeed = -1;
    int mLastRepeats = -1;
    bool mDeclickPending = false;
    int mDeclickRemaining = 0;
    float mPreviousOutput[2] = {};
    float mDeclickOffset[2] = {};
};
} // namespace ovra
