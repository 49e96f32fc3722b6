/*
 * Compares each range with the one stored by the previous call, then stores it whatever the
 * outcome.
 */
#include "ui/waveform/LoopedRangeFollow.h"

namespace ovra::ui::waveform
{
bool LoopedRangeFollow::changed(float start, float end, float loop)
{
    const bool first = !mSeen;
    const bool differs = !(start == mStart) || !(end == mEnd) || !(loop == mLoop);
    mSeen = true;
    mStart = start;
    mEnd = end;
    mLoop = loop;
    return !first && differs;
}
} // namespace ovra::ui::waveform
