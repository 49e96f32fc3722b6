/*
 * Passes word of an ending plug-in instance to registered listeners and hands out the serials that
 * name instances.
 */
#include "hosting/InstanceEndNotice.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>

namespace ovra::hosted
{
void InstanceEndNotice::addListener(Listener* listener)
{
    // A listener is held once however often it is added, so one removal is enough.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void InstanceEndNotice::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void InstanceEndNotice::instanceEnding(uint64_t instanceSerial)
{
    // Serial 0 stands for no instance.
    if (instanceSerial == 0 || !juce::MessageManager::existsAndIsCurrentThread())
        return;
    // The loop walks a copy because a listener may add or remove listeners while it is told.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->pluginInstanceEnding(instanceSerial);
}

uint64_t InstanceEndNotice::nextInstanceSerial() noexcept
{
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace ovra::hosted
