#pragma once

#include "project/EditList.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ovra::project
{
class History;

// The format this build writes and the newest it reads.
inline constexpr int currentFormatVersion = 4;
inline constexpr int readerFormatVersion = 4;

using AudioBufferF = juce::AudioBuffer<float>;

// A sample store entry that holds a pad's audio: 32 lower-case hexadecimal digits.
struct StoreReceipt
{
    juce::String hash;
    bool operator==(const StoreReceipt&) const = default;
};

// A pad's gain base: its audio after the structural edit steps and before the input-gain
// step, kept so gain edits can be replayed on it. Its `layers` are a prefix of the pad's.
struct PadAudioBase
{
    const AudioBufferF* audio = nullptr;           // the sample cache's buffer (capture); not owned
    std::shared_ptr<AudioBufferF> ownedAudio;      // decoded from a file, or the save job's copy
    double sourceRate = 0.0;
    int32_t channels = 0;
    int64_t lengthSamples = 0;
    uint32_t crc32 = 0;
    int32_t gainShift = 0;
    EditList layers;
    bool missing = false;
    juce::String missingReason;
    juce::String liveSampleId; // its cache key
    uint64_t sampleVersion = 0;
    std::optional<StoreReceipt> receipt;
    bool carried = false;
    bool receiptBacked = false;
};

// One pad's audio in a project file (only pads that have audio have one).
struct PadAudioEntry
{
    int32_t bank = 0; // 0..3
    int32_t pad = 0;  // 0..7
    const AudioBufferF* audio = nullptr;      // the sample cache's buffer (capture); not owned
    std::shared_ptr<AudioBufferF> ownedAudio; // decoded from a file, or the save job's copy
    double engineRate = 0.0;
    double sourceRate = 0.0;
    int32_t channels = 0;
    int64_t lengthSamples = 0;
    uint32_t crc32 = 0;
    int32_t gainShift = 0;
    juce::String baseKey; // the sample id without its edit tags
    EditList layers;
    juce::String source; // where the sound came from, as shown to the user
    bool liveSampled = false;
    std::optional<PadAudioBase> base;
    bool missing = false;
    juce::String missingReason;
    juce::String liveSampleId;
    uint64_t sampleVersion = 0;
    std::optional<StoreReceipt> receipt;
    bool carried = false;
    bool receiptBacked = false;
};

// The in-memory form of one project file. A value: made by capture, by the container reader
// or from a bare state tree, then written or applied.
struct ProjectBundle
{
    juce::String format = "ovra-project";
    int32_t formatVersion = currentFormatVersion;
    int32_t minReaderVersion = currentFormatVersion;
    juce::String appName;
    juce::String appVersion;
    juce::String appBuild;
    juce::String name;
    juce::String createdAt;
    juce::String modifiedAt;
    bool embedSettings = false;
    double engineRate = 0.0;
    juce::ValueTree state;
    std::vector<PadAudioEntry> pads;
    // Pad entries a read left out: a second entry for a pad already read, or one for a pad the
    // machine does not have (each would cost its sound's memory for nothing).
    int ignoredPadEntries = 0;
    bool storeAvailable = true;
    std::shared_ptr<const History> history;
    bool historyDropped = false;
    std::set<juce::String> storeReceipts;
    juce::MemoryBlock legacyConfig;
    juce::MemoryBlock sp12Original;
    bool originalsFlag = false;
    juce::MemoryBlock hfeOriginal;

    // Gives every pad entry and its base a private copy of its audio, so the bundle shares no
    // buffer with the live engine and can be written on another thread.
    void copyPadAudio();
};

// The per-pad key "ovra:A:1" .. "ovra:D:8" (bank and pad clamped into range).
juce::String padKey(int bank, int pad);
juce::String sampleSourceKey(const PadAudioEntry& entry);

// "A1" .. "D8" for pads 0..31 (bank letter for index / 8, position 1..8 for index % 8). Indexes
// past 31 keep bank D with their position; a negative index gives "A1".
juce::String padLabel(int padIndex);

// The refusal for a file that needs a newer reader.
juce::String newerFormatMessage(int minReaderVersion);

// The lines added to that refusal where the user opens a file: this program's version and
// what to do.
juce::String newerFormatAdvice();

// What saving does with the parts of a newer format that a read kept: a sentence for notices.
juce::String newerFormatSavingText();

// A bundle around a bare state tree (old host state): versions 0, engine rate 0, the tree
// shared, embedSettings exactly when the tree has a `settings` child.
ProjectBundle bundleFromBareState(const juce::ValueTree& state);

// The `pad`-th `pad` child of the `bank`-th `bank` child of a `pads` tree, counting only
// children of those types; invalid when there is none.
juce::ValueTree findPadNode(const juce::ValueTree& padsTree, int bank, int pad);
} // namespace ovra::project
