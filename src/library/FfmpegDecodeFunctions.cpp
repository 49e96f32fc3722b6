/*
 * Looks up the FFmpeg decode functions once and answers from that one result, either with the
 * whole table or with the reason there is none.
 */
#include "library/FfmpegDecodeFunctions.h"

namespace ovra::library::ffmpeg
{
namespace
{
struct FoundFunctions
{
    DecodeFunctions functions;
    const char* missing = nullptr;

    FoundFunctions()
    {
#define OVRA_FFMPEG_FIND_DECODE_FUNCTION(library, name)                                                      \
    OVRA_FFMPEG_FIND_FUNCTION(functions, missing, library, name)
        OVRA_FFMPEG_DECODE_FUNCTIONS(OVRA_FFMPEG_FIND_DECODE_FUNCTION)
#undef OVRA_FFMPEG_FIND_DECODE_FUNCTION
    }
};

// The static is built on the first call, safely even when threads race for it, and a failed lookup
// is not tried again.
const FoundFunctions& found()
{
    static const FoundFunctions instance;
    return instance;
}
} // namespace

const DecodeFunctions* decodeFunctions()
{
    return found().missing == nullptr ? &found().functions : nullptr;
}

juce::String decodeFunctionsProblem()
{
    // Asked first, so that a problem it reports is not hidden behind the name of a function.
    if (const auto problem = openProblem(); problem.isNotEmpty())
        return problem;
    if (found().missing != nullptr)
        return juce::String("FFmpeg could not be loaded (it has no ") + found().missing + ")";
    return {};
}
} // namespace ovra::library::ffmpeg
