#include "dsp/HeldSinc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ovra
{
namespace
{

const std::vector<float>& heldSincKernel()
{
    static const std::vector<float> t = buildHeldSincTable();
    return t;
}

// The ways a call can be made: with the widest vectors or the baseline ones, each working out
// the kernel's integrals sample by sample or keeping them in a store the channels share.
enum class HeldSincRoute
{
    baselineAlone,
    baselineShared,
    widestAlone,
    widestShared,
};

constexpr std::array<HeldSincRoute, 4> heldSincRoutes{
    HeldSincRoute::baselineAlone, HeldSincRoute::baselineShared, HeldSincRoute::widestAlone,
    HeldSincRoute::widestShared};

const char* heldSincRouteName(HeldSincRoute route)
{
    switch (route)
    {
        case HeldSincRoute::baselineAlone:
            return "baseline alone";
        case HeldSincRoute::baselineShared:
            return "baseline shared";
        case HeldSincRoute::widestAlone:
            return "widest alone";
        case HeldSincRoute::widestShared:
            return "widest shared";
    }
    return "?";
}

constexpr int longestHeldSincCall = 700;

// What one route gives for a run of calls: every output sample, every call's consumed count and
// every state after every call, for a left and a right channel at one position and a third that
// starts each call where the left one did and asks for fewer samples (so that it reads the front
// of the integrals the left one kept).
struct HeldSincRun
{
    std::vector<float> output;
    std::vector<int> consumed;
    std::vector<HeldSincState> states;
    long long inputTaken = 0; // by the left channel
};

struct HeldSincFormsCase
{
    std::string name;
    double ratio = 1.0;
    double startFraction = 0.0;
    std::uint32_t seed = 1;
};

std::vector<float> heldSincInputFor(std::uint32_t seed, size_t length)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    std::uniform_int_distribution<int> special(0, 60);
    std::vector<float> input(length);
    for (auto& v : input)
    {
        switch (special(random))
        {
            case 0:
                v = -0.0f;
                break;
            case 1:
                v = std::bit_cast<float>(std::uint32_t{0x00000123u});
                break; // subnormal
            case 2:
                v = 1e-30f;
                break;
            case 3:
                v = 3.5f;
                break;
            case 4:
                v = 0.0f;
                break;
            default:
                v = level(random);
                break;
        }
    }
    return input;
}

// Call sizes from one sample to the longest: short ones, ones around a device block, and
// multiples of eight and four, so that the groups of samples summed side by side end at every
// place of a call.
std::vector<int> heldSincCallSizesFor(std::uint32_t seed, int calls)
{
    std::mt19937 random(seed * 7919u + 13u);
    std::uniform_int_distribution<int> kind(0, 3), shortSize(1, 19), blockSize(480, longestHeldSincCall),
        groups(1, 80);
    std::vector<int> sizes;
    for (int i = 0; i < calls; ++i)
    {
        switch (kind(random))
        {
            case 0:
                sizes.push_back(shortSize(random));
                break;
            case 1:
                sizes.push_back(blockSize(random));
                break;
            case 2:
                sizes.push_back(8 * groups(random));
                break;
            default:
                sizes.push_back(std::min(longestHeldSincCall, 4 * groups(random) + 4));
                break;
        }
    }
    return sizes;
}

HeldSincRun runHeldSincRoute(const HeldSincFormsCase& c, HeldSincRoute route, const std::vector<float>& input,
                             const std::vector<int>& sizes)
{
    const auto vectors = route == HeldSincRoute::widestAlone || route == HeldSincRoute::widestShared
                             ? HeldSincVectors::widest
                             : HeldSincVectors::baseline;
    const bool sharing = route == HeldSincRoute::baselineShared || route == HeldSincRoute::widestShared;
    HeldSincIntegrals store;
    store.prepare(longestHeldSincCall);
    HeldSincIntegrals* shared = sharing ? &store : nullptr;

    HeldSincRun result;
    HeldSincState left, right;
    left.fraction = right.fraction = c.startFraction;
    const auto length = static_cast<int>(input.size());
    int offset = 0;
    int call = 0;
    std::vector<float> out(longestHeldSincCall);
    for (const int size : sizes)
    {
        // The right channel reads the input's second half, so that the two channels differ.
        const int available = std::max(0, length / 2 - offset);
        const float* leftInput = input.data() + offset;
        const float* rightInput = input.data() + length / 2 + offset;
        const HeldSincState before = left;

        const int used = resampleHeldSinc(left, heldSincKernel().data(), leftInput, available, out.data(),
                                          size, c.ratio, shared, vectors);
        result.output.insert(result.output.end(), out.begin(), out.begin() + size);
        result.consumed.push_back(used);
        result.states.push_back(left);
        result.inputTaken += used;

        result.consumed.push_back(resampleHeldSinc(right, heldSincKernel().data(), rightInput, available,
                                                   out.data(), size, c.ratio, shared, vectors));
        result.output.insert(result.output.end(), out.begin(), out.begin() + size);
        result.states.push_back(right);

        HeldSincState front = before;
        const int fewer = std::max(1, size - 1 - call % 9);
        result.consumed.push_back(resampleHeldSinc(front, heldSincKernel().data(), rightInput, available,
                                                   out.data(), fewer, c.ratio, shared, vectors));
        result.output.insert(result.output.end(), out.begin(), out.begin() + fewer);
        result.states.push_back(front);

        offset += used;
        ++call;
    }
    return result;
}

void expectSameHeldSincState(const HeldSincState& a, const HeldSincState& b, const std::string& where)
{
    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.fraction), std::bit_cast<std::uint64_t>(b.fraction)) << where;
    ASSERT_EQ(a.writeIndex, b.writeIndex) << where;
    ASSERT_EQ(a.nextInputTaken, b.nextInputTaken) << where;
    ASSERT_EQ(std::memcmp(a.history.data(), b.history.data(), sizeof(a.history)), 0) << where;
}

