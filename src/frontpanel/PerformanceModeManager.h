#pragma once

#include <algorithm>
#include <vector>

// The fader mode of the performance section (0 none, 1 tune, 2 mix ...) and the listeners
// told when it changes or a fader moves. Message thread only.
class PerformanceModeManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void performanceModeChanged(int mode) = 0;
        // A fader (0..7) was set to a position 0..127 by fader input.
        virtual void faderValueChanged(int fader, int value) = 0;
    };

    int faderMode = 0;
    std::vector<Listener*> listeners;

    // Stores the mode and tells every listener.
    void setFaderMode(int mode)
    {
        faderMode = mode;
        for (auto* listener : std::vector<Listener*>(listeners))
            listener->performanceModeChanged(mode);
    }

    void addListener(Listener* listener) { listeners.push_back(listener); }
    void removeListener(Listener* listener)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
};
