#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
// How long an echo that feeds itself back rings on after its input has ended: its echoes come
// one echo time apart, the first at the input's level and each next one `feedback` times the
// one before, until one would lie below `floor` of the input's level (an input at full scale
// then ends below the renderers' silence). Cheap and allocation-free, for the audio thread.
struct EchoTail
{
    static constexpr double floor = 0.00001;

    // The samples from the input's end to the end of the last echo above the floor.
    static int samples(int echoSamples, double feedback) noexcept
    {
        if (echoSamples <= 0)
            return 0;
        double echoes = 1.0;
        if (feedback >= 1.0 || !std::isfinite(feedback))
            echoes = std::numeric_limits<double>::infinity();
        else if (feedback > 0.0)
            echoes += std::ceil(std::log(floor) / std::log(feedback));
        const double total = echoes * static_cast<double>(echoSamples);
        return static_cast<int>(std::min(total, static_cast<double>(std::numeric_limits<int>::max())));
    }
};
} // namespace ovra
