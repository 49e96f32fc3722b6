#include "dsp/HeldSinc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ovra
{

namespace
{
constexpr double kernelHalfWidth = 32.0;
constexpr double stepsPerSample = 1024.0;
constexpr double kaiserBeta = 10.0;
constexpr double kaiserNormaliser = 2815.716628466255; // I0(10)
constexpr double passband = 0.98;

double besselI0(double v)
{
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 63; ++k)
    {
        const double q = v / (2.0 * k);
        term *= q * q;
        sum += term;
        if (term <= sum * 1e-14)
            break;
    }
    return sum;
}

// The table value at u (in table steps), 0 below the table and 1 above it.
float integralAt(const float* table, double u)
{
    if (u <= 0.0)
        return 0.0f;
    if (u >= static_cast<double>(heldSincTableSize - 1))
        return 1.0f;
    const auto i = static_cast<int>(u);
    const auto t = static_cast<float>(u - i);
    return table[i] + (table[i + 1] - table[i]) * t;
}
} // namespace

void HeldSincState::reset()
{
    fraction = 0.0;
    writeIndex = 0;
    nextInputTaken = false;
    history.fill(0.0f);
}

std::vector<float> buildHeldSincTable()
{
    std::vector<double> kernel(heldSincTableSize);
    for (int i = 0; i < heldSincTableSize; ++i)
    {
        const double x = (i - 32768) / stepsPerSample;
        const double r = x / kernelHalfWidth;
        const double v = kaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r));
        const double window = besselI0(v) / kaiserNormaliser;
        const double y = passband * x;
        kernel[static_cast<size_t>(i)] =
            std::abs(y) < 1e-12 ? window * passband
                                : window * passband * std::sin(std::numbers::pi * y) / (std::numbers::pi * y);
    }

    std::vector<double> integral(heldSincTableSize, 0.0);
    for (size_t i = 1; i < integral.size(); ++i)
        integral[i] = integral[i - 1] + (kernel[i - 1] + kernel[i]) * 0.5;

    std::vector<float> table(heldSincTableSize);
    const double total = integral.back();
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(integral[i] / total);
    return table;
}

int resampleHeldSinc(HeldSincState& state, const float* table, const float* input, int available,
                     float* output, int count, double ratio)
{
    if (count <= 0)
        return 0;

    constexpr int mask = HeldSincState::historySize - 1;
    const int taps = std::min(static_cast<int>(std::ceil(64.0 * ratio)), 126);
    const double scale = stepsPerSample / ratio;
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    auto& history = state.history;

    for (int n = 0; n < count; ++n)
    {
        if (next <= pos)
        {
            for (int i = next; i <= pos; ++i)
            {
                const float newest = history[static_cast<size_t>(state.writeIndex)];
                state.writeIndex = (state.writeIndex + 1) & mask;
                history[static_cast<size_t>(state.writeIndex)] = i < available ? input[i] : newest;
            }
            next = pos + 1;
        }

        double sum = 0.0;
        float previous = 0.0f;
        for (int k = 0; k <= taps + 1; ++k)
        {
            const float h = integralAt(table, scale * (frac + k));
            sum += static_cast<double>(h - previous) * history[static_cast<size_t>((state.writeIndex - k) & mask)];
            previous = h;
        }
        output[n] = static_cast<float>(sum);

        frac += ratio;
        const double whole = std::floor(frac);
        pos += static_cast<int>(whole);
        frac -= whole;
    }

    state.fraction = frac;
    state.nextInputTaken = next > pos;
    return pos;
}

bool isHeldSincAtRest(const HeldSincState& state)
{
    std::uint32_t bits = 0;
    for (const float v : state.history)
        bits |= std::bit_cast<std::uint32_t>(v);
    return bits == 0;
}

int advanceHeldSincAtRest(HeldSincState& state, int count, double ratio)
{
    if (count <= 0)
        return 0;

    // The loop of resampleHeldSinc with its history writes counted instead of made, and no sum:
    // the same steps in the same order, so the position ends bit for bit where it would.
    constexpr int mask = HeldSincState::historySize - 1;
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    int writes = 0;
    const auto step = [&](auto floorOf)
    {
        for (int n = 0; n < count; ++n)
        {
            if (next <= pos)
            {
                writes += pos + 1 - next;
                next = pos + 1;
            }
            frac += ratio;
            const double whole = floorOf(frac);
            pos += static_cast<int>(whole);
            frac -= whole;
        }
    };
    if (ratio > 0.0 && ratio < 1.0 && frac >= 0.0 && frac < 1.0)
        // The position stays in [0, 1) and a step ends below 2: its floor is 0 or 1.
        step([](double x) { return x >= 1.0 ? 1.0 : 0.0; });
    else
        step([](double x) { return std::floor(x); });

    state.writeIndex = (state.writeIndex + (writes & mask)) & mask;
    state.fraction = frac;
    state.nextInputTaken = next > pos;
    return pos;
}

} // namespace ovra
