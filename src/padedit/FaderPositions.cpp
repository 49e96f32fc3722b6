/*
 * Turns a sample position into a coarse fader step rounded up and a fine step that takes back the
 * overshoot.
 */
#include "padedit/FaderPositions.h"

#include "dsp/RoundHalfAway.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
std::pair<int, int> positionToCoarseFine(int position, int length)
{
    if (length <= 0)
        return {127, 127};
    const double step = static_cast<double>(length) / 127.0;
    const int p = std::clamp(position, 0, length - 1);
    const int coarse = std::clamp(static_cast<int>(std::ceil(p / step)), 0, 127);
    const double fineStep = 16.0 * step / 127.0;
    int fine = 127;
    if (fineStep > 0.0)
    {
        // With length 12700 and position 250, coarse is 3 (sample 300); the overshoot of 50 over a
        // fine step of about 12.6 rounds to 4, so fine is 123.
        const double overshoot = std::max(coarse * step - p, 0.0);
        fine = 127 - static_cast<int>(std::clamp(roundHalfAway(overshoot / fineStep), 0.0, 127.0));
    }
    return {coarse, fine};
}
} // namespace ovra
