/*
 * Turns incoming MIDI events into control changes. Each timer tick first ends the time windows
 * that have run out, then reads a batch of events from the router and passes them to handle(),
 * which offers each valid one to the learn sink, looks up its binding and applies it by the
 * binding's mode. State per binding lives in mStates under its table position, and mPending lists
 * the keys whose windows are still running. Those windows serve two purposes: pairing the halves
 * of a 14-bit controller and remembering that a control was moved recently.
 */
#include "midi/BindingEngine.h"

#include "controls/ControlRegistry.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
bool isNoteOffMessage(uint8_t status, uint8_t data2) noexcept
{
    // MIDI lets a note-on with velocity 0 stand for a note-off, so both forms count.
    return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0);
}
} // namespace

BindingEngine::BindingEngine(MidiRouter& router, ControlRegistry& registry)
    : clock([] { return juce::Time::getMillisecondCounterHiRes(); })
    , mRouter(router)
    , mRegistry(registry)
{
    mPending.reserve(64);
}

BindingEngine::~BindingEngine()
{
    // Stopped before the members are destroyed, since the callback uses them.
    stopTimer();
}

float BindingEngine::toControlValue(const ControlDescriptor& descriptor, int raw, int rawMaximum, bool invert)
{
    const int r = raw < 0 ? 0 : std::min(raw, rawMaximum);
    // Raw 0 maps to position 0 and rawMaximum to 1; inversion swaps the two ends before the
    // control's own range is applied.
    float x = rawMaximum > 0 ? static_cast<float>(r) / static_cast<float>(rawMaximum) : 0.0f;
    if (invert)
        x = 1.0f - x;
    return valueAtNormalisedPosition(descriptor, std::clamp(x, 0.0f, 1.0f));
}

int BindingEngine::decodeRelative(RelativeEncoding encoding, uint8_t byte) noexcept
{
    const int v = byte & 0x7F;
    switch (encoding)
    {
        case RelativeEncoding::twosComplement:
            // The low six bits are zero for both 0 and 64, so 64 means no movement here instead of
            // -64. Otherwise 1 gives +1 and 127 gives 127 - 128 = -1.
            if ((byte & 0x3F) == 0)
                return 0;
            return v < 64 ? v : v - 128;
        case RelativeEncoding::signMagnitude:
            // Bit 6 is the sign and the lower six bits the size: 3 gives +3, 67 gives -3.
            return v < 64 ? v : -(v & 0x3F);
        case RelativeEncoding::binaryOffset:
            // 64 is the resting point: 65 gives +1, 63 gives -1.
            return v - 64;
    }
    return 0;
}

void BindingEngine::queue(uint64_t key, BindingState& state)
{
    // The flag mirrors membership in mPending, so a key is listed once however many messages
    // arrive.
    if (state.queued)
        return;
    state.queued = true;
    mPending.push_back(key);
}

void BindingEngine::markDriven(uint64_t key, BindingState& state, double now)
{
    state.recentlyDriven = true;
    // Each applied move pushes the end of the window further out, so it closes only after windowMs
    // without one.
    state.driveUntilMs = now + windowMs;
    queue(key, state);
}

void BindingEngine::expireTimers()
{
    if (mPending.empty())
        return;
    const double now = clock();
    // Keys with a window still running are collected here and replace the old list; the others
    // lose their queued flag so that they can be listed again.
    std::vector<uint64_t> kept;
    for (const uint64_t key : mPending)
    {
        auto found = mStates.find(key);
        if (found == mStates.end())
            continue;
        auto& state = found->second;
        if (state.msbPending && now >= state.msbUntilMs)
            state.msbPending = false;
        bool keep = state.msbPending;
        if (state.recentlyDriven)
        {
            if (now < state.driveUntilMs)
                keep = true;
            else
            {
                // Once the control has rested, the pickup is forgotten too. With soft takeover the
                // next move must catch the current value again, which may have been changed
                // elsewhere meanwhile.
                state.recentlyDriven = false;
                state.pickedUp = false;
                state.sideKnown = false;
            }
        }
        if (keep)
            kept.push_back(key);
        else
            state.queued = false;
    }
    mPending.swap(kept);
}

