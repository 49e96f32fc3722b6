#pragma once

#include "model/PadRegion.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
class IPadManager;
class PadParameters;

// The waveform editor's export of chops to a bank as one undo step ("Export Chops"). The
// export has already written the pads and shown the bank; the command holds every
// affected pad's whole state before and after, so undo puts the pads back as they were
// (and shows the former bank) and redo puts the exported state back (and shows the
// target bank), cutting the pads' voices each time. Never merges with another step.
class ExportCommand : public juce::UndoableAction
{
public:
    // Stops a pad's sounding voices (the engine's cut); pads outside 0..31 are not passed.
    using PadCutter = std::function<void(int pad)>;

    // One pad's restorable state. The default values are a fresh pad's.
    struct PadState
    {
        PadState() = default;
        // Captures the pad: the sample id, name and key from its tree (the id whole,
        // however long), the numbers from its mirror.
        PadState(const PadParameters& pad, int padIndex);

        int32_t padIndex = 0;
        juce::String sampleId;
        juce::String name;
        float startPoint = 0.0f;
        float endPoint = 1.0f;
        int32_t coarseStartFader = 0;
        int32_t fineStartFader = 0;
        int32_t coarseEndFader = 127;
        int32_t fineEndFader = 127;
        int32_t loopFader = 0;
        int32_t fineLoopFader = 0;
        std::vector<PadRegion> regions;
        std::vector<PadCuePoint> cuePoints;
        float volume = 1.0f;
        float pan = 0.0f;
        float pitch = 0.0f;
        float finePitch = 0.0f;
        float cutoff = 500.0f;
        float resonance = 3.2f;
        int32_t attack = 0;
        int32_t decay = 31;
        int32_t sustain = 0;
        int32_t release = 0;
        int32_t channel = 1;
        int32_t group = 1;
        int32_t audioMode = 0;
        int32_t triggerMode = 0;
        int32_t pitchMode = 0;
        double tempo = 0.0;
        bool tempoManual = false;
        juce::String key;
        bool keyManual = false;

        // The memory the state holds, its texts and lists included.
        std::size_t sizeInBytes() const;
    };

    ExportCommand(IPadManager* padManager, PadCutter cutPad, std::vector<PadState> before,
                  std::vector<PadState> after, int bankBefore, int bankAfter);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    // Writes a state back to its pad; a pad outside 0..31 or no pad manager writes nothing.
    void applyState(const PadState& state);

private:
    void cutPads(const std::vector<PadState>& states);

    IPadManager* mPadManager;
    PadCutter mCutPad;
    std::vector<PadState> mBefore;
    std::vector<PadState> mAfter;
    int32_t mBankBefore;
    int32_t mBankAfter;
    bool mPerformedOnce = false;
};
} // namespace ovra
