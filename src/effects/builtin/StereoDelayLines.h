#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ovra
{
// The two lines of a stereo delay: a line of samples for each side, long enough for the
// longest delay at the rate, and the place each is written next.
struct StereoDelayLines
{
    int length = 0;
    std::vector<float> left;
    std::vector<float> right;
    int leftWrite = 0;
    int rightWrite = 0;

    // Room for `seconds` at `rate` and a few samples to spare (message thread; the lines are
    // silent, where they are written next stays).
    void allocate(double seconds, double rate)
    {
        length = std::max(static_cast<int>(std::ceil(seconds * rate)), 4) + 4;
        left.assign(static_cast<size_t>(length), 0.0f);
        right.assign(static_cast<size_t>(length), 0.0f);
    }

    // Both lines silent and written from their start; allocates nothing.
    void clear() noexcept
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        leftWrite = rightWrite = 0;
    }

    // False until the lines are allocated for a rate.
    bool ready() const noexcept { return length > 0 && static_cast<int>(left.size()) == length; }
};
} // namespace ovra