void BindingEngine::applyValue(CompiledBindingTable::Entry entry, uint64_t key, BindingState& state,
                               const ControlDescriptor& descriptor, float value, double now)
{
    if (!descriptor.setter)
        return;
    const uint8_t flags = CompiledBindingTable::entryFlags(entry);
    // Soft takeover holds values back until the hardware reaches or crosses the control's value.
    // With the control at 0.5, a first 0.2 only records that the control is above, 0.4 is ignored,
    // and 0.6 changes sides and is applied. Without the flag or a getter, values pass straight
    // through.
    if ((flags & BindingFlags::softTakeover) != 0 && descriptor.getter && !state.pickedUp &&
        !state.recentlyDriven)
    {
        const auto getValue = descriptor.getter;
        const float current = getValue();
        if (state.sideKnown)
        {
            if (current == value || (current > value) != state.wasAbove)
                state.pickedUp = true;
            else
                return;
        }
        else
        {
            state.sideKnown = true;
            state.wasAbove = current > value;
            if (current == value)
                state.pickedUp = true;
            else
                return;
        }
    }
    markDriven(key, state, now);
    const auto setValue = descriptor.setter;
    setValue(value);
    if (onValueApplied)
        onValueApplied(CompiledBindingTable::entryId(entry), value);
}

namespace
{
BindingClass bindingClassOfStatus(uint8_t high) noexcept
{
    switch (high)
    {
        case 0xB0:
            return BindingClass::controlChange;
        case 0xC0:
            return BindingClass::programChange;
        case 0xD0:
            return BindingClass::channelPressure;
        case 0xE0:
            return BindingClass::pitchBend;
        default:
            // Stands for 0x80 and 0x90: handle() has already refused 0xA0 and the system messages.
            return BindingClass::note;
    }
}
} // namespace

// One message on its way to the control its binding names: where it came from, the binding it
// hit, a copy of the control's description and the message's raw value.
struct BindingEngine::Message
{
    // The event, state and descriptor are references into what handle() holds, so a Message must
    // not outlive that call.
    const MidiRouter::ControlEvent& event;
    double now;
    BindingClass bindingClass;
    int number;
    CompiledBindingTable::Entry entry;
    ControlAddressId id;
    uint64_t key;
    BindingState& state;
    const ControlDescriptor& descriptor;
    uint8_t flags;
    bool invert;
    int raw;
    int rawMaximum;
    bool press;

    // What a press sets: the maximum, or where the velocity falls in the range when the control
    // asks for velocity.
    float pressValue() const
    {
        if (descriptor.velocitySensitive && rawMaximum > 0)
        {
            const auto velocitySensitive = descriptor.velocitySensitive;
            // Asked at each press, so the answer may change while the program runs. In a range of
            // 0 to 1, velocity 64 then gives 64 / 127, about 0.504.
            if (velocitySensitive())
                return descriptor.min +
                       (descriptor.max - descriptor.min) *
                           std::clamp(static_cast<float>(raw) / static_cast<float>(rawMaximum), 0.0f, 1.0f);
        }
        return descriptor.max;
    }

    void set(float value) const
    {
        const auto setValue = descriptor.setter;
        setValue(value);
    }
};

bool BindingEngine::offerToLearn(const MidiRouter::ControlEvent& event, BindingClass bindingClass, int number)
{
    if (learnSink == nullptr)
        return false;
    const uint8_t high = event.status & 0xF0;
    // Only a control change passes its value on; other classes give -1. The pressed flag is true
    // just for a note-on with a velocity above 0.
    LearnEvent learn{event.slot,
                     bindingClass,
                     event.channel,
                     number,
                     high == 0x90 && event.data2 > 0,
                     bindingClass == BindingClass::controlChange ? event.data2 : -1};
    return learnSink->offer(learn);
}

