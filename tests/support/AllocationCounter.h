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
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int64_t count() const noexcept { return mCount; }

    // Whether C allocator calls are counted in this build.
    static bool countsMalloc() noexcept;

private:
    int64_t mCount = 0;
    AllocationCounter* mOuter = nullptr;

    friend void noteAllocation() noexcept;
};

// Called by the allocation hooks.
void noteAllocation() noexcept;
} // namespace ovra::test
