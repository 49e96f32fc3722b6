/*
 * Builds page rows and works out steps purely from the arguments, keeping no state. The caller
 * draws the rows, applies the returned change and passes the new state in for the next drawing.
 */
#include "frontpanel/SyncPages.h"

namespace ovra::frontpanel
{
PageRows clockPageRows(const ClockPageState& state)
{
    const auto marker = [&state](int row) { return juce::String(state.row == row ? ">" : " "); };
    PageRows rows;
    rows[0] = {"MIDI Sync", true};
    if (state.sourceSelectable)
        rows[1] = {marker(0) + "Source: <" + (state.source == externalClock ? "External" : "Internal") + ">", false};
    else
        rows[1] = {marker(0) + "Source: Host", false};
    rows[2] = {marker(1) + "Send Clk: <" + (state.sending ? "On" : "Off") + ">", false};
    rows[3] = {"Tempo=Exit", true};
    return rows;
}

ClockChange clockPageStep(const ClockPageState& state)
{
    // A row other than 1 counts as the source row. A source that is not external steps to
    // external, matching the page, which shows it as "Internal".
    if (state.row == 1)
        return {ClockChange::Setting::clockSend, !state.sending, {}};
    if (!state.sourceSelectable)
        return {};
    return {ClockChange::Setting::clockSource, false, state.source == externalClock ? internalClock : externalClock};
}

PageRows sp1200ModePageRows(int mode)
{
    PageRows rows;
    rows[0] = {"SP-1200 Mode", true};
    rows[1] = {juce::String("SP1200 MODE:") + (mode == 1 ? "ORIGINAL" : mode == 2 ? "REISSUE" : "OFF"), false};
    rows[3] = {"Tempo=Exit", true};
    return rows;
}

int steppedSp1200Mode(int mode, int direction) noexcept
{
    // Going back adds 2 instead of subtracting 1, because the remainder of a negative number is
    // negative in C++: mode 0 gives 2. A direction of 0 steps forward.
    return direction < 0 ? (mode + 2) % 3 : (mode + 1) % 3;
}

PageRows mixSelectPageRows(const juce::String& name, int highlight, int count)
{
    PageRows rows;
    rows[0] = {"Select Mix", true};
    if (count == 0)
    {
        rows[2] = {"No mixes defined", true};
        return rows;
    }
    rows[1] = {name, true};
    rows[2] = {juce::String(highlight + 1) + " / " + juce::String(count), true};
    rows[3] = {"< Apply Enter >", true};
    return rows;
}
} // namespace ovra::frontpanel
