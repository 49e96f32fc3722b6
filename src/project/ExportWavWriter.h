#pragma once

#include "engine/LoadResult.h"
#include "project/AtomicReplace.h"
#include "project/WritesInFlight.h"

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
//
// The file is the framework's WAV layout (a 104-byte header: RIFF with a JUNK pad, or RF64
// with its ds64 chunk past 4 GiB of samples; no metadata), written by this class in one pass
// from the float samples to the file's bytes.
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
    // Whether a write failed, and "Could not write <file>: <the system's reason>" for it.
    bool failed() const { return mFailed; }
    juce::String failureText() const;

    int64_t clippedSamples() const { return mClippedSamples; }
    int64_t framesWritten() const { return mFramesWritten; }
    const juce::File& target() const { return mTarget; }

    // The stored integer of one sample at 16 or 24 bits, not yet left-aligned; clipped is set
    // when it had to be clamped. The definition the block conversion keeps, sample for sample.
    static int32_t convertSample(float sample, int bitDepth, bool& clipped) noexcept;

    // Converts `frames` frames of the channels to the file's little-endian bytes at 16 or 24
    // bits, frame after frame, each sample as convertSample makes it, and returns how many
    // were clipped. out needs room for the frames and one byte more; scratch for a frame's
    // samples for every frame (channelCount x frames integers).
    static int convertFrames(const float* const* channels, int channelCount, int frames, int bitDepth,
                             uint8_t* out, int32_t* scratch) noexcept;

    // The file's 104 header bytes once `frames` frames are written.
    static std::vector<uint8_t> headerFor(int bitDepth, int channelCount, double sampleRate, uint64_t frames);

    static constexpr int blockFrames = 4096;
    static constexpr int headerSize = 104;

private:
    void dropStream();
    void deleteStaging();

    juce::File mTarget;
    juce::File mStaging;
    std::unique_ptr<StagingClaim> mClaim; // held from the staging file's creation to its rename
    std::unique_ptr<WriteInFlight> mNoted; // the same: a killed export is told at the next start
    std::unique_ptr<juce::FileOutputStream> mStream;
    std::vector<uint8_t> mBytes;
    std::vector<const float*> mChannels;
    std::vector<float> mSilence;
    std::vector<int32_t> mIntegers;
    int mBitDepth = 24;
    int mChannelCount = 2;
    double mSampleRate = 44100.0;
    int64_t mFramesWritten = 0;
    int64_t mClippedSamples = 0;
    bool mFailed = false;
    juce::String mFailureCause;
};
} // namespace ovra::project
