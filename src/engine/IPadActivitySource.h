#pragma once

#include <cstdint>

namespace ovra
{
// What the pad lights poll: per-pad activity counts kept by the engine. Any thread; every
// answer is 0 for a pad outside 0..31.
class IPadActivitySource
{
public:
    virtual ~IPadActivitySource() = default;

    // Grows with every hit of the pad (presses, live MIDI notes, sequencer triggers).
    virtual int32_t triggerCount(int pad) const = 0;
    // Sequencer-lit flag plus the number of holds: above 0 keeps the pad lit.
    virtual int32_t heldCount(int pad) const = 0;
    // Grows with every live hit (presses and live MIDI notes).
    virtual int32_t liveTriggerCount(int pad) const = 0;
};
} // namespace ovra
