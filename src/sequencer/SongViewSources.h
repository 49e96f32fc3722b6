#pragma once

namespace ovra
{
// What the song views read and edit through (the edit history, the stored mixes, the
// sequencer and the songs), declared for the headers that only point at them.
class EditHistory;
class MixPool;
class SequencerState;
class SongState;
} // namespace ovra
