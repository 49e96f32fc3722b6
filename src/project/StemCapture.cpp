/*
 * Holds one block of audio per group and per pad in stereo buffers. Allocation happens in prepare;
 * beginBlock then silences the block's frames, and the write calls copy spans in, replacing what
 * was there rather than mixing. Since beginBlock also resets the block offset, an offset has to be
 * set after it and before the writes it should shift.
 */
#include "project/StemCapture.h"

#include <algorithm>

namespace ovra::project
{
namespace
{
// A full-length clear goes through the buffer's own clear, which sets its clear mark and lets the
// next call return early. A shorter one leaves the samples past n as they were.
void clearStart(juce::AudioBuffer<float>& buffer, int n)
{
    if (buffer.getNumSamples() <= 0 || buffer.hasBeenCleared())
        return;
    const int count = std::min(n, buffer.getNumSamples());
    if (count >= buffer.getNumSamples())
    {
        buffer.clear();
        return;
    }
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear(buffer.getWritePointer(c), count);
}
} // namespace

void StemCapture::prepare(int blockSize, bool withPads)
{
    const int size = std::max(1, blockSize);
    for (int g = 1; g <= 32; ++g)
    {
        mGroups[static_cast<size_t>(g)].setSize(2, size);
        mGroups[static_cast<size_t>(g)].clear();
    }
    for (auto& pad : mPads)
    {
        // With no samples, a pad buffer turns later pad writes into no-ops, because copyInto finds
        // no room.
        pad.setSize(2, withPads ? size : 0);
        pad.clear();
    }
    mBlockLength = 0;
    mBlockOffset = 0;
}

void StemCapture::beginBlock(int numFrames)
{
    mBlockLength = numFrames;
    mBlockOffset = 0;
    const int n = std::max(numFrames, 0);
    for (int g = 1; g <= 32; ++g)
        clearStart(mGroups[static_cast<size_t>(g)], n);
    for (auto& pad : mPads)
        clearStart(pad, n);
}

void StemCapture::copyInto(juce::AudioBuffer<float>& stem, const juce::AudioBuffer<float>& source, int startFrame,
                           int numFrames) const
{
    // The offset moves only the destination; the source is read from its first sample. With a
    // 512-sample stem, offset 384, start 0 and 256 frames, p is 384 and c is 128, so the last 128
    // frames are dropped.
    const int p = startFrame + mBlockOffset;
    const int c = std::min(stem.getNumSamples() - p, numFrames);
    if (p < 0 || c <= 0 || source.getNumChannels() < 1 || stem.getNumChannels() < 2)
        return;
    const bool sourceClear = source.hasBeenCleared();
    const bool stemWasClear = stem.hasBeenCleared();
    // A mono source fills channel 0 only, and channel 1 keeps what it already holds.
    const int channels = std::min(2, source.getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
    {
        if (sourceClear)
        {
            if (!stemWasClear)
                juce::FloatVectorOperations::clear(stem.getWritePointer(ch, p), c);
        }
        else
        {
            // getWritePointer unflags the stem's clear mark.
            juce::FloatVectorOperations::copy(stem.getWritePointer(ch, p), source.getReadPointer(ch), c);
        }
    }
}

void StemCapture::writeGroupStem(int group, const juce::AudioBuffer<float>& source, int startFrame, int numFrames)
{
    if (group < firstGroup || group > lastGroup)
        return;
    copyInto(mGroups[static_cast<size_t>(group)], source, startFrame, numFrames);
}

void StemCapture::writePadStem(int pad, const juce::AudioBuffer<float>& source, int startFrame, int numFrames)
{
    if (pad < 0 || pad > 31)
        return;
    copyInto(mPads[static_cast<size_t>(pad)], source, startFrame, numFrames);
}
} // namespace ovra::project
