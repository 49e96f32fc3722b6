#pragma once

#include "controls/ControlAddress.h"

namespace ovra::assignTargets
{
// The three tiers of the mixer desk, numbered as the strip commands number them.
enum class DeskTier : int
{
    pad = 0,
    group = 1,
    master = 2,
};

// The tree identifier of strip field 1..6 (stripEqHi .. stripFader); stripGain for 0 and for
// anything outside 1..6.
juce::String deskStripFieldId(int field);
// "mute", "solo", "groupDown", "groupUp" for desk buttons 0..3; empty for any other.
juce::String deskButtonName(int button);

// A strip field of a pad ("pad.<index>"), a group ("group.<index>") or the master ("master").
// Any other tier gives an empty scope, which the registry refuses.
ControlAddress deskAddress(DeskTier tier, int index, int field);
// Mute, solo and the two group steps of a pad strip; a group strip has only mute and solo, the
// master none: those give the empty address.
ControlAddress tierButtonAddress(DeskTier tier, int index, int button);
// A field of desk slot 0..31 ("desk.<slot>"); the empty address from slot 32 on.
ControlAddress deskSlotParamAddress(unsigned slot, int field);
// A button of desk slot 0..31; the empty address from slot 32 on.
ControlAddress deskSlotButtonAddress(unsigned slot, int button);
} // namespace ovra::assignTargets
