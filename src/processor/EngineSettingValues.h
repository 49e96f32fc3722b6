#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class AudioEngine;

// The engine's live value of one machine setting that the engine holds (the output stage,
// the converter switches, machine rate and mode, bit depth, loop repeats, preview gain and the
// renderer's routing and strip-order switches), in the setting's own kind; void for any other
// key. Message thread.
juce::var engineSettingValue(const AudioEngine& engine, const juce::Identifier& key);

// Makes one such value live, converted and clamped to the key's range, with the follow-up the
// engine needs (derived 12-bit path, sample cache conditioning, voicing filter resets). False
// for a key the engine does not hold. Message thread.
bool applyEngineSettingValue(AudioEngine& engine, const juce::Identifier& key, const juce::var& value);
} // namespace ovra
