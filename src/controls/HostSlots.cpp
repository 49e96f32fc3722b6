/*
 * Ties the 66 host parameters to targets in the control registry and carries values both ways.
 * Slot 0 is the master volume, slot 1 the swing, and Macro n sits in slot n + 1 with its scope, id
 * and values in mMacros[n - 1]. The periodic sync first applies values the host wrote and then
 * reports targets that moved by themselves, using each slot's currentValue to tell the two apart.
 * A slot is live once its target has been found and read; names, stored values and the first
 * report depend on that. State restores suspend this exchange.
 */
#include "controls/HostSlots.h"

#include "model/HostParams.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ovra
{
namespace
{
constexpr float unityMasterPosition = 64.0f / 127.0f;

ControlAddress masterVolumeTarget()
{
    return ControlAddress::stable("master", "stripFader");
}

ControlAddress swingTarget()
{
    return ControlAddress::stable("app", "swing");
}

float unitValue(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

HostSlots::HostSlots(ControlRegistry& registry, juce::AudioProcessor& processor)
    : mRegistry(registry)
{
    // Gives the target's default as a 0..1 position, or the fallback while the target is not
    // registered yet.
    const auto defaultPositionAt = [this](const ControlAddress& address, float fallback)
    {
        const auto* descriptor = mRegistry.find(address);
        return descriptor != nullptr ? normalisedPositionOf(*descriptor, descriptor->defaultValue) : fallback;
    };

    // The first two slots have fixed targets: setMacroMap and applyMapping only reach slots 2 and
    // up.
    mSlots[0].targetId = mRegistry.internAddress(masterVolumeTarget());
    mSlots[1].targetId = mRegistry.internAddress(swingTarget());
    mSlots[0].mapped = mSlots[1].mapped = true;

    std::array<float, slotCount> defaults{};
    defaults[0] = defaultPositionAt(masterVolumeTarget(), unityMasterPosition);
    defaults[1] = defaultPositionAt(swingTarget(), 0.0f);
    const auto defaultMap = HostParams::defaultSlotTable();
    for (int macro = 1; macro <= macroCount; ++macro)
    {
        const auto& entry = defaultMap.entries[static_cast<size_t>(macro - 1)];
        defaults[static_cast<size_t>(macro + 1)] =
            defaultPositionAt(ControlAddress::stable(entry.instanceId, entry.paramKey), entry.lastValue);
    }

    // Parameters are added in slot order, so their order in the processor follows the slot
    // numbers.
    for (int slot = 0; slot < slotCount; ++slot)
    {
        const auto kind = slot == 0   ? HostSlotKind::masterVolume
                          : slot == 1 ? HostSlotKind::swing
                                      : HostSlotKind::macro;
        auto parameter = std::make_unique<HostSlotParameter>(hostSlotParameterId(slot), hostSlotName(slot),
                                                             kind, defaults[static_cast<size_t>(slot)]);
        auto& s = mSlots[static_cast<size_t>(slot)];
        s.parameter = parameter.get();
        s.currentValue = s.lastHostValue = parameter->getValue();
        // The processor takes ownership here; the slot keeps only a plain pointer, which is valid
        // as long as the processor holds the parameter.
        processor.addParameter(parameter.release());
    }
}

//==============================================================================
bool HostSlots::isMacroCandidate(const juce::String& scope, const juce::String& id)
{
    // In the "app" scope only the swing may be mapped; the other ids there, such as the fixed
    // machine actions, are refused.
    return scope.isNotEmpty() && id.isNotEmpty() && (scope != "app" || id == "swing");
}

bool HostSlots::canMapAddress(const ControlAddress& address) const
{
    if (address.kind != ControlAddressKind::stableIdentity || !isMacroCandidate(address.scope, address.id))
        return false;
    // Stricter than applyMapping: the target must also be registered and drivable at this moment.
    const auto* descriptor = mRegistry.find(address);
    return descriptor != nullptr && descriptor->canBeDriven();
}

bool HostSlots::canMapTarget(const juce::String& scope, const juce::String& id) const
{
    return canMapAddress(ControlAddress::stable(scope, id));
}

juce::String HostSlots::addressText(int macro) const
{
    if (macro < 1 || macro > macroCount || !mSlots[static_cast<size_t>(macro + 1)].mapped)
        return {};
    const auto& m = mMacros[static_cast<size_t>(macro - 1)];
    return m.scope + "/" + m.id;
}

juce::String HostSlots::macroScope(int macro) const
{
    return macro >= 1 && macro <= macroCount ? mMacros[static_cast<size_t>(macro - 1)].scope : juce::String();
}

juce::String HostSlots::macroId(int macro) const
{
    return macro >= 1 && macro <= macroCount ? mMacros[static_cast<size_t>(macro - 1)].id : juce::String();
}

float HostSlots::reportedValue(int macro) const
{
    return macro >= 1 && macro <= macroCount ? mMacros[static_cast<size_t>(macro - 1)].reportedValue : 0.0f;
}

bool HostSlots::isMapped(int slot) const
{
    return slot >= 0 && slot < slotCount && mSlots[static_cast<size_t>(slot)].mapped;
}

ControlAddressId HostSlots::targetId(int slot) const
{
    return slot >= 0 && slot < slotCount ? mSlots[static_cast<size_t>(slot)].targetId : noControlAddressId;
}

bool HostSlots::isLive(int slot) const
{
    return slot >= 0 && slot < slotCount && mSlots[static_cast<size_t>(slot)].live;
}

bool HostSlots::isUsable(int slot) const
{
    return usableTarget(slot) != nullptr;
}

HostSlotParameter* HostSlots::parameter(int slot) const
{
    return slot >= 0 && slot < slotCount ? mSlots[static_cast<size_t>(slot)].parameter : nullptr;
}

bool HostSlots::isGestureOpen(int slot) const
{
    return slot >= 0 && slot < slotCount && mSlots[static_cast<size_t>(slot)].gestureOpen;
}

const ControlDescriptor* HostSlots::usableTarget(int slot) const
{
    if (slot < 0 || slot >= slotCount)
        return nullptr;
    const auto& s = mSlots[static_cast<size_t>(slot)];
    // The id is checked against the registry's range before it is resolved, which also rules out
    // slots that have no target.
    if (!s.mapped || s.targetId < 1 || s.targetId > mRegistry.internedCount())
        return nullptr;
    const auto* descriptor = mRegistry.resolveId(s.targetId);
    return descriptor != nullptr && descriptor->canBeDriven() ? descriptor : nullptr;
}

float HostSlots::positionOf(const ControlDescriptor& descriptor)
{
    // A copy: the getter may cause its own descriptor to be registered again.
    const auto getter = descriptor.getter;
    return normalisedPositionOf(descriptor, getter());
}

void HostSlots::setReported(int macro, float value)
{
    auto& m = mMacros[static_cast<size_t>(macro - 1)];
    // The version counter moves only on a real change, so equal versions mean unchanged reported
    // values.
    if (m.reportedValue == value)
        return;
    m.reportedValue = value;
    macroValuesVersion.fetch_add(1);
}

void HostSlots::writeParameter(Slot& slot, float value, bool tellHost)
{
    // Writes the atomic directly and not through setValue, so the table's own write does not raise
    // the host flag and come back as a host change.
    slot.parameter->value.store(value, std::memory_order_relaxed);
    if (tellHost)
        slot.parameter->sendValueChangedMessageToListeners(value);
}

bool HostSlots::hostHearsNow() const
{
    // Without a hook the host counts as hearing only on the message thread.
    return hostCanHear ? hostCanHear() : juce::MessageManager::existsAndIsCurrentThread();
}

double HostSlots::now() const
{
    // A supplied clock replaces the steady one; just differences between its readings are used, in
    // seconds.
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

//==============================================================================
void HostSlots::setMacroMap(const HostSlotMappingSnapshot& map)
{
    // Stores the map and its values but leaves the parameters alone; syncFromTargets then brings
    // them in line. An entry with an empty scope or id becomes an unmapped Macro.
    const auto defaults = HostParams::defaultSlotTable();
    for (int macro = 1; macro <= macroCount; ++macro)
    {
        const auto& entry = map.entries[static_cast<size_t>(macro - 1)];
        auto& s = mSlots[static_cast<size_t>(macro + 1)];
        auto& m = mMacros[static_cast<size_t>(macro - 1)];
        if (entry.instanceId.isNotEmpty() && entry.paramKey.isNotEmpty())
        {
            s.mapped = true;
            s.targetId = mRegistry.internAddress(ControlAddress::stable(entry.instanceId, entry.paramKey));
            m.scope = entry.instanceId;
            m.id = entry.paramKey;
        }
        else
        {
            s.mapped = false;
            s.targetId = noControlAddressId;
            m.scope.clear();
            m.id.clear();
        }
        // A value from outside that is not a number must not reach the host or the next save.
        const float value = std::isfinite(entry.lastValue)
                                ? entry.lastValue
                                : defaults.entries[static_cast<size_t>(macro - 1)].lastValue;
        m.macroValue = unitValue(value);
        // Whatever was read from the previous target no longer counts, so the slot must be sighted
        // again.
        s.live = false;
    }
    refreshSlotNames();
}

HostSlotMappingSnapshot HostSlots::macroMap() const
{
    HostSlotMappingSnapshot map;
    for (int macro = 1; macro <= macroCount; ++macro)
    {
        const auto& m = mMacros[static_cast<size_t>(macro - 1)];
        // Saves the reported value, which for a live Macro follows its target.
        map.entries[static_cast<size_t>(macro - 1)] = {m.scope, m.id, m.reportedValue};
    }
    return map;
}

std::array<float, HostSlots::macroCount> HostSlots::macroValuesSnapshot() const
{
    std::array<float, macroCount> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = mMacros[i].reportedValue;
    return values;
}

bool HostSlots::applyMapping(int macro, const juce::String& scope, const juce::String& id,
                             std::optional<float> value)
{
    if (macro < 1 || macro > macroCount)
        return false;
    // Scope and id must be both given or both empty; a half-filled pair is refused before anything
    // is changed.
    const bool map = scope.isNotEmpty() && id.isNotEmpty();
    const bool unmap = scope.isEmpty() && id.isEmpty();
    if (!map && !unmap)
        return false;
    // A target that is not registered yet is accepted here, so a mapping can wait for its target
    // to appear.
    if (map && !isMacroCandidate(scope, id))
        return false;

    const int slotIndex = macro + 1;
    auto& s = mSlots[static_cast<size_t>(slotIndex)];
    auto& m = mMacros[static_cast<size_t>(macro - 1)];
    const bool hostHears = hostHearsNow();
    // A gesture the host cannot hear end now ends at the next sync that may tell it.
    if (s.gestureOpen && hostHears)
    {
        s.parameter->endChangeGesture();
        s.gestureOpen = false;
    }

    // Read before the slot is rewritten: it decides below whether the host has to be told and what
    // it still believes.
    const float previous = s.parameter->getValue();
    s.mapped = map;
    s.targetId = map ? mRegistry.internAddress(ControlAddress::stable(scope, id)) : noControlAddressId;
    m.scope = map ? scope : juce::String();
    m.id = map ? id : juce::String();
    s.live = false;
    // Drops a host value still waiting, which was meant for the old target and must not drive the
    // new one.
    s.parameter->changedByHost.store(false);

    float v = 0.0f;
    if (const auto* descriptor = map ? usableTarget(slotIndex) : nullptr)
    {
        // A usable target's own position wins over the value passed in, so mapping does not move
        // the target.
        v = positionOf(*descriptor);
        s.live = true;
    }
    else
    {
        // With no usable target the Macro takes the given value, or keeps its reported one when
        // none or a non-finite one is given.
        const bool given = value.has_value() && std::isfinite(*value);
        v = unitValue(given ? *value : m.reportedValue);
    }
    m.macroValue = v;
    s.lastHostValue = v;
    // The host keeps the value it was told until a sync can tell it the new one.
    s.currentValue = hostHears ? v : previous;
    setReported(macro, v);
    // The host is told only of a real change. If it cannot hear now, currentValue keeps the
    // previous value, and the difference makes syncTargetsToHost report it later.
    writeParameter(s, v, v != previous && hostHears);

    refreshSlotNames();
    return true;
}

//==============================================================================
void HostSlots::refreshSlotNames()
{
    bool changed = false;
    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto& s = mSlots[static_cast<size_t>(slot)];
        // Remembers the state the names were built from; runPeriodicSync compares it with live to
        // see when they are out of date.
        s.liveAtNaming = s.live;
        juce::String name = hostSlotName(slot);
        if (isMacroSlot(slot))
            if (const auto* descriptor = usableTarget(slot);
                descriptor != nullptr && descriptor->label.isNotEmpty())
                name = "M" + juce::String(slot - 1) + ": " + descriptor->label;
        const auto shortName = name.startsWith("M") && name.containsChar(':')
                                   ? name.upToFirstOccurrenceOf(":", false, false)
                                   : name;
        changed = s.parameter->setNames(name, shortName) || changed;
    }
    // Only noted here; runPeriodicSync passes it on when no restore or state transfer is running.
    if (changed)
        mInfoChanged = true;
}

void HostSlots::syncFromTargets(bool notifyNow)
{
    // Clears leftovers of an earlier sync, so sendPendingNotifications covers only what this one
    // changed.
    for (auto& s : mSlots)
        s.notifyPending = false;

    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto& s = mSlots[static_cast<size_t>(slot)];
        const float previous = s.parameter->getValue();
        float v = 0.0f;
        if (const auto* descriptor = usableTarget(slot))
        {
            v = positionOf(*descriptor);
            s.live = true;
        }
        else
        {
            s.live = false;
            // Without a target, a Macro falls back to the value stored with its mapping, and the
            // two fixed slots keep what they have.
            v = isMacroSlot(slot) ? mMacros[static_cast<size_t>(slot - 2)].macroValue : previous;
        }
        s.currentValue = s.lastHostValue = v;
        if (isMacroSlot(slot))
            setReported(slot - 1, v);
        const bool changed = v != previous;
        // With notifyNow false the value is already in place and only the message to the host is
        // put off.
        writeParameter(s, v, changed && notifyNow);
        if (changed && !notifyNow)
            s.notifyPending = true;
    }
    refreshSlotNames();
}

void HostSlots::sendPendingNotifications()
{
    // The mark is cleared before the listeners are called, so a nested call does not send the same
    // slot twice. The value sent is the current one, not the one at marking.
    for (auto& s : mSlots)
        if (std::exchange(s.notifyPending, false))
            s.parameter->sendValueChangedMessageToListeners(s.parameter->getValue());
}

void HostSlots::applyPendingHostValues()
{
    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto& s = mSlots[static_cast<size_t>(slot)];
        // Taking the flag before reading the value means a host write in between raises it again
        // and is handled in the next round.
        if (!s.parameter->changedByHost.exchange(false))
            continue;
        const float a = s.parameter->getValue();

        // An unmapped Macro drives nothing, but its host value is kept as the reported one and so
        // enters the saved map.
        if (isMacroSlot(slot) && !s.mapped)
        {
            setReported(slot - 1, a);
            continue;
        }
        const auto* descriptor = usableTarget(slot);
        if (descriptor == nullptr)
        {
            // The host's value is not kept for a missing target; once the target is back, the next
            // sync adopts the target's own value.
            s.live = false;
            continue;
        }

        // Copies: a setter may rebuild a view that registers this address again, replacing
        // the descriptor while the setter runs.
        const auto setter = descriptor->setter;
        // Edges are judged between two host values. From 0.2 to 0.7 a trigger or momentary control
        // gets its maximum; 0.9 after that does nothing; a fall to 0.3 sends the minimum to a
        // momentary control only.
        const float l = s.lastHostValue;
        switch (descriptor->kind)
        {
            case ControlKind::trigger:
                if (l < 0.5f && a >= 0.5f)
                    setter(descriptor->max);
                break;
            case ControlKind::momentary:
                if (l < 0.5f && a >= 0.5f)
                    setter(descriptor->max);
                else if (l >= 0.5f && a < 0.5f)
                    setter(descriptor->min);
                break;
            case ControlKind::toggle:
                // Toggles and continuous targets have no edge test: they are set again for every
                // value taken from the host.
                setter(a >= 0.5f ? descriptor->max : descriptor->min);
                break;
            case ControlKind::continuous:
                setter(valueAtNormalisedPosition(*descriptor, a));
                break;
        }
        s.lastHostValue = a;
        // The setter may have replaced or removed the target: read it back afresh.
        if (const auto* after = usableTarget(slot))
        {
            // Keeps the host's own change from being echoed: if 0.7 switches a toggle that then
            // reads 1.0, currentValue becomes 1.0 and the following sync finds no difference.
            s.currentValue = positionOf(*after);
            if (isMacroSlot(slot))
                setReported(slot - 1, s.currentValue);
            s.live = true;
        }
        else
        {
            s.live = false;
        }
    }
}

void HostSlots::syncTargetsToHost()
{
    const bool hostHears = hostHearsNow();
    const double time = now();
    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto& s = mSlots[static_cast<size_t>(slot)];
        const auto* descriptor = usableTarget(slot);
        if (descriptor == nullptr)
        {
            s.live = false;
            continue;
        }
        const float v = positionOf(*descriptor);
        // Without this, a target that has just appeared would look like a movement and send the
        // host an automation change.
        if (!s.live)
        {
            // The first sight of a target only adopts its value.
            s.lastHostValue = s.currentValue = v;
            if (isMacroSlot(slot))
                setReported(slot - 1, v);
            s.live = true;
            continue;
        }
        // Compared with what the host last knows; differences up to the threshold are left, and as
        // currentValue stays put, slow drift adds up until it is sent.
        if (std::abs(v - s.currentValue) <= sendThreshold)
            continue;
        if (isMacroSlot(slot))
            setReported(slot - 1, v);
        if (!hostHears)
        {
            // The parameter holds the new value at once, though its listeners are not called from
            // here.
            writeParameter(s, v, false);
            // The courier takes it to the host; without one the slot holds the value, and the
            // next sync the host can hear tells it.
            if (tellByCourier)
            {
                tellByCourier(slot, v);
                s.currentValue = v;
            }
            continue;
        }
        // The slot is taken back from the courier before the host is told directly, as this newer
        // value replaces the one handed over.
        if (withdrawFromCourier)
            withdrawFromCourier(slot);
        // The gesture opens with the first change and stays open over later syncs, so a continuous
        // movement reaches the host as one gesture.
        if (!s.gestureOpen)
        {
            s.parameter->beginChangeGesture();
            s.gestureOpen = true;
        }
        writeParameter(s, v, true);
        s.currentValue = v;
        s.lastChangeTime = time;
    }
    // Gestures are closed only where the host can hear it; until then they stay open.
    if (!hostHears)
        return;

    const double later = now();
    for (auto& s : mSlots)
        if (s.gestureOpen && later - s.lastChangeTime >= gestureEndSeconds)
        {
            s.parameter->endChangeGesture();
            s.gestureOpen = false;
        }
}

