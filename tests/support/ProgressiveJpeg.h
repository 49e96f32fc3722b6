// Progressive JPEG pictures of many scans, made byte by byte: for tests of decoders that must
// not pass over a picture's blocks once for each of thousands of scans a small file may hold.
#pragma once

#include <juce_core/juce_core.h>

namespace ovra::test
{
struct ProgressiveJpeg
{
    juce::MemoryBlock bytes;
    int scans = 0; // the start-of-scan markers in it
};

// A flat grey progressive picture of side x side pixels (side a multiple of 8): the encoder's
// own scans, then extraScans more of a few bytes each, every one a band of coefficients that
// ends at once in every block (its own Huffman table of one code).
ProgressiveJpeg progressiveJpegWithExtraScans(int side, int extraScans);
} // namespace ovra::test
