#pragma once

#include <utility>

namespace ovra
{
// The coarse and fine END fader pair (each 0..127) that stops playback at a sample position of
// a sound of the given length: the coarse fader steps length / 127 samples, the fine one counts
// back from 127 over sixteen coarse steps. (127, 127) for a length of 0 or less.
std::pair<int, int> positionToCoarseFine(int position, int length);
} // namespace ovra
