#pragma once

#include "model/PadRegion.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadPointState.h"
#include "padedit/PadToneSettings.h"
#include "padedit/PadTreeShape.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
class IPadManager;
class ISampleCommitter;
class PadParameters;

// The undo step that installs a resample: the rendered sound becomes the pad's sample under a
// resample-tagged id, the pad's sound settings go back to neutral (they are inside the audio
// now) and the baked effect slots leave its chain. Undo brings back the old id, settings and
// chain. The first perform hands the audio to the sample cache; later ones only rewrite values.
class ResampleCommand : public juce::UndoableAction
{
public:
    // Everything a resample changes on a pad. A fresh record holds the neutral values a
    // resample leaves.
    struct PadState : PadToneSettings, PadPointState
    {
        juce::String sampleId;
        juce::String padName;
        float pitch = 0.0f;
        float finePitchCents = 0.0f;
        float turntableCleanPitch = 0.0f;
        int turntableBaseRpm = 33;
        float turntablePitch = 0.0f;
        int loopFader = 0;
        int fineLoopFader = 0;
        std::vector<PadRegion> regions;
        std::vector<PadCuePoint> cuePoints;
        double padBpm = 0.0;
        bool padBpmManual = false;
        juce::String padKey;
        bool padKeyManual = false;
        int audioMode = 0;
        // The tree exactly as captured, so that an undo removes what the resample added.
        std::optional<PadTreeShape> shape;

        static PadState capture(const PadParameters& pad);
        // The neutral state under the new id, keeping the name, the filter envelope amount and
        // the multi-filter settings of before.
        static PadState afterResample(const PadState& before, const juce::String& newSampleId);
    };

    using ChainApplier = std::function<void(int pad, const juce::ValueTree& chain)>;

    ResampleCommand(IPadManager* padManager, ISampleCommitter* committer, int pad, PadState before,
                    PadState after, double sampleRate, juce::AudioBuffer<float> audio,
                    juce::ValueTree chainBefore, ChainApplier applyChain,
                    const std::vector<int64_t>& bakedEffectIds);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return mSizeInUnits; }

    // Records the rendered sound's source in the ledger and keeps both ids while the step lives.
    void holdSamples(DerivedSampleLedger* ledger);

    bool isCommitted() const noexcept { return mCommitted; }
    const juce::ValueTree& getChainAfter() const noexcept { return mChainAfter; }

private:
    void applyState(const PadState& state);

    IPadManager* mPadManager;
    ISampleCommitter* mCommitter;
    int mPad;
    PadState mBefore;
    PadState mAfter;
    juce::AudioBuffer<float> mAudio;
    double mSampleRate;
    int mSizeInUnits;
    bool mCommitted = false;
    juce::ValueTree mChainBefore;
    juce::ValueTree mChainAfter;
    ChainApplier mApplyChain;
    bool mChainChanged = false;
    DerivedSampleLedger* mLedger = nullptr;
    DerivedSampleLedger::Pin mBeforePin;
    DerivedSampleLedger::Pin mAfterPin;
};
} // namespace ovra
