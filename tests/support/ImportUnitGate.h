#pragma once

// Holds the sample library's import thread at the start of one kind of work unit, through the
// service's work-unit observer, until the test lets it go: a test can then cancel (or look at the
// panel) while a run is known to be in the middle of its work, with no timed wait. One unit of
// the kind is held: the first, or the one after `passed` of them have started. Release it before
// the service goes (the destructor does).
#include "library/LibraryImportService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ovra::test
{
class ImportUnitGate
{
public:
    using WorkUnit = library::LibraryImportService::WorkUnit;

    ImportUnitGate(library::LibraryImportService& service, WorkUnit unit, int passed = 0)
        : mService(service)
        , mUnit(unit)
        , mToPass(passed)
    {
        mService.setWorkUnitObserver([this](WorkUnit started) { hold(started); });
    }

    ~ImportUnitGate()
    {
        release();
        mService.setWorkUnitObserver({});
    }

    ImportUnitGate(const ImportUnitGate&) = delete;
    ImportUnitGate& operator=(const ImportUnitGate&) = delete;

    // True once the thread is held at the unit (within the timeout).
    bool waitUntilHeld(int timeoutMs = 60000)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return mHeld; });
    }

    void release()
    {
        const std::lock_guard lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }

private:
    void hold(WorkUnit started)
    {
        std::unique_lock lock(mMutex);
        if (started != mUnit || mHeld)
            return;
        if (mToPass > 0)
        {
            --mToPass;
            return;
        }
        mHeld = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mReleased; });
    }

    library::LibraryImportService& mService;
    const WorkUnit mUnit;
    int mToPass = 0;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHeld = false;
    bool mReleased = false;
};
} // namespace ovra::test
