#pragma once

#include <cstdint>

namespace ovra::test
{
// Counts the heap allocations made by the current thread while the object lives:
// every form of operator new and, in builds without sanitizers, malloc, calloc and
// realloc as well (so that buffers allocated with the C allocator are caught too).
// Used to prove that audio-thread code allocates nothing:
//
//     ovra::test::AllocationCounter allocations;
//     for (int block = 0; block < 10000; ++block)
//         stage.process(buffer, 512);
//     EXPECT_EQ(allocations.count(), 0);
//
// Don't put gtest assertions inside the counted region: a failing one allocates.
//
// Allocations that a hosted plug-in's own code makes (HostedPluginCode.h) are counted apart, in
// pluginCount(): they are the plug-in's, not the host's.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int64_t count() const noexcept { return mCount; }
    int64_t pluginCount() const noexcept { return mPluginCount; }
    // The first distinct addresses that counted ones return to (for CodeAddresses.h to name).
    static constexpr int maxCallers = 16;
    int callerCount() const noexcept { return mCallerCount; }
    const void* caller(int index) const noexcept { return mCallers[index]; }

    // Whether C allocator calls are counted in this build.
    static bool countsMalloc() noexcept;

private:
    int64_t mCount = 0;
    int64_t mPluginCount = 0;
    const void* mCallers[maxCallers] = {};
    int mCallerCount = 0;
    void noteCaller(const void* caller) noexcept;
    AllocationCounter* mOuter = nullptr;

    friend void noteAllocation(const void* caller) noexcept;
};

// Called by the allocation hooks with the address they return to.
void noteAllocation(const void* caller = nullptr) noexcept;
} // namespace ovra::test
