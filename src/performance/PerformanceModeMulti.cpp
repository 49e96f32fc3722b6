/*
 * Switches the selected pad's bank into and out of its multi modes by means of before and after
 * snapshots. An enable checks the pad, the bank and the sound, captures the current state, and
 * builds the new one or takes it from the multi's cache. Exiting stores the current instances in
 * that cache, which lets a later enable bring them back. Both ways end in a MultiModeCommand,
 * performed through the edit history or directly when there is none, whose callback reports the
 * change to onMultiModeChanged.
 */
#include "performance/PerformanceModeManager.h"

#include "model/BankMultiMode.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "performance/MultiModeCommand.h"

#include <functional>
#include <memory>

namespace ovra::performance
{
namespace
{
// Every instance takes the source pad's trigger mode.
void followSourceTrigger(ovra::MultiModeSnapshot& snapshot, int triggerMode)
{
    for (auto& entry : snapshot.instances)
        entry.triggerMode = triggerMode;
}
} // namespace

ovra::MultiModeSnapshot
PerformanceModeManager::restoreCachedInstances(int bank, int position, int mode,
                                               const ovra::MultiModeSnapshot& fallback)
{
    const auto* multi = mPadManager.bankMultiMode(bank);
    if (multi == nullptr || position < 0 || position > 7)
        return fallback;
    // Position in the bank and mode together pick the entry, so what was cached for one pad does
    // not come back for its neighbour.
    const auto cached = multi->findCacheEntry(position, mode);
    if (!cached.has_value())
        return fallback;
    const auto& source = mPadManager.padParameters(bank * 8 + position).mirror();
    using Field = ovra::PadMirrorField;
    // Works on a copy, so the entry that was looked up keeps its own values.
    auto restored = *cached;
    followSourceTrigger(restored, source.getInt(Field::triggerMode));
    for (auto& entry : restored.instances)
    {
        // The points come from the source pad as it is now, so changes made to them since the
        // entry was stored take effect. The entry's remaining values stay as cached.
        entry.startPoint = source.getFloat(Field::startPoint);
        entry.endPoint = source.getFloat(Field::endPoint);
        entry.loopPoint = source.getFloat(Field::loopPoint);
    }
    return restored;
}

namespace
{
enum class MultiKind
{
    pitch,
    level,
    chop,
};

// One body for the three enables; the kind decides the instances and the step's name.
PerformanceModeManager::MultiResult enableMulti(PerformanceModeManager& manager, ovra::IPadManager& pads,
                                                ovra::EditHistory* history, MultiKind kind, int scale,
                                                bool restoreCached, const std::function<void()>& onApplied)
{
    PerformanceModeManager::MultiResult result;
    const int selected = pads.getSelectedPad();
    // A selection of -1 gives bank 0, as integer division rounds toward zero; the status then
    // stays at its default of 1.
    result.bank = selected / 8;
    if (selected < 0 || selected > 31)
        return result;
    auto* multi = pads.bankMultiMode(result.bank);
    // Tested before the sound, so a bank already in a multi mode reports 2 even when the selected
    // pad is empty.
    if (multi != nullptr && multi->getActiveMode() != 0)
    {
        result.status = 2;
        return result;
    }
    if (multi == nullptr)
        return result;

    const int position = selected % 8;
    const auto& source = pads.padParameters(selected);
    const bool hasSample = source.sampleIdSnapshot().isNotEmpty();
    const bool hasInstrument = source.getTree().getChildWithName(ovra::ids::padInstrument).isValid();
    // An instrument without a sample is enough for the pitch mode only; level and chop need a
    // sample.
    if (!(hasSample || (kind == MultiKind::pitch && hasInstrument)))
        return result;

    // Must be taken before the command runs, as it is the state an undo goes back to.
    const auto before = multi->captureSnapshot();
    ovra::MultiModeSnapshot after;
    juce::String name;
    switch (kind)
    {
        case MultiKind::pitch:
            name = "Multi-Pitch";
            // The scale counts only when restoreCached is false. A restore that finds no cached
            // entry falls back to instances built with scale 0.
            after = restoreCached ? manager.restoreCachedInstances(
                                        result.bank, position, ovra::multimode::pitch,
                                        ovra::BankMultiMode::buildPitchInstances(source, position, 0))
                                  : ovra::BankMultiMode::buildPitchInstances(source, position, scale);
            break;
        case MultiKind::level:
            name = "Multi-Level";
            // The level mode looks in the cache each time; the freshly built instances serve as
            // the fallback.
            after =
                manager.restoreCachedInstances(result.bank, position, ovra::multimode::level,
                                               ovra::BankMultiMode::buildLevelInstances(source, position));
            break;
        case MultiKind::chop:
            name = "Multi-Chop";
            after = ovra::BankMultiMode::buildChopInstances(source, position);
            // Does not go through restoreCachedInstances, which would give every chop the source
            // pad's start, end and loop points and so undo the slicing.
            if (const auto cached = multi->findCacheEntry(position, ovra::multimode::chop))
            {
                // The cached chops keep their own points; only the trigger follows the source.
                after = *cached;
                followSourceTrigger(after, source.mirror().getInt(ovra::PadMirrorField::triggerMode));
            }
            break;
    }

    auto command =
        std::make_unique<ovra::performance::MultiModeCommand>(onApplied, &pads, result.bank, before, after);
    // release() hands the command over to the history. Without a history the unique_ptr keeps it,
    // and it is destroyed on return, leaving no undo step.
    if (history != nullptr)
        history->perform(command.release(), selected, name);
    else
        command->perform();
    result.status = 0;
    return result;
}
} // namespace

PerformanceModeManager::MultiResult PerformanceModeManager::enableMultiPitch(int scale, bool restoreCached)
{
    return enableMulti(*this, mPadManager, mEditHistory, MultiKind::pitch, scale, restoreCached,
                       multiAppliedCallback());
}

PerformanceModeManager::MultiResult PerformanceModeManager::enableMultiLevel()
{
    // The level and chop branches read neither scale nor restoreCached, so 0 and false have no
    // effect here or in enableMultiChop.
    return enableMulti(*this, mPadManager, mEditHistory, MultiKind::level, 0, false, multiAppliedCallback());
}

PerformanceModeManager::MultiResult PerformanceModeManager::enableMultiChop()
{
    return enableMulti(*this, mPadManager, mEditHistory, MultiKind::chop, 0, false, multiAppliedCallback());
}

bool PerformanceModeManager::exitMultiMode()
{
    const int selected = mPadManager.getSelectedPad();
    if (selected < 0 || selected > 31)
        return false;
    const int bank = selected / 8;
    auto* multi = mPadManager.bankMultiMode(bank);
    if (multi == nullptr || multi->getActiveMode() == 0)
        return false;
    const auto before = multi->captureSnapshot();
    // Only the mode differs between the two snapshots; the instances are carried over unchanged.
    auto after = before;
    after.mode = 0;
    // Stores the snapshot with its mode still set, because findCacheEntry looks entries up by
    // mode.
    if (before.mode != 0)
        multi->storeCacheEntry(before);
    auto command = std::make_unique<ovra::performance::MultiModeCommand>(multiAppliedCallback(), &mPadManager,
                                                                         bank, before, after);
    // The step is filed under the source pad, not the selected one: bank 1 with source position 2
    // gives pad 10.
    if (mEditHistory != nullptr)
        mEditHistory->perform(command.release(), bank * 8 + before.sourcePad, "Exit Multi");
    else
        command->perform();
    return true;
}

std::function<void()> PerformanceModeManager::multiAppliedCallback()
{
    // An undo step can outlive this manager in the history, so the callback holds a weak reference
    // and does nothing once the manager is gone.
    juce::WeakReference<PerformanceModeManager> weak(this);
    return [weak]
    {
        // The handler is looked up at the time of the call, so one installed after the step was
        // made is still used.
        if (auto* self = weak.get(); self != nullptr && self->onMultiModeChanged)
            self->onMultiModeChanged();
    };
}
} // namespace ovra::performance
