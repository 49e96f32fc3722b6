/*
 * Keeps one process-wide list of processor pointers, which it does not own, behind a mutex.
 */
#include "processor/LiveProcessorList.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace ovra
{
namespace
{
struct LiveProcessors
{
    std::mutex lock;
    std::vector<const juce::AudioProcessor*> processors;
};

// Built on the first call, so processors may register during static initialisation.
LiveProcessors& liveProcessors()
{
    static LiveProcessors live;
    return live;
}
} // namespace

void LiveProcessorList::add(const juce::AudioProcessor* processor)
{
    auto& live = liveProcessors();
    const std::scoped_lock guard(live.lock);
    live.processors.push_back(processor);
}

void LiveProcessorList::remove(const juce::AudioProcessor* processor)
{
    auto& live = liveProcessors();
    const std::scoped_lock guard(live.lock);
    // Removes every entry of the pointer; an unknown one changes nothing.
    live.processors.erase(std::remove(live.processors.begin(), live.processors.end(), processor),
                          live.processors.end());
}

bool LiveProcessorList::anyEditorOpen()
{
    auto& live = liveProcessors();
    const std::scoped_lock guard(live.lock);
    // The lock stays held while the processors are asked, so none can leave the list in mid-loop.
    for (const auto* processor : live.processors)
        if (processor->getActiveEditor() != nullptr)
            return true;
    return false;
}
} // namespace ovra
