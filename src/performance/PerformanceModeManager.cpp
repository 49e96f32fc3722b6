/*
 * Receives fader input, switches fader modes and works out which pad, multi entry or effect chain
 * the current mode addresses. An accepted input is clamped and stored, then passed to faderMoved
 * outside the neutral mode, and listeners hear of it last. Leaving the channel-assign mode commits
 * its pending edit before mMode changes. The target helpers rest on activeMultiOf: while a bank's
 * multi is active, its faders address multi entries, and edits of the selected pad go to the
 * multi's source pad.
 */
#include "performance/PerformanceModeManager.h"

#include "effectcontrol/EffectsController.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "performance/FaderScales.h"

#include <algorithm>

namespace ovra::performance
{
namespace
{
// The sidechain source steps: 0 is none, then one for each pad, then one for each group.
constexpr int firstPadSourceStep = 1;
// With 32 pads this is 33, so the group steps begin right after the last pad step.
constexpr int firstGroupSourceStep = firstPadSourceStep + numPads;
} // namespace

PerformanceModeManager::PerformanceModeManager(ovra::IPadManager& padManager)
    : mPadManager(padManager)
{
}

PerformanceModeManager::~PerformanceModeManager()
{
    // The timer's callback calls into this object, so it is stopped before the rest of the
    // teardown.
    mSnapTimer.stopTimer();
    // An effect gesture still running must not leave the history gathering later edits.
    resetGesture();
}

void PerformanceModeManager::setEditHistory(ovra::EditHistory* history)
{
    // Runs while mEditHistory still names the old history, because a running effect gesture may
    // have opened its transaction there.
    resetGesture();
    mEditHistory = history;
}

//==============================================================================
void PerformanceModeManager::handleFaderInput(int fader, int value)
{
    if (mFaderInputLocked || fader < 0 || fader >= numFaders)
        return;
    const int clamped = ovra::performance::faders::clampPosition(value);
    // Stored before the model is driven, and in the neutral mode too, so faderPosition already
    // gives the new value to whoever is told about the move.
    mFaderPositions[static_cast<std::size_t>(fader)] = clamped;
    if (mMode != neutralMode)
        faderMoved(fader, clamped);
    notifyFaderValueChanged(fader, clamped);
}

int PerformanceModeManager::faderPosition(int fader) const noexcept
{
    if (fader < 0 || fader >= numFaders)
        return 0;
    return mFaderPositions[static_cast<std::size_t>(fader)];
}

//==============================================================================
void PerformanceModeManager::cycleFaderMode()
{
    // Must come before mMode changes, so that the edit ends in the mode it belongs to.
    if (mMode == channelAssignMode)
        commitPendingChannelEdit();
    // The cycle holds just neutral, tune, mix and pan, in that order. From a mode outside it, such
    // as filterMode, the default case enters at tuneMode.
    switch (mMode)
    {
        case neutralMode:
            mMode = tuneMode;
            break;
        case tuneMode:
            mMode = mixMode;
            break;
        case mixMode:
            mMode = panMode;
            break;
        case panMode:
            mMode = neutralMode;
            break;
        default:
            mMode = tuneMode;
            break;
    }
    notifyModeChanged(mMode);
}

void PerformanceModeManager::setFaderMode(int mode)
{
    // Setting the current mode again changes nothing: the filter sub-mode and the effect slot are
    // kept and no listener is told.
    if (mode == mMode)
        return;
    if (mMode == channelAssignMode)
        commitPendingChannelEdit();
    mMode = mode;
    // The new edit starts once mMode is set, after any old one was committed above.
    if (mode == channelAssignMode)
        beginChannelAssignEdit();
    if (mode == filterMode)
        mFilterSubMode = 0;
    if (mode == masterEffectsMode || mode == padEffectsMode)
        mSelectedEffectSlot = 0;
    notifyModeChanged(mode);
}

void PerformanceModeManager::stepFilterSubMode(int direction)
{
    if (mMode != filterMode)
        return;
    // Only the sign of direction counts. From sub-mode 1 a direction of 5 leads to 2; from 2 the
    // clamp gives 2 again, and the method returns without a refresh.
    const int step = direction < 0 ? -1 : (direction > 0 ? 1 : 0);
    const int next = std::clamp(mFilterSubMode + step, 0, 2);
    if (next == mFilterSubMode)
        return;
    mFilterSubMode = next;
    syncFaderPositions();
    if (onFaderStateChanged)
        onFaderStateChanged();
}

void PerformanceModeManager::selectEffectSlot(int slot)
{
    if (mMode != masterEffectsMode && mMode != padEffectsMode)
        return;
    mSelectedEffectSlot = std::clamp(slot, 0, 7);
    // The last moved fader belonged to the former slot, so the new slot starts again at fader 0.
    mLastEffectFader = 0;
    syncFaderPositions();
    if (onFaderStateChanged)
        onFaderStateChanged();
}

void PerformanceModeManager::stepEffectSlot(int direction)
{
    if (mMode != masterEffectsMode && mMode != padEffectsMode)
        return;
    // The clamp in selectEffectSlot stops the steps at the ends instead of wrapping: going up from
    // slot 7 asks for 8 and stays at 7.
    selectEffectSlot(mSelectedEffectSlot + (direction < 0 ? -1 : 1));
}

void PerformanceModeManager::selectedPadChanged()
{
    switch (mMode)
    {
        case truncateMode:
            // A snap still pending was started for the pad just left, so it is cancelled before
            // the faders take up the new pad.
            mSnapTimer.stopTimer();
            syncFaderPositions();
            break;
        case envelopeMode:
        case filterMode:
            syncFaderPositions();
            break;
        case channelAssignMode:
            // Commits the former pad's edit first; beginning the new one captures a fresh starting
            // state.
            commitPendingChannelEdit();
            beginChannelAssignEdit();
            break;
        default:
            break;
    }
}

//==============================================================================
ovra::BankMultiMode* PerformanceModeManager::activeMultiOf(int bank) const
{
    auto* multi = mPadManager.bankMultiMode(bank);
    if (multi == nullptr || multi->getActiveMode() == 0)
        return nullptr;
    // A multi counts as active only if all its instances exist. With one missing, the bank is
    // treated as plain and its faders address pads, so callers need no check of their own.
    for (int k = 0; k < ovra::BankMultiMode::numInstances; ++k)
        if (multi->instance(k) == nullptr)
            return nullptr;
    return multi;
}

int PerformanceModeManager::selectedPad() const
{
    const int pad = mPadManager.getSelectedPad();
    return ovra::isValidPadNumber(pad) ? pad : -1;
}

int PerformanceModeManager::editPad() const
{
    const int pad = selectedPad();
    if (pad < 0)
        return -1;
    // Envelope, filter and pad effect edits thus reach one shared pad, whichever of the bank's
    // eight pads is selected.
    if (const auto* multi = activeMultiOf(pad / 8))
        return multi->getSourcePadNumber();
    return pad;
}

ovra::PadParamTarget PerformanceModeManager::bankFaderTarget(int fader) const
{
    // Follows the active bank, not the selected pad. With bank 2 active, fader 3 means pad 19, or
    // entry 3 of that bank's multi.
    const int bank = mPadManager.getActiveBank();
    if (isBankInMulti(bank))
        return ovra::PadParamTarget::forMultiEntry(bank, fader);
    return ovra::PadParamTarget::forPad(bank * 8 + fader);
}

ovra::PadParamTarget PerformanceModeManager::truncateTarget() const
{
    // Follows the selected pad, unlike bankFaderTarget. Pad 13 in a multi bank becomes entry 5 of
    // bank 1.
    const int pad = selectedPad();
    if (pad >= 0 && isBankInMulti(pad / 8))
        return ovra::PadParamTarget::forMultiEntry(pad / 8, pad % 8);
    return ovra::PadParamTarget::forPad(pad);
}

ovra::PadParameters* PerformanceModeManager::resolve(const ovra::PadParamTarget& target) const
{
    return target.resolve(&mPadManager);
}

int PerformanceModeManager::maxSpanForSelectedPad() const
{
    const int pad = selectedPad();
    // The -1 reads as no limit, like any other value below 1.
    if (!maxPadSpanFrames || pad < 0)
        return -1;
    return maxPadSpanFrames(pad);
}

//==============================================================================
bool PerformanceModeManager::effectChainTargetForMode(ovra::EffectChainTarget& kind, int& index) const
{
    if (mMode == masterEffectsMode)
    {
        kind = ovra::EffectChainTarget::Master;
        index = 0;
        return true;
    }
    if (mMode == padEffectsMode)
    {
        const int pad = editPad();
        // On false, kind and index keep what the caller put in them, so the result must be checked
        // before they are used.
        if (pad < 0)
            return false;
        kind = ovra::EffectChainTarget::Pad;
        index = pad;
        return true;
    }
    return false;
}

ovra::PadParameters* PerformanceModeManager::selectedMultiInstance() const
{
    const int pad = selectedPad();
    if (pad < 0)
        return nullptr;
    auto* multi = activeMultiOf(pad / 8);
    return multi != nullptr ? multi->instance(pad % 8) : nullptr;
}

juce::String PerformanceModeManager::selectedSampleId() const
{
    const int pad = editPad();
    if (pad < 0)
        return {};
    return mPadManager.padParameters(pad).sampleIdSnapshot();
}

const juce::AudioBuffer<float>* PerformanceModeManager::cachedSound(const juce::String& id) const
{
    if (mSampleCache == nullptr || id.isEmpty())
        return nullptr;
    return mSampleCache->getBuffer(id);
}

int PerformanceModeManager::selectedSampleLength() const
{
    const auto* sound = cachedSound(selectedSampleId());
    // No pad, an empty id, no cache and a null buffer all end as length 0.
    return sound != nullptr ? sound->getNumSamples() : 0;
}

juce::String PerformanceModeManager::sidechainSourceId(int step)
{
    if (step >= firstPadSourceStep && step < firstGroupSourceStep)
        return "pad:" + juce::String(step - firstPadSourceStep);
    // Step 40 gives 40 - 33 + 1, so "channel:8".
    if (step >= firstGroupSourceStep && step < firstGroupSourceStep + numGroups)
        return "channel:" + juce::String(step - firstGroupSourceStep + firstGroup);
    return {};
}

juce::String PerformanceModeManager::sidechainSourceLabel(int step)
{
    // The ranges must stay the same as in sidechainSourceId, or a step would show one source and
    // select another.
    if (step >= firstPadSourceStep && step < firstGroupSourceStep)
        return ovra::padDisplayName(step - firstPadSourceStep);
    if (step >= firstGroupSourceStep && step < firstGroupSourceStep + numGroups)
        return "GR " + juce::String(step - firstGroupSourceStep + firstGroup);
    return "None";
}
} // namespace ovra::performance
