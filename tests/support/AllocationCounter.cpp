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
thread_local AllocationCounter* tActive = nullptr;
} // namespace

AllocationCounter::AllocationCounter() noexcept
    : mOuter(tActive)
{
    tActive = this;
}

AllocationCounter::~AllocationCounter()
{
    tActive = mOuter;
}

bool AllocationCounter::countsMalloc() noexcept
{
    return OVRA_HOOK_MALLOC != 0;
}

void noteAllocation() noexcept
{
    for (auto* counter = tActive; counter != nullptr; counter = counter->mOuter)
        ++counter->mCount;
}
} // namespace ovra::test

#if OVRA_HOOK_MALLOC
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);

    void* malloc(size_t size)
    {
        ovra::test::noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        ovra::test::noteAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, size_t size)
    {
        ovra::test::noteAllocation();
        return __libc_realloc(pointer, size);
    }
}
#endif

namespace
{
void* allocate(std::size_t size)
{
    ovra::test::noteAllocation();
    if (size == 0)
        size = 1;
    for (;;)
    {
        if (void* p = std::malloc(size))
            return p;
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ovra::test::noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

// With the C allocator hooked, the one call inside allocate() is counted as well; the
// count only has to be exact at zero, so counting some allocations twice is harmless.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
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
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void operator delete(void* p) noexcept
{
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
