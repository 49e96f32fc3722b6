#pragma once

#include "app/frontpanel/ScreenModeManager.h"

#include <functional>

// Tells its owner when the front panel enters song mode (true) or leaves it (false). Lives
// no longer than the mode manager it listens to.
class SongModeActivator : public ScreenModeManager::Listener
{
public:
    SongModeActivator(ScreenModeManager& manager, std::function<void(bool)> onSongMode)
        : mManager(manager)
        , mOnSongMode(std::move(onSongMode))
    {
        mManager.addListener(this);
    }

    ~SongModeActivator() override { mManager.removeListener(this); }

    SongModeActivator(const SongModeActivator&) = delete;
    SongModeActivator& operator=(const SongModeActivator&) = delete;

    void screenModeChanged(int mode) override
    {
        if (mOnSongMode)
            mOnSongMode(mode == ScreenModeManager::songMode);
    }
    void segmentChanged() override {}
    void songChanged() override {}
    void tempoChanged() override {}

private:
    ScreenModeManager& mManager;
    std::function<void(bool)> mOnSongMode;
};
