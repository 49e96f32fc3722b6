#pragma once

#include "midi/BindingRecords.h"

#include <cstdint>

namespace ovra
{
// One controller message as MIDI learn sees it; with noteOn = (class is note) and value -1 it
// is also the key of a bound location.
struct LearnEvent
{
    int32_t slot = 0;
    BindingClass bindingClass = BindingClass::note;
    int32_t channel = 1;
    int32_t number = 0; // 0 for the unnumbered classes
    bool noteOn = false;
    int32_t value = -1; // data2 of a control change, -1 otherwise

    BindingLocation location() const noexcept { return {slot, bindingClass, channel, number}; }
    bool sameLocation(const LearnEvent& other) const noexcept { return location() == other.location(); }
};

// Sees every control event before the binding engine acts on it (MIDI learn). Message thread.
class MidiLearnSink
{
public:
    virtual ~MidiLearnSink() = default;
    // True when the event was consumed and must not drive a control.
    virtual bool offer(const LearnEvent& event) = 0;
};
} // namespace ovra
