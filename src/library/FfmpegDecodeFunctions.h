/*
 * Keeps one list of the FFmpeg functions that decoding needs and turns it into a table of typed
 * function pointers. The member macro from FfmpegLibraries.h expands the list into the fields of
 * the table, and its companion macro can look up the same entries by name, so fields and lookups
 * cannot drift apart. Callers ask for the table first, test it for nullptr, and make their FFmpeg
 * calls through its pointers; when there is no table, the problem text says why. A further
 * function needs one more entry in the list and nothing else here.
 */
#pragma once

#include "library/FfmpegLibraries.h"

// FFmpeg's headers are plain C and do not declare C linkage for themselves, so the block does it
// for them. They are needed for the structures, constants and prototypes: taking the type of a
// function with decltype does not use the function, so the table by itself leaves no FFmpeg symbol
// for the linker to resolve.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

namespace ovra::library::ffmpeg
{
// Every FFmpeg function the decoder calls, with the library that holds it.
#define OVRA_FFMPEG_DECODE_FUNCTIONS(X)                                                                      \
    X(format, avformat_alloc_context)                                                                        \
    X(format, avformat_open_input)                                                                           \
    X(format, avformat_find_stream_info)                                                                     \
    X(format, avformat_close_input)                                                                          \
    X(format, av_find_best_stream)                                                                           \
    X(format, av_read_frame)                                                                                 \
    X(format, avio_alloc_context)                                                                            \
    X(format, avio_context_free)                                                                             \
    X(format, avio_size)                                                                                     \
    X(codec, avcodec_alloc_context3)                                                                         \
    X(codec, avcodec_free_context)                                                                           \
    X(codec, avcodec_parameters_to_context)                                                                  \
    X(codec, avcodec_open2)                                                                                  \
    X(codec, avcodec_send_packet)                                                                            \
    X(codec, avcodec_receive_frame)                                                                          \
    X(codec, av_packet_alloc)                                                                                \
    X(codec, av_packet_free)                                                                                 \
    X(codec, av_packet_unref)                                                                                \
    X(util, av_frame_alloc)                                                                                  \
    X(util, av_frame_free)                                                                                   \
    X(util, av_frame_unref)                                                                                  \
    X(util, av_channel_layout_check)                                                                         \
    X(util, av_channel_layout_copy)                                                                          \
    X(util, av_channel_layout_default)                                                                       \
    X(util, av_channel_layout_uninit)                                                                        \
    X(util, av_dict_set)                                                                                     \
    X(util, av_dict_free)                                                                                    \
    X(util, av_malloc)                                                                                       \
    X(util, av_free)                                                                                         \
    X(util, av_freep)                                                                                        \
    X(util, av_log_set_level)                                                                                \
    X(resample, swr_alloc_set_opts2)                                                                         \
    X(resample, swr_init)                                                                                    \
    X(resample, swr_free)                                                                                    \
    X(resample, swr_get_delay)                                                                               \
    X(resample, swr_convert)

// Each field has the name of the function it points to, so a call through the table reads like the
// direct call and the compiler checks its arguments against FFmpeg's own prototype. A table that
// has just been made holds only null pointers; it can be called through only once every field has
// been filled.
struct DecodeFunctions
{
    // The entry X(util, av_free), for example, becomes a field named av_free of type
    // decltype(&::av_free), set to nullptr. The leading colons in the macro pick the global FFmpeg
    // function rather than the field of the same name being declared. The library part of an entry
    // plays no role here and matters only to the lookup.
    OVRA_FFMPEG_DECODE_FUNCTIONS(OVRA_FFMPEG_FUNCTION_MEMBER)
};

// The decoder's functions, found on first use; nullptr when FFmpeg cannot be loaded or lacks
// one of them.
const DecodeFunctions* decodeFunctions();

// Why decodeFunctions() has none, for the user; empty when it has them.
juce::String decodeFunctionsProblem();
} // namespace ovra::library::ffmpeg
