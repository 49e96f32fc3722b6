#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// What the mixer desk's header shows of the stored-mix compare: whether the live state holds the
// compare target's values (the B side), the target's display name, whether there is a target,
// whether the target may be stepped to another stored mix, and whether the live mix may be stored.
struct MixerAbState
{
    bool comparing = false;
    juce::String targetName;
    bool hasTarget = false;
    bool canStepTarget = false;
    bool canSave = false;
};
} // namespace ovra
