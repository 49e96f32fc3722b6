#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// Choice texts that several effect tables share. Each list is built once per program run,
// on first use (a second caller arriving meanwhile waits), and never changes afterwards.

// "Free", "1/1", "1/2", "1/4", "1/8", "1/16": `sync` of chorus, flanger, phaser, auto-wah.
const juce::StringArray& shortSyncTexts();
// "Free", "1/1" .. "1/32t" (ten texts): `sync` of the tremolo.
const juce::StringArray& tremoloSyncTexts();
// "Free", "1/2" .. "1/32t" (nine texts, no "1/1"): `sync` of the delay.
const juce::StringArray& delaySyncTexts();
// The 18 rooms of the reverb's impulse-response table, in table order: `ir` of the reverb.
const juce::StringArray& reverbRoomNames();
// "1" .. "127": `seed` of the vinyl and, as a list of its own, of the tape wobble.
const juce::StringArray& vinylSeedTexts();
const juce::StringArray& tapeWobbleSeedTexts();
} // namespace ovra
