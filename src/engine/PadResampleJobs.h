#pragma once

#include "engine/PadEffectBaker.h"
#include "model/PadNumbering.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovra
{
// The bookkeeping of pad resamples (message thread): per pad, a generation that every
// resample request and every clear of the pad's sample advances, so that only the newest
// resample of a pad finishes it; and the pad effect bakers that run, owned until the first
// clean-up after they finish.
class PadResampleJobs
{
public:
    // A new resample of the pad (or a clear that supersedes them): the generation it holds.
    int32_t advance(int pad) noexcept
    {
        return isValidPadNumber(pad) ? ++mGeneration[static_cast<size_t>(pad)] : 0;
    }
    // The pad's generation (0 outside 0..31).
    int32_t generation(int pad) const noexcept
    {
        return isValidPadNumber(pad) ? mGeneration[static_cast<size_t>(pad)] : 0;
    }
    bool isCurrent(int pad, int32_t generation) const noexcept { return this->generation(pad) == generation; }

    // Takes a baker and starts it.
    void startBaker(std::unique_ptr<PadEffectBaker> baker)
    {
        mBakers.push_back(std::move(baker));
        mBakers.back()->start();
    }
    // Frees the bakers that have finished (never from inside a baker's own callback).
    void removeFinishedBakers()
    {
        std::erase_if(mBakers, [](const auto& baker) { return baker->isFinished(); });
    }
    int numRunningBakers() const noexcept { return static_cast<int>(mBakers.size()); }

private:
    std::array<int32_t, numPads> mGeneration{};
    std::vector<std::unique_ptr<PadEffectBaker>> mBakers;
};
} // namespace ovra
