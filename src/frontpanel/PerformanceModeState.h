#pragma once

#include "frontpanel/FrontPanelListeners.h"

namespace ovra::frontpanel
{
// What every part of the program sees of the performance section's fader mode: the mode
// (0..15) and the listeners told when it changes or fader input moves a fader. The model that
// drives the pads (PerformanceModeManager) builds on it; the control surface, which sits below
// the pad editing, listens to it through this class. Message thread only.
class PerformanceModeState
{
public:
    // The fader modes: the mode button cycles 0..3, the menus set 4..10 and the programming
    // buttons toggle the setting screens 11..15.
    enum Mode : int
    {
        neutralMode = 0,
        tuneMode = 1,
        mixMode = 2,
        panMode = 3,
        truncateMode = 4,
        channelAssignMode = 5,
        envelopeMode = 6,
        filterMode = 7,
        masterEffectsMode = 8,
        padEffectsMode = 9,
        samplingMode = 10,
        quantizeScreen = 11,
        segmentLengthScreen = 12,
        timeSignatureScreen = 13,
        swingScreen = 14,
        countInScreen = 15,
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The fader mode changed (or was set again by an undo step).
        virtual void performanceModeChanged(int mode) = 0;
        // Fader input set a fader (0..7) to a position 0..127.
        virtual void faderValueChanged(int fader, int value) = 0;
    };

    virtual ~PerformanceModeState() = default;

    int getMode() const noexcept { return mMode; }

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }
    std::size_t listenerCount() const noexcept { return mListeners.size(); }

protected:
    void notifyModeChanged(int mode)
    {
        mListeners.call([mode](Listener& l) { l.performanceModeChanged(mode); });
    }
    void notifyFaderValueChanged(int fader, int value)
    {
        mListeners.call([fader, value](Listener& l) { l.faderValueChanged(fader, value); });
    }

    int mMode = neutralMode;

private:
    FrontPanelListeners<Listener> mListeners;
};
} // namespace ovra::frontpanel
