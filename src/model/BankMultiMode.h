#pragma once

#include "realtime/AudioThreadWake.h"

#include "model/MultiModeSnapshot.h"
#include "model/PadParameters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace ovra
{
// The multi mode of one bank: in a mode the bank's eight pads all play one source pad of
// the bank, each with its own instance of values (a pitch step, a level step or an eighth
// of the sample). Keeps the bank's `multiMode` sub-tree and its own fields in step, owns
// one PadParameters (with its audio-thread mirror) per instance, follows the source pad's
// trigger mode and caches left modes per (source pad, mode) in `multiModeCache`.
//
// Message thread, except the audio-thread readers getBankNumber, getActiveMode,
// getSourcePad and instance (plain atomic loads).
class BankMultiMode : public juce::ValueTree::Listener
{
public:
    static constexpr int numInstances = 8;

    BankMultiMode(juce::ValueTree bankTree, int bankNumber);
    ~BankMultiMode() override;

    BankMultiMode(const BankMultiMode&) = delete;
    BankMultiMode& operator=(const BankMultiMode&) = delete;

    // Any thread.
    int getBankNumber() const noexcept { return mBankNumber; }
    int getActiveMode() const noexcept { return mActiveMode.load(std::memory_order_acquire); }
    int getSourcePad() const noexcept { return mSourcePad.load(std::memory_order_acquire); }
    // The source pad as a pad number 0..31.
    int getSourcePadNumber() const noexcept { return mBankNumber * numInstances + getSourcePad(); }
    // Instance k (0..7), null until the `multiMode` sub-tree exists or for k outside 0..7.
    PadParameters* instance(int k) noexcept;
    const PadParameters* instance(int k) const noexcept;

    // Message thread.
    void ensureMultiModeTree();
    void attachSourcePad(uint32_t position);
    void syncTriggerMode();

    MultiModeSnapshot captureSnapshot() const;
    void applySnapshot(const MultiModeSnapshot& snapshot);

    static MultiModeSnapshot buildPitchInstances(const PadParameters& source, int position, int scaleIndex);
    static MultiModeSnapshot buildLevelInstances(const PadParameters& source, int position);
    static MultiModeSnapshot buildChopInstances(const PadParameters& source, int position);

    void storeCacheEntry(const MultiModeSnapshot& snapshot);
    std::optional<MultiModeSnapshot> findCacheEntry(int position, int mode) const;

    const juce::ValueTree& getMultiModeTree() const noexcept { return mMultiModeTree; }

    // Stops listening and lets go of every tree, keeping the fields and the instances'
    // mirrors readable, for an object being retired while the audio thread may read it.
    void detachFromTrees();

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    void attach();
    void resync();
    void makeInstance(int k, juce::ValueTree instanceTree);
    void releaseSourcePad();
    juce::String sampleIdAt(int position) const;

    juce::ValueTree mBankTree;
    const int mBankNumber;
    juce::ValueTree mMultiModeTree;
    juce::ValueTree mSourcePadTree;
    std::array<std::unique_ptr<PadParameters>, numInstances> mOwnedInstances;
    std::array<WakingAtomic<PadParameters*>, numInstances> mInstances{};
    WakingAtomic<int32_t> mActiveMode{0};
    WakingAtomic<int32_t> mSourcePad{0};
};
} // namespace ovra
