/*
 * Builds one table of FFmpeg entry points out of a single macro list. The list is expanded twice:
 * once to declare the members of the table, once to look each of them up. The first call of the
 * accessor runs the look-up and keeps the result; later calls return the same table. If a function
 * is not found, the accessor throws instead of handing out a partly filled table, so callers need
 * no check of their own.
 */
#pragma once

// The FFmpeg functions the tests' file maker encodes with, opened on first use like the
// program's decoder: a test program that makes no such file does not load FFmpeg.

#include "library/FfmpegLibraries.h"

// The FFmpeg headers are plain C, so the includes need C linkage here. They supply types and
// declarations; calls should go through the table, since a direct call would make the test program
// need FFmpeg at link time.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <stdexcept>
#include <string>

namespace ovra::test
{
// Each row gives the library group and the function's exact name. A new row adds both the member
// and its look-up, so the two cannot drift apart. Every row but the last ends in a backslash; a //
// comment after a row would swallow the rows below it.
#define OVRA_FFMPEG_ENCODE_FUNCTIONS(X)                                                                      \
    X(format, avformat_alloc_output_context2)                                                                \
    X(format, avformat_free_context)                                                                         \
    X(format, avformat_new_stream)                                                                           \
    X(format, avformat_write_header)                                                                         \
    X(format, av_interleaved_write_frame)                                                                    \
    X(format, av_write_trailer)                                                                              \
    X(format, avio_open)                                                                                     \
    X(format, avio_closep)                                                                                   \
    X(codec, avcodec_find_encoder)                                                                           \
    X(codec, avcodec_find_encoder_by_name)                                                                   \
    X(codec, avcodec_alloc_context3)                                                                         \
    X(codec, avcodec_free_context)                                                                           \
    X(codec, avcodec_open2)                                                                                  \
    X(codec, avcodec_parameters_from_context)                                                                \
    X(codec, avcodec_send_frame)                                                                             \
    X(codec, avcodec_receive_packet)                                                                         \
    X(codec, av_packet_alloc)                                                                                \
    X(codec, av_packet_free)                                                                                 \
    X(codec, av_packet_rescale_ts)                                                                           \
    X(util, av_frame_alloc)                                                                                  \
    X(util, av_frame_free)                                                                                   \
    X(util, av_frame_unref)                                                                                  \
    X(util, av_frame_get_buffer)                                                                             \
    X(util, av_frame_make_writable)                                                                          \
    X(util, av_channel_layout_copy)                                                                          \
    X(util, av_channel_layout_default)                                                                       \
    X(util, av_channel_layout_uninit)                                                                        \
    X(util, av_samples_set_silence)                                                                          \
    X(resample, swr_alloc_set_opts2)                                                                         \
    X(resample, swr_init)                                                                                    \
    X(resample, swr_free)                                                                                    \
    X(resample, swr_convert)

struct EncodeFunctions
{
    // The rows expand side by side with nothing between them, so the member macro has to bring its
    // own semicolon. The row for avcodec_open2 becomes OVRA_FFMPEG_FUNCTION_MEMBER(codec,
    // avcodec_open2).
    OVRA_FFMPEG_ENCODE_FUNCTIONS(OVRA_FFMPEG_FUNCTION_MEMBER)
};

// The encoder's functions; a test that cannot have them fails with the reason.
inline const EncodeFunctions& encodeFunctions()
{
    // Threads that arrive during the first call wait for it to finish. A throw leaves the static
    // uninitialised, so the next call runs the look-up again.
    static const EncodeFunctions found = []
    {
        EncodeFunctions functions;
        // Still null after the look-ups means that nothing was missing; otherwise it holds the
        // name for the error text.
        const char* missing = nullptr;
// The list passes two arguments and the finder takes four. This adapter adds the locals functions
// and missing by name, so it only works inside this lambda.
#define OVRA_FFMPEG_FIND_ENCODE_FUNCTION(library, name)                                                      \
    OVRA_FFMPEG_FIND_FUNCTION(functions, missing, library, name)
        OVRA_FFMPEG_ENCODE_FUNCTIONS(OVRA_FFMPEG_FIND_ENCODE_FUNCTION)
#undef OVRA_FFMPEG_FIND_ENCODE_FUNCTION
        if (missing != nullptr)
            throw std::runtime_error("FFmpeg's " + std::string(missing) +
                                     " could not be found: " + ovra::library::ffmpeg::openProblem().toStdString());
        return functions;
    }();
    return found;
}
} // namespace ovra::test
