/*
 * Turns a finished live recording into a pad's sample by checking the target pad, handing the take
 * to the store, then updating the pad and telling the notifier.
 */
#include "engine/LiveTakeCommitter.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"

namespace ovra
{
LiveTakeCommitter::LiveTakeCommitter(IPadManager& pads, ILiveTakeStore& store, AssignmentNotifier notifier)
    : mPads(pads)
    , mStore(store)
    , mNotifier(std::move(notifier))
{
}

bool LiveTakeCommitter::commitLiveSample(LiveSampler& sampler)
{
    const int pad = sampler.getTargetPad();
    if (pad < 0 || pad >= LiveSampler::padCount)
        return false;

    auto& parameters = mPads.padParameters(pad);
    if (parameters.getTree().getChildWithName(ids::padInstrument).isValid())
        return false;

    if (!sampler.commitLiveTake(mStore))
        return false;

    const auto id = padSampleId(pad);
    parameters.resetSampleInfo(id);
    // Counted only after the take was committed, so a refused or failed attempt leaves no gap in
    // the numbering.
    ++mLiveTakeCounter;
    parameters.setPadName("Sample " + juce::String(mLiveTakeCounter));

    if (mNotifier)
        mNotifier(pad, id);
    return true;
}
} // namespace ovra
