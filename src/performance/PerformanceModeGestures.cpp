/*
 * Turns a fader movement into one undo step. beginFaderGesture keeps the old values in mGesture,
 * and endFaderGesture compares them with what the pad holds now and hands a command to the edit
 * history; if the mode, pad or sub-mode has changed in between, the step is dropped. Effect
 * gestures differ: they make their final edit at the end, inside a transaction opened at the start
 * unless one was already open. Channel assignment works in a similar way through
 * mPendingChannelEdit, which spans several live writes until it is committed. The filter bypass
 * switch is a single step of its own.
 */
#include "performance/PerformanceModeManager.h"

#include "effectcontrol/EffectsController.h"
#include "model/BankMultiMode.h"
#include "model/ChebyshevSeedCommand.h"
#include "model/EditHistory.h"
#include "model/FaderParamCommand.h"
#include "model/FilterBypassCommand.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "performance/FaderScales.h"

#include <algorithm>
#include <functional>

namespace ovra::performance
{
namespace
{
using Field = ovra::PadMirrorField;

// The pad value a model gesture edits, by mode, fader and filter sub-mode.
Field gestureField(int mode, int fader, int filterSubMode)
{
    switch (mode)
    {
        case frontpanel::PerformanceModeState::tuneMode:
            return Field::pitch;
        case frontpanel::PerformanceModeState::mixMode:
            return Field::volume;
        case frontpanel::PerformanceModeState::panMode:
            return Field::pan;
        case frontpanel::PerformanceModeState::envelopeMode:
        {
            const Field fields[] = {Field::attackTime, Field::decayTime, Field::sustainLevel,
                                    Field::releaseTime};
            return fields[std::clamp(fader, 0, 3)];
        }
        default:
            break;
    }
    // Any mode not handled above is treated as filter mode. Sub-mode 1 has one value whatever the
    // fader, 0 is the four-pole filter and the rest the multi filter.
    if (filterSubMode == 1)
        return Field::chebyshevPreset;
    const Field fourPole[] = {Field::filterCutoff, Field::filterResonance, Field::filterEnvAmount};
    const Field multi[] = {Field::multiFilterCutoff, Field::multiFilterResonance, Field::multiFilterMode};
    return filterSubMode == 0 ? fourPole[std::clamp(fader, 0, 2)] : multi[std::clamp(fader, 0, 2)];
}

// The mirror has separate integer and float reads. An integer field newly used by gestureField has
// to be added here, or readField will fetch it as a float.
bool isIntegerField(Field field)
{
    switch (field)
    {
        case Field::attackTime:
        case Field::decayTime:
        case Field::sustainLevel:
        case Field::releaseTime:
        case Field::chebyshevPreset:
        case Field::multiFilterMode:
            return true;
        default:
            return false;
    }
}

// A gesture keeps its before and after values as float. Whole numbers up to 16777216 are exact in
// a float, so the later equality tests also hold for the integer fields.
float readField(const ovra::PadParameters& pad, Field field)
{
    return isIntegerField(field) ? static_cast<float>(pad.mirror().getInt(field))
                                 : pad.mirror().getFloat(field);
}

// The undo step's parameter type of a model gesture.
ovra::FaderParam gestureParam(int mode, int fader, int filterSubMode)
{
    if (mode == frontpanel::PerformanceModeState::tuneMode)
        return ovra::FaderParam::tune;
    if (mode == frontpanel::PerformanceModeState::mixMode)
        return ovra::FaderParam::mix;
    if (mode == frontpanel::PerformanceModeState::panMode)
        return ovra::FaderParam::pan;
    // The casts below rely on the numeric order of FaderParam: 3..6 for the envelope, 7..9 for the
    // four-pole filter and 13..15 for the multi filter. Envelope fader 1, for example, gives 4.
    // Reordering that enum would make undo steps edit the wrong parameter, and the order has to
    // agree with gestureField.
    if (mode == frontpanel::PerformanceModeState::envelopeMode)
        return static_cast<ovra::FaderParam>(3 + std::clamp(fader, 0, 3));
    if (filterSubMode == 0)
        return static_cast<ovra::FaderParam>(7 + std::clamp(fader, 0, 2));
    return static_cast<ovra::FaderParam>(13 + std::clamp(fader, 0, 2));
}

// Points and fader positions both count, so a gesture that changes only a stored fader position
// still makes an undo step.
bool sameTruncateValues(const ovra::TruncateState& a, const ovra::TruncateState& b)
{
    return a.startPoint == b.startPoint && a.endPoint == b.endPoint && a.loopPoint == b.loopPoint &&
           a.coarseStartFader == b.coarseStartFader && a.fineStartFader == b.fineStartFader &&
           a.coarseEndFader == b.coarseEndFader && a.fineEndFader == b.fineEndFader &&
           a.loopFader == b.loopFader && a.fineLoopFader == b.fineLoopFader;
}

ovra::PadPointTarget pointTargetOf(const ovra::PadParamTarget& target)
{
    ovra::PadPointTarget point;
    point.pad = target.pad;
    point.targetKind = target.isMultiEntry ? 1 : 0;
    point.bank = target.bank;
    point.instance = target.entry;
    return point;
}
} // namespace

// Drops the gesture without recording anything, and closes the history transaction only if the
// gesture opened it. Code that still needs the gesture's data must copy mGesture before calling
// this.
void PerformanceModeManager::resetGesture()
{
    mGesture = FaderGesture{};
    if (mGestureTransactionOpen && mEditHistory != nullptr)
        mEditHistory->endTransaction();
    mGestureTransactionOpen = false;
}

// An unfinished gesture is discarded first, so two never overlap. This happens even if the new
// fader is then refused because it is out of range or input is locked.
void PerformanceModeManager::beginFaderGesture(int fader)
{
    resetGesture();
    if (fader < 0 || fader >= numFaders || mFaderInputLocked)
        return;
    switch (mMode)
    {
        case tuneMode:
        case mixMode:
        case panMode:
            beginBankFaderGesture(fader);
            return;
        case truncateMode:
            beginTruncateGesture(fader);
            return;
        case envelopeMode:
        case filterMode:
            beginEditPadGesture(fader);
            return;
        case masterEffectsMode:
        case padEffectsMode:
            beginEffectGesture(fader);
            return;
        default:
            return;
    }
}

// Tune, mix and pan: the fader's pad of the active bank (or its multi-mode entry).
void PerformanceModeManager::beginBankFaderGesture(int fader)
{
    auto& g = mGesture;
    const int bank = mPadManager.getActiveBank();
    const auto target = bankFaderTarget(fader);
    const auto* pad = resolve(target);
    if (pad == nullptr)
        return;
    g.active = true;
    g.fader = fader;
    g.mode = mMode;
    // Pads are numbered in eights by bank: bank 2, fader 3 gives 19. finalizeModelGesture repeats
    // this sum to see whether the bank has changed.
    g.pad = bank * 8 + fader;
    g.valueBefore = readField(*pad, gestureField(mMode, fader, 0));
    if (target.isMultiEntry)
    {
        g.isMultiInstance = true;
        g.bank = bank;
        g.entry = fader;
        g.sourcePad = mPadManager.bankMultiMode(bank)->getSourcePadNumber();
    }
    else if (mMode == tuneMode && sp1200())
    {
        // Under sp1200() the tune fader's undo step can also carry the decay time, so its old
        // value is kept; finalizeModelGesture adds it only if it changed.
        g.hasCoupled = true;
        g.coupledBefore = static_cast<float>(pad->mirror().getInt(Field::decayTime));
    }
}

// The selected pad's start, end and loop points.
void PerformanceModeManager::beginTruncateGesture(int fader)
{
    auto& g = mGesture;
    const int pad = selectedPad();
    if (fader > 5 || mEditHistory == nullptr || pad < 0)
        return;
    const auto target = truncateTarget();
    const auto* params = resolve(target);
    if (params == nullptr)
        return;
    g.active = true;
    g.fader = fader;
    g.pad = pad;
    g.mode = truncateMode;
    g.isTruncate = true;
    if (target.isMultiEntry)
    {
        g.isMultiInstance = true;
        g.bank = target.bank;
        g.entry = target.entry;
        g.sourcePad = mPadManager.bankMultiMode(target.bank)->getSourcePadNumber();
    }
    g.truncateBefore = ovra::TruncateState::capture(*params);
}

// The envelope and filter faders of the pad being edited.
void PerformanceModeManager::beginEditPadGesture(int fader)
{
    auto& g = mGesture;
    // Envelope mode uses faders 0..3, the Chebyshev sub-mode only fader 0, and the other filter
    // sub-modes faders 0..2.
    const bool allowed =
        mMode == envelopeMode ? fader <= 3 : (mFilterSubMode == 1 ? fader == 0 : fader <= 2);
    const int pad = editPad();
    if (!allowed || pad < 0)
        return;
    const auto& params = mPadManager.padParameters(pad);
    g.active = true;
    g.fader = fader;
    g.pad = pad;
    g.mode = mMode;
    g.filterSubMode = mFilterSubMode;
    g.valueBefore = readField(params, gestureField(mMode, fader, mFilterSubMode));
    if (mMode == filterMode && mFilterSubMode == 1)
    {
        // Preset and brightness are kept as a pair, and finalizeModelGesture then records a
        // ChebyshevSeedCommand instead of a plain fader step.
        g.chebyshevCaptured = true;
        g.chebyshevPresetBefore = params.mirror().getInt(Field::chebyshevPreset);
        g.chebyshevBrightnessBefore = params.mirror().getFloat(Field::chebyshevBrightness);
    }
    if (mMode == envelopeMode && fader == 1 && sp1200())
    {
        // The counterpart of the tune fader's case: fader 1 is the decay, and its undo step can
        // carry the pitch.
        g.hasCoupled = true;
        g.coupledBefore = params.mirror().getFloat(Field::pitch);
    }
}

// A parameter, the wet/dry or the sidechain of an effect: one undo step for the whole gesture.
void PerformanceModeManager::beginEffectGesture(int fader)
{
    auto& g = mGesture;
    const auto resolved = resolveEffectFader(fader);
    if (!resolved.has_value())
        return;
    g.active = true;
    g.fader = fader;
    g.mode = mMode;
    g.isEffect = true;
    g.effectIsWetDry = resolved->isWetDry;
    g.effectIsSidechain = resolved->isSidechain;
    g.effectInstanceId = resolved->instanceId;
    g.effectParamKey = resolved->paramKey;
    // Only pad effects are tied to a pad. Master effects store -1, and finalizeEffectGesture does
    // not compare the pad for them.
    g.pad = mMode == padEffectsMode ? selectedPad() : -1;
    if (mEditHistory != nullptr)
    {
        const juce::String name = resolved->isSidechain ? juce::String("Set sidechain")
                                  : resolved->isWetDry  ? juce::String("Set wet/dry")
                                                        : "Set " + resolved->paramKey;
        // A transaction that is already open was begun elsewhere: the gesture's edit joins it, and
        // resetGesture leaves it open because the flag stays false.
        if (!mEditHistory->isTransactionOpen())
        {
            mEditHistory->beginTransaction(name);
            mGestureTransactionOpen = true;
        }
    }
}

// Ends whichever gesture is open as if its own fader had been released, so its edit is recorded if
// it still applies.
void PerformanceModeManager::endOpenGesture()
{
    if (mGesture.active)
        endFaderGesture(mGesture.fader);
}

void PerformanceModeManager::endFaderGesture(int fader)
{
    // A release from another fader discards the open gesture instead of committing it.
    if (!mGesture.active || fader != mGesture.fader)
        return resetGesture();
    if (mGesture.isTruncate)
        return finalizeTruncateGesture(fader);
    if (mGesture.isEffect)
        return finalizeEffectGesture(fader);
    finalizeModelGesture();
}

void PerformanceModeManager::finalizeTruncateGesture(int)
{
    const auto g = mGesture;
    // Another pad or mode, or a bank that has left multi mode, drops the step.
    const bool stillThere =
        selectedPad() == g.pad && mMode == truncateMode && (!g.isMultiInstance || isBankInMulti(g.bank));
    if (!stillThere)
        return resetGesture();
    // A snap still waiting on the timer is done now, before the after state is captured. Run
    // later, it would move the points outside this undo step.
    if (mSnapTimer.isTimerRunning())
    {
        mSnapTimer.stopTimer();
        snapToZeroCrossing();
    }
    const auto target = g.isMultiInstance ? ovra::PadParamTarget::forMultiEntry(g.bank, g.entry)
                                          : ovra::PadParamTarget::forPad(g.pad);
    resetGesture();
    const auto* params = resolve(target);
    if (params == nullptr || mEditHistory == nullptr)
        return;
    const auto after = ovra::TruncateState::capture(*params);
    if (sameTruncateValues(after, g.truncateBefore))
        return;

    // The history may keep the command longer than this manager lives, so the callback holds a
    // weak reference and does nothing once the manager is gone.
    juce::WeakReference<PerformanceModeManager> weak(this);
    auto applied = [weak]
    {
        if (auto* self = weak.get())
        {
            self->applyModeFromUndo(truncateMode);
            self->syncFaderPositions();
            if (self->onFaderStateChanged)
                self->onFaderStateChanged();
        }
    };
    mEditHistory->perform(new ovra::TruncateCommand(std::move(applied), &mPadManager, pointTargetOf(target),
                                                    g.truncateBefore, after),
                          g.isMultiInstance ? g.sourcePad : g.pad, "Truncate");
}

void PerformanceModeManager::finalizeEffectGesture(int fader)
{
    const auto g = mGesture;
    // Ends the gesture's transaction only after its edit was made, so the edit joins it.
    ovra::EffectChainTarget kind{};
    int index = 0;
    const auto resolved = resolveEffectFader(fader);
    // The edit is made only if the fader still drives the same thing: same mode and pad, same
    // effect instance and same kind of control. The parameter key is compared only for a plain
    // parameter. Otherwise the gesture ends without an edit.
    const bool commit =
        mEffectsController != nullptr && mMode == g.mode &&
        (g.mode != padEffectsMode || selectedPad() == g.pad) && effectChainTargetForMode(kind, index) &&
        resolved.has_value() && resolved->instanceId == g.effectInstanceId &&
        resolved->isWetDry == g.effectIsWetDry && resolved->isSidechain == g.effectIsSidechain &&
        (g.effectIsWetDry || g.effectIsSidechain || resolved->paramKey == g.effectParamKey);
    if (commit)
    {
        const double x = faderPosition(fader) / 127.0;
        if (g.effectIsSidechain)
        {
            const int step = std::clamp(ovra::performance::faders::roundHalfAway(x * 64.0), 0, 64);
            // The sidechain source is set here, as moveEffectFader only moved the handle. Both
            // work out the step in the same way, so position 64 gives step 32 in each.
            mEffectsController->setSidechainSource(kind, index, g.effectInstanceId, sidechainSourceId(step));
        }
        else if (g.effectIsWetDry)
        {
            mEffectsController->setWetDry(kind, index, g.effectInstanceId, static_cast<float>(std::clamp(x, 0.0, 1.0)));
        }
        else
        {
            mEffectsController->setParam(
                kind, index, g.effectInstanceId, g.effectParamKey,
                static_cast<float>(resolved->minimum + (resolved->maximum - resolved->minimum) * x));
        }
    }
    resetGesture();
    // For a parameter with two or more choices the faders are synced once more after the
    // transaction has closed, and then the listener is told.
    if (commit && !g.effectIsWetDry && !g.effectIsSidechain && resolved->steps >= 2)
    {
        syncFaderPositions();
        if (onFaderStateChanged)
            onFaderStateChanged();
    }
}

// Reads through mGesture, so it has to be called before resetGesture clears it.
float PerformanceModeManager::currentGestureValue(const ovra::PadParameters& pad, bool) const
{
    return readField(pad, gestureField(mGesture.mode, mGesture.fader, mGesture.filterSubMode));
}

void PerformanceModeManager::finalizeModelGesture()
{
    const auto g = mGesture;
    const bool bankMode = g.mode == tuneMode || g.mode == mixMode || g.mode == panMode;
    // Worked out in the same way as at the start, so a change of bank or edited pad shows up as a
    // different number.
    const int currentTarget = bankMode ? mPadManager.getActiveBank() * 8 + g.fader : editPad();
    const bool dropped = mMode != g.mode || currentTarget != g.pad ||
                         (g.mode == filterMode && mFilterSubMode != g.filterSubMode) ||
                         (g.isMultiInstance && !isBankInMulti(g.bank));
    // A dropped gesture records no undo step. Envelope and filter faders are synced again, as they
    // may now belong to another pad or sub-mode.
    if (dropped)
    {
        resetGesture();
        if (g.mode == envelopeMode || g.mode == filterMode)
        {
            syncFaderPositions();
            if (onFaderStateChanged)
                onFaderStateChanged();
        }
        return;
    }

    juce::WeakReference<PerformanceModeManager> weak(this);
    const int gestureMode = g.mode;
    auto applied = [weak, gestureMode]
    {
        if (auto* self = weak.get())
            self->afterModelUndoStep(gestureMode);
    };

    const auto target = g.isMultiInstance ? ovra::PadParamTarget::forMultiEntry(g.bank, g.entry)
                                          : ovra::PadParamTarget::forPad(g.pad);
    const auto* params = resolve(target);

    // The gesture can be reset this early because everything below reads the copy and the pad's
    // current values.
    if (g.chebyshevCaptured)
    {
        resetGesture();
        if (params == nullptr || mEditHistory == nullptr)
            return;
        const ovra::ChebyshevSeedCommand::Seed before{g.chebyshevPresetBefore, g.chebyshevBrightnessBefore};
        const ovra::ChebyshevSeedCommand::Seed after{params->mirror().getInt(Field::chebyshevPreset),
                                                     params->mirror().getFloat(Field::chebyshevBrightness)};
        if (before.preset != after.preset || before.brightness != after.brightness)
            mEditHistory->perform(
                new ovra::ChebyshevSeedCommand(std::move(applied), &mPadManager, target, before, after),
                g.pad, "Chebyshev");
        return;
    }

    // If the target no longer resolves, the old value stands in for the new one. There is no
    // second value then either, so the test below records nothing.
    const float valueAfter =
        params != nullptr ? currentGestureValue(*params, g.isMultiInstance) : g.valueBefore;
    std::optional<ovra::FaderParamCommand::Second> second;
    if (g.hasCoupled && params != nullptr && !g.isMultiInstance)
    {
        if (g.mode == tuneMode)
        {
            const auto decay = static_cast<float>(params->mirror().getInt(Field::decayTime));
            if (decay != g.coupledBefore)
                second = ovra::FaderParamCommand::Second{ovra::FaderParam::decay, g.coupledBefore, decay};
        }
        else if (g.mode == envelopeMode && g.fader == 1)
        {
            const float pitch = params->mirror().getFloat(Field::pitch);
            if (pitch != g.coupledBefore)
                second = ovra::FaderParamCommand::Second{ovra::FaderParam::tune, g.coupledBefore, pitch};
        }
    }
    resetGesture();
    // Moving back to the starting value records nothing, unless the coupled value changed: then
    // the step is kept for that one.
    if (mEditHistory == nullptr || (valueAfter == g.valueBefore && !second.has_value()))
        return;

    const auto param = gestureParam(g.mode, g.fader, g.filterSubMode);
    auto* command = second.has_value()
                        ? new ovra::FaderParamCommand(std::move(applied), &mPadManager, target, param,
                                                      g.valueBefore, valueAfter, *second)
                        : new ovra::FaderParamCommand(std::move(applied), &mPadManager, target, param,
                                                      g.valueBefore, valueAfter);
    mEditHistory->perform(command, g.isMultiInstance ? g.sourcePad : g.pad,
                          ovra::FaderParamCommand::nameForParam(param));
}

void PerformanceModeManager::applyModeFromUndo(int mode)
{
    setFaderMode(mode);
}

// Switches back to the mode the step was made in before the listener is called, so the listener
// finds it already set.
void PerformanceModeManager::afterModelUndoStep(int mode)
{
    applyModeFromUndo(mode);
    if (onFaderStateChanged)
        onFaderStateChanged();
}

//==============================================================================
void PerformanceModeManager::beginChannelAssignEdit()
{
    auto& edit = mPendingChannelEdit;
    edit = PendingChannelEdit{};
    edit.active = true;
    edit.pad = mPadManager.getSelectedPad();
    const int pad = selectedPad();
    if (pad < 0)
        return;
    const auto target = truncateTarget();
    if (const auto* params = resolve(target))
    {
        edit.isMultiEntry = target.isMultiEntry;
        edit.bank = target.bank;
        edit.entry = target.entry;
        // The old values are clamped in the same way as at the commit, so a stored value out of
        // range does not look like a change: channel 40 counts as 32 both times.
        edit.channelBefore =
            std::clamp(static_cast<int>(params->mirror().getInt(Field::channelAssignment)), 1, 32);
        edit.groupBefore =
            std::clamp(static_cast<int>(params->mirror().getInt(Field::mixGroup)), firstGroup, lastGroup);
    }
}

void PerformanceModeManager::commitPendingChannelEdit()
{
    // The pending edit is taken out before any return, so a second commit finds it inactive and
    // records nothing twice.
    const auto edit = mPendingChannelEdit;
    mPendingChannelEdit = PendingChannelEdit{};
    mPendingChannelEdit.pad = -1;
    if (!edit.active || edit.pad < 0 || edit.pad > 31 || mEditHistory == nullptr)
        return;
    const auto target = edit.isMultiEntry ? ovra::PadParamTarget::forMultiEntry(edit.bank, edit.entry)
                                          : ovra::PadParamTarget::forPad(edit.pad);
    const auto* params = resolve(target);
    if (params == nullptr)
        return;
    const int channel =
        std::clamp(static_cast<int>(params->mirror().getInt(Field::channelAssignment)), 1, 32);
    const int group =
        std::clamp(static_cast<int>(params->mirror().getInt(Field::mixGroup)), firstGroup, lastGroup);
    // Several live steps that end where they began leave no undo step.
    if (channel == edit.channelBefore && group == edit.groupBefore)
        return;
    const ovra::ChannelParamCommand::Change change{edit.channelBefore, channel, edit.groupBefore, group};
    mEditHistory->perform(
        new ovra::ChannelParamCommand(&mPadManager, target, change, mGroupResetContext, sp1200()), edit.pad,
        "Channel Assign");
}

void PerformanceModeManager::stepChannelAssignment(int delta)
{
    // Wraps at both ends. The remainder of delta can be negative, so count is added before the
    // last modulo: with 8 channels, one step up from 8 gives 1 and one step down from 1 gives 8.
    writeChannelLive([delta](int current, int count) { return ((current - 1) + (delta % count) + count) % count + 1; });
}

void PerformanceModeManager::setChannelAssignment(int channel)
{
    writeChannelLive([channel](int, int count) { return std::clamp(channel, 1, count); });
}

void PerformanceModeManager::writeChannelLive(const std::function<int(int current, int count)>& nextChannel)
{
    if (mMode != channelAssignMode || selectedPad() < 0)
        return;
    // A pending edit for another pad is committed first, and a new one is opened before the write
    // below so that it holds the old values. Later calls for the same pad reuse it, so a run of
    // steps becomes one undo step.
    if (!mPendingChannelEdit.active || mPendingChannelEdit.pad != selectedPad())
    {
        commitPendingChannelEdit();
        beginChannelAssignEdit();
    }
    const int count = sp1200() ? 8 : 32;
    const auto target = truncateTarget();
    const auto* params = resolve(target);
    if (params == nullptr)
        return;
    // A stored channel above the count is pulled in before stepping: with 8 channels, 20 counts as
    // 8, and one step up then gives 1.
    const int current = std::clamp(static_cast<int>(params->mirror().getInt(Field::channelAssignment)), 1, count);
    const int next = nextChannel(current, count);
    // Written live with its group; the undo step comes when the edit is committed.
    ovra::ChannelParamCommand(&mPadManager, target, {}, mGroupResetContext, false).applyChannelAndGroup(next, next);
}

void PerformanceModeManager::toggleSelectedPadFilterBypass()
{
    const int pad = editPad();
    if (mMode != filterMode || pad < 0)
        return;
    auto& params = mPadManager.padParameters(pad);
    // The sub-mode number serves directly as the bypass kind and as the index into the tables
    // here, so all of them must keep the order four-pole, Chebyshev, multi filter.
    const auto kind = static_cast<ovra::FilterBypassKind>(mFilterSubMode);
    const Field fields[] = {Field::ssm2044Bypass, Field::chebyshevBypass, Field::multiFilterBypass};
    const bool before = params.mirror().getBool(fields[std::clamp(mFilterSubMode, 0, 2)]);
    const bool after = !before;
    if (mEditHistory == nullptr)
    {
        const juce::Identifier* properties[] = {&ovra::ids::ssm2044Bypass, &ovra::ids::chebyshevBypass,
                                                &ovra::ids::multiFilterBypass};
        // No undo manager is passed, so this change cannot be undone.
        params.getTree().setProperty(*properties[std::clamp(mFilterSubMode, 0, 2)], after, nullptr);
        return;
    }
    juce::WeakReference<PerformanceModeManager> weak(this);
    auto applied = [weak]
    {
        auto* self = weak.get();
        // When filter mode is already showing, the callback leaves it alone, which keeps the
        // current sub-mode; coming from another mode, it starts at sub-mode 0.
        if (self == nullptr || self->mMode == filterMode)
            return;
        if (self->mMode == channelAssignMode)
            self->commitPendingChannelEdit();
        self->mMode = filterMode;
        self->mFilterSubMode = 0;
        self->notifyModeChanged(filterMode);
    };
    const char* names[] = {"SSM2044 Bypass", "Chebyshev Bypass", "Multi Filter Bypass"};
    mEditHistory->perform(new ovra::FilterBypassCommand(std::move(applied), &mPadManager,
                                                        static_cast<uint32_t>(pad), kind, before, after),
                          pad, names[std::clamp(mFilterSubMode, 0, 2)]);
}
} // namespace ovra::performance
