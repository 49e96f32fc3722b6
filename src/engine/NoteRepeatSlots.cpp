#include "engine/NoteRepeatSlots.h"

#include "engine/PadCommand.h"

#include <cmath>

namespace ovra
{
double NoteRepeatSlots::firstGridPointAtOrAfter(double position, double interval) noexcept
{
    return std::ceil(position / interval - 1e-9) * interval;
}

NoteRepeatSlots::RepeatOnResult NoteRepeatSlots::repeatOn(int pad, float velocity, double interval,
                                                          bool transportPlaying,
                                                          double positionQuarters) noexcept
{
    if (!PadCommand::isValidPad(pad) || !(interval > 0.0))
        return RepeatOnResult::ignored;

    RepeatSlot* slot = nullptr;
    for (auto& s : mSlots)
        if (s.pad == pad)
        {
            slot = &s;
            break;
        }
    if (slot == nullptr)
        for (auto& s : mSlots)
            if (s.pad < 0)
            {
                slot = &s;
                break;
            }
    if (slot == nullptr)
        return RepeatOnResult::noFreeSlot;

    slot->pad = pad;
    slot->velocity = velocity;
    slot->interval = interval;
    if (transportPlaying)
    {
        slot->synced = true;
        slot->fresh = false;
        slot->nextGridPosition = firstGridPointAtOrAfter(positionQuarters, interval);
    }
    else
    {
        slot->synced = false;
        slot->fresh = true;
        slot->nextSamplePosition = 0.0;
    }
    return RepeatOnResult::started;
}

void NoteRepeatSlots::repeatOff(int pad) noexcept
{
    for (auto& s : mSlots)
        if (s.pad == pad)
            s.pad = -1;
}

void NoteRepeatSlots::clear() noexcept
{
    for (auto& s : mSlots)
        s.pad = -1;
}
} // namespace ovra
