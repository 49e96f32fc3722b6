#pragma once

#include "realtime/AudioThreadWake.h"
#include "realtime/Retirer.h"

#include <atomic>
#include <memory>

namespace ovra
{
// A table the audio thread reads whole and the message thread replaces whole: the message
// thread builds the next one, publishes it, and the old one goes to a retirer (stamped after
// the new one is visible, so every render that may hold the old one has entered by then).
// The audio thread only ever calls read(): one acquire load, no lock.
template <typename T>
class PublishedSnapshot
{
public:
    // The retirer must outlive the snapshot.
    explicit PublishedSnapshot(Retirer& retirer) noexcept
        : mRetirer(retirer)
    {
    }
    ~PublishedSnapshot() { mPublished.store(nullptr, std::memory_order_release); }

    PublishedSnapshot(const PublishedSnapshot&) = delete;
    PublishedSnapshot& operator=(const PublishedSnapshot&) = delete;

    // Message thread: the next table becomes the one read (null unpublishes); the old one is
    // retired with the optional in-use test.
    void publish(std::unique_ptr<T> next, Retirer::InUseTest inUse = {})
    {
        mPublished.store(next.get(), std::memory_order_release);
        AudioThreadWake::note();
        std::swap(mOwned, next);
        mRetirer.retire(std::move(next), std::move(inUse));
    }

    // Any thread: the published table (null before the first publish).
    const T* read() const noexcept { return mPublished.load(std::memory_order_acquire); }

    // Message thread: the table it owns (the published one), for building the next.
    const T* current() const noexcept { return mOwned.get(); }
    T* current() noexcept { return mOwned.get(); }

private:
    Retirer& mRetirer;
    std::unique_ptr<T> mOwned;
    std::atomic<const T*> mPublished{nullptr};
};
} // namespace ovra
