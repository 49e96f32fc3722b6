#pragma once

#include "frontpanel/ScreenModeManager.h"

#include <functional>

namespace ovra::frontpanel
{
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

    void modeChanged(int mode) override
    {
        if (mOnSongMode)
            mOnSongMode(mode == ScreenModeManager::songMode);
    }
    void segmentChanged(int) override {}
    void songChanged(int) override {}
    void tempoChanged(double) override {}

private:
    ScreenModeManager& mManager;
    std::function<void(bool)> mOnSongMode;
};
} // namespace ovra::frontpanel
