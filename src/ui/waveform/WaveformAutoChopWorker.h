#pragma once

#include "realtime/OnDemandThreadPool.h"
#include "ui/waveform/RegionRanges.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui::waveform
{
// The waveform editor's auto-chop worker: finds the transients of a sound on a thread of its
// own, on its own copy of the sound, and hands them back through the message loop with the
// number of the request they answer. Only the newest request counts: a newer one drops the
// requests still waiting, and a result is current only while no newer request came and the
// shown sound did not change since (invalidate). The worker thread sees nothing but its copy.
class WaveformAutoChopWorker
{
public:
    using Delivery = std::function<void(int request, std::vector<SampleRange> segments)>;

    // The shown sound changed (a reload, a close): results on their way are no longer current.
    void invalidate() noexcept { ++mRequest; }
    bool isCurrent(int request) const noexcept { return mRequest.load() == request; }
    int currentRequest() const noexcept { return mRequest.load(); }

    // Looks for the transients of `sound` at `rate`; `deliver` runs on the message thread.
    void request(std::shared_ptr<const juce::AudioBuffer<float>> sound, double rate, Delivery deliver);
    // Requests running or waiting.
    int jobs() const { return mPool.getNumJobs(); }
    // Waits for a running request to end (up to 2 s) and drops the waiting ones.
    void stop() { mPool.removeAllJobs(true, 2000); }

private:
    OnDemandThreadPool mPool{1};
    std::atomic<int> mRequest{0};
};
} // namespace ovra::ui::waveform
