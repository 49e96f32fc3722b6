/*
 * Holds a fixed table of eight named scales, each a rising row of eight semitone steps; the first
 * row has no 0, the other seven have it at index 4.
 */
#include "model/MultiPitchScales.h"

namespace ovra
{
const std::array<MultiPitchScale, 8>& multiPitchScales()
{
    static const std::array<MultiPitchScale, 8> scales{{
        {"SP1200 Default", {-16, -11, -7, -2, 2, 7, 11, 16}},
        {"Chromatic", {-4, -3, -2, -1, 0, 1, 2, 3}},
        {"Major", {-7, -5, -3, -1, 0, 2, 4, 5}},
        {"Minor", {-7, -5, -4, -2, 0, 2, 3, 5}},
        {"Dorian", {-7, -5, -3, -2, 0, 2, 3, 5}},
        {"Maj Pentatonic", {-10, -8, -5, -3, 0, 2, 4, 7}},
        {"Min Pentatonic", {-9, -7, -5, -2, 0, 3, 5, 7}},
        {"Whole Tone", {-8, -6, -4, -2, 0, 2, 4, 6}},
    }};
    return scales;
}
} // namespace ovra