void BindingEngine::handle(const MidiRouter::ControlEvent& event, double now)
{
    const uint8_t status = event.status;
    const uint8_t high = status & 0xF0;
    // Lets through channel messages other than polyphonic key pressure (0xA0), from slots 0 to 7
    // and channels 1 to 16. The table lookups below rely on these ranges.
    if (status < 0x80 || status > 0xEF || high == 0xA0 || event.slot < 0 || event.slot > 7 ||
        event.channel < 1 || event.channel > 16)
        return;
    const BindingClass bindingClass = bindingClassOfStatus(high);
    if (isNumberedClass(bindingClass) && event.data1 >= 128)
        return;
    // Classes without a number share position 0 within their slot and channel.
    const int number = isNumberedClass(bindingClass) ? event.data1 : 0;
    // Comes before the table lookup so that a control without a binding can be learned; a message
    // the sink takes moves nothing.
    if (offerToLearn(event, bindingClass, number))
        return;

    const auto entry = mRouter.getTable().entryAt(event.slot, bindingClass, event.channel, number);
    const ControlAddressId id = CompiledBindingTable::entryId(entry);
    if (!CompiledBindingTable::isBound(entry) || id <= 0 || !mRegistry.addressForId(id).isValid())
        return;
    const ControlDescriptor* found = mRegistry.resolveId(id);
    if (found == nullptr)
        return;
    // A copy: a setter may replace the registered descriptor while it runs.
    const ControlDescriptor descriptor = *found;

    const uint64_t key = CompiledBindingTable::position(event.slot, bindingClass, event.channel, number);
    // Creates a fresh state the first time a binding is hit.
    auto& state = mStates[key];
    const BindingMode mode = CompiledBindingTable::entryMode(entry);
    const uint8_t flags = CompiledBindingTable::entryFlags(entry);
    const bool invert = (flags & BindingFlags::invert) != 0;
    const bool noteOff = isNoteOffMessage(status, event.data2);
    // Releasing a key would otherwise send its own value as a new position or step. Toggle,
    // momentary and trigger see the release and decide for themselves.
    if ((mode == BindingMode::absolute7Bit || mode == BindingMode::absolute14Bit ||
         mode == BindingMode::relative) &&
        noteOff)
        return;

    int raw = event.data2;
    int rawMaximum = 127;
    if (bindingClass == BindingClass::programChange || bindingClass == BindingClass::channelPressure)
        raw = event.data1;
    else if (bindingClass == BindingClass::pitchBend)
    {
        // The second data byte holds the upper seven bits: a centred wheel sends 0 and 64, giving
        // 64 * 128 + 0 = 8192 of 16383.
        raw = event.data2 * 128 + event.data1;
        rawMaximum = 16383;
    }
    // A note counts as pressed by its note-on alone; any other class counts as pressed when its
    // value is above 0.
    const bool press = high == 0x90 ? !noteOff : (high != 0x80 && raw > 0);
    const Message message{event, now, bindingClass, number, entry, id, key, state, descriptor,
                          flags, invert, raw, rawMaximum, press};

    switch (mode)
    {
        case BindingMode::absolute14Bit:
            applyFourteenBit(message);
            return;
        case BindingMode::relative:
            applyRelative(message);
            return;
        case BindingMode::toggle:
            applyToggle(message);
            return;
        case BindingMode::momentary:
            if (!descriptor.setter)
                return;
            markDriven(key, state, now);
            // Follows the key both ways: a press sets the press value, a release returns to the
            // minimum.
            message.set(press ? message.pressValue() : descriptor.min);
            return;
        case BindingMode::trigger:
            applyTrigger(message);
            return;
        case BindingMode::absolute7Bit:
        default:
            applyValue(entry, key, state, descriptor, toControlValue(descriptor, raw, rawMaximum, invert), now);
            return;
    }
}

void BindingEngine::applyFourteenBit(const Message& m)
{
    // Pitch bend already carries 14 bits in one message, and the remaining classes have no second
    // half to wait for.
    if (m.bindingClass != BindingClass::controlChange)
    {
        applyValue(m.entry, m.key, m.state, m.descriptor, toControlValue(m.descriptor, m.raw, m.rawMaximum, m.invert),
                   m.now);
        return;
    }
    if ((m.flags & BindingFlags::isLsbHalf) == 0)
    {
        // The coarse half is kept for its partner and also applied at once, so a controller that
        // sends no fine half still works at 7-bit resolution.
        m.state.msbValue = static_cast<uint8_t>(m.event.data2 & 0x7F);
        m.state.msbPending = true;
        m.state.msbUntilMs = m.now + windowMs;
        queue(m.key, m.state);
        applyValue(m.entry, m.key, m.state, m.descriptor, toControlValue(m.descriptor, m.event.data2, 127, m.invert),
                   m.now);
        return;
    }
    // Fine halves sit 32 numbers above their coarse ones: controller 39 refines controller 7.
    if (m.number < 32)
        return;
    const uint64_t coarseKey =
        CompiledBindingTable::position(m.event.slot, m.bindingClass, m.event.channel, m.number - 32);
    auto coarseState = mStates.find(coarseKey);
    if (coarseState == mStates.end() || !coarseState->second.msbPending)
        return;
    // One coarse half serves one fine half; another fine half is ignored until a new coarse half
    // arrives.
    coarseState->second.msbPending = false;
    const auto coarse = mRouter.getTable().entryAt(m.event.slot, m.bindingClass, m.event.channel, m.number - 32);
    const ControlAddressId coarseId = CompiledBindingTable::entryId(coarse);
    // The value goes to the control of the coarse entry, so that entry must itself be a coarse
    // 14-bit binding at this moment.
    if (!CompiledBindingTable::isBound(coarse) || CompiledBindingTable::entryMode(coarse) != BindingMode::absolute14Bit ||
        (CompiledBindingTable::entryFlags(coarse) & BindingFlags::isLsbHalf) != 0)
        return;
    const ControlDescriptor* coarseFound = mRegistry.resolveId(coarseId);
    if (coarseFound == nullptr)
        return;
    const ControlDescriptor coarseDescriptor = *coarseFound;
    const bool coarseInvert = (CompiledBindingTable::entryFlags(coarse) & BindingFlags::invert) != 0;
    // Coarse 64 and fine 5 give 64 * 128 + 5 = 8197 of 16383.
    const int fine = coarseState->second.msbValue * 128 + (m.event.data2 & 0x7F);
    // Uses the coarse binding's key and state, so both halves share one soft takeover and one
    // window.
    applyValue(coarse, coarseKey, coarseState->second, coarseDescriptor,
               toControlValue(coarseDescriptor, fine, 16383, coarseInvert), m.now);
}

