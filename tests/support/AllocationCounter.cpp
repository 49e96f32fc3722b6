/*
 * Replaces the global operator new and delete and, on glibc without sanitizers, malloc, calloc and
 * realloc, so that allocations report themselves. Each hook takes its own return address and
 * passes it to noteAllocation, which hands it to ThreadEventCounter with the calling thread's
 * tActive. The allocate helpers count first, then get memory by a route that skips the hooks, so
 * one request is one event. Frees are not counted.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OVRA_HOOK_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OVRA_HOOK_MALLOC 0
#endif
#endif
#if !defined(OVRA_HOOK_MALLOC) && defined(__GLIBC__)
// Needs glibc because the hooks forward to its __libc_ entry points.
#define OVRA_HOOK_MALLOC 1
#endif
#ifndef OVRA_HOOK_MALLOC
#define OVRA_HOOK_MALLOC 0
#endif

namespace ovra::test
{
namespace
{
// Constant-initialised, so reading it from inside an allocation never triggers
// dynamic thread-local initialisation.
thread_local ThreadEventCounter* tActive = nullptr;
} // namespace

AllocationCounter::AllocationCounter() noexcept
    : ThreadEventCounter(tActive)
{
}

bool AllocationCounter::countsMalloc() noexcept
{
    return OVRA_HOOK_MALLOC != 0;
}

void noteAllocation(const void* caller) noexcept
{
    ThreadEventCounter::note(tActive, caller);
}
} // namespace ovra::test

#if OVRA_HOOK_MALLOC
extern "C"
{
    // Calling malloc from inside its own replacement would recurse without end; these names reach
    // the real allocator directly.
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);

    void* malloc(size_t size)
    {
        ovra::test::noteAllocation(__builtin_return_address(0));
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        ovra::test::noteAllocation(__builtin_return_address(0));
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, size_t size)
    {
        ovra::test::noteAllocation(__builtin_return_address(0));
        return __libc_realloc(pointer, size);
    }
}
#endif

namespace
{
// The C allocator without the hook: an operator new counts once, for its own caller.
void* allocateRaw(std::size_t size)
{
#if OVRA_HOOK_MALLOC
    return __libc_malloc(size);
#else
    return std::malloc(size);
#endif
}

void* allocate(std::size_t size, const void* caller)
{
    ovra::test::noteAllocation(caller);
    // malloc(0) may return null, which the loop below would take for a failure.
    if (size == 0)
        size = 1;
    // A new handler may free some memory and return, so the request is tried again until it
    // succeeds, the handler throws or none is installed. Retries add nothing to the count.
    for (;;)
    {
        if (void* p = allocateRaw(size))
            return p;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment, const void* caller)
{
    ovra::test::noteAllocation(caller);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become 163 /
    // 64 * 64 = 128, and 0 bytes at 32 become 32.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    // Read here and not in allocate, where it would name this operator instead of the code that
    // used new.
    return allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size)
{
    return allocate(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Also stops whatever a new handler throws, since an exception leaving a noexcept function
    // ends the program.
    try
    {
        return allocate(size, __builtin_return_address(0));
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size, __builtin_return_address(0));
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment, __builtin_return_address(0));
}

void operator delete(void* p) noexcept
{
    // Fits every form of new above, because free accepts memory from both malloc and
    // aligned_alloc.
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
