#pragma once

#include "library/AudioFileGuard.h"
#include "library/StreamByteWindow.h"

#include <cstdint>

namespace ovra::library
{
// The chunks of a WAV or AIFF stream, walked as the framework's reader of the format will walk
// them and as far: every chunk it reaches is seen here first, and none it never reaches is
// held against the file. Each step reads a chunk header through the window, so a file of a
// million tiny chunks costs a million cheap steps; the walk always ends at the last chunk.
//
// The WAV reader (RIFF or RF64) reads from the stream's start to the end the RIFF size says
// (an RF64 file: the size in its ds64 chunk, which must come first) or the stream's end,
// whichever comes first. It steps over each chunk by its size rounded up to an even count, an
// RF64 data chunk by the ds64 data length (when that is not 0) rather than its own size
// field, and stops at an empty chunk it does not know.
//
// The AIFF reader (AIFF or AIFC) reads to the end the FORM size says (a signed number), steps
// over each chunk by its size to the next even position of the stream, and stops at a version
// it does not know, a COMM rate it cannot read or a compression it does not decode, and at a
// chunk it does not know once it has seen FVER, COMM and SSND.
//
// The walk fills in what it finds: format (the last format chunk's fields, and the reason the
// guard refuses any earlier one), data, the metadata chunks to hide (those of length
// 0 in WAV are left, since the WAV reader parses nothing of them and would stop at a hidden
// one) and what makes the file damaged. start is the stream position of the RIFF, RF64 or FORM
// tag; facts.totalBytes is the stream's length.
void walkWavChunks(StreamByteWindow& bytes, int64_t start, bool rf64, AudioHeaderFacts& facts);
void walkAiffChunks(StreamByteWindow& bytes, int64_t start, AudioHeaderFacts& facts);
} // namespace ovra::library