void BindingEngine::applyRelative(const Message& m)
{
    const auto& descriptor = m.descriptor;
    const int delta = decodeRelative(CompiledBindingTable::entryEncoding(m.entry), static_cast<uint8_t>(m.raw & 0xFF));
    if (delta == 0 || !descriptor.setter || !descriptor.getter)
        return;
    const float span = descriptor.max - descriptor.min;
    // A control with 5 steps over 0 to 1 moves by 0.25 per tick; one with fewer than two steps
    // moves by 1/127 of its range.
    const float step = descriptor.steps >= 2 ? span / static_cast<float>(descriptor.steps - 1) : span / 127.0f;
    const auto getValue = descriptor.getter;
    // Starts from the control's present value, so there is no jump and no need for soft takeover.
    float next = getValue() + static_cast<float>(m.invert ? -delta : delta) * step;
    markDriven(m.key, m.state, m.now);
    // std::clamp needs its lower bound first, so the ends are sorted in case max is below min.
    next = std::clamp(next, std::min(descriptor.min, descriptor.max), std::max(descriptor.min, descriptor.max));
    m.set(next);
}

void BindingEngine::applyToggle(const Message& m)
{
    if (!m.press)
        return;
    const auto& descriptor = m.descriptor;
    bool current = m.state.toggleState;
    if (descriptor.getter)
    {
        const auto getValue = descriptor.getter;
        // The control's real value decides when it can be read: over 0 to 1, a value of 0.7 counts
        // as on and the press turns it off. The remembered flag decides only without a getter.
        current = getValue() > (descriptor.min + descriptor.max) / 2.0f;
    }
    m.state.toggleState = !current;
    if (!descriptor.setter)
        return;
    markDriven(m.key, m.state, m.now);
    const float value = m.state.toggleState ? descriptor.max : descriptor.min;
    m.set(value);
    if (onValueApplied)
        onValueApplied(m.id, value);
}

void BindingEngine::applyTrigger(const Message& m)
{
    if (!m.descriptor.setter)
        return;
    if (m.press)
    {
        markDriven(m.key, m.state, m.now);
        m.set(m.pressValue());
    }
    else if (m.descriptor.releaseToMin)
    {
        // Unlike momentary, a release does something only when the control asks to fall back to
        // its minimum.
        markDriven(m.key, m.state, m.now);
        m.set(m.descriptor.min);
    }
}

void BindingEngine::timerCallback()
{
    // Runs before the events, so that a window which has lapsed cannot affect a message handled in
    // this tick.
    expireTimers();
    const int count = mRouter.readControlEvents(mEvents.data(), maxEventsPerTick);
    mLastTickEvents = count;
    if (count > 0)
    {
        // One time is shared by the whole batch, so its events count as simultaneous for the
        // windows.
        const double now = clock();
        for (int i = 0; i < count; ++i)
            handle(mEvents[static_cast<size_t>(i)], now);
    }
    // Called on each tick, even when no event came in.
    if (afterTick)
        afterTick();
}
} // namespace ovra
