#include "library/MediaDecoder.h"

#include "realtime/SampleRateRange.h"
#include "library/AudioFileGuard.h"
#include "library/FfmpegDecodeFunctions.h"
#include "library/MediaMemoryReader.h"

extern "C"
{
#include <libavutil/error.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace ovra::library::ffmpeg
{
namespace
{
constexpr int kMaxOutputChannels = 8;
constexpr int kMemoryReadSize = 32768;

// When a stream declares no length the channel arrays start with room for this much audio and
// grow from there, rather than reserving the whole permitted length for every such file.
constexpr double kOpenLengthReserveSeconds = 60.0;

// FFmpeg's functions, for code that runs only after its entry point found them.
const DecodeFunctions& av()
{
    return *decodeFunctions();
}

struct CodecContextFree
{
    void operator()(AVCodecContext* c) const { av().avcodec_free_context(&c); }
};
struct ResamplerFree
{
    void operator()(SwrContext* s) const { av().swr_free(&s); }
};
struct PacketFree
{
    void operator()(AVPacket* p) const { av().av_packet_free(&p); }
};
struct FrameFree
{
    void operator()(AVFrame* f) const { av().av_frame_free(&f); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// Uninitialises a channel layout however the decode leaves its scope.
struct ScopedChannelLayout
{
    AVChannelLayout layout{};
    ~ScopedChannelLayout() { av().av_channel_layout_uninit(&layout); }
};

DecodeResult failure(const juce::String& text)
{
    DecodeResult result;
    result.error = text;
    return result;
}

juce::String overLengthText(double maxSeconds)
{
    // Truncated to a whole number; a NaN or absurd limit must not reach the integer conversion.
    const double clamped = std::isnan(maxSeconds) ? 0.0 : std::clamp(maxSeconds, -1.0e12, 1.0e12);
    return "Sample exceeds " + juce::String(static_cast<juce::int64>(clamped)) + "s limit";
}

enum class Step
{
    ok,
    decodeError,
    outOfMemory,
    tooLong,
    outOfProportion,
};

juce::String textFor(Step step, double maxSeconds)
{
    switch (step)
    {
        case Step::ok:
            return {};
        case Step::decodeError:
            return "Decode error";
        case Step::outOfMemory:
            return "Out of memory";
        case Step::tooLong:
            return overLengthText(maxSeconds);
        case Step::outOfProportion:
            return "Decodes to far more audio than a file of its size can hold";
    }
    return "Decode error";
}

// Converts decoded frames to planar float and collects them per output channel.
class FrameCollector
{
public:
    // Past frameLimit the decode is too long; past proportionLimit (when not negative) it holds
    // more audio than its bytes can.
    FrameCollector(int outputChannels, int sampleRate, int64_t frameLimit, int64_t proportionLimit)
        : mOutputChannels(outputChannels)
        , mSampleRate(sampleRate)
        , mFrameLimit(frameLimit)
        , mProportionLimit(proportionLimit)
        , mChannels(static_cast<size_t>(outputChannels))
    {
    }

    // Builds the resampler for input of the given layout and sample format. Only the format
    // and the layout change: input and output rates are the same.
    bool configure(const AVChannelLayout& inputLayout, int inputFormat)
    {
        ScopedChannelLayout output;
        av().av_channel_layout_default(&output.layout, mOutputChannels);
        ScopedChannelLayout input; // FFmpeg 5.1 takes the layouts as non-const
        if (av().av_channel_layout_copy(&input.layout, &inputLayout) < 0)
            return false;

        SwrContext* raw = nullptr;
        if (av().swr_alloc_set_opts2(&raw, &output.layout, AV_SAMPLE_FMT_FLTP, mSampleRate, &input.layout,
                                     static_cast<AVSampleFormat>(inputFormat), mSampleRate, 0, nullptr)
                < 0
            || raw == nullptr)
        {
            av().swr_free(&raw);
            return false;
        }
        ResamplerPtr resampler(raw);
        if (av().swr_init(resampler.get()) < 0)
            return false;

        av().av_channel_layout_uninit(&mInputLayout);
        if (av().av_channel_layout_copy(&mInputLayout, &inputLayout) < 0)
            return false;
        mInputFormat = inputFormat;
        mResampler = std::move(resampler);
        return true;
    }

    void reserve(int64_t frames)
    {
        try
        {
            for (auto& channel : mChannels)
                channel.reserve(static_cast<size_t>(std::max<int64_t>(frames, 0)));
        }
        catch (const std::bad_alloc&)
        {
            // Only a hint: the arrays grow as audio arrives, and a real shortage shows up there.
        }
    }

    Step appendFrame(const AVFrame& frame)
    {
        if (frame.nb_samples <= 0)
            return Step::ok;

        // A stream may change its layout or sample format on the way. Feeding such a frame to
        // a resampler built for other input would read planes that are not there, so the old
        // resampler is drained and a new one built for what the frame really holds.
        if (frame.format != mInputFormat || frame.ch_layout.nb_channels != mInputLayout.nb_channels)
        {
            if (const auto drained = drain(); drained != Step::ok)
                return drained;
            if (frame.ch_layout.nb_channels <= 0 || av().av_channel_layout_check(&frame.ch_layout) == 0
                || !configure(frame.ch_layout, frame.format))
                return Step::decodeError;
        }

        return convert(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    }

    // Pushes out what the resampler still holds.
    Step drain() { return mResampler == nullptr ? Step::ok : convert(nullptr, 0); }

    int64_t numFrames() const { return mChannels.empty() ? 0 : static_cast<int64_t>(mChannels[0].size()); }

    // Moves the collected audio into a buffer; null when it cannot be allocated.
    std::unique_ptr<juce::AudioBuffer<float>> takeBuffer()
    {
        const auto frames = static_cast<int>(numFrames());
        try
        {
            auto buffer = std::make_unique<juce::AudioBuffer<float>>(mOutputChannels, frames);
            for (int c = 0; c < mOutputChannels; ++c)
            {
                buffer->copyFrom(c, 0, mChannels[static_cast<size_t>(c)].data(), frames);
                std::vector<float>().swap(mChannels[static_cast<size_t>(c)]);
            }
            return buffer;
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    ~FrameCollector() { av().av_channel_layout_uninit(&mInputLayout); }

    FrameCollector(const FrameCollector&) = delete;
    FrameCollector& operator=(const FrameCollector&) = delete;

private:
    Step convert(const uint8_t** input, int inputFrames)
    {
        const int64_t delay = av().swr_get_delay(mResampler.get(), mSampleRate);
        const int64_t capacity = std::max<int64_t>(1, static_cast<int64_t>(inputFrames) + std::max<int64_t>(delay, 0));
        if (capacity > kMaxDecodedFrames)
            return Step::tooLong;

        try
        {
            // Reused between frames and never shrunk.
            if (mScratch.getNumSamples() < capacity || mScratch.getNumChannels() != mOutputChannels)
                mScratch.setSize(mOutputChannels, static_cast<int>(capacity), false, false, true);
        }
        catch (const std::bad_alloc&)
        {
            return Step::outOfMemory;
        }

        auto** output = reinterpret_cast<uint8_t**>(const_cast<float**>(mScratch.getArrayOfWritePointers()));
        const int converted =
            av().swr_convert(mResampler.get(), output, static_cast<int>(capacity), input, inputFrames);
        if (converted < 0)
            return Step::decodeError;
        if (converted == 0)
            return Step::ok;

        // Checked before the arrays grow, so an over-long stream never allocates past the limit.
        if (numFrames() + converted > mFrameLimit)
            return Step::tooLong;
        if (mProportionLimit >= 0 && numFrames() + converted > mProportionLimit)
            return Step::outOfProportion;

        try
        {
            for (int c = 0; c < mOutputChannels; ++c)
            {
                const float* source = mScratch.getReadPointer(c);
                auto& channel = mChannels[static_cast<size_t>(c)];
                channel.insert(channel.end(), source, source + converted);
            }
        }
        catch (const std::bad_alloc&)
        {
            return Step::outOfMemory;
        }
        catch (const std::length_error&)
        {
            return Step::outOfMemory;
        }
        return Step::ok;
    }

    const int mOutputChannels;
    const int mSampleRate;
    const int64_t mFrameLimit;
    const int64_t mProportionLimit;
    std::vector<std::vector<float>> mChannels;
    juce::AudioBuffer<float> mScratch;
    ResamplerPtr mResampler;
    AVChannelLayout mInputLayout{};
    int mInputFormat = AV_SAMPLE_FMT_NONE;
};

// Length the container declares for the stream, in seconds; 0 when it declares none.
double declaredSeconds(const AVFormatContext& context, const AVStream& stream)
{
    if (stream.duration > 0 && stream.duration != AV_NOPTS_VALUE && stream.time_base.num > 0
        && stream.time_base.den > 0)
        return static_cast<double>(stream.duration) * stream.time_base.num / stream.time_base.den;
    if (context.duration > 0 && context.duration != AV_NOPTS_VALUE)
        return static_cast<double>(context.duration) / AV_TIME_BASE;
    return 0.0;
}

// Receives every frame the decoder has ready and hands it to the collector.
Step receiveAllFrames(AVCodecContext& codec, AVFrame& frame, FrameCollector& collector)
{
    for (;;)
    {
        const int received = av().avcodec_receive_frame(&codec, &frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return Step::ok;
        if (received < 0)
            return Step::decodeError;

        const Step appended = collector.appendFrame(frame);
        av().av_frame_unref(&frame);
        if (appended != Step::ok)
            return appended;
    }
}

Step sendPacket(AVCodecContext& codec, const AVPacket& packet, AVFrame& frame, FrameCollector& collector)
{
    // A decoder that is full answers EAGAIN until its frames are taken; a decoder that keeps
    // refusing after that is broken, and must not hold the decode in an endless loop.
    constexpr int kMaxAttempts = 64;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt)
    {
        const int sent = av().avcodec_send_packet(&codec, &packet);
        if (sent == 0)
            return receiveAllFrames(codec, frame, collector);
        if (sent != AVERROR(EAGAIN))
            return Step::decodeError;
        if (const auto received = receiveAllFrames(codec, frame, collector); received != Step::ok)
            return received;
    }
    return Step::decodeError;
}
} // namespace

juce::String errorText(int code)
{
    if (code == AVERROR_INVALIDDATA)
        return "Corrupt file";
    if (code == AVERROR(EACCES))
        return "Access denied";
    if (code == AVERROR(EIO))
        return "I/O error";
    if (code == AVERROR(ENOENT))
        return "File not found";
    return "Could not open file";
}

namespace
{
// The limit in frames, computed in double so that no factor can overflow, then bounded.
int64_t frameLimitFor(double maxSeconds, int rate)
{
    const double allowedSeconds = std::isnan(maxSeconds) ? 0.0 : maxSeconds;
    const double frameLimitExact = (allowedSeconds + 1.0) * rate;
    return frameLimitExact <= 0.0 ? 0
           : frameLimitExact >= static_cast<double>(kMaxDecodedFrames)
               ? kMaxDecodedFrames
               : static_cast<int64_t>(frameLimitExact);
}

// The collector set up for the decoder's channel layout (its default one for the channel count
// when the decoder's own is not valid); false when the resampler cannot be set up.
bool configureCollector(FrameCollector& collector, const AVCodecContext& codec, int decoderChannels)
{
    ScopedChannelLayout input;
    bool haveInput = false;
    if (av().av_channel_layout_check(&codec.ch_layout) != 0)
        haveInput = av().av_channel_layout_copy(&input.layout, &codec.ch_layout) == 0;
    if (!haveInput)
    {
        av().av_channel_layout_uninit(&input.layout);
        av().av_channel_layout_default(&input.layout, decoderChannels);
    }
    return collector.configure(input.layout, codec.sample_fmt);
}

// Every packet of the audio stream through the decoder into the collector, then the decoder's
// flush; the error that stopped it, or an empty text.
juce::String decodeAllPackets(AVFormatContext* context, AVCodecContext& codec, int streamIndex,
                              AVPacket& packet, AVFrame& frame, FrameCollector& collector, double maxSeconds)
{
    for (;;)
    {
        const int read = av().av_read_frame(context, &packet);
        if (read == AVERROR_EOF)
        {
            Step step = Step::decodeError;
            const int flushed = av().avcodec_send_packet(&codec, nullptr);
            if (flushed == 0 || flushed == AVERROR_EOF)
                step = receiveAllFrames(codec, frame, collector);
            return step != Step::ok ? textFor(step, maxSeconds) : juce::String();
        }
        if (read < 0)
            return errorText(read);

        Step step = Step::ok;
        if (packet.stream_index == streamIndex)
            step = sendPacket(codec, packet, frame, collector);
        av().av_packet_unref(&packet);
        if (step != Step::ok)
            return textFor(step, maxSeconds);
    }
}
} // namespace

DecodeResult decodeOpenedInput(AVFormatContext* context, int maxChannels, double maxSeconds)
{
    if (context == nullptr)
        return failure("Corrupt file");
    if (decodeFunctions() == nullptr)
        return failure(decodeFunctionsProblem());

    if (av().avformat_find_stream_info(context, nullptr) < 0)
        return failure("Corrupt file");

    const AVCodec* decoder = nullptr;
    const int streamIndex = av().av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || decoder == nullptr)
        return failure("No audio stream");
    const AVStream& stream = *context->streams[streamIndex];

    const double lengthSeconds = declaredSeconds(*context, stream);
    if (lengthSeconds > 0.0 && !(lengthSeconds <= maxSeconds))
        return failure(overLengthText(maxSeconds));

    CodecContextPtr codec(av().avcodec_alloc_context3(decoder));
    if (codec == nullptr)
        return failure("Out of memory");
    if (av().avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return failure("Codec setup failed");
    if (av().avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return failure("No decoder");

    const int decoderChannels = codec->ch_layout.nb_channels;
    const int outputChannels = std::min({std::max(1, decoderChannels), std::max(1, maxChannels), kMaxOutputChannels});
    const int rate = codec->sample_rate;
    if (rate <= 0)
        return failure("Unknown sample rate");
    // At 1 Hz a few hundred frames would become millions at the engine rate.
    if (!isUsableSampleRate(rate))
        return failure("Unsupported sample rate");

    // A declared length that would not fit the hard frame limit is refused before anything is
    // allocated for it, whatever maxSeconds allows.
    if (lengthSeconds * rate > static_cast<double>(kMaxDecodedFrames))
        return failure(overLengthText(maxSeconds));

    const int64_t frameLimit = frameLimitFor(maxSeconds, rate);

    // A few bytes of a crafted stream can decode to minutes: no real encoding holds more frames
    // per byte than kMaxFramesPerCompressedByte.
    const int64_t inputBytes = context->pb != nullptr ? av().avio_size(context->pb) : -1;
    const int64_t proportionLimit =
        inputBytes > 0 ? std::min<int64_t>(inputBytes, INT64_MAX / kMaxFramesPerCompressedByte) * kMaxFramesPerCompressedByte
                       : -1;
    FrameCollector collector(outputChannels, rate, frameLimit, proportionLimit);
    if (!configureCollector(collector, *codec, decoderChannels))
        return failure("Resampler init failed");

    PacketPtr packet(av().av_packet_alloc());
    FramePtr frame(av().av_frame_alloc());
    if (packet == nullptr || frame == nullptr)
        return failure("Out of memory");

    double expectedFrames = lengthSeconds > 0.0 ? std::floor(lengthSeconds * rate) + rate
                                                : kOpenLengthReserveSeconds * rate;
    // A header may claim far more than the input holds: reserve no more than its bytes can be.
    if (inputBytes > 0)
        expectedFrames = std::min(expectedFrames, static_cast<double>(inputBytes) * kMaxFramesPerCompressedByte);
    collector.reserve(std::min(frameLimit, static_cast<int64_t>(std::min(expectedFrames, 1.0e12))));

    juce::String error =
        decodeAllPackets(context, *codec, streamIndex, *packet, *frame, collector, maxSeconds);

    if (error.isEmpty())
        if (const auto drained = collector.drain(); drained != Step::ok)
            error = textFor(drained, maxSeconds);
    if (error.isNotEmpty())
        return failure(error);

    if (collector.numFrames() == 0)
        return failure("No audio decoded");

    DecodeResult result;
    result.buffer = collector.takeBuffer();
    if (result.buffer == nullptr)
        return failure("Out of memory");
    result.sampleRate = rate;
    result.numChannels = outputChannels;
    result.ok = true;
    return result;
}

DecodeResult decodeFile(const juce::String& path, int maxChannels, double maxSeconds)
{
    if (path.isEmpty())
        return failure("File not found");

    const auto nativePath = path.toStdString();
    struct stat info
    {
    };
    if (::access(nativePath.c_str(), F_OK) != 0)
        return failure("File not found");
    if (::stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return failure("File not found");
    if (decodeFunctions() == nullptr)
        return failure(decodeFunctionsProblem());

    // The path is named through the file protocol so that a name containing a colon is never
    // taken for another protocol, and nested opens a container asks for (playlists, references)
    // stay on local files: a sound on disk must not make the decoder reach the network.
    AVDictionary* options = nullptr;
    av().av_dict_set(&options, "protocol_whitelist", "file", 0);

    AVFormatContext* context = nullptr;
    const auto url = "file:" + nativePath;
    const int opened = av().avformat_open_input(&context, url.c_str(), nullptr, &options);
    av().av_dict_free(&options);
    if (opened < 0)
        return failure(errorText(opened));

    auto result = decodeOpenedInput(context, maxChannels, maxSeconds);
    av().avformat_close_input(&context);
    return result;
}

DecodeResult decodeMemory(juce::MemoryBlock&& bytes, int maxChannels, double maxSeconds)
{
    if (bytes.isEmpty())
        return failure("Empty container buffer");
    if (decodeFunctions() == nullptr)
        return failure(decodeFunctionsProblem());

    MediaMemoryReader reader(std::move(bytes));

    auto* ioBuffer = static_cast<unsigned char*>(av().av_malloc(kMemoryReadSize));
    if (ioBuffer == nullptr)
        return failure("Out of memory");

    AVIOContext* io = av().avio_alloc_context(ioBuffer, kMemoryReadSize, 0, &reader, &MediaMemoryReader::readCallback,
                                              nullptr, &MediaMemoryReader::seekCallback);
    if (io == nullptr)
    {
        av().av_free(ioBuffer);
        return failure("Out of memory");
    }

    // FFmpeg may replace the I/O buffer while reading, so the one it holds at the end is freed.
    const auto releaseIo = [&io] {
        av().av_freep(&io->buffer);
        av().avio_context_free(&io);
    };

    AVFormatContext* context = av().avformat_alloc_context();
    if (context == nullptr)
    {
        releaseIo();
        return failure("Out of memory");
    }
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;

    // The bytes are the whole file: a container that names other inputs (playlists,
    // concatenation lists) gets none, by any protocol.
    AVDictionary* options = nullptr;
    av().av_dict_set(&options, "protocol_whitelist", "none", 0);

    // On failure avformat_open_input frees the format context but leaves the custom I/O.
    const int opened = av().avformat_open_input(&context, nullptr, nullptr, &options);
    av().av_dict_free(&options);
    if (opened < 0)
    {
        releaseIo();
        return failure(errorText(opened));
    }

    auto result = decodeOpenedInput(context, maxChannels, maxSeconds);
    av().avformat_close_input(&context);
    releaseIo();
    return result;
}
} // namespace ovra::library::ffmpeg