std::vector<HeldSincFormsCase> heldSincFormsCases()
{
    std::vector<HeldSincFormsCase> list = {
        {"machine to 48 kHz", 26040.0 / 48000.0, 0.0, 1},
        {"machine to 44.1 kHz", 26040.0 / 44100.0, 0.5, 2},
        {"machine to 96 kHz", 26040.0 / 96000.0, 0.999999, 3},
        {"machine to 192 kHz", 26040.0 / 192000.0, std::nextafter(1.0, 0.0), 4},
        {"machine to 88.2 kHz", 26040.0 / 88200.0, 0.125, 5},
        {"the widest kernel below unit ratio", 0.9999, 0.3, 6},
        {"the narrowest kernel", 0.02, 0.7, 7},
        {"unit ratio", 1.0, 0.0, 8},
        {"machine to 22.05 kHz", 26040.0 / 22050.0, 0.25, 9},
        {"near twice", 1.9999, 0.6, 10},
        {"a position below zero", 26040.0 / 48000.0, -0.25, 11},
        {"a position past one", 26040.0 / 48000.0, 1.5, 12},
    };
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> below(0.02, 1.0), above(1.0, 2.0), position(0.0, 1.0);
    for (std::uint32_t i = 0; i < 10; ++i)
        list.push_back({"random ratio " + std::to_string(i), i < 8 ? below(random) : above(random),
                        position(random), 100 + i});
    return list;
}

// The widest vectors and the kept integrals against the baseline form that works out every
// sample's integrals itself: for ratios up and down, read positions anywhere in a sample (and
// outside one), calls of every size and random input with signed zeros and subnormals, over
// long enough runs that the history ring wraps many times at every place of the groups summed
// side by side. Output, consumed input and state bit for bit.
TEST(HeldSincVectorFormsTest, EveryRouteGivesTheBaselineBitsForBit)
{
    for (const auto& c : heldSincFormsCases())
    {
        const auto sizes = heldSincCallSizesFor(c.seed, 40);
        // Input for the whole run in each half (the last calls may reach past it, where the newest
        // sample repeats).
        long long outputs = 0;
        for (const int size : sizes)
            outputs += size;
        const auto input = heldSincInputFor(
            c.seed, 2 * static_cast<size_t>(std::ceil(static_cast<double>(outputs) * c.ratio)));
        const HeldSincRun expected = runHeldSincRoute(c, HeldSincRoute::baselineAlone, input, sizes);
        if (c.ratio >= 0.1)
        {
            ASSERT_GT(expected.inputTaken, 10 * HeldSincState::historySize)
                << c.name << ": the run is too short to wrap the history";
        }
        for (const HeldSincRoute route : heldSincRoutes)
        {
            if (route == HeldSincRoute::baselineAlone)
                continue;
            const HeldSincRun actual = runHeldSincRoute(c, route, input, sizes);
            const std::string where = c.name + ", " + heldSincRouteName(route);
            ASSERT_EQ(actual.output.size(), expected.output.size()) << where;
            ASSERT_EQ(actual.consumed, expected.consumed) << where;
            for (size_t i = 0; i < expected.output.size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(actual.output[i]),
                          std::bit_cast<std::uint32_t>(expected.output[i]))
                    << where << ", output sample " << i;
            for (size_t i = 0; i < expected.states.size(); ++i)
                expectSameHeldSincState(actual.states[i], expected.states[i],
                                        where + ", state " + std::to_string(i));
        }
    }
}

} // namespace
} // namespace ovra
