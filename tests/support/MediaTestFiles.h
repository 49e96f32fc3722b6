/*
 * Makes sine buffers in memory and turns audio into files by two routes: writeWithJuce() picks a
 * juce::AudioFormat by name, while encodeWithFfmpeg() and writeVideoOnlyFile() drive FFmpeg
 * through encodeFunctions(). Both FFmpeg functions keep the same order: container, opened encoder,
 * stream, output file, header, frames, flush, trailer. The deleters in detail free each FFmpeg
 * object on whichever return is taken. These three writers remove the old file and answer false at
 * the first step that fails, which can leave a partly written file behind.
 */
#pragma once

// Real media files made on the spot: sine test signals, files written by the framework's own
// audio format writers, and containers encoded through FFmpeg (AAC in MP4, MP3, PCM or FLAC in
// Matroska, a video-only file). Header-only so that the benchmarks can make the same files.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include "support/FfmpegEncodeFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <memory>

namespace ovra::test
{
// Channel c is a sine of 220 * (c + 1) Hz at the given amplitude.
inline juce::AudioBuffer<float> makeSines(int numChannels, int numFrames, double sampleRate, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> audio(numChannels, numFrames);
    for (int c = 0; c < numChannels; ++c)
    {
        // The phase step per sample, in radians: at 44100 Hz channel 0 moves on by about 0.0313.
        // It is kept in double and multiplied by the index, so rounding errors do not add up over
        // a long buffer.
        const double step = 2.0 * juce::MathConstants<double>::pi * 220.0 * (c + 1) / sampleRate;
        auto* samples = audio.getWritePointer(c);
        for (int i = 0; i < numFrames; ++i)
            samples[i] = amplitude * static_cast<float>(std::sin(step * i));
    }
    return audio;
}

// Writes audio with one of the framework's writers ("wav", "aiff", "flac", "ogg").
inline bool writeWithJuce(const juce::File& file, const juce::String& kind, const juce::AudioBuffer<float>& audio,
                          double sampleRate, int bitsPerSample = 16)
{
    std::unique_ptr<juce::AudioFormat> format;
    // An index into the format's own list of quality options, not a bit rate. The Ogg branch sets
    // it; the other kinds pass 0.
    int quality = 0;
    if (kind == "wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (kind == "aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (kind == "flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (kind == "ogg")
    {
        format = std::make_unique<juce::OggVorbisAudioFormat>();
        quality = 6;
    }
    // An unknown kind returns here, before the delete below, so an existing file is left as it
    // was.
    if (format == nullptr)
        return false;

    // A FileOutputStream on an existing file starts at its end, so without this the new audio
    // would be appended to the old.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (stream->failedToOpen())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), bitsPerSample, {}, quality));
    // Without a writer nobody has taken the stream, and the unique_ptr still has to delete it.
    // That is why release() comes after this test.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    // The writer is destroyed as the function returns, and with it the stream, which completes and
    // closes the file before the caller sees the result.
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

namespace detail
{
// Closes the output file before freeing the context, since avformat_free_context() does not close
// pb and the pointer to it lives in the context. pb is still null when a step before avio_open()
// failed.
struct OutputFormatCloser
{
    void operator()(AVFormatContext* context) const
    {
        if (context == nullptr)
            return;
        if (context->pb != nullptr)
            encodeFunctions().avio_closep(&context->pb);
        encodeFunctions().avformat_free_context(context);
    }
};
// This deleter and the three after it pass the address of their own parameter, because the FFmpeg
// free functions take a pointer to the pointer and set it to null. What gets cleared is the local
// copy.
struct EncoderFree
{
    void operator()(AVCodecContext* c) const { encodeFunctions().avcodec_free_context(&c); }
};
struct ConverterFree
{
    void operator()(SwrContext* s) const { encodeFunctions().swr_free(&s); }
};
struct FrameFree
{
    void operator()(AVFrame* f) const { encodeFunctions().av_frame_free(&f); }
};
struct PacketFree
{
    void operator()(AVPacket* p) const { encodeFunctions().av_packet_free(&p); }
};

// Sends one frame (or the flush when frame is null) and writes every packet that results.
inline bool encodeAndWrite(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, AVFrame* frame,
                           AVPacket* packet)
{
    // A null frame puts the encoder into draining, after which it takes no more frames, so the
    // flush has to be the last call for an encoder.
    if (encodeFunctions().avcodec_send_frame(encoder, frame) < 0)
        return false;
    for (;;)
    {
        const int received = encodeFunctions().avcodec_receive_packet(encoder, packet);
        // Both codes are normal ends. EAGAIN means that the encoder wants another frame before it
        // gives more packets, so one frame may yield none; EOF comes after the flush, once the
        // last packet is out.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // The encoder stamps packets in its own time base, but writing the header may have changed
        // the stream's. In Matroska, which counts milliseconds, a packet at sample 1024 of 44100
        // Hz audio gets the time 23.
        encodeFunctions().av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The call takes over the packet's data and leaves the packet blank, so the same one can
        // serve the next round.
        if (encodeFunctions().av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
}
} // namespace detail

// Encodes audio with an FFmpeg encoder ("aac", "libmp3lame", "pcm_s16le", "flac", ...) into a
// container ("mp4", "ipod" for .m4a, "mp3", "matroska", ...). An empty buffer with a channel
// count gives a container whose audio stream has no packets.
inline bool encodeWithFfmpeg(const juce::File& file, const char* containerName, const char* encoderName,
                             const juce::AudioBuffer<float>& audio, int sampleRate)
{
    using namespace detail;
    file.deleteFile();
    const auto path = file.getFullPathName().toStdString();

    AVFormatContext* rawOutput = nullptr;
    if (encodeFunctions().avformat_alloc_output_context2(&rawOutput, nullptr, containerName, path.c_str()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, OutputFormatCloser> output(rawOutput);

    // Which encoders exist depends on how the FFmpeg library was built, so false here can simply
    // mean that this one is not in it.
    const AVCodec* codec = encodeFunctions().avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr)
        return false;
    std::unique_ptr<AVCodecContext, EncoderFree> encoder(encodeFunctions().avcodec_alloc_context3(codec));
    if (encoder == nullptr)
        return false;

    AVSampleFormat format = AV_SAMPLE_FMT_FLTP;
    // Takes planar float where the encoder lists it, as JUCE buffers already have that form, and
    // otherwise the first format listed. pcm_s16le has no float format, so its samples are
    // converted to 16 bits. The list ends with AV_SAMPLE_FMT_NONE.
    if (codec->sample_fmts != nullptr)
    {
        format = codec->sample_fmts[0];
        for (const auto* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_FLTP)
                format = *f;
    }
    encoder->sample_fmt = format;
    encoder->sample_rate = sampleRate;
    encodeFunctions().av_channel_layout_default(&encoder->ch_layout, audio.getNumChannels());
    encoder->bit_rate = 160000;
    // One tick is one sample, which is why the index of a frame's first sample can be used as its
    // pts below.
    encoder->time_base = AVRational{1, sampleRate};
    // Some containers, MP4 among them, keep the codec's setup data in their own header instead of
    // in the packets. The flag must be set before avcodec_open2(), which produces that data.
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (encodeFunctions().avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return false;

    AVStream* stream = encodeFunctions().avformat_new_stream(output.get(), nullptr);
    // Copied after the encoder is open, because opening fills in values such as the setup data
    // that the container header needs.
    if (stream == nullptr || encodeFunctions().avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        return false;
    // A wish, not a promise: avformat_write_header() may put another time base in its place.
    stream->time_base = encoder->time_base;

    if (encodeFunctions().avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (encodeFunctions().avformat_write_header(output.get(), nullptr) < 0)
        return false;

    // Layout and rate are the same on both sides, so the converter changes just the sample format.
    // Nothing is resampled or held back, and swr_convert() can be expected to return as many
    // samples as it was given.
    SwrContext* rawConverter = nullptr;
    AVChannelLayout layout{};
    encodeFunctions().av_channel_layout_default(&layout, audio.getNumChannels());
    const int made = encodeFunctions().swr_alloc_set_opts2(&rawConverter, &layout, format, sampleRate, &layout,
                                                           AV_SAMPLE_FMT_FLTP, sampleRate, 0, nullptr);
    // The converter has its own copy of the layout, so this one is released before the result is
    // tested, whether or not the call worked.
    encodeFunctions().av_channel_layout_uninit(&layout);
    std::unique_ptr<SwrContext, ConverterFree> converter(rawConverter);
    if (made < 0 || converter == nullptr || encodeFunctions().swr_init(converter.get()) < 0)
        return false;

    std::unique_ptr<AVFrame, FrameFree> frame(encodeFunctions().av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(encodeFunctions().av_packet_alloc());
    if (frame == nullptr || packet == nullptr)
        return false;

    // Encoders such as AAC and MP3 want the same number of samples in each frame, given in
    // frame_size once they are open. For the ones that take any number, 1024 is used.
    const bool fixedFrameSize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) == 0
                                && encoder->frame_size > 0;
    const int chunk = fixedFrameSize ? encoder->frame_size : 1024;
    for (int start = 0; start < audio.getNumSamples(); start += chunk)
    {
        // 2500 samples in chunks of 1024 give counts of 1024, 1024 and 452. An empty buffer skips
        // the loop, and the file gets just a header, the flush and a trailer.
        const int count = std::min(chunk, audio.getNumSamples() - start);
        // Drops the last round's buffer, which the encoder may still hold through its own
        // reference, and resets the fields. They all have to be set again before
        // av_frame_get_buffer(), which would leak a buffer still attached.
        encodeFunctions().av_frame_unref(frame.get());
        // A short last frame is padded with silence unless the encoder takes it as it is.
        const bool takesShortLast = (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
        frame->nb_samples = fixedFrameSize && !takesShortLast ? chunk : count;
        frame->format = format;
        frame->sample_rate = sampleRate;
        if (encodeFunctions().av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0
            || encodeFunctions().av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        // A new buffer is not cleared. The conversion below fills the first count samples, so in a
        // padded last frame, say 452 of 1024, the other 572 stay silent because of this call.
        encodeFunctions().av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, audio.getNumChannels(),
                                                 format);

        // The input is planar, so the converter wants one pointer per channel, each moved on to
        // this chunk's first sample.
        std::vector<const uint8_t*> inputs;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            inputs.push_back(reinterpret_cast<const uint8_t*>(audio.getReadPointer(c, start)));
        // Asks for count samples and not nb_samples, so the padding is not touched; any other
        // result is taken as a failure.
        if (encodeFunctions().swr_convert(converter.get(), frame->extended_data, count, inputs.data(), count) != count)
            return false;
        frame->pts = start;
        if (!encodeAndWrite(encoder.get(), output.get(), stream, frame.get(), packet.get()))
            return false;
    }
    // Encoders may hold frames back, so without this flush the end of the audio would be missing
    // from the file.
    if (!encodeAndWrite(encoder.get(), output.get(), stream, nullptr, packet.get()))
        return false;
    // The trailer completes the container; an MP4 file gets its index here and cannot be opened
    // without it. The file itself is closed after this, by OutputFormatCloser.
    return encodeFunctions().av_write_trailer(output.get()) == 0;
}

// A container holding one short video stream and no audio at all.
inline bool writeVideoOnlyFile(const juce::File& file, const char* containerName = "mp4")
{
    using namespace detail;
    file.deleteFile();
    const auto path = file.getFullPathName().toStdString();

    AVFormatContext* rawOutput = nullptr;
    if (encodeFunctions().avformat_alloc_output_context2(&rawOutput, nullptr, containerName, path.c_str()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, OutputFormatCloser> output(rawOutput);

    const AVCodec* codec = encodeFunctions().avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (codec == nullptr)
        return false;
    std::unique_ptr<AVCodecContext, EncoderFree> encoder(encodeFunctions().avcodec_alloc_context3(codec));
    if (encoder == nullptr)
        return false;
    encoder->width = 64;
    encoder->height = 48;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture at 25 a second, so the loop index serves as pts and the ten pictures
    // last 0.4 s.
    encoder->time_base = AVRational{1, 25};
    encoder->framerate = AVRational{25, 1};
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (encodeFunctions().avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return false;

    AVStream* stream = encodeFunctions().avformat_new_stream(output.get(), nullptr);
    if (stream == nullptr || encodeFunctions().avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        return false;
    stream->time_base = encoder->time_base;
    if (encodeFunctions().avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0
        || encodeFunctions().avformat_write_header(output.get(), nullptr) < 0)
        return false;

    std::unique_ptr<AVFrame, FrameFree> frame(encodeFunctions().av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(encodeFunctions().av_packet_alloc());
    if (frame == nullptr || packet == nullptr)
        return false;
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    // Allocated once and used for all ten pictures, so format, width and height must be set before
    // it.
    if (encodeFunctions().av_frame_get_buffer(frame.get(), 0) < 0)
        return false;

    for (int index = 0; index < 10; ++index)
    {
        // The encoder may still hold a reference to the last picture's buffer. This gives the
        // frame a copy of its own in that case, so that painting the next picture does not change
        // the earlier one.
        if (encodeFunctions().av_frame_make_writable(frame.get()) < 0)
            return false;
        // In YUV420P plane 0 is brightness, with 48 rows here, and the two colour planes have half
        // as many, 24. Brightness rises from 16 to 196 over the ten pictures, so they differ,
        // while 128 in the colour planes means grey. Rows are linesize bytes apart, which may be
        // more than the width.
        for (int plane = 0; plane < 3; ++plane)
        {
            const int rows = plane == 0 ? frame->height : frame->height / 2;
            for (int y = 0; y < rows; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], plane == 0 ? 16 + index * 20 : 128,
                            static_cast<size_t>(frame->linesize[plane]));
        }
        frame->pts = index;
        if (!encodeAndWrite(encoder.get(), output.get(), stream, frame.get(), packet.get()))
            return false;
    }
    // Gets out the pictures that the encoder still holds, before the trailer ends the file.
    if (!encodeAndWrite(encoder.get(), output.get(), stream, nullptr, packet.get()))
        return false;
    return encodeFunctions().av_write_trailer(output.get()) == 0;
}

// Gives an empty block when the file cannot be read, so a caller cannot tell that from an empty
// file.
inline juce::MemoryBlock readBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// Replaces the whole file through a temporary one beside it. With an empty block replaceWithData()
// just deletes the file, so no file of length zero is left.
inline bool writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace ovra::test
