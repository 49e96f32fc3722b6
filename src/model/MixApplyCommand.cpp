#include "model/MixApplyCommand.h"

#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/SequencerState.h"
#include "model/TreeValues.h"

namespace ovra
{
MixApplyCommand::MixApplyCommand(SequencerState& sequencer, Flags before, Flags after)
    : mSequencer(sequencer)
    , mBefore(before)
    , mAfter(after)
{
}

std::unique_ptr<MixApplyCommand> MixApplyCommand::create(const juce::ValueTree& mixes,
                                                         SequencerState& sequencer, int mixId)
{
    juce::ValueTree mix;
    for (const auto& child : mixes)
        if (child.hasType(ids::mix) && readInt(child, ids::mixId, 0) == mixId)
        {
            mix = child;
            break;
        }
    if (!mix.isValid())
        return nullptr;
    Flags before;
    Flags after;
    for (int pad = 0; pad < 32; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        before.muted[index] = sequencer.isPadMuted(pad);
        before.soloed[index] = sequencer.isPadSoloed(pad);
        after.muted[index] = static_cast<bool>(MixPool::padMixValue(mix, pad, ids::padMuted, false));
        after.soloed[index] = static_cast<bool>(MixPool::padMixValue(mix, pad, ids::padSoloed, false));
    }
    return std::unique_ptr<MixApplyCommand>(new MixApplyCommand(sequencer, before, after));
}

void MixApplyCommand::write(const Flags& flags)
{
    for (int pad = 0; pad < 32; ++pad)
    {
        const auto index = static_cast<size_t>(pad);
        if (mSequencer.isPadMuted(pad) != flags.muted[index])
            mSequencer.setPadMuted(pad, flags.muted[index]);
        if (mSequencer.isPadSoloed(pad) != flags.soloed[index])
            mSequencer.setPadSoloed(pad, flags.soloed[index]);
    }
    if (onChanged)
        onChanged();
}

bool MixApplyCommand::perform()
{
    write(mAfter);
    return true;
}

bool MixApplyCommand::undo()
{
    write(mBefore);
    return true;
}
} // namespace ovra
