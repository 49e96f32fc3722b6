#pragma once

#include "model/PadRegion.h"
#include "padedit/PadPointState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace ovra
{
class IPadManager;
class PadParameters;

// The start, end and loop of a pad with all their faders.
struct TruncateState
{
    float startPoint = 0.0f;
    float endPoint = 1.0f;
    float loopPoint = 0.0f;
    int coarseStartFader = 0;
    int fineStartFader = 0;
    int coarseEndFader = 127;
    int fineEndFader = 127;
    int loopFader = 0;
    int fineLoopFader = 0;

    static TruncateState capture(const PadParameters& pad);
    void applyTo(PadParameters& pad) const;
};

// The small undo steps that move where a pad plays without changing its sample. They write
// with no undo manager and answer true even when their target is gone. Message thread.

// A pad's regions together with its start and end.
class RegionCommand : public juce::UndoableAction
{
public:
    RegionCommand(IPadManager* padManager, int pad, std::vector<PadRegion> regionsBefore,
                  std::vector<PadRegion> regionsAfter, PadPointState pointsBefore, PadPointState pointsAfter);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 120; }

    // For a command made after its regions were written live: whether the pad had a `regions`
    // child before that write (the constructor can only see the tree as it is now).
    void setHadRegionsChild(bool had) noexcept { mHadRegionsChild = had; }

private:
    void write(const std::vector<PadRegion>& regions, const PadPointState& points);

    IPadManager* mPadManager;
    int mPad;
    std::vector<PadRegion> mRegionsBefore;
    std::vector<PadRegion> mRegionsAfter;
    PadPointState mPointsBefore;
    PadPointState mPointsAfter;
    // Whether the pad had a `regions` child when the command was made.
    bool mHadRegionsChild = false;
};

// Which pad parameters a trim or truncate writes: a pad (kind 0) or instance 0..7 of a bank's
// multi mode (kind 1), which exists only while that multi mode is on.
struct PadPointTarget
{
    int pad = 0;
    int targetKind = 0;
    int bank = 0;
    int instance = 0;

    PadParameters* resolve(IPadManager* padManager) const;
};

class TrimCommand : public juce::UndoableAction
{
public:
    TrimCommand(IPadManager* padManager, PadPointTarget target, PadPointState pointsBefore,
                PadPointState pointsAfter);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 80; }

private:
    IPadManager* mPadManager;
    PadPointTarget mTarget;
    PadPointState mPointsBefore;
    PadPointState mPointsAfter;
};

class TruncateCommand : public juce::UndoableAction
{
public:
    // onApplied runs after every write (also when the target was gone); may be empty.
    TruncateCommand(std::function<void()> onApplied, IPadManager* padManager, PadPointTarget target,
                    TruncateState before, TruncateState after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 160; }

private:
    void write(const TruncateState& state);

    std::function<void()> mOnApplied;
    IPadManager* mPadManager;
    PadPointTarget mTarget;
    TruncateState mBefore;
    TruncateState mAfter;
};
} // namespace ovra
