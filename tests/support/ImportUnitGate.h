#pragma once

// Holds the sample library's import thread at the start of one kind of work unit, through the
// service's work-unit observer, until the test lets it go: a test can then cancel (or look at the
// panel) while a run is known to be in the middle of its work, with no timed wait. One unit of
// the kind is held: the first, or the one after `passed` of them have started. Release it before
// the service goes (the destructor does).
#include "library/LibraryImportService.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace ovra::test
{
class ImportUnitGate
{
public:
    using WorkUnit = library::LibraryImportService::WorkUnit;

    ImportUnitGate(library::LibraryImportService& service, WorkUnit unit, int passed = 0)
        : mService(service)
        , mState(std::make_shared<State>(unit, passed))
    {
        // The service calls a copy of the observer outside its lock, so a call can still be
        // running (or about to start) when the gate goes: the call holds the state it uses.
        mService.setWorkUnitObserver([state = mState](WorkUnit started) { state->hold(started); });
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
        std::unique_lock lock(mState->mutex);
        return mState->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                        [this] { return mState->held; });
    }

    void release()
    {
        const std::lock_guard lock(mState->mutex);
        mState->released = true;
        mState->changed.notify_all();
    }

private:
    struct State
    {
        State(WorkUnit unitToHold, int passed)
            : unit(unitToHold)
            , toPass(passed)
        {
        }

        void hold(WorkUnit started)
        {
            std::unique_lock lock(mutex);
            if (started != unit || held)
                return;
            if (toPass > 0)
            {
                --toPass;
                return;
            }
            held = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }

        const WorkUnit unit;
        int toPass = 0;
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };

    library::LibraryImportService& mService;
    std::shared_ptr<State> mState;
};
} // namespace ovra::test
