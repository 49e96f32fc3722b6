#pragma once

#include "engine/LiveSampler.h"
#include "model/IPadManager.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra
{
// Keeps a live take: conditions it, stores it as the target pad's sample under "pad:N",
// points the pad at it and names the pad "Sample 1", "Sample 2", ... The running number lives
// as long as the committer (the engine), so opening another project does not reset it.
// Message thread.
class LiveTakeCommitter
{
public:
    // Told of every sample id given to a pad (the engine posts it on to its listeners).
    using AssignmentNotifier = std::function<void(int pad, const juce::String& sampleId)>;

    LiveTakeCommitter(IPadManager& pads, ILiveTakeStore& store, AssignmentNotifier notifier = {});

    LiveTakeCommitter(const LiveTakeCommitter&) = delete;
    LiveTakeCommitter& operator=(const LiveTakeCommitter&) = delete;

    // False, with the take kept, when the target pad hosts an instrument. Otherwise the take
    // is used up whatever happens, and the answer says whether the pad now holds it.
    bool commitLiveSample(LiveSampler& sampler);

    int getLiveTakeCounter() const noexcept { return mLiveTakeCounter; }

    static juce::String padSampleId(int pad) { return "pad:" + juce::String(pad); }

private:
    IPadManager& mPads;
    ILiveTakeStore& mStore;
    AssignmentNotifier mNotifier;
    int mLiveTakeCounter = 0;
};
} // namespace ovra
