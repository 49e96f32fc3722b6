#pragma once

#include <algorithm>
#include <vector>

// The front panel's screen mode (1 = song mode) and the listeners told when it, the
// segment, the song or the tempo changes. Message thread only.
class ScreenModeManager
{
public:
    static constexpr int songMode = 1;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void modeChanged(int mode) = 0;
        virtual void segmentChanged(int segment) = 0;
        virtual void songChanged(int song) = 0;
        virtual void tempoChanged(double bpm) = 0;
    };

    int mode = 0;
    std::vector<Listener*> listeners;

    // Stores the mode and tells the listeners when it changed.
    void setMode(int newMode)
    {
        if (newMode == mode)
            return;
        mode = newMode;
        for (auto* listener : std::vector<Listener*>(listeners))
            listener->modeChanged(mode);
    }

    void addListener(Listener* listener) { listeners.push_back(listener); }
    void removeListener(Listener* listener)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
};
