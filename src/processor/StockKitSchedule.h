#pragma once

#include <atomic>

namespace ovra
{
// When the stock kit of the project an instance starts with loads: it is due until it has
// loaded or a load (a project opened, a host's state restored) gave it up; the first prepare
// requests it for the next housekeeping round when the setting asks for it, and so does a
// restored state that was taken while its own kit was still due. A host may prepare on its own
// thread; the rest runs on the message thread. The caller raises the wake when a call says the
// kit was requested. settingAsks() reads the setting, only when nothing else decides.
class StockKitSchedule
{
public:
    // The first prepare: true when it requested the kit.
    template <typename SettingAsks>
    bool firstPrepare(SettingAsks&& settingAsks)
    {
        if (mFirstPrepareDone.exchange(true) || !mDue.load() || !(mForced.load() || settingAsks()))
            return false;
        mRequested.store(true);
        return true;
    }

    // A load gave the kit up.
    void cancel() noexcept
    {
        mRequested.store(false);
        mDue.store(false);
        mForced.store(false);
    }

    // Whether this instance's kit is still to come: what a host state taken now says, so that an
    // instance made from it brings the kit.
    template <typename SettingAsks>
    bool isPending(SettingAsks&& settingAsks) const
    {
        if (mRequested.load())
            return true;
        return !mFirstPrepareDone.load() && mDue.load() && (mForced.load() || settingAsks());
    }

    // A restored state said so: the kit comes at the first prepare, or now (true) when that was.
    bool requestAfterRestore() noexcept
    {
        mDue.store(true);
        mForced.store(true);
        if (!mFirstPrepareDone.load())
            return false;
        mRequested.store(true);
        return true;
    }

    bool isRequested() const noexcept { return mRequested.load(); }

    // Housekeeping: true once for a request, when the kit is to load now (it is due no longer).
    bool takeRequest() noexcept
    {
        if (!mRequested.exchange(false))
            return false;
        mDue.store(false);
        mForced.store(false);
        return true;
    }

private:
    std::atomic<bool> mFirstPrepareDone{false};
    std::atomic<bool> mRequested{false};
    std::atomic<bool> mDue{true};
    std::atomic<bool> mForced{false};
};
} // namespace ovra
