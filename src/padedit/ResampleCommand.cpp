/*
 * Replaces a pad's sound with a resampled one as an undo step, and takes the effects baked into it
 * out of the chain. The first perform commits the audio under the new sample id; later ones only
 * apply states. Perform and undo both cut the pad, write a whole PadState through applyState and
 * then pass on the matching chain if it changed.
 */
#include "padedit/ResampleCommand.h"

#include "engine/ISampleCommitter.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadTreeBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
ResampleCommand::PadState ResampleCommand::PadState::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    const auto& m = pad.mirror();
    PadState s;
    s.sampleId = pad.sampleIdSnapshot();
    s.padName = pad.getPadName();
    s.pitch = m.getFloat(F::pitch);
    s.finePitchCents = m.getFloat(F::finePitchCents);
    s.turntableCleanPitch = m.getFloat(F::turntableCleanPitch);
    s.turntableBaseRpm = pad.getTurntableBaseRpm();
    s.turntablePitch = pad.getTurntablePitch();
    // Assigns only the PadPointState part of s; the other fields keep what they have.
    static_cast<PadPointState&>(s) = PadPointState::capture(pad);
    s.loopFader = m.getInt(F::loopFader);
    s.fineLoopFader = m.getInt(F::fineLoopFader);
    s.regions = pad.getRegions();
    s.cuePoints = pad.getCuePoints();
    // Zero stands for no BPM, and applyState then clears the pad's BPM.
    s.padBpm = pad.hasPadBpm() ? pad.getPadBpm() : 0.0;
    s.padBpmManual = pad.isPadBpmManual();
    s.padKey = pad.getPadKey();
    s.padKeyManual = pad.isPadKeyManual();
    s.readTone(m);
    s.audioMode = m.getInt(F::audioMode);
    s.shape = PadTreeShape::capture(pad);
    return s;
}

// What is not copied here keeps its default, so the new sound plays from 0 to 1 with the filter
// cutoff at 500. No shape is set either, so applyState skips the restore for this state.
ResampleCommand::PadState ResampleCommand::PadState::afterResample(const PadState& before,
                                                                   const juce::String& newSampleId)
{
    PadState s;
    s.sampleId = newSampleId;
    s.padName = before.padName;
    s.filterEnvAmount = before.filterEnvAmount;
    s.multiFilterMode = before.multiFilterMode;
    s.multiFilterCutoff = before.multiFilterCutoff;
    s.multiFilterResonance = before.multiFilterResonance;
    return s;
}

ResampleCommand::ResampleCommand(IPadManager* padManager, ISampleCommitter* committer, int pad,
                                 PadState before, PadState after, double sampleRate,
                                 juce::AudioBuffer<float> audio, juce::ValueTree chainBefore,
                                 ChainApplier applyChain, const std::vector<int64_t>& bakedEffectIds)
    : mPadManager(padManager)
    , mCommitter(committer)
    , mPad(pad)
    , mBefore(std::move(before))
    , mAfter(std::move(after))
    , mAudio(std::move(audio))
    , mSampleRate(sampleRate)
    , mChainBefore(std::move(chainBefore))
    , mApplyChain(std::move(applyChain))
{
    // A ValueTree is a shared reference, so a real copy is needed to keep mChainBefore whole for
    // undo.
    mChainAfter = mChainBefore.createCopy();
    bool removed = false;
    if (mChainBefore.isValid() && mChainBefore.hasType(ids::effectChain))
    {
        // Runs backwards, so that a removal does not shift the slots still to be checked.
        for (int i = mChainAfter.getNumChildren(); --i >= 0;)
        {
            const auto slot = mChainAfter.getChild(i);
            if (!slot.hasType(ids::effectSlot))
                continue;
            // Goes through juce::int64, the 64-bit type a var converts to, which need not be the
            // same type as int64_t. A slot without an id reads as 0.
            const auto id =
                static_cast<int64_t>(static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId, 0)));
            if (std::find(bakedEffectIds.begin(), bakedEffectIds.end(), id) != bakedEffectIds.end())
            {
                mChainAfter.removeChild(i, nullptr);
                removed = true;
            }
        }
    }
    // If no slot was removed, or there is no function to apply a chain, perform and undo leave the
    // chain alone.
    mChainChanged = removed && static_cast<bool>(mApplyChain);
    // Counted now, because the first perform moves the audio away. Four bytes a sample: 2 channels
    // of 48000 samples give 384000. The product is formed in 64 bits and capped to fit an int.
    const int64_t bytes = static_cast<int64_t>(mAudio.getNumChannels()) * mAudio.getNumSamples() * 4;
    mSizeInUnits = static_cast<int>(std::min<int64_t>(bytes, std::numeric_limits<int>::max()));
}