void HostSlots::endOpenGestures()
{
    // When the host cannot hear, the gestures stay marked open and a later sync or call can end
    // them.
    if (!hostHearsNow())
        return;
    for (auto& s : mSlots)
        if (s.gestureOpen)
        {
            s.parameter->endChangeGesture();
            s.gestureOpen = false;
        }
}

bool HostSlots::runPeriodicSync()
{
    if (mRestoring)
        return false;
    // Host values go first: the other order could overwrite a waiting host value with that of a
    // target that moved meanwhile.
    applyPendingHostValues();
    syncTargetsToHost();
    if (std::any_of(mSlots.begin(), mSlots.end(), [](const Slot& s) { return s.live != s.liveAtNaming; }))
        refreshSlotNames();
    // True tells the caller that names changed. While a restore or state transfer runs the mark
    // stays set, so the news is delayed and not lost.
    if (mInfoChanged && !mRestoring && stateIoDepth.load() <= 0)
    {
        mInfoChanged = false;
        return true;
    }
    return false;
}

void HostSlots::beginStateRestore()
{
    // Stops the periodic sync and the raising of host flags until endStateRestore; the two calls
    // belong together.
    mRestoring = true;
    for (auto& s : mSlots)
        s.parameter->acceptingHostValues.store(false);
}

void HostSlots::endStateRestore()
{
    for (auto& s : mSlots)
    {
        // Cleared before host values are accepted again; the other way round, a host write
        // arriving between the two lines would be lost.
        s.parameter->changedByHost.store(false);
        s.parameter->acceptingHostValues.store(true);
    }
    mRestoring = false;
}
} // namespace ovra
