/*
 * Keeps waveform peak pyramids by sample id and builds them in small batches. An id goes from
 * request through buildWaiting, which reads the audio from the SampleCache, into an entry that
 * find then hands out. One use counter, raised by both find and buildWaiting, orders the entries
 * for eviction.
 */
#include "ui/drumgrid/DrumGridWaveformCache.h"

#include "engine/SampleCache.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
WaveformCache::Found WaveformCache::find(const juce::String& sampleId, int64_t length, uint64_t generation)
{
    const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&sampleId](const auto& entry) { return entry->sampleId == sampleId; });
    if (found == mEntries.end())
        return {};
    auto& entry = **found;
    // An entry built from another length or generation counts as missing but stays stored; a later
    // build for the same id overwrites it in place.
    const bool matches = entry.sampleLength == length && entry.generation == generation;
    if (matches && entry.pyramid.getNumLevels() > 0 && entry.pyramid.getNumSamples() > 0)
    {
        entry.stamp = ++mUseCounter;
        return {&entry.pyramid, true};
    }
    // Here known tells the caller that this same length and generation was already built and came
    // out empty, so asking again would gain nothing.
    return {nullptr, matches && entry.empty};
}

bool WaveformCache::request(const juce::String& sampleId)
{
    if (static_cast<int>(mRequests.size()) >= maxRequests ||
        std::find(mRequests.begin(), mRequests.end(), sampleId) != mRequests.end())
        return false;
    mRequests.push_back(sampleId);
    return true;
}

bool WaveformCache::buildWaiting(const SampleCache& samples, int count)
{
    bool built = false;
    for (int n = 0; n < count && !mRequests.empty(); ++n)
    {
        const auto id = mRequests.front();
        // The id leaves the queue before its buffer is checked, so one without audio is dropped
        // and still uses up one of the count.
        mRequests.erase(mRequests.begin());
        const auto* buffer = samples.getBuffer(id);
        if (buffer == nullptr || buffer->getNumSamples() <= 0)
            continue;
        auto found = std::find_if(mEntries.begin(), mEntries.end(), [&id](const auto& entry) { return entry->sampleId == id; });
        LaneWaveform* entry = nullptr;
        if (found != mEntries.end())
            entry = found->get();
        else
        {
            if (static_cast<int>(mEntries.size()) >= maxWaveforms)
            {
                // The least recently drawn goes; painting never keeps a pointer past its pass.
                auto oldest = std::min_element(mEntries.begin(), mEntries.end(),
                                               [](const auto& a, const auto& b) { return a->stamp < b->stamp; });
                mEntries.erase(oldest);
            }
            mEntries.push_back(std::make_unique<LaneWaveform>());
            entry = mEntries.back().get();
        }
        entry->pyramid.build(*buffer, WaveformPeakPyramid::Averaged);
        entry->sampleId = id;
        entry->sampleLength = buffer->getNumSamples();
        entry->generation = samples.getVersion(id);
        entry->stamp = ++mUseCounter;
        entry->empty = entry->pyramid.getNumLevels() == 0 || entry->pyramid.level(0, 0).empty();
        built = true;
    }
    // Goes up once per call: three pyramids built in one call add 1.
    if (built)
        ++mBuilds;
    return built;
}

void WaveformCache::clear() noexcept
{
    mEntries.clear();
    mRequests.clear();
}

bool WaveformCache::holds(const juce::String& sampleId) const
{
    // Length and generation are not compared, unlike in find, so an outdated entry still counts.
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&sampleId](const auto& entry) { return entry->sampleId == sampleId && !entry->empty; });
}
} // namespace ovra::ui::drumgrid
