#pragma once

namespace ovra::ui::mainview
{
// The frames a resample at `rate` may keep of a region allowance counted in machine samples
// (26040 a second): -1 when no limit applies (a negative allowance, or the largest int, which
// stands for none), 0 for a full region, the allowance itself within half a sample per second
// of the machine rate, else floor(rate x allowance / 26040). A rate of 0 or less counts as the
// machine rate. Never overflows.
int resampleFramesAtRate(int allowance, double rate);

// The frames of a pad's sound that fit the region allowance (machine samples) of the memory that
// holds it: -1 when no limit applies, 0 for a full region; otherwise the allowance scaled from
// the machine rate (26040 when not above 0) to the rate the pad plays its sound at, which its
// clean turntable pitch moves by 2^(semitones / 12) (held to -120..120; a pitch that is not a
// finite number counts as none): floor(rate x allowance / 26040), the allowance itself within
// half a sample per second of 26040.
int padFramesAllowance(int allowance, float cleanPitch, double machineRate);
} // namespace ovra::ui::mainview
