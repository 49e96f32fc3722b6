#pragma once

#include "support/ThreadEventCounter.h"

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
class AllocationCounter : public ThreadEventCounter
{
public:
    AllocationCounter() noexcept;

    // Whether C allocator calls are counted in this build.
    static bool countsMalloc() noexcept;
};

// Called by the allocation hooks with the address they return to.
void noteAllocation(const void* caller = nullptr) noexcept;
} // namespace ovra::test
