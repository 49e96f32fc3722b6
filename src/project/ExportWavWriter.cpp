#include "project/ExportWavWriter.h"

#include "platform/AtomicFileWrite.h"
#include "project/AtomicReplace.h"

#include <cmath>

namespace ovra::project
{
ExportWavWriter::~ExportWavWriter()
{
    discard();
}

void ExportWavWriter::dropWriter()
{
    mWriter.reset(); // closes the stream it owns
    mStream = nullptr;
}

void ExportWavWriter::deleteStaging()
{
    if (mStaging != juce::File())
        mStaging.deleteFile();
    mStaging = juce::File();
}

void ExportWavWriter::discard()
{
    dropWriter();
    deleteStaging();
}

int32_t ExportWavWriter::convertSample(float sample, int bitDepth, bool& clipped) noexcept
{
    const double scale = bitDepth == 16 ? 32768.0 : 8388608.0;
    const double lowest = -scale;
    const double highest = scale - 1.0;
    clipped = false;
    // A NaN has no integer value; silence is the only harmless one.
    if (std::isnan(sample))
        return 0;
    double v = std::nearbyint(static_cast<double>(sample) * scale); // halves to even
    if (v > highest)
    {
        v = highest;
        clipped = true;
    }
    else if (v < lowest)
    {
        v = lowest;
        clipped = true;
    }
    return static_cast<int32_t>(v);
}

LoadResult ExportWavWriter::open(const juce::File& target, int bitDepth, int channelCount, double sampleRate)
{
    discard();
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file to export to");
    if (bitDepth != 16 && bitDepth != 24)
        return LoadResult::failure("Unsupported bit depth");
    if (!(sampleRate > 0.0) || channelCount <= 0)
        return LoadResult::failure("Invalid export format");
    const auto parent = target.getParentDirectory();
    if (!parent.createDirectory())
        return LoadResult::failure("Could not create " + parent.getFileName());

    mTarget = target;
    mBitDepth = bitDepth;
    mChannelCount = channelCount;
    mFramesWritten = 0;
    mClippedSamples = 0;
    mFailed = false;

    mStaging = stagingSiblingFor(target);
    auto stream = std::make_unique<juce::FileOutputStream>(mStaging, 16384);
    if (!stream->openedOk())
    {
        stream.reset();
        deleteStaging();
        return LoadResult::failure("Could not open " + target.getFileName() + " for writing");
    }
    auto* rawStream = stream.get();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        rawStream, sampleRate, static_cast<unsigned int>(channelCount), bitDepth, {}, 0));
    if (writer == nullptr)
    {
        stream.reset();
        deleteStaging();
        return LoadResult::failure("Could not create the WAV writer");
    }
    stream.release(); // the writer owns it now
    mStream = rawStream;
    mWriter = std::move(writer);

    mScratch.assign(static_cast<size_t>(channelCount) * blockFrames, 0);
    mChannelPointers.assign(static_cast<size_t>(channelCount) + 1, nullptr); // null-terminated
    for (int c = 0; c < channelCount; ++c)
        mChannelPointers[static_cast<size_t>(c)] = mScratch.data() + static_cast<size_t>(c) * blockFrames;
    return LoadResult::success();
}

bool ExportWavWriter::write(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (mWriter == nullptr || mFailed)
        return false;
    if (numSamples < 1)
        return true;
    const int shift = mBitDepth == 16 ? 16 : 8;
    const int sourceChannels = buffer.getNumChannels();
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(blockFrames, numSamples - done);
        for (int c = 0; c < mChannelCount; ++c)
        {
            auto* out = mScratch.data() + static_cast<size_t>(c) * blockFrames;
            if (c >= sourceChannels)
            {
                std::fill(out, out + n, 0);
                continue;
            }
            const float* in = buffer.getReadPointer(c, startSample + done);
            for (int i = 0; i < n; ++i)
            {
                bool clipped = false;
                const auto v = convertSample(in[i], mBitDepth, clipped);
                mClippedSamples += clipped ? 1 : 0;
                out[i] = static_cast<int32_t>(static_cast<uint32_t>(v) << shift);
            }
        }
        if (!mWriter->write(mChannelPointers.data(), n))
        {
            mFailed = true;
            return false;
        }
        mFramesWritten += n;
        done += n;
    }
    return true;
}

LoadResult ExportWavWriter::finish()
{
    if (mWriter == nullptr)
        return LoadResult::failure("Export writer is not open");
    const auto name = mTarget.getFileName();
    if (mFailed)
    {
        discard();
        return LoadResult::failure("Could not write " + name);
    }
    mWriter->flush();
    const bool streamOk = mStream->getStatus().wasOk();
    dropWriter(); // completes the header and closes the file
    if (!streamOk)
    {
        deleteStaging();
        return LoadResult::failure("Could not write " + name);
    }
    const auto staging = mStaging;
    mStaging = juce::File();
    if (!platform::replaceWithSibling(staging, mTarget))
    {
        staging.deleteFile();
        return LoadResult::failure("Could not replace " + name);
    }
    return LoadResult::success();
}
} // namespace ovra::project
