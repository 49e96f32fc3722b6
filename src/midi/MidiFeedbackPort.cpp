/*
 * Compares bound controls with what was last sent or received and sends the differences to the
 * device output. A refresh first spends its message budget on button lights, when these are on,
 * then gives what is left to changed values. mLit remembers which positions are lit and
 * mLastValues what each control last showed; noteValue writes to the latter too, so a value that
 * came from MIDI compares equal and is not echoed. sendChange serves both to count a change's
 * messages and to send them, so that cost and output agree.
 */
#include "midi/MidiFeedbackPort.h"

#include "controls/ControlRegistry.h"
#include "midi/MidiOutputPort.h"
#include "midi/MidiRouter.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Channels 1..16 become the low four bits 0..15: 0x90 on channel 10 gives 0x99.
uint8_t channelStatus(uint8_t high, int channel) noexcept
{
    return static_cast<uint8_t>(high | ((channel - 1) & 0x0F));
}

bool isButtonKind(ControlKind kind) noexcept
{
    return kind == ControlKind::trigger || kind == ControlKind::momentary || kind == ControlKind::toggle;
}
} // namespace

MidiFeedbackPort::MidiFeedbackPort(MidiRouter& router, ControlRegistry& registry, MidiOutputPort& port)
    : mRouter(router)
    , mRegistry(registry)
    , mPort(port)
{
}

MidiFeedbackPort::~MidiFeedbackPort()
{
    // Stopped here, while the members that a tick uses still exist.
    stopTimer();
}

bool MidiFeedbackPort::send(uint8_t status, uint8_t data1, uint8_t data2)
{
    return mPort.sendNow(status, data1, data2);
}

void MidiFeedbackPort::sendOnOff(const BindingLocation& location, bool on)
{
    const int channel = location.channel;
    const uint8_t full = on ? 127 : 0;
    switch (location.bindingClass)
    {
        case BindingClass::note:
            // Off is a note-on with velocity 0, which MIDI defines as a note-off.
            send(channelStatus(0x90, channel), static_cast<uint8_t>(location.number), on ? onVelocity : 0);
            break;
        case BindingClass::controlChange:
            send(channelStatus(0xB0, channel), static_cast<uint8_t>(location.number), full);
            break;
        case BindingClass::programChange:
            // Program change and channel pressure carry one data byte, so the second is left 0.
            send(channelStatus(0xC0, channel), full, 0);
            break;
        case BindingClass::channelPressure:
            send(channelStatus(0xD0, channel), full, 0);
            break;
        case BindingClass::pitchBend:
            send(channelStatus(0xE0, channel), full, full);
            break;
    }
}

