#pragma once

namespace ovra
{
class AudioEngine;
class MasterStrip;
class MixerGroups;
class PadManager;

// Hands the mixer's strip values to the engine: every pad's strip from its tree, every group's
// and the master's (with the engine's master output gain while the master strip drives the
// engine). applyImmediately jumps to the values instead of gliding there. Message thread.
void pushStripValuesToEngine(AudioEngine& engine, const PadManager& pads, const MixerGroups& groups,
                             const MasterStrip& master, bool applyImmediately);
} // namespace ovra
