#pragma once

#include <juce_core/juce_core.h>

#include <thread>

namespace ovra
{
// Takes the render lock from the message thread: the audio thread only ever tries it, once per
// chunk, so the wait is one chunk's render at most; after a few tries the taker yields.
inline void takeRenderLockSpinning(juce::SpinLock& lock)
{
    for (int attempt = 0; !lock.tryEnter(); ++attempt)
        if (attempt >= 20)
            std::this_thread::yield();
}
} // namespace ovra
