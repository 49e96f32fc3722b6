/*
 * Keeps one pad sounding for as long as a press is held. Both hold calls first release what was
 * sounding, and the stored lane flag picks the release call that matches the start. A negative row
 * means nothing is held.
 */
#include "ui/drumgrid/DrumGridAudition.h"

#include "engine/IPadTrigger.h"
#include "model/PadNumbering.h"

namespace ovra::ui::drumgrid
{
void Audition::holdPad(IPadTrigger* trigger, int row, int pad)
{
    release(trigger);
    mRow = row;
    mPad = pad;
    mLane = false;
    if (trigger != nullptr)
        trigger->triggerPad(pad, 1.0f);
}

void Audition::holdLane(IPadTrigger* trigger, int row, int pad, float pitchOffset)
{
    release(trigger);
    mRow = row;
    mPad = pad;
    mLane = true;
    if (trigger != nullptr)
        trigger->triggerPadDirect(pad, 1.0f, pitchOffset);
}

bool Audition::release(IPadTrigger* trigger)
{
    if (mRow < 0)
        return false;
    if (trigger != nullptr && isValidPadNumber(mPad))
    {
        if (mLane)
            trigger->releasePadDirect(mPad);
        else
            trigger->releasePad(mPad);
    }
    // Forgotten even when no trigger could be told, so held() turns false either way.
    mRow = -1;
    mPad = -1;
    mLane = false;
    return true;
}
} // namespace ovra::ui::drumgrid
