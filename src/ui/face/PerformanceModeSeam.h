#pragma once

#include "frontpanel/PerformanceModeManager.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

// The parts of the performance-mode manager that the machine face drives but that the manager
// does not offer yet: the eight fader values, the lock a panel page puts on them, moving a fader
// in the current mode, cycling the fader modes and the providers and callbacks the upper face
// installs. When the manager offers them itself, the face uses it in place of this seam.
// Message thread only.
class PerformanceModeSeam : public PerformanceModeManager
{
public:
    PerformanceModeSeam() { faderValues.fill(64); }

    int mode() const noexcept { return faderMode; }

    std::array<int, 8> faderValues{};
    bool fadersLocked = false;

    // Applies a fader position in the current mode (the fader modes' models are not here yet).
    void faderMoved(int fader, int value)
    {
        if (onFaderMoved)
            onFaderMoved(fader, value);
    }
    // A pending channel-assign edit (mode 5) is committed.
    void commitPendingChannelEdit()
    {
        if (onCommitPendingChannelEdit)
            onCommitPendingChannelEdit();
    }
    // Modes 0, 1, 2, 3 go to 1, 2, 3, 0; every other mode goes to 1.
    void cycleFaderMode()
    {
        if (faderMode == 5)
            commitPendingChannelEdit();
        const int next = faderMode >= 0 && faderMode <= 2 ? faderMode + 1 : (faderMode == 3 ? 0 : 1);
        setFaderMode(next);
    }
    // Tells every listener that fader i now stands at v.
    void tellFaderValue(int fader, int value)
    {
        for (auto* listener : std::vector<Listener*>(listeners))
            listener->faderValueChanged(fader, value);
    }

    std::function<void(int, int)> onFaderMoved;
    std::function<void()> onCommitPendingChannelEdit;
    std::function<std::optional<int>(const juce::String&)> checkpointCreator;
    std::function<int(int)> regionAllowanceProvider;
    std::function<int()> sp1200ModeProvider;
    std::function<void()> onTruncateCommitted;
    std::function<void()> onFadersChanged;
    std::function<void()> onMultiModeChanged;
};
