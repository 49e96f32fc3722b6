/*
 * Holds the undo steps that move playback points, each writing a complete before or after state
 * instead of a difference. Region edits put the region list and the points back together on a
 * numbered pad. Trim and truncate steps go through a target that can also be a bank's multi-mode
 * instance, resolved again on each perform and undo because it may have gone in the meantime.
 */
#include "padedit/PadPointCommands.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
TruncateState TruncateState::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    const auto& m = pad.mirror();
    TruncateState s;
    s.startPoint = m.getFloat(F::startPoint);
    s.endPoint = m.getFloat(F::endPoint);
    s.loopPoint = m.getFloat(F::loopPoint);
    s.coarseStartFader = m.getInt(F::coarseStartFader);
    s.fineStartFader = m.getInt(F::fineStartFader);
    s.coarseEndFader = m.getInt(F::coarseEndFader);
    s.fineEndFader = m.getInt(F::fineEndFader);
    s.loopFader = m.getInt(F::loopFader);
    s.fineLoopFader = m.getInt(F::fineLoopFader);
    return s;
}

void TruncateState::applyTo(PadParameters& pad) const
{
    // Groups the nine writes into one mirror update; without it a reader of the mirror could meet
    // a new start point next to an old end or loop point.
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    tree.setProperty(ids::startPoint, static_cast<double>(startPoint), nullptr);
    tree.setProperty(ids::endPoint, static_cast<double>(endPoint), nullptr);
    tree.setProperty(ids::loopPoint, static_cast<double>(loopPoint), nullptr);
    tree.setProperty(ids::coarseStartFader, coarseStartFader, nullptr);
    tree.setProperty(ids::fineStartFader, fineStartFader, nullptr);
    tree.setProperty(ids::coarseEndFader, coarseEndFader, nullptr);
    tree.setProperty(ids::fineEndFader, fineEndFader, nullptr);
    tree.setProperty(ids::loopFader, loopFader, nullptr);
    tree.setProperty(ids::fineLoopFader, fineLoopFader, nullptr);
}

//==============================================================================
RegionCommand::RegionCommand(IPadManager* padManager, int pad, std::vector<PadRegion> regionsBefore,
                             std::vector<PadRegion> regionsAfter, PadPointState pointsBefore,
                             PadPointState pointsAfter)
    : mPadManager(padManager)
    , mPad(pad)
    , mRegionsBefore(std::move(regionsBefore))
    , mRegionsAfter(std::move(regionsAfter))
    , mPointsBefore(pointsBefore)
    , mPointsAfter(pointsAfter)
{
    // Looks at the tree as it is at construction, so the command must be built before the edit
    // creates a regions child. Built later, it would take that child for an old one and leave it
    // behind on undo.
    if (mPadManager != nullptr && isValidPadNumber(mPad))
        mHadRegionsChild =
            mPadManager->padParameters(mPad).getTree().getChildWithName(ids::regions).isValid();
}

void RegionCommand::write(const std::vector<PadRegion>& regions, const PadPointState& points)
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return;
    auto& pad = mPadManager->padParameters(mPad);
    // Covers both the regions and the points, so that the mirror does not show one without the
    // other.
    const PadParameters::ScopedMirrorBatch batch(pad);
    if (regions.empty())
        pad.clearRegions();
    else
        pad.replaceRegions(regions);
    points.applyTo(pad);
}

bool RegionCommand::perform()
{
    write(mRegionsAfter, mPointsAfter);
    return true;
}

bool RegionCommand::undo()
{
    write(mRegionsBefore, mPointsBefore);
    // Takes away an empty regions child that appeared after construction, returning the tree to
    // its earlier structure. A child that was already there stays, even when empty.
    if (!mHadRegionsChild && mRegionsBefore.empty() && mPadManager != nullptr && isValidPadNumber(mPad))
    {
        auto& tree = mPadManager->padParameters(mPad).getTree();
        const auto regions = tree.getChildWithName(ids::regions);
        if (regions.isValid() && regions.getNumChildren() == 0)
            tree.removeChild(regions, nullptr);
    }
    return true;
}

//==============================================================================
PadParameters* PadPointTarget::resolve(IPadManager* padManager) const
{
    if (padManager == nullptr)
        return nullptr;
    // Kind 1 means a multi-mode instance; other values fall through to the plain pad number.
    if (targetKind == 1)
    {
        auto* multi = padManager->bankMultiMode(bank);
        // Active mode 0 resolves to nothing, even for an instance number in range. Instances run
        // from 0 to numInstances - 1 and are checked before the lookup.
        if (multi == nullptr || multi->getActiveMode() == 0 || instance < 0 ||
            instance >= BankMultiMode::numInstances)
            return nullptr;
        return multi->instance(instance);
    }
    return isValidPadNumber(pad) ? &padManager->padParameters(pad) : nullptr;
}

TrimCommand::TrimCommand(IPadManager* padManager, PadPointTarget target, PadPointState pointsBefore,
                         PadPointState pointsAfter)
    : mPadManager(padManager)
    , mTarget(target)
    , mPointsBefore(pointsBefore)
    , mPointsAfter(pointsAfter)
{
}

bool TrimCommand::perform()
{
    // If the target no longer resolves, nothing is written and the step still reports success, so
    // a bank whose multi mode was switched off does not make the undo history fail.
    if (auto* pad = mTarget.resolve(mPadManager))
        mPointsAfter.applyTo(*pad);
    return true;
}

bool TrimCommand::undo()
{
    if (auto* pad = mTarget.resolve(mPadManager))
        mPointsBefore.applyTo(*pad);
    return true;
}

// The callback is kept for as long as the command is, so whatever it captures must stay valid
// while the step can still be undone or redone.
TruncateCommand::TruncateCommand(std::function<void()> onApplied, IPadManager* padManager,
                                 PadPointTarget target, TruncateState before, TruncateState after)
    : mOnApplied(std::move(onApplied))
    , mPadManager(padManager)
    , mTarget(target)
    , mBefore(before)
    , mAfter(after)
{
}

void TruncateCommand::write(const TruncateState& state)
{
    if (auto* pad = mTarget.resolve(mPadManager))
        state.applyTo(*pad);
    // Runs after the write, so the callback sees the new points. It also runs when the target did
    // not resolve, so it must not assume that anything changed.
    if (mOnApplied)
        mOnApplied();
}

bool TruncateCommand::perform()
{
    write(mAfter);
    return true;
}

bool TruncateCommand::undo()
{
    write(mBefore);
    return true;
}
} // namespace ovra
