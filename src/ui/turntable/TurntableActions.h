#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ovra::ui::turntable
{
namespace editorActionKey
{
// The turntable's assignable actions, each with a stable control address of scope "app".
enum class Turntable : int
{
    startStop = 0,
    speed33,
    speed45,
    speed78,
    quartz,
    range,
    cue1,
    cue2,
    cue3,
    cue4,
    cue5,
    cue6,
    cue7,
    cue8,
    crossfader,
    crossfaderCurve,
    upfaderDeck,
    upfaderSp,
    eqHiDeck,
    eqMidDeck,
    eqLowDeck,
    eqHiSp,
    eqMidSp,
    eqLowSp,
    pitch,
    platter,
    platterTouch,
    count
};
} // namespace editorActionKey

namespace turntableActions
{
inline constexpr int count = static_cast<int>(editorActionKey::Turntable::count);

struct Entry
{
    const char* id;
    const char* label;
};

// The 27 actions' ids and labels, by key.
const std::array<Entry, 27>& table();
// The id and label of a key; empty outside 0..26.
juce::String idOf(editorActionKey::Turntable key);
juce::String labelOf(editorActionKey::Turntable key);
// The key of cue i (0..7).
editorActionKey::Turntable cueKey(int cue);
} // namespace turntableActions
} // namespace ovra::ui::turntable
