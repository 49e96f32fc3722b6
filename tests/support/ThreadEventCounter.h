#pragma once

#include <cstdint>

namespace ovra::test
{
// What the allocation and lock counters share: counts of one kind of event on the current
// thread while the object lives, nested counters each counting too, what a hosted plug-in's
// own code does counted apart (HostedPluginCode.h), and the first distinct addresses the
// counted events return to (for CodeAddresses.h to name). Each kind keeps its own chain of live
// counters in a thread-local head it hands to the constructor and to note().
//
// The members that start, end and count are defined out of line, so that the compiler never
// sees a counter's counts at a call it assumes leaves them alone (as it assumes of malloc).
class ThreadEventCounter
{
public:
    ThreadEventCounter(const ThreadEventCounter&) = delete;
    ThreadEventCounter& operator=(const ThreadEventCounter&) = delete;

    int64_t count() const noexcept { return mCount; }
    int64_t pluginCount() const noexcept { return mPluginCount; }
    static constexpr int maxCallers = 16;
    int callerCount() const noexcept { return mCallerCount; }
    const void* caller(int index) const noexcept { return mCallers[index]; }

    // Called by a kind's hooks with the address they return to: one event in every counter of
    // the chain from `head` out.
    static void note(ThreadEventCounter* head, const void* caller) noexcept;

protected:
    // Joins the chain of `head` (a thread-local of its kind) as its innermost counter.
    explicit ThreadEventCounter(ThreadEventCounter*& head) noexcept;
    ~ThreadEventCounter();

private:
    void noteCaller(const void* caller) noexcept;

    ThreadEventCounter*& mHead;
    ThreadEventCounter* mOuter = nullptr;
    int64_t mCount = 0;
    int64_t mPluginCount = 0;
    const void* mCallers[maxCallers] = {};
    int mCallerCount = 0;
};
} // namespace ovra::test
