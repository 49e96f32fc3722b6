/*
 * Maps the faders of the effect modes onto the selected slot's effect and carries values both
 * ways. resolveEffectFader decides what a fader drives, and the step count, the caption and the
 * move all start from it. syncEffectFaders walks the same layout by itself: table parameters
 * first, then the sidechain if the effect uses one, then wet/dry, so the two must keep the same
 * order. Values and ranges are read from a temporary effect loaded with the slot's state, not from
 * the running one.
 */
#include "performance/PerformanceModeManager.h"

#include "effects/EffectChain.h"
#include "effects/EffectFactory.h"
#include "effectcontrol/EffectsController.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"
#include "performance/FaderScales.h"

#include <algorithm>
#include <memory>

namespace ovra::performance
{
namespace
{
// A stand-alone effect of the slot's type holding the slot's state, for reading its parameter
// table and values; null for a slot of no known type.
std::unique_ptr<ovra::Effect> effectReadingSlot(const juce::ValueTree& slot)
{
    auto effect = ovra::createEffect(static_cast<ovra::EffectType>(
        ovra::effectTypeFromId(slot.getProperty(ovra::ids::effectType).toString())));
    if (effect != nullptr)
        effect->loadState(slot);
    return effect;
}

int parameterCountOf(const ovra::Effect& effect)
{
    // The smaller of the two counts keeps a fader index valid both for the descriptor table and
    // for the effect's own parameter calls.
    return std::min(effect.getParamCount(), static_cast<int>(effect.getParameterTable().size()));
}

int stepsOf(const ovra::EffectParamDescriptor& descriptor)
{
    return descriptor.choices.size();
}
} // namespace

std::optional<PerformanceModeManager::EffectFader> PerformanceModeManager::resolveEffectFader(int fader) const
{
    ovra::EffectChainTarget kind{};
    int index = 0;
    if (fader < 0 || fader >= numFaders || mEffectsController == nullptr ||
        !effectChainTargetForMode(kind, index))
        return std::nullopt;
    const auto slot = mEffectsController->findSlotAt(kind, index, mSelectedEffectSlot);
    if (!slot.isValid())
        return std::nullopt;
    const auto effect = effectReadingSlot(slot);
    if (effect == nullptr)
        return std::nullopt;

    EffectFader result;
    // The instance id, not the slot position, ties a gesture to its effect, so
    // finalizeEffectGesture can tell when another effect has taken the slot.
    result.instanceId = ovra::toInt64Saturating(slot.getProperty(ovra::ids::effectInstanceId));
    const int count = parameterCountOf(*effect);
    const bool sidechain = effect->usesSidechain();
    if (fader < count)
    {
        // A disabled parameter leaves its fader without a function instead of shifting the later
        // ones down.
        if (!effect->isParameterEnabled(fader))
            return std::nullopt;
        const auto& descriptor = effect->getParameterTable()[static_cast<std::size_t>(fader)];
        result.paramKey = descriptor.id;
        result.paramName = descriptor.name.isNotEmpty() ? descriptor.name : descriptor.id;
        result.minimum = descriptor.minValue;
        result.maximum = descriptor.maxValue;
        result.steps = stepsOf(descriptor);
        return result;
    }
    if (sidechain && fader == count)
    {
        result.isSidechain = true;
        result.steps = 65;
        return result;
    }
    // With three parameters, wet/dry is on fader 4 when a sidechain takes fader 3, and on fader 3
    // when there is none.
    if (fader == count + (sidechain ? 1 : 0))
    {
        result.isWetDry = true;
        return result;
    }
    return std::nullopt;
}

int PerformanceModeManager::effectFaderSteps(int fader) const
{
    const auto resolved = resolveEffectFader(fader);
    if (!resolved.has_value() || resolved->isWetDry)
        return 0;
    return resolved->steps;
}

juce::String PerformanceModeManager::effectFaderLabel(int fader) const
{
    const auto resolved = resolveEffectFader(fader);
    if (!resolved.has_value())
        return {};
    if (resolved->isSidechain)
        return "SIDECHAIN";
    if (resolved->isWetDry)
        return "WET/DRY";
    return resolved->paramName;
}

void PerformanceModeManager::moveEffectFader(int fader, int v)
{
    const auto resolved = resolveEffectFader(fader);
    ovra::EffectChainTarget kind{};
    int index = 0;
    // A resolved fader also proves that the index is in range and the controller is not null,
    // which the lines below rely on.
    if (!resolved.has_value() || !effectChainTargetForMode(kind, index))
        return;
    double x = v / 127.0;
    auto& position = mFaderPositions[static_cast<std::size_t>(fader)];
    if (resolved->isSidechain)
    {
        // Here the handle only snaps: position 64 gives step 32 and stays at 64. The source itself
        // is set by finalizeEffectGesture when the gesture ends.
        const int step = std::clamp(ovra::performance::faders::roundHalfAway(x * 64.0), 0, 64);
        position = ovra::performance::faders::clampPosition(
            ovra::performance::faders::roundHalfAway(step / 64.0 * 127.0));
        mLastEffectFader = fader;
        return;
    }
    if (resolved->isWetDry)
    {
        // The mix goes straight to the running effect, if one is found; finalizeEffectGesture
        // calls setWetDry at the end of the gesture.
        if (auto* effect = mEffectsController->findRunningEffect(kind, index, resolved->instanceId))
            effect->setMix(static_cast<float>(std::min(1.0, x)));
        return;
    }
    // At least two steps are needed because the code divides by steps minus one. With 4 steps,
    // position 50 gives q = 1, the handle snaps to 42 and x becomes 1/3.
    if (resolved->steps > 1)
    {
        const int last = resolved->steps - 1;
        const int q = std::clamp(ovra::performance::faders::roundHalfAway(x * last), 0, last);
        position = ovra::performance::faders::clampPosition(
            ovra::performance::faders::roundHalfAway(127.0 * q / last));
        x = static_cast<double>(q) / last;
    }
    mEffectsController->setParamLive(
        kind, index, resolved->instanceId, resolved->paramKey,
        static_cast<float>(resolved->minimum + (resolved->maximum - resolved->minimum) * x));
    mLastEffectFader = fader;
}

void PerformanceModeManager::syncEffectFaders()
{
    // Cleared first, so faders beyond the effect's layout rest at 0, as do all of them when there
    // is no effect.
    mFaderPositions.fill(0);
    ovra::EffectChainTarget kind{};
    int index = 0;
    if (mEffectsController == nullptr || !effectChainTargetForMode(kind, index))
        return;
    const auto slot = mEffectsController->findSlotAt(kind, index, mSelectedEffectSlot);
    if (!slot.isValid())
        return;
    const auto effect = effectReadingSlot(slot);
    if (effect == nullptr)
        return;

    const int count = parameterCountOf(*effect);
    int fader = 0;
    for (; fader < count && fader < numFaders; ++fader)
    {
        const auto& descriptor = effect->getParameterTable()[static_cast<std::size_t>(fader)];
        const double range = static_cast<double>(descriptor.maxValue) - descriptor.minValue;
        const double value = effect->getValue(fader);
        // An empty range gives 0 instead of a division by zero. A value of 70 in 20..220 is a
        // quarter of the travel, 31.75, so the position is 32.
        mFaderPositions[static_cast<std::size_t>(fader)] =
            range > 0.0 ? ovra::performance::faders::clampPosition(ovra::performance::faders::roundHalfAway(
                              (value - descriptor.minValue) / range * 127.0))
                        : 0;
    }
    if (fader < numFaders && effect->usesSidechain())
    {
        // The parsed id is shifted up by one, so -1 becomes step 0 and 63 becomes step 64, at
        // position 127.
        const int step =
            ovra::EffectChain::parseChainId(slot.getProperty(ovra::ids::sidechainSource).toString()) + 1;
        mFaderPositions[static_cast<std::size_t>(fader++)] = ovra::performance::faders::clampPosition(
            ovra::performance::faders::roundHalfAway(std::clamp(step, 0, 64) / 64.0 * 127.0));
    }
    if (fader < numFaders)
    {
        const double wetDry = ovra::readDouble(slot, ovra::ids::wetDry, 1.0);
        mFaderPositions[static_cast<std::size_t>(fader)] = ovra::performance::faders::clampPosition(
            ovra::performance::faders::roundHalfAway(std::clamp(wetDry, 0.0, 1.0) * 127.0));
    }
}
} // namespace ovra::performance
