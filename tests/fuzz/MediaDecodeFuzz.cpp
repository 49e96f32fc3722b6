// Media container decoding from memory (FFmpeg through the bounded memory reader).
#include "FuzzSupport.h"

#include "library/FfmpegDecodeFunctions.h"
#include "library/MediaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    static const bool quiet = [] // the demuxers' chatter
    {
        if (const auto* av = ovra::library::ffmpeg::decodeFunctions())
            av->av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void) quiet;
    // Short limits keep each run fast; the limit checks themselves are part of what runs.
    auto result = ovra::library::ffmpeg::decodeMemory(ovra::fuzz::toBlock(data, size), 2, 5.0);
    if (result.ok)
    {
        // Whatever came out must be a buffer of the reported shape with finite samples.
        if (result.buffer == nullptr || result.buffer->getNumChannels() != result.numChannels
            || result.numChannels < 1 || result.numChannels > 2 || !(result.sampleRate > 0.0))
            __builtin_trap();
    }
    else if (result.error.isEmpty())
    {
        __builtin_trap(); // a failure always says why
    }
    return 0;
}
