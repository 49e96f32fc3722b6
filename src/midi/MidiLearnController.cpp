/*
 * Turns controller events into proposed bindings for the one armed control. Data enters through
 * offer, which either commits an event at once or holds the first control change back and watches
 * the following values to tell an endless encoder from a knob. commit then builds the proposal
 * from the registry's descriptor and the router's published table, and hands it to onCommit or
 * parks it as a conflict until commitPendingConflict, cancel or a new arm. The phase decides what
 * offer consumes: outside armed, events pass through to the controls.
 */
#include "midi/MidiLearnController.h"

#include "controls/ControlRegistry.h"
#include "midi/MidiRouter.h"

namespace ovra
{
namespace
{
bool inRange(int value, int low, int high) noexcept
{
    return value >= low && value <= high;
}

// Values an endless encoder sends around its rest point.
bool looksTwosComplement(int value) noexcept
{
    // Small steps one way are 1..15 and the other way 113..127, which is -15..-1 in seven bits:
    // 127 is -1.
    return inRange(value, 1, 15) || inRange(value, 113, 127);
}
bool looksBinaryOffset(int value) noexcept
{
    // Steps lie around 64, so 65 is +1 and 63 is -1; 64 itself is no movement and tells nothing
    // about the encoder.
    return inRange(value, 49, 79) && value != 64;
}

const ControlDescriptor* descriptorOf(const ControlRegistry& registry, const ControlAddress& address)
{
    // The resolved descriptor takes precedence; the plain lookup is the fallback, and null means
    // that neither knows the address.
    if (const auto* resolved = registry.resolve(address))
        return resolved;
    return registry.find(address);
}
} // namespace

MidiLearnController::MidiLearnController(MidiRouter& router, ControlRegistry& registry)
    : mRouter(router)
    , mRegistry(registry)
{
}

void MidiLearnController::clearAll()
{
    // The captured event, last value and guess may stay: they are read only while mDetecting is
    // set, and offer writes them afresh when it sets it.
    mPhase = Phase::idle;
    mTarget = {};
    mOption = 0;
    mDetecting = false;
    mChanges = 0;
    mConflict = {};
}

bool MidiLearnController::arm(const ControlAddress& target, uint8_t option)
{
    if (!target.isValid())
        return false;
    // Arming again drops a running detection or a waiting conflict, so nothing from the previous
    // target can be committed to this one.
    clearAll();
    mTarget = target;
    mOption = option;
    mPhase = Phase::armed;
    return true;
}

void MidiLearnController::cancel()
{
    clearAll();
}

std::vector<LearnEvent> MidiLearnController::bindingsForTarget(const ControlAddress& address) const
{
    // Straight from the table's index: badges ask this for every control on screen, so it must
    // not walk every bound control.
    std::vector<LearnEvent> keys;
    if (!address.isValid())
        return keys;
    const ControlAddressId id = mRegistry.findId(address);
    if (id == noControlAddressId)
        return keys;
    const auto& table = mRouter.getTable();
    const auto found = table.index.find(id);
    if (found == table.index.end())
        return keys;
    keys.reserve(found->second.size());
    // Each indexed location is checked against its entry, and the unbound ones are left out.
    for (const auto& location : found->second)
        if (CompiledBindingTable::isBound(table.entryAt(location)))
            keys.push_back({location.slot, location.bindingClass, location.channel, location.number,
                            location.bindingClass == BindingClass::note, -1});
    return keys;
}

bool MidiLearnController::buildCommit(const ControlAddress& target, const LearnEvent& event,
                                      LearnCommit& commit) const
{
    const auto* descriptor = descriptorOf(mRegistry, target);
    if (descriptor == nullptr)
        return false;
    // A table entry stores the target as an id, so without one there is nothing to pack.
    const ControlAddressId id = mRegistry.internAddress(target);
    if (id == noControlAddressId)
        return false;

    // These defaults stand for a continuous target; the other kinds replace the mode, and the
    // encoding matters only once the mode is relative.
    BindingMode mode = BindingMode::absolute7Bit;
    RelativeEncoding encoding = RelativeEncoding::twosComplement;
    switch (descriptor->kind)
    {
        case ControlKind::trigger:
            mode = BindingMode::trigger;
            break;
        case ControlKind::momentary:
            mode = BindingMode::momentary;
            break;
        case ControlKind::toggle:
            mode = BindingMode::toggle;
            break;
        case ControlKind::continuous:
            break;
    }
    // A target declared relative needs no detection: the single value picks the encoding. 65 gives
    // binaryOffset, while 1 or 127 gives twosComplement. A note on such a target keeps the
    // absolute mode.
    if (descriptor->isRelative && descriptor->kind == ControlKind::continuous &&
        event.bindingClass == BindingClass::controlChange)
    {
        mode = BindingMode::relative;
        encoding =
            inRange(event.value, 48, 80) ? RelativeEncoding::binaryOffset : RelativeEncoding::twosComplement;
    }
    commit.event = event;
    commit.target = target;
    commit.binding = CompiledBindingTable::packEntry(id, mode, encoding, 0);
    commit.existing = mRouter.getTable().entryAt(event.location());
    commit.targetBindings = bindingsForTarget(target);
    commit.option = mOption;
    return true;
}

// Returns true for a parked conflict as well as for a reported commit, since the event is used up
// in both cases. False means that no proposal could be built, and learning has then ended.
bool MidiLearnController::commit(const LearnEvent& event, Encoding encoding)
{
    LearnCommit proposed;
    if (!buildCommit(mTarget, event, proposed))
    {
        cancel();
        return false;
    }
    // Detection found an encoder, so the entry is packed again with the same id but in relative
    // mode.
    if (encoding != Encoding::none)
        proposed.binding = CompiledBindingTable::packEntry(
            CompiledBindingTable::entryId(proposed.binding), BindingMode::relative,
            encoding == Encoding::binaryOffset ? RelativeEncoding::binaryOffset
                                               : RelativeEncoding::twosComplement,
            0);

    // Only a binding to a different control is a conflict; learning the same message for the same
    // target again goes straight to onCommit.
    if (CompiledBindingTable::isBound(proposed.existing))
    {
        const auto existingTarget = mRegistry.addressForId(CompiledBindingTable::entryId(proposed.existing));
        if (existingTarget != mTarget)
        {
            mConflict = {event, existingTarget, mTarget, proposed};
            mPhase = Phase::conflictPending;
            mDetecting = false;
            if (onConflict)
                onConflict(mConflict);
            return true;
        }
    }
    // The state is cleared before the callback, so a handler that arms the next control does not
    // have its new target wiped on return.
    clearAll();
    if (onCommit)
        onCommit(proposed);
    return true;
}

void MidiLearnController::endDetection(bool relative)
{
    mDetecting = false;
    // The first event of the run is what gets bound; the later values served only to choose the
    // mode.
    commit(mCaptured, relative ? mGuess : Encoding::none);
}

bool MidiLearnController::commitPendingConflict()
{
    if (mPhase != Phase::conflictPending)
        return false;
    // Copied first, because clearAll empties mConflict.
    const LearnCommit pending = mConflict.pending;
    clearAll();
    if (onCommit)
        onCommit(pending);
    return true;
}

bool MidiLearnController::offer(const LearnEvent& event)
{
    if (mPhase != Phase::armed)
        return false;
    const auto* descriptor = descriptorOf(mRegistry, mTarget);

    if (event.bindingClass == BindingClass::note)
    {
        // Note-offs are not consumed, so a key released while learning still reaches the binding
        // engine.
        if (!event.noteOn)
            return false;
        if (descriptor != nullptr && descriptor->noteLearnTarget.isValid() &&
            descriptorOf(mRegistry, descriptor->noteLearnTarget) != nullptr)
        {
            // The note binds the target's own note address; the target stays armed.
            LearnCommit proposed;
            if (buildCommit(descriptor->noteLearnTarget, event, proposed))
            {
                // A note that already plays this address raises no commit, yet is still consumed.
                // This path calls onCommit directly, so a note bound elsewhere is reported in the
                // commit's existing entry and not as a conflict.
                const bool alreadyThere =
                    CompiledBindingTable::isBound(proposed.existing) &&
                    mRegistry.addressForId(CompiledBindingTable::entryId(proposed.existing)) ==
                        descriptor->noteLearnTarget;
                if (!alreadyThere && onCommit)
                    onCommit(proposed);
            }
            return true;
        }
    }

    if (mDetecting)
    {
        if (!event.sameLocation(mCaptured))
        {
            // Another controller moved before the run was decided: the captured one is bound as
            // absolute, and the new event is left for the controls.
            mDetecting = false;
            commit(mCaptured, Encoding::none);
            return false;
        }
        const int v = event.value;
        bool ends = false;
        bool relative = false;
        if (mGuess == Encoding::binaryOffset)
        {
            // A repeated value settles it as relative, since an encoder turned steadily sends the
            // same step: 65, 65. A value outside the pattern, such as 64 or 90, ends the run as
            // absolute.
            ends = !looksBinaryOffset(v) || v == mLastValue;
            relative = looksBinaryOffset(v);
        }
        else
        {
            // A jump between the low and high ranges also proves an encoder: 1 then 127 is a step
            // forward and a step back, which a knob would not send in neighbouring messages.
            const bool turned = (v < 16) != (mLastValue < 16);
            ends = !looksTwosComplement(v) || v == mLastValue || turned;
            relative = looksTwosComplement(v);
        }
        if (!ends)
        {
            // Another value in the same direction: one more change, at most five messages.
            mLastValue = v;
            // A knob swept through 1, 2, 3, 4, 5 keeps changing without a repeat. The count goes
            // from 1 to 4 over the first four messages, and the fifth ends the run as absolute.
            const bool early = mChanges < 4;
            ++mChanges;
            if (early)
                return true;
            relative = false;
        }
        endDetection(relative);
        return true;
    }

    // Only values that could come from an encoder are worth watching. A first value of 0, 64 or 90
    // skips detection and commits as absolute at once.
    if (event.bindingClass == BindingClass::controlChange && descriptor != nullptr &&
        descriptor->kind == ControlKind::continuous && !descriptor->isRelative &&
        (looksTwosComplement(event.value) || looksBinaryOffset(event.value)))
    {
        mDetecting = true;
        mCaptured = event;
        mLastValue = event.value;
        mChanges = 1;
        mGuess = looksBinaryOffset(event.value) ? Encoding::binaryOffset : Encoding::twosComplement;
        return true;
    }
    return commit(event, Encoding::none);
}
} // namespace ovra
