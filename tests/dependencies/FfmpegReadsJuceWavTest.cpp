// A WAV file written by JUCE decodes through FFmpeg to the very samples written.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

// FFmpeg's headers are plain C. Without this block the compiler would mangle the function names
// and linking would fail.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <vector>

namespace
{
// FFmpeg's free functions take the address of the pointer and null it. Here that only clears the
// deleter's own copy, which unique_ptr no longer needs.
struct FormatCloser
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// Decodes every frame of a 16-bit PCM file into interleaved samples.
std::vector<int16_t> decodeInterleavedS16(const juce::File& file, int& channels, int& sampleRate)
{
    // Ownership is taken only after a successful open, since a failed one leaves nothing to close.
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, file.getFullPathName().toRawUTF8(), nullptr, nullptr) != 0)
        return {};
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};

    const AVCodec* codec = nullptr;
    // Also looks up a matching decoder, so both the index and the codec are checked.
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || codec == nullptr)
        return {};

    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    // Raw PCM does not describe itself, so the decoder needs the channel count and rate from the
    // container before it is opened.
    avcodec_parameters_to_context(context.get(), format->streams[stream]->codecpar);
    if (avcodec_open2(context.get(), codec, nullptr) != 0)
        return {};

    // The outputs are written only once the decoder is open; on an earlier failure the caller
    // keeps its own values and gets an empty vector.
    channels = context->ch_layout.nb_channels;
    sampleRate = context->sample_rate;

    std::vector<int16_t> samples;
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());

    // Takes frames until the decoder wants more input or has ended, as one packet may yield
    // several.
    auto drain = [&] {
        while (avcodec_receive_frame(context.get(), frame.get()) == 0)
        {
            EXPECT_EQ(frame->format, AV_SAMPLE_FMT_S16);
            const auto* data = reinterpret_cast<const int16_t*>(frame->data[0]);
            // nb_samples counts per channel, and interleaved data sits wholly in plane 0, hence
            // the multiplication.
            samples.insert(samples.end(), data, data + frame->nb_samples * channels);
        }
    };

    while (av_read_frame(format.get(), packet.get()) == 0)
    {
        if (packet->stream_index == stream)
        {
            avcodec_send_packet(context.get(), packet.get());
            drain();
        }
        // Done for packets of other streams too, or their buffers would leak on the next read.
        av_packet_unref(packet.get());
    }
    // A null packet marks the end of input and makes the decoder hand over what it still holds.
    avcodec_send_packet(context.get(), nullptr);
    drain();
    return samples;
}
} // namespace

TEST(FfmpegReadsJuceWav, SixteenBitStereoRoundTripsSampleForSample)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("ramp.wav");
    constexpr int numFrames = 3000;
    constexpr double rate = 44100.0;

    juce::AudioBuffer<float> buffer(2, numFrames);
    for (int i = 0; i < numFrames; ++i)
    {
        // Exact multiples of 1/32768 so that 16-bit conversion is lossless.
        buffer.setSample(0, i, static_cast<float>((i % 2000) - 1000) / 32768.0f);
        // Differs from the left channel in step and period, so swapped or shifted channels cannot
        // match.
        buffer.setSample(1, i, static_cast<float>(-(i % 700) * 3) / 32768.0f);
    }

    {
        // The block ends the writer's life before decoding, which completes the header and closes
        // the file.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream>(file);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), rate, 2, 16, {}, 0));
        // Checked before release, so the stream is still freed if no writer was made.
        ASSERT_NE(writer, nullptr);
        stream.release(); // the writer owns the stream now
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, numFrames));
    }

    int channels = 0;
    int sampleRate = 0;
    const auto decoded = decodeInterleavedS16(file, channels, sampleRate);

    ASSERT_EQ(channels, 2);
    EXPECT_EQ(sampleRate, 44100);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(numFrames * 2));
    for (int i = 0; i < numFrames; ++i)
    {
        // Frame 701, for example, must hold -299 on the left and -3 on the right.
        ASSERT_EQ(decoded[static_cast<size_t>(i * 2)], (i % 2000) - 1000) << "frame " << i;
        ASSERT_EQ(decoded[static_cast<size_t>(i * 2 + 1)], -(i % 700) * 3) << "frame " << i;
    }
}
