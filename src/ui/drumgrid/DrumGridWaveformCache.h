#pragma once

#include "ui/kit/WaveformPeakPyramid.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra
{
class SampleCache;
} // namespace ovra

namespace ovra::ui::drumgrid
{
// The peak pyramids of the samples the drum grid's notes show, built a few at a time from the
// sample cache as the notes ask for them, the least recently drawn dropped past a bound. A
// pyramid is found only while its sample has the length and generation it was built from.
// Message thread only; a pointer it hands out holds until the next build or clear.
class WaveformCache
{
public:
    static constexpr int maxWaveforms = 256;
    static constexpr int maxRequests = 64;

    struct Found
    {
        const WaveformPeakPyramid* pyramid = nullptr; // null: none to draw
        bool known = false;                           // the sample has no pyramid to build (silent or empty)
    };
    // The pyramid of the sample as it is now, marked as drawn.
    Found find(const juce::String& sampleId, int64_t length, uint64_t generation);
    // Asks for the sample's pyramid; true when the request is new (at most maxRequests wait).
    bool request(const juce::String& sampleId);
    // Builds at most count of the waiting pyramids; true when it built any.
    bool buildWaiting(const SampleCache& samples, int count);
    void dropRequests() noexcept { mRequests.clear(); }
    void clear() noexcept;

    bool holds(const juce::String& sampleId) const;
    int waiting() const noexcept { return static_cast<int>(mRequests.size()); }
    int size() const noexcept { return static_cast<int>(mEntries.size()); }
    // Counts the builds that added a pyramid (what the notes drawn from the cache depend on).
    int builds() const noexcept { return mBuilds; }

private:
    struct LaneWaveform
    {
        juce::String sampleId;
        int64_t sampleLength = 0;
        uint64_t generation = 0;
        int stamp = 0;
        bool empty = false;
        WaveformPeakPyramid pyramid;
    };
    std::vector<std::unique_ptr<LaneWaveform>> mEntries;
    std::vector<juce::String> mRequests;
    int mUseCounter = 0;
    int mBuilds = 0;
};
} // namespace ovra::ui::drumgrid
