#pragma once

namespace ovra::mainview
{
// The frames a resample at `rate` may keep of a region allowance counted in machine samples
// (26040 a second): -1 when no limit applies (a negative allowance, or the largest int, which
// stands for none), 0 for a full region, the allowance itself within half a sample per second
// of the machine rate, else floor(rate x allowance / 26040). A rate of 0 or less counts as the
// machine rate. Never overflows.
int resampleFramesAtRate(int allowance, double rate);
} // namespace ovra::mainview
