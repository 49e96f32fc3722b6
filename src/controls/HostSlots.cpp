#include "controls/HostSlots.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
float clampedValue(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}
} // namespace

HostSlots::HostSlots(ControlRegistry& registry, juce::AudioProcessor& processor)
    : mRegistry(registry)
{
    for (int slot = 1; slot <= macroSlotCount; ++slot)
    {
        auto parameter = std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID("macro" + juce::String(slot), 1), "Macro " + juce::String(slot),
            juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f);
        mParameters[static_cast<size_t>(slot - 1)] = parameter.get();
        processor.addParameter(parameter.release());
    }
}

bool HostSlots::isMacroCandidate(const juce::String& scope, const juce::String& id)
{
    if (scope.isEmpty() || id.isEmpty())
        return false;
    return scope != "app" || id == "swing";
}

bool HostSlots::isMappableTarget(const juce::String& scope, const juce::String& id) const
{
    if (!isMacroCandidate(scope, id))
        return false;
    const auto* descriptor = mRegistry.find(ControlAddress::stable(scope, id));
    return descriptor != nullptr && descriptor->canBeDriven();
}

bool HostSlots::applyMapping(int slot, const juce::String& scope, const juce::String& id, float value)
{
    if (slot < 1 || slot > macroSlotCount)
        return false;
    const bool unmapped = scope.isEmpty() && id.isEmpty();
    if (!unmapped && !isMacroCandidate(scope, id))
        return false;
    auto& entry = mSlots[static_cast<size_t>(slot - 1)];
    entry.scope = scope;
    entry.id = id;
    entry.assigned = !unmapped;
    entry.controlId =
        unmapped ? noControlAddressId : mRegistry.internAddress(ControlAddress::stable(scope, id));
    setSlotValue(slot - 1, value);
    return true;
}

void HostSlots::setSlotValue(int index, float value, bool notifyHost)
{
    const float clamped = clampedValue(value);
    auto& entry = mSlots[static_cast<size_t>(index)];
    if (entry.value != clamped && mRestoring)
        mChangedWhileRestoring[static_cast<size_t>(index)] = true;
    entry.value = clamped;
    auto* parameter = mParameters[static_cast<size_t>(index)];
    if (parameter->get() == clamped)
        return;
    // During a restore the host hears of the value when the restore ends.
    if (mRestoring || !notifyHost)
        static_cast<juce::AudioProcessorParameter*>(parameter)->setValue(clamped); // 0..1: already normalised
    else
        parameter->setValueNotifyingHost(clamped);
}

HostSlots::MacroSlot HostSlots::macroSlot(int slot) const
{
    if (slot < 1 || slot > macroSlotCount)
        return {};
    return mSlots[static_cast<size_t>(slot - 1)];
}

bool HostSlots::isLive(int slot) const
{
    if (slot < 1 || slot > macroSlotCount)
        return false;
    const auto& entry = mSlots[static_cast<size_t>(slot - 1)];
    if (!entry.assigned)
        return false;
    const auto* descriptor = mRegistry.resolveId(entry.controlId);
    return descriptor != nullptr && descriptor->canBeDriven();
}

void HostSlots::setMacroMap(const HostSlotMappingSnapshot& table)
{
    for (int slot = 1; slot <= macroSlotCount; ++slot)
    {
        const auto& entry = table.entries[static_cast<size_t>(slot - 1)];
        // A slot whose target is not a candidate stays unmapped but keeps its value.
        if (!entry.isMapped() || !applyMapping(slot, entry.instanceId, entry.paramKey, entry.lastValue))
            applyMapping(slot, {}, {}, entry.lastValue);
    }
}

HostSlotMappingSnapshot HostSlots::macroMap() const
{
    HostSlotMappingSnapshot table;
    for (size_t i = 0; i < mSlots.size(); ++i)
    {
        auto& entry = table.entries[i];
        if (mSlots[i].assigned)
        {
            entry.instanceId = mSlots[i].scope;
            entry.paramKey = mSlots[i].id;
        }
        entry.lastValue = mSlots[i].value;
    }
    return table;
}

std::array<float, HostSlots::macroSlotCount> HostSlots::macroValues() const
{
    std::array<float, macroSlotCount> values{};
    for (size_t i = 0; i < mSlots.size(); ++i)
        values[i] = mSlots[i].value;
    return values;
}

void HostSlots::syncFromTargets(bool notifyHost)
{
    for (int slot = 1; slot <= macroSlotCount; ++slot)
    {
        if (!isLive(slot))
            continue;
        const auto* descriptor = mRegistry.resolveId(mSlots[static_cast<size_t>(slot - 1)].controlId);
        const auto getter = descriptor->getValue;
        setSlotValue(slot - 1, getter(), notifyHost);
    }
}

juce::RangedAudioParameter* HostSlots::parameter(int slot) const
{
    if (slot < 1 || slot > macroSlotCount)
        return nullptr;
    return mParameters[static_cast<size_t>(slot - 1)];
}

void HostSlots::beginStateRestore()
{
    mRestoring = true;
}

void HostSlots::endStateRestore()
{
    mRestoring = false;
}

bool HostSlots::changedWhileRestoring(int slot) const
{
    return slot >= 1 && slot <= macroSlotCount && mChangedWhileRestoring[static_cast<size_t>(slot - 1)];
}

bool HostSlots::takeChangedWhileRestoring(int slot)
{
    if (!changedWhileRestoring(slot))
        return false;
    mChangedWhileRestoring[static_cast<size_t>(slot - 1)] = false;
    return true;
}
} // namespace ovra
