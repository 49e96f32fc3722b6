#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
// A change of the project's tempo as one undo step ("Tempo"). The tempo is written through the
// function given (which clamps it and tells the transport), so perform and undo take the same
// road as a tempo set directly. Never merges with another step.
class ProjectTempoCommand : public juce::UndoableAction
{
public:
    ProjectTempoCommand(std::function<void(double)> apply, double oldBpm, double newBpm);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

private:
    std::function<void(double)> mApply;
    double mOld;
    double mNew;
};
} // namespace ovra
