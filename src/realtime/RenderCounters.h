#pragma once

#include <atomic>
#include <cstdint>

namespace ovra
{
// Counts the renders that have entered and left a block. The audio thread bumps them
// around every block; anything that frees what the render reads waits until the exit
// count has caught up with the entry count it saw when the object was retired.
struct RenderCounters
{
    std::atomic<uint64_t> entries{0};
    std::atomic<uint64_t> exits{0};

    // Audio thread: call at the start and at the end of each block.
    void enterRender() noexcept { entries.fetch_add(1, std::memory_order_acq_rel); }
    void exitRender() noexcept { exits.fetch_add(1, std::memory_order_acq_rel); }

    // True while a render that had begun by the given entry count may still run.
    bool renderMayStillSee(uint64_t entryStamp) const noexcept
    {
        return exits.load(std::memory_order_acquire) < entryStamp;
    }
};

// Scope guard for the render side: entry on construction, exit on destruction.
class ScopedRenderPass
{
public:
    explicit ScopedRenderPass(RenderCounters& counters) noexcept
        : mCounters(counters)
    {
        mCounters.enterRender();
    }
    ~ScopedRenderPass() { mCounters.exitRender(); }

    ScopedRenderPass(const ScopedRenderPass&) = delete;
    ScopedRenderPass& operator=(const ScopedRenderPass&) = delete;

private:
    RenderCounters& mCounters;
};
} // namespace ovra
