#pragma once

#include <optional>

namespace ovra
{
// One song step as plain values. All code reads and writes `step` nodes through this
// record (SongSteps::readStep and writeStep). A record made without reading holds the
// defaults below.
struct StepRecord
{
    int segmentRef = 0;  // the segment the step plays
    int repeatCount = 1; // how many times; anything below 2 counts as 1
    std::optional<double> bpmOverride;
    std::optional<double> swingOverride;
    std::optional<int> transposeOverride;
    std::optional<int> mixRef; // the mixId of a stored mix applied while the step plays
    int stepId = 0;            // identity within the project

    bool operator==(const StepRecord&) const = default;
};
} // namespace ovra
