/*
 * Hands each failure text to the most recently started listener still alive, through one
 * process-wide list that a mutex guards. While the list is empty, a single slot holds the latest
 * text, and the next listener's constructor empties it. Callbacks run after the lock is released.
 */
#include "platform/SettingsSaveFailures.h"

#include <mutex>
#include <vector>

namespace ovra::platform
{
namespace
{
struct Listeners
{
    std::mutex mutex;
    std::vector<std::function<void(const juce::String&)>*> all;
    juce::String unheard;
};

Listeners& listeners()
{
    static Listeners shared;
    return shared;
}
} // namespace

void reportSettingsSaveFailure(const juce::String& text)
{
    auto& shared = listeners();
    std::function<void(const juce::String&)> heard;
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.all.empty())
        {
            shared.unheard = text;
            return;
        }
        // Copied under the lock so that the call below can run without it: a callback that reports
        // again would otherwise lock the same non-recursive mutex twice.
        heard = *shared.all.back();
    }
    heard(text);
}

SettingsSaveFailureListener::SettingsSaveFailureListener(std::function<void(const juce::String& text)> heard)
    : mHeard(std::move(heard))
{
    auto& shared = listeners();
    juce::String unheard;
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.all.push_back(&mHeard);
        unheard = std::exchange(shared.unheard, {});
    }
    if (unheard.isNotEmpty() && mHeard)
        mHeard(unheard);
}

SettingsSaveFailureListener::~SettingsSaveFailureListener()
{
    auto& shared = listeners();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    // Erased by address, so listeners may end in any order.
    std::erase(shared.all, &mHeard);
}
} // namespace ovra::platform
