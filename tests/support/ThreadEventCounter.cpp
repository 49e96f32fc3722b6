/*
 * Keeps live counters as a linked chain, innermost first, and adds each event to all of them,
 * sorted by whether the caller is plug-in code.
 */
#include "support/ThreadEventCounter.h"

#include "support/HostedPluginCode.h"

namespace ovra::test
{
ThreadEventCounter::ThreadEventCounter(ThreadEventCounter*& head) noexcept
    : mHead(head)
    , mOuter(head)
{
    head = this;
}

ThreadEventCounter::~ThreadEventCounter()
{
    // Counters must end in reverse order of their start, since this makes the outer one the head
    // again.
    mHead = mOuter;
}

void ThreadEventCounter::note(ThreadEventCounter* head, const void* caller) noexcept
{
    if (head == nullptr)
        return;
    const bool plugin = isHostedPluginCode(caller);
    for (auto* counter = head; counter != nullptr; counter = counter->mOuter)
        if (plugin)
            ++counter->mPluginCount;
        else
        {
            ++counter->mCount;
            counter->noteCaller(caller);
        }
}

void ThreadEventCounter::noteCaller(const void* caller) noexcept
{
    for (int i = 0; i < mCallerCount; ++i)
        if (mCallers[i] == caller)
            return;
    // Once the table is full, new addresses are dropped while counting goes on.
    if (mCallerCount < maxCallers)
        mCallers[mCallerCount++] = caller;
}
} // namespace ovra::test
