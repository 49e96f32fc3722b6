#pragma once

#include "engine/IStemSink.h"
#include "model/PadNumbering.h"

#include <array>

namespace ovra::project
{
// The stem sink of a stems render: the engine hands each pad's and each group's bus of the
// current block; they are kept, block by block, for the render to write out. The buffers are
// sized before the render and only copied into or cleared afterwards; a buffer already
// flagged clear is not cleared again. Render thread only; takes no lock.
class StemCapture final : public IStemSink
{
public:
    // Group buffers always; pad buffers only when a pad stem is wanted (else they stay empty).
    void prepare(int blockSize, bool withPads);

    void beginBlock(int numFrames) override;
    void writeGroupStem(int group, const juce::AudioBuffer<float>& source, int startFrame, int numFrames) override;
    void writePadStem(int pad, const juce::AudioBuffer<float>& source, int startFrame, int numFrames) override;

    // Where the engine's spans start within the block (the tail of a song's last block).
    void setBlockOffset(int offset) noexcept { mBlockOffset = offset; }

    const juce::AudioBuffer<float>& groupStem(int group) const { return mGroups[static_cast<size_t>(group)]; }
    const juce::AudioBuffer<float>& padStem(int pad) const { return mPads[static_cast<size_t>(pad)]; }

private:
    void copyInto(juce::AudioBuffer<float>& stem, const juce::AudioBuffer<float>& source, int startFrame,
                  int numFrames) const;

    std::array<juce::AudioBuffer<float>, lastGroup + 1> mGroups; // indexed by group number 1..32
    std::array<juce::AudioBuffer<float>, numPads> mPads;
    int mBlockLength = 0;
    int mBlockOffset = 0;
};
} // namespace ovra::project
