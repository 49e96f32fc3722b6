/*
 * Converts between the swing percentage stored on the active segment and an index into
 * machineSwingValues. Reading picks the nearest table entry, so a percentage outside the table
 * still yields an index, while writing stores the table's own percentage. The setter compares
 * through the getter first, so both use the same rounding.
 */
#include "processor/MachineSwing.h"

#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/SequencerState.h"
#include "sequencer/ProjectSequencingLookups.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// The index of the machine swing value nearest to the percentage; a tie keeps the lower one.
int nearestSwingIndex(double swing) noexcept
{
    int best = 0;
    double bestDistance = std::min(std::abs(swing - machineSwingValues[0]), 1e9);
    for (int i = 1; i < static_cast<int>(machineSwingValues.size()); ++i)
    {
        const double distance = std::abs(swing - machineSwingValues[static_cast<size_t>(i)]);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

int activeSegmentSwingIndex(SequencerState& sequencer)
{
    const int active = sequencer.getActiveSegment();
    if (!sequencer.hasSegment(active))
        return 0;
    const auto segment = activeSegmentTree(sequencer);
    // A segment without a swing property reads as 50 percent.
    return nearestSwingIndex(static_cast<double>(segment.getProperty(ids::swing, 50.0)));
}

bool setActiveSegmentSwingIndex(SequencerState& sequencer, int index)
{
    index = std::clamp(index, 0, static_cast<int>(machineSwingValues.size()) - 1);
    if (index == activeSegmentSwingIndex(sequencer))
        return false;
    auto segment = activeSegmentTree(sequencer);
    const double value = std::clamp(static_cast<double>(machineSwingValues[static_cast<size_t>(index)]), 0.0, 100.0);
    // No undo manager is passed, so the ValueTree records no undo step for this write.
    segment.setProperty(ids::swing, value, nullptr);
    return true;
}
} // namespace ovra
