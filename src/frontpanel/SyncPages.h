#pragma once

#include "frontpanel/PageRows.h"

#include <juce_core/juce_core.h>

// The MIDI sync page, the SP-1200 mode page and the mix-select page of the programming panel
// without a window: their rows and what a step on them changes. The panel reads the clock, the
// mode and the stored mixes and performs the change.
namespace ovra::frontpanel
{
// The clock source names the MIDI services use.
inline constexpr const char* internalClock = "internal";
inline constexpr const char* externalClock = "external";

// What the MIDI sync page shows: the highlighted row (0 source, 1 send clock), whether the
// source can be chosen (only in the standalone program, else it is the host's) and the clock's
// state.
struct ClockPageState
{
    int row = 0;
    bool sourceSelectable = false;
    juce::String source = internalClock;
    bool sending = false;
};
PageRows clockPageRows(const ClockPageState& state);

// A step on the MIDI sync page flips the highlighted row's setting: the send clock, or the
// source between internal and external when it can be chosen.
struct ClockChange
{
    enum class Setting
    {
        none,
        clockSend,
        clockSource,
    };
    Setting setting = Setting::none;
    bool send = false;
    juce::String source;
};
ClockChange clockPageStep(const ClockPageState& state);

// The SP-1200 mode page: 0 off, 1 original, 2 reissue; a step goes round the three.
PageRows sp1200ModePageRows(int mode);
int steppedSp1200Mode(int mode, int direction) noexcept;

// The mix-select page for the highlighted mix (0-based) of count stored mixes and its name.
PageRows mixSelectPageRows(const juce::String& name, int highlight, int count);
} // namespace ovra::frontpanel
