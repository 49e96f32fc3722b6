#pragma once

#include <csignal>
#include <sys/resource.h>

namespace ovra::test
{
// Caps the size of every file this process writes, as a full disk or a quota does: a write
// across the cap is cut short, the next one fails (SIGXFSZ is ignored meanwhile). Each test
// runs in a process of its own, so the cap reaches no other test.
class ScopedFileSizeCap
{
public:
    explicit ScopedFileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = mPrevious;
        capped.rlim_cur = bytes;
        mActive = setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~ScopedFileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }
    ScopedFileSizeCap(const ScopedFileSizeCap&) = delete;
    ScopedFileSizeCap& operator=(const ScopedFileSizeCap&) = delete;

    bool active() const { return mActive; }

private:
    rlimit mPrevious{};
    void (*mPreviousHandler)(int) = nullptr;
    bool mActive = false;
};
} // namespace ovra::test
