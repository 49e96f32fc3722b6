/*
 * Shares a row of pixels among segments in proportion to their lengths, then colours each pixel by
 * comparing the playing position with the tick where that pixel begins. Widths are settled first,
 * by rounding down and then correcting the total, so that segments and gaps together fill the row
 * exactly. The clock formatter is independent of this.
 */
#include "frontpanel/ProgressStrip.h"

#include <cmath>

namespace ovra::frontpanel
{
std::vector<std::uint8_t> buildProgressStrip(const std::vector<long long>& input, long long position,
                                             int width)
{
    using Wide = __int128;
    std::vector<long long> lengths;
    for (auto length : input)
    {
        if (length < 0)
            return {};
        if (length > 0)
            lengths.push_back(length);
    }
    Wide sum = 0;
    for (auto length : lengths)
        sum += length;
    if (lengths.empty() || sum <= 0 || width <= 0)
        return {};

    // Gaps take n - 1 columns. Lengths 3 and 1 in width 10 leave 9 pixels: 27/4 gives 6 and 9/4
    // gives 2, and the spare pixel goes to the larger remainder, so 7 + gap + 2 fills the row.
    int n = static_cast<int>(lengths.size());
    int available = width - n + 1;
    if (n < 2 || n > 32 || width < 2 * n - 1)
    {
        // One undivided strip; its single length may exceed 64 bits only in theory, so the
        // sum is kept wide.
        n = 1;
        available = width;
    }

    std::vector<Wide> segmentLengths;
    if (n == 1)
        segmentLengths.push_back(sum);
    else
        for (auto length : lengths)
            segmentLengths.push_back(length);

    std::vector<int> pixels(static_cast<size_t>(n));
    std::vector<Wide> remainders(static_cast<size_t>(n));
    std::vector<bool> marked(static_cast<size_t>(n), false);
    int total = 0;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        const Wide scaled = static_cast<Wide>(available) * segmentLengths[i];
        pixels[i] = static_cast<int>(scaled / sum);
        remainders[i] = scaled % sum;
        // A very short segment still gets one pixel; marking it keeps it from also taking a spare
        // one in the first round below.
        if (pixels[i] < 1)
        {
            pixels[i] = 1;
            marked[i] = true;
        }
        total += pixels[i];
    }
    while (total < available)
    {
        int best = -1;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            if (!marked[i] && (best < 0 || remainders[i] > remainders[static_cast<size_t>(best)]))
                best = static_cast<int>(i);
        if (best < 0)
        {
            std::fill(marked.begin(), marked.end(), false);
            continue;
        }
        ++pixels[static_cast<size_t>(best)];
        marked[static_cast<size_t>(best)] = true;
        ++total;
    }
    // Raised segments can overshoot: lengths 100, 1, 1 in width 6 give 3 + 1 + 1 for 4 pixels, so
    // the widest drops to 2. On a tie the rightmost one shrinks.
    while (total > available)
    {
        size_t most = 0;
        for (size_t i = 1; i < static_cast<size_t>(n); ++i)
            if (pixels[i] >= pixels[most])
                most = i;
        if (pixels[most] < 2)
            break;
        --pixels[most];
        --total;
    }

    std::vector<std::uint8_t> codes(static_cast<size_t>(width), 0);
    int x = 0;
    Wide start = 0;
    for (size_t i = 0; i < static_cast<size_t>(n) && x < width; ++i)
    {
        if (i > 0)
            ++x; // the gap
        for (int k = 0; k < pixels[i] && x < width; ++k, ++x)
        {
            // With 96 ticks over 4 pixels the columns begin at 0, 24, 48 and 72, so position 50
            // lights three.
            const Wide tick = start + static_cast<Wide>(k) * segmentLengths[i] / pixels[i];
            codes[static_cast<size_t>(x)] = position >= 0 && static_cast<Wide>(position) >= tick ? 2 : 1;
        }
        start += segmentLengths[i];
    }
    return codes;
}

juce::String formatMinutesSeconds(double seconds)
{
    // The cap keeps the cast to long long in range; rounding down shows 75.9 seconds as 01:15.
    const double s = std::isfinite(seconds) && seconds > 0.0 ? std::floor(juce::jmin(seconds, 1.0e12)) : 0.0;
    const auto whole = static_cast<long long>(s);
    return juce::String(whole / 60).paddedLeft('0', 2) + ":" + juce::String(whole % 60).paddedLeft('0', 2);
}
} // namespace ovra::frontpanel
