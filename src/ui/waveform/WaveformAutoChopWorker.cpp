/*
 * Queues transient detection as a pool job and posts the segments back through the message loop,
 * tagged with the request's number.
 */
#include "ui/waveform/WaveformAutoChopWorker.h"

#include "ui/waveform/WaveformGridModel.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace ovra::ui::waveform
{
void WaveformAutoChopWorker::request(std::shared_ptr<const juce::AudioBuffer<float>> sound, double rate,
                                     Delivery deliver)
{
    const int request = ++mRequest;
    // Only the newest request counts: jobs still waiting (each with its own copy) go.
    mPool.removeAllJobs(false, 0);
    // The job captures no `this`, and a running job is neither interrupted nor waited for, so an
    // outdated result still reaches `deliver` under its old number.
    mPool.addJob(
        [sound = std::move(sound), rate, request, deliver = std::move(deliver)]
        {
            auto segments = WaveformGridModel::transientSegments(*sound, rate);
            juce::MessageManager::callAsync([deliver, request, segments = std::move(segments)]() mutable
                                            { deliver(request, std::move(segments)); });
        });
}
} // namespace ovra::ui::waveform
