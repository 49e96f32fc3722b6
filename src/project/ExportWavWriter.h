#pragma once

#include "engine/LoadResult.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra::project
{
// The one WAV writer of the exports: float audio becomes 16- or 24-bit PCM (rounded, halves
// to even; NaN written as 0; out-of-range samples clamped and counted) in a staging sibling
// of the target, which replaces the target only when the whole file was written and closed.
// Any failure, discard or destruction deletes the staging file and leaves the target as it
// was. Used by one thread at a time; write allocates nothing.
class ExportWavWriter
{
public:
    ExportWavWriter() = default;
    ~ExportWavWriter();

    ExportWavWriter(const ExportWavWriter&) = delete;
    ExportWavWriter& operator=(const ExportWavWriter&) = delete;

    LoadResult open(const juce::File& target, int bitDepth, int channelCount, double sampleRate);
    // Frames startSample .. startSample + numSamples - 1 of the buffer; file channels the
    // buffer lacks are written silent.
    bool write(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    LoadResult finish();
    void discard();

    int64_t clippedSamples() const { return mClippedSamples; }
    int64_t framesWritten() const { return mFramesWritten; }
    const juce::File& target() const { return mTarget; }

    // The stored integer of one sample at 16 or 24 bits, not yet left-aligned; clipped is set
    // when it had to be clamped.
    static int32_t convertSample(float sample, int bitDepth, bool& clipped) noexcept;

    static constexpr int blockFrames = 4096;

private:
    void dropWriter();
    void deleteStaging();

    juce::File mTarget;
    juce::File mStaging;
    juce::FileOutputStream* mStream = nullptr; // owned by mWriter once that exists
    std::unique_ptr<juce::AudioFormatWriter> mWriter;
    std::vector<int32_t> mScratch;
    std::vector<const int*> mChannelPointers;
    int mBitDepth = 24;
    int mChannelCount = 2;
    int64_t mFramesWritten = 0;
    int64_t mClippedSamples = 0;
    bool mFailed = false;
};
} // namespace ovra::project