// Call it before the first perform, which reports the new sample's origin to the ledger only if
// one is set by then.
void ResampleCommand::holdSamples(DerivedSampleLedger* ledger)
{
    mLedger = ledger;
    if (ledger == nullptr)
        return;
    mBeforePin = ledger->pin(mBefore.sampleId);
    mAfterPin = ledger->pin(mAfter.sampleId);
}

bool ResampleCommand::perform()
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return false;
    if (!mCommitted)
    {
        if (mCommitter == nullptr || mAudio.getNumChannels() < 1 || mAudio.getNumSamples() < 1)
            return false;
        // The audio is given away even if the commit fails. After a failure the buffer is empty,
        // so a further perform stops at the check above.
        const auto result = mCommitter->commitSample(mAfter.sampleId, std::move(mAudio), mSampleRate);
        mAudio = juce::AudioBuffer<float>();
        if (!result.ok)
            return false;
        // Stays set through undo, so a redo does not commit again.
        mCommitted = true;
        if (mLedger != nullptr)
            mLedger->noteDerived(mAfter.sampleId, mBefore.sampleId);
    }
    if (mCommitter != nullptr)
        mCommitter->cutPad(mPad);
    applyState(mAfter);
    if (mChainChanged)
        mApplyChain(mPad, mChainAfter);
    return true;
}

bool ResampleCommand::undo()
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return false;
    if (mCommitter != nullptr)
        mCommitter->cutPad(mPad);
    applyState(mBefore);
    if (mChainChanged)
        mApplyChain(mPad, mChainBefore);
    return true;
}

void ResampleCommand::applyState(const PadState& state)
{
    auto& pad = mPadManager->padParameters(mPad);
    // Lasts until the function returns, so the direct calls on the pad fall inside the batch too.
    PadTreeBatch batch(pad);
    if (!batch.isValid())
        return;

    // Goes first, so that the values written below are the ones that remain.
    pad.resetSampleInfo(state.sampleId);
    // An empty name leaves the pad's present name in place.
    if (state.padName.isNotEmpty())
        batch.set(ids::padName, state.padName);
    batch.set(ids::pitch, static_cast<double>(state.pitch));
    batch.set(ids::finePitchCents, juce::jlimit(-100.0, 100.0, static_cast<double>(state.finePitchCents)));
    // Any other speed is not written, and the pad keeps the one it has.
    if (state.turntableBaseRpm == 33 || state.turntableBaseRpm == 45 || state.turntableBaseRpm == 78)
        batch.set(ids::turntableBaseRpm, state.turntableBaseRpm);
    batch.set(ids::turntablePitch, juce::jlimit(-32.0, 32.0, static_cast<double>(state.turntablePitch)));
    batch.set(ids::turntableCleanPitch,
              juce::jlimit(-120.0, 120.0, static_cast<double>(state.turntableCleanPitch)));
    state.writeTo(batch.tree());
    batch.set(ids::loopFader, state.loopFader);
    batch.set(ids::fineLoopFader, state.fineLoopFader);
    if (state.regions.empty())
        pad.clearRegions();
    else
        pad.replaceRegions(state.regions);
    pad.replaceCuePoints(state.cuePoints);
    if (state.padBpm > 0.0)
    {
        batch.set(ids::padBpm, state.padBpm);
        batch.set(ids::padBpmManual, state.padBpmManual);
    }
    else
    {
        pad.clearPadBpm();
    }
    if (state.padKey.isNotEmpty())
    {
        batch.set(ids::padKey, state.padKey);
        batch.set(ids::padKeyManual, state.padKeyManual);
    }
    else
    {
        pad.clearPadKey();
    }
    state.writeTone(batch.tree());
    pad.setAudioMode(state.audioMode);
    // Must come last: it puts back the exact recorded values over the limited ones above and
    // removes properties the pad did not have. Only a captured state has a shape.
    if (state.shape)
        state.shape->restore(pad);
}
} // namespace ovra
