#pragma once

#include <cstdint>
#include <limits>

namespace ovra
{
// The id that follows the largest stored one, for the event, step and mix counters.
// Ids come from project files, so the largest may be anything: the result is never
// below 1 and saturates at the int range instead of wrapping to a negative id.
inline int idAfter(int64_t largestStoredId) noexcept
{
    if (largestStoredId < 1)
        return 1;
    if (largestStoredId >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(largestStoredId + 1);
}

// Post-increments an id counter without overflow: at the top of the range the
// counter stays there.
inline int takeId(int& counter) noexcept
{
    const int id = counter;
    if (counter < std::numeric_limits<int>::max())
        ++counter;
    return id;
}
} // namespace ovra