// The messages of one change; with dryRun only counted.
int MidiFeedbackPort::sendChange(const Change& change, bool dryRun)
{
    const auto& table = mRouter.getTable();
    const auto& descriptor = *change.descriptor;
    int messages = 0;
    auto emit = [&](uint8_t status, uint8_t data1, uint8_t data2)
    {
        ++messages;
        if (!dryRun)
            send(status, data1, data2);
    };

    for (const auto& location : *change.locations)
    {
        const auto entry = table.entryAt(location);
        // A location whose entry is not bound adds no message and no cost.
        if (!CompiledBindingTable::isBound(entry))
            continue;
        const int channel = location.channel;
        if (descriptor.kind == ControlKind::toggle)
        {
            // On means strictly above the middle: in a range of 0 to 1, 0.5 is still off.
            const bool on = change.value > (descriptor.min + descriptor.max) / 2.0f;
            const uint8_t full = on && onVelocity != 0 ? 127 : 0;
            switch (location.bindingClass)
            {
                case BindingClass::note:
                    emit(channelStatus(0x90, channel), static_cast<uint8_t>(location.number),
                         on ? onVelocity : 0);
                    break;
                case BindingClass::controlChange:
                    emit(channelStatus(0xB0, channel), static_cast<uint8_t>(location.number), full);
                    break;
                case BindingClass::programChange:
                    emit(channelStatus(0xC0, channel), full, 0);
                    break;
                case BindingClass::channelPressure:
                    emit(channelStatus(0xD0, channel), full, 0);
                    break;
                case BindingClass::pitchBend:
                    emit(channelStatus(0xE0, channel), full, full);
                    break;
            }
            continue;
        }
        const BindingMode mode = CompiledBindingTable::entryMode(entry);
        // Only the two absolute modes are sent back; a binding in another mode costs nothing.
        if (mode != BindingMode::absolute7Bit && mode != BindingMode::absolute14Bit)
            continue;
        const uint8_t flags = CompiledBindingTable::entryFlags(entry);
        float x = normalisedPositionOf(descriptor, change.value);
        // Turned round as the binding is, so that a position of 0.25 goes out as 0.75.
        if ((flags & BindingFlags::invert) != 0)
            x = 1.0f - x;
        // Rounded to nearest with halves going up: 0.5 gives 63.5 and so 64. The clamp keeps a
        // position outside 0..1 within a data byte.
        const auto value7 =
            static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(x * 127.0f)), 0, 127));
        // The 14-bit value is split into two 7-bit halves: 0.5 gives 8192, so msb 64 and lsb 0.
        const auto value14 = static_cast<int>(std::lround(x * 16383.0f));
        uint8_t msb = static_cast<uint8_t>((value14 >> 7) & 0x7F);
        uint8_t lsb = static_cast<uint8_t>(value14 & 0x7F);
        // The ends are pinned because the masks above would wrap: 16384 would come out as 0
        // instead of full scale.
        if (value14 < 1)
            msb = lsb = 0;
        if (value14 >= 16383)
            msb = lsb = 127;

        switch (location.bindingClass)
        {
            case BindingClass::note:
                emit(channelStatus(0x90, channel), static_cast<uint8_t>(location.number), value7);
                break;
            case BindingClass::controlChange:
                if (mode == BindingMode::absolute7Bit)
                {
                    emit(channelStatus(0xB0, channel), static_cast<uint8_t>(location.number), value7);
                    break;
                }
                // The fine half is sent along with its coarse partner below, so its own location
                // sends nothing.
                if ((flags & BindingFlags::isLsbHalf) != 0)
                    break;
                emit(channelStatus(0xB0, channel), static_cast<uint8_t>(location.number), msb);
                // The fine half sits 32 controllers higher, 7 with 39 for example; 95 is the last
                // number whose partner stays within 127.
                if (location.number <= 95)
                {
                    const auto fine = table.entryAt(location.slot, BindingClass::controlChange, channel,
                                                    location.number + 32);
                    // The partner number may be free or bound to something else, so the fine byte
                    // goes out only when that entry is marked as a fine half.
                    if (CompiledBindingTable::isBound(fine) &&
                        (CompiledBindingTable::entryFlags(fine) & BindingFlags::isLsbHalf) != 0)
                        emit(channelStatus(0xB0, channel), static_cast<uint8_t>(location.number + 32), lsb);
                }
                break;
            case BindingClass::programChange:
                emit(channelStatus(0xC0, channel), value7, 0);
                break;
            case BindingClass::channelPressure:
                emit(channelStatus(0xD0, channel), value7, 0);
                break;
            case BindingClass::pitchBend:
                // Pitch bend takes the low byte first, and gets the 14-bit value in either
                // absolute mode.
                emit(channelStatus(0xE0, channel), lsb, msb);
                break;
        }
    }
    return messages;
}

