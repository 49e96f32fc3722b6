#pragma once

#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// True when the step should be and is there: then it has the type, the undo name and the
// announcement. A type below 0 expects no step.
inline bool expectUndoStep(const ui::drumgrid::UndoStep& step, int type, const char* name,
                              bool announce, const char* what)
{
    if (type < 0)
    {
        EXPECT_EQ(step.command, nullptr) << what;
        return false;
    }
    EXPECT_NE(step.command, nullptr) << what;
    if (step.command == nullptr)
        return false;
    EXPECT_EQ(step.command->type, type) << what;
    EXPECT_EQ(step.name, juce::String(name)) << what;
    EXPECT_EQ(step.announce, announce) << what;
    return true;
}
} // namespace ovra::test
