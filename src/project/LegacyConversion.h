#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// What the readers of both earlier generations share: the decoded pad sounds, the empty pads
// tree, the pad audio entries, the mappings of legacy envelope, channel and point values and
// the conversion of one third-generation pad with its filter and effects.
namespace ovra::project
{
class ZipReadBudget;

// The longest sound an archive may bring, in seconds at its own rate.
inline constexpr double legacyMaxSoundSeconds = 600.0;

struct LegacyAudioSlot
{
    std::unique_ptr<AudioBufferF> buffer;
    double sampleRate = 0.0;
    juce::String label;
};

// 32 slots: index = bank * 8 + pad. A later sound for a slot replaces the earlier one.
using LegacyAudioTable = std::array<LegacyAudioSlot, 32>;

// Decodes one WAV entry of the archive. Nothing comes back (no buffer) when the entry cannot
// be read, is not a WAV file the reader understands, has no samples, or declares a shape
// it cannot hold: channels outside 1..2, more than 600 s at its own rate, or more samples
// than its bytes can carry. The declared shape is checked before anything is allocated.
std::unique_ptr<AudioBufferF> decodeLegacyWav(juce::ZipFile& zip, int entryIndex, double& sampleRate,
                                              ZipReadBudget* budget);

// The note for a sound that did not decode, as "Pad A3 WAV undecodable - skipped".
juce::String undecodableNote(int slot);

// The pad audio entry of an imported pad; the slot's buffer is moved into it.
PadAudioEntry makeLegacyPadAudioEntry(int slot, LegacyAudioSlot& audio, const juce::String& sourceName);

// Index of the table value nearest to x; on a tie the lower index.
int nearestStep(const std::array<float, 32>& table, float x);

int legacyAttackStep(int attack);  // "attack" in legacy units, 0 gives step 0
int legacyDecayStep(int decay);    // "decay" in legacy units, above 500 gives step 31
int legacyChannel(int channel);    // legacy output channel from 0, made 1..32

// A point in samples as a fraction 0..1 of the sound's length (a value that is not a number
// gives 0).
double legacyPointFraction(double samples, int length);

// Converts one third-generation pad object onto its pad node: settings, filter and effects.
void importLegacyPad(const juce::var& padObject, juce::ValueTree& padNode, int sampleLength,
                     const juce::String& label, int64_t& nextInstanceId, juce::StringArray& notes);

juce::ValueTree makeLegacyEffectSlot(int slotIndex, const juce::String& effectType, int64_t instanceId,
                                     const std::vector<std::pair<juce::String, float>>& parameters, float wetDry);

// The built-in reverb's room for a legacy impulse name.
int legacyReverbRoom(const juce::String& impulseName);

// The downsample factor 1..64 for a legacy bit crusher frequency.
int legacyDownsampleFactor(int normFreq);

// A legacy equaliser gain (linear) in decibels, -15..+15.
float legacyEqBandDecibels(float gain);

// The two generation readers. Both always succeed; what they cannot carry over goes to the notes.
LoadResult import3rdGen(const juce::var& config, juce::ZipFile& zip, ProjectBundle& bundle,
                        juce::StringArray& notes, ZipReadBudget* budget);
LoadResult importSecondGeneration(const juce::var& config, juce::ZipFile& zip, ProjectBundle& bundle,
                                  juce::StringArray& notes, ZipReadBudget* budget);

// Ticks of the sequencer for a time in legacy steps (24 per quarter note), or nothing when
// the result does not fit a 32-bit tick.
bool legacyTicks(int64_t steps, int& ticks);
} // namespace ovra::project
