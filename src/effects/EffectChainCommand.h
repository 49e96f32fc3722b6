#pragma once

#include "model/EffectChainTarget.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IChainStateStore;

// The undo step of a whole change of one chain's content: perform puts the after state in
// place, undo the before state, both through the chain store (the effects controller), which
// tells the engine. Message thread.
class EffectChainCommand : public juce::UndoableAction
{
public:
    EffectChainCommand(IChainStateStore* store, EffectChainTarget target, int index, juce::ValueTree before,
                       juce::ValueTree after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    bool apply(const juce::ValueTree& state);

    IChainStateStore* mStore;
    EffectChainTarget mTarget;
    int mIndex;
    juce::ValueTree mBefore;
    juce::ValueTree mAfter;
};
} // namespace ovra