int MidiFeedbackPort::refresh()
{
    const auto& table = mRouter.getTable();
    int budget = budgetPerTick;
    int sent = 0;

    if (lightButtons)
    {
        // Rebuilt at each refresh and keyed by table position, so one position is lit once even if
        // several controls are listed there.
        mWanted.clear();
        for (const auto& [id, locations] : table.index)
        {
            const auto* descriptor = mRegistry.resolveId(id);
            if (descriptor == nullptr || !isButtonKind(descriptor->kind))
                continue;
            // Only notes and controllers are lit, and of a 14-bit pair only the coarse half.
            for (const auto& location : locations)
                if ((location.bindingClass == BindingClass::note ||
                     location.bindingClass == BindingClass::controlChange) &&
                    (CompiledBindingTable::entryFlags(table.entryAt(location)) & BindingFlags::isLsbHalf) ==
                        0)
                    mWanted[CompiledBindingTable::position(location)] = {location, id};
        }
        for (const auto& [key, wanted] : mWanted)
        {
            // What does not fit waits for later ticks: 30 new buttons are lit as 11, 11 and 8.
            if (budget <= 0)
                break;
            if (mLit.count(key) != 0)
                continue;
            sendOnOff(wanted.location, true);
            --budget;
            ++sent;
            mLit[key] = wanted;
            // Each note reserved here is released below when its light goes out, so the two calls
            // must stay paired.
            if (wanted.location.bindingClass == BindingClass::note)
                mPort.reserveFeedbackNote(wanted.location.channel, wanted.location.number);
        }
        // Lights whose position is no longer wanted go out with the budget that remains. The
        // stored location is used, as the table no longer lists it for a button.
        for (auto it = mLit.begin(); it != mLit.end() && budget > 0;)
        {
            if (mWanted.count(it->first) != 0)
            {
                ++it;
                continue;
            }
            sendOnOff(it->second.location, false);
            --budget;
            ++sent;
            // Forgotten, so that the control's value counts as changed if it is to be sent again.
            mLastValues.erase(it->second.id);
            if (it->second.location.bindingClass == BindingClass::note)
                mPort.releaseFeedbackNote(it->second.location.channel, it->second.location.number);
            it = mLit.erase(it);
        }
    }

    // The entries point into the table's index and to the registry's descriptors, so they serve
    // this refresh only.
    mChanges.clear();
    for (const auto& [id, locations] : table.index)
    {
        if (id <= 0)
            continue;
        const auto* descriptor = mRegistry.resolveId(id);
        if (descriptor == nullptr || !descriptor->getter)
            continue;
        // Toggles send their value only while lightButtons is off; triggers and momentary buttons
        // do not send one.
        if (descriptor->kind != ControlKind::continuous &&
            !(descriptor->kind == ControlKind::toggle && !lightButtons))
            continue;
        const auto getValue = descriptor->getter;
        const float value = getValue();
        const auto last = mLastValues.find(id);
        // A control with no remembered value counts as changed, so a newly bound one is sent at
        // once or queued.
        if (last != mLastValues.end() && last->second == value)
            continue;
        mChanges.push_back({id, value, &locations, descriptor});
    }

    if (!mChanges.empty())
    {
        // The index is ordered by identifier; start after the last one sent.
        const auto count = mChanges.size();
        size_t start = 0;
        // With 3, 8 and 12 changed and 8 sent last, the order is 12, 3, 8. When no identifier lies
        // beyond the cursor, it starts again at the first.
        while (start < count && mChanges[start].id <= mCursor)
            ++start;
        if (start == count)
            start = 0;
        size_t taken = 0;
        for (; taken < count; ++taken)
        {
            const auto& change = mChanges[(start + taken) % count];
            const int cost = sendChange(change, true);
            // The first change goes out whole whatever it costs, even with the budget spent on
            // lights. Otherwise a control bound in more places than the budget allows would never
            // be sent.
            if (taken > 0 && cost > budget)
                break;
            sent += sendChange(change, false);
            // Remembered only for what was sent; a deferred control still differs at the next tick
            // and then goes out with its newest value.
            mLastValues[change.id] = change.value;
            mCursor = change.id;
            budget = std::max(0, budget - cost);
        }
        // Counts messages, not controls, and counts a waiting change again at each tick it is put
        // off.
        for (; taken < count; ++taken)
            mDeferredCount += sendChange(mChanges[(start + taken) % count], true);
    }
    mSentCount += sent;
    return sent;
}
} // namespace ovra
