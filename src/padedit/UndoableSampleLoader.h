#pragma once

#include "engine/ISampleLoader.h"
#include "model/PadNumbering.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ovra
{
class DerivedSampleLedger;
class EditHistory;
class IChainStateStore;
class IPadInstrumentApplier;
class IPadManager;
class ISampleCommitter;
struct PadContentState;

// The pads' sample loader as the user reaches it: wraps the engine's loader and adds, around
// its work, a busy guard per pad, the machine-memory check of the SP-1200 mode, a checkpoint in
// the project's history, the undo step ("Load Sample", "Delete Pad"), the removal of a hosted
// instrument from a pad that now plays a sample, and in the SP-1200 mode the cut of the pad's
// playable range to its memory allowance.
//
// A load onto an empty pad records no step. A failed load keeps the pad as it was and removes
// its checkpoint. A pad stays busy until its load completes or the engine's load generation of
// the pad moves on (another load or a clear superseded it: the engine then never reports the
// superseded load).
//
// Message thread only; the processor builds one and keeps it for its whole life.
class UndoableSampleLoader : public ISampleLoader
{
public:
    static constexpr const char* busyText = "pad busy";
    static constexpr const char* memoryFullText = "MEMORY FULL!";

    struct Hooks
    {
        // The SP-1200 mode value, 0 when the memory limits are off.
        std::function<int()> spModeActive;
        // The pad's allowance in machine samples (the largest int when there is no limit).
        std::function<int(int pad)> allowanceSamples;
        // Samples of the cached sound the pad's id names, 0 when none.
        std::function<int(int pad)> sampleLength;
        std::function<double()> machineRate;
        // Told before a load is refused for want of memory; may be empty.
        std::function<void()> onMemoryFull;
        // The engine's load generation of the pad.
        std::function<int32_t(int pad)> loadGeneration;
    };

    UndoableSampleLoader(ISampleLoader& inner, IPadManager& padManager, ISampleCommitter* committer);
    ~UndoableSampleLoader() override;

    UndoableSampleLoader(const UndoableSampleLoader&) = delete;
    UndoableSampleLoader& operator=(const UndoableSampleLoader&) = delete;

    LoadResult loadSampleFile(int pad, const juce::File& file) override;
    void assignSampleToPadAsync(int pad, const juce::URL& url,
                                std::function<void(LoadResult)> onDone) override;
    // Forwarded unchanged: no checkpoint, no undo step.
    void clearPadSample(int pad) override;
    // Takes everything off the pad (sample, instrument, settings, effects) as one undo step.
    void deletePadSample(int pad) override;

    // True while a load of the pad runs.
    bool isBusy(int pad);

    std::function<std::optional<int>(const juce::String&)> createCheckpoint;
    std::function<void(int)> discardCheckpoint;
    Hooks hooks;
    EditHistory* history = nullptr;
    IPadInstrumentApplier* instrumentApplier = nullptr;
    IChainStateStore* effects = nullptr;
    DerivedSampleLedger* derived = nullptr;

private:
    struct LoadStart;
    std::optional<LoadResult> refusal(int pad);
    LoadStart beginLoad(int pad);
    void endBusy(int pad);
    bool padHasContent(int pad) const;
    void clearInstrument(int pad);
    void fitToAllowance(int pad);
    void pushLoadStep(int pad, const PadContentState& before);
    void finishLoad(int pad, const LoadStart& start, const LoadResult& result);

    ISampleLoader& mInner;
    IPadManager& mPadManager;
    ISampleCommitter* mCommitter;
    std::array<bool, numPads> mBusy{};
    std::array<uint64_t, numPads> mBusyToken{};
    std::array<int32_t, numPads> mBusyGeneration{};
    std::array<std::optional<int>, numPads> mBusyCheckpoint{};
    uint64_t mNextToken = 0;
    std::shared_ptr<UndoableSampleLoader*> mLiveness;
};
} // namespace ovra
