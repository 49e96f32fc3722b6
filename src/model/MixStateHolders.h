#pragma once

namespace ovra
{
// The objects a mix is read from and installed into (the pads, the sequencer's pad mixer, the
// group strips and the master strip), declared for the headers that only point at them.
class IPadManager;
class MasterStrip;
class MixerGroups;
class SequencerState;
} // namespace ovra
