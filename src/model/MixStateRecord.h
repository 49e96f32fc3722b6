#pragma once

#include "model/MixStateHolders.h"
#include "model/PadNumbering.h"
#include "model/StripValues.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

namespace ovra
{
// What a mix recalls of one pad: the values of the pad fields a stored mix carries (the pad
// field table's mix fields, in table order: level, pan, filters, envelope and strip), then the
// pad's mute and solo in the sequencer mixer. A void value stands for a property the pad tree
// does not hold; installing it removes the property again.
struct PadMixRecord
{
    std::vector<juce::var> values;
    bool padMuted = false;
    bool padSoloed = false;
};

// The whole mixing state a mix recalls, but for the effect chains: 32 pads, the 32 group strips
// (entries 1..32) and the master strip (entry 33, its fader being the engine's master gain).
// Entry 0 of the strips stays neutral.
struct MixStateRecord
{
    static constexpr int masterEntry = lastGroup + 1;

    std::array<PadMixRecord, numPads> pads;
    std::array<StripValues, 34> strips;
};

struct PadField;

// The pad fields a stored mix carries, in table order: the order of PadMixRecord::values.
const std::vector<const PadField*>& mixPadFields();

// The record's value of one of those fields (void for a property the mix does not carry).
juce::var mixRecordValue(const PadMixRecord& record, const juce::Identifier& property);

// The pad's strip as the record holds it: its equaliser, compressor and fader (a pad strip has
// no input gain of its own: 0 dB).
StripValues padStripOf(const PadMixRecord& record);

// The live state as it stands: the pads' properties exactly as their trees hold them, the
// groups' and the master's strips. Pads need both the pad manager and the sequencer; groups and
// master are read only when given (else neutral).
MixStateRecord readLiveMix(IPadManager* pads, SequencerState* sequencer, MixerGroups* groups, MasterStrip* master);

// A stored mix as it would be installed: every value typed, strip values sanitised, and what the
// mix lacks (a pad, a property, a group, the master) at its neutral value. This is the one
// reading of a stored mix: loading it on the desk installs it, and a song step that names the
// mix plays it (its pads' voice values, mutes and solos, and its strips).
//
MixStateRecord readStoredMix(const juce::ValueTree& mix);

// Writes the snapshot to the live state, with no undo manager: each pad's values in one batch of
// its mirror, then its mute and solo; then the groups (when given) and the master (when given;
// the fader last). Pads are written only with both the pad manager and the sequencer.
void installMix(const MixStateRecord& snapshot, IPadManager* pads, SequencerState* sequencer, MixerGroups* groups,
                MasterStrip* master);
} // namespace ovra
