/*
 * Turns a turntable action's key into its id and label by using the key's number as the index into
 * one constant table. Keys out of range give empty strings rather than reading past the table.
 */
#include "ui/turntable/TurntableActions.h"

namespace ovra::ui::turntable::turntableActions
{
namespace
{
// The order must follow the enum, since nothing but the position ties a row to its key. A new
// action needs its row at the same place, and the size of 27 changed here and in table().
constexpr std::array<Entry, 27> entries{{
    {"ttStartStop", "Start/Stop"},
    {"ttSpeed33", "33 RPM"},
    {"ttSpeed45", "45 RPM"},
    {"ttSpeed78", "78 RPM"},
    {"ttQuartz", "Quartz/Reset"},
    {"ttRange", "x2 Range"},
    {"ttCue1", "Cue 1"},
    {"ttCue2", "Cue 2"},
    {"ttCue3", "Cue 3"},
    {"ttCue4", "Cue 4"},
    {"ttCue5", "Cue 5"},
    {"ttCue6", "Cue 6"},
    {"ttCue7", "Cue 7"},
    {"ttCue8", "Cue 8"},
    {"ttXfader", "Crossfader"},
    {"ttCfCurve", "CF Curve"},
    {"ttUpDeck", "Upfader Deck"},
    {"ttUpSp", "Upfader SP"},
    {"ttEqHiDeck", "EQ Hi Deck"},
    {"ttEqMidDeck", "EQ Mid Deck"},
    {"ttEqLowDeck", "EQ Low Deck"},
    {"ttEqHiSp", "EQ Hi SP"},
    {"ttEqMidSp", "EQ Mid SP"},
    {"ttEqLowSp", "EQ Low SP"},
    {"ttPitch", "Pitch"},
    {"ttPlatter", "Platter"},
    {"ttPlatterTouch", "Platter Touch"},
}};

bool isKey(editorActionKey::Turntable key)
{
    // The enum's closing count value is refused as well, as it has no row.
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < count;
}
} // namespace

const std::array<Entry, 27>& table()
{
    return entries;
}

juce::String idOf(editorActionKey::Turntable key)
{
    return isKey(key) ? juce::String(entries[static_cast<size_t>(key)].id) : juce::String();
}

juce::String labelOf(editorActionKey::Turntable key)
{
    return isKey(key) ? juce::String(entries[static_cast<size_t>(key)].label) : juce::String();
}

editorActionKey::Turntable cueKey(int cue)
{
    // Relies on cue1 to cue8 being consecutive. The cue must be 0 to 7: 0 gives key 6, while 8
    // would give key 14, the crossfader.
    return static_cast<editorActionKey::Turntable>(static_cast<int>(editorActionKey::Turntable::cue1) + cue);
}
} // namespace ovra::ui::turntable::turntableActions
