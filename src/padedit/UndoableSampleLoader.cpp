/*
 * Runs each load through the same sequence, whether the inner loader answers at once or later:
 * refusal, beginLoad, the inner call, then finishLoad. A token per pad ties a finish to the begin
 * it belongs to, so a late answer can't touch the state of a newer load. Deleting a pad takes
 * snapshots before and after the pad is emptied and hands them to the history as several commands
 * in one transaction. The hooks, callbacks and pointers set from outside are tested before use,
 * and a step whose collaborator is not set is left out.
 */
#include "padedit/UndoableSampleLoader.h"

#include "effects/EffectChainCommand.h"
#include "engine/ISampleCommitter.h"
#include "model/EditHistory.h"
#include "model/IChainStateStore.h"
#include "model/IPadInstrumentApplier.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "padedit/FaderPositions.h"
#include "padedit/PadContentState.h"
#include "padedit/PadEditCommand.h"
#include "padedit/PadParamResetCommand.h"

#include <cmath>
#include <limits>

namespace ovra
{
// What beginLoad hands to finishLoad: the pad's state before the load, whether there was anything
// to restore, the checkpoint to drop on failure, and the token that proves the load still owns the
// pad.
struct UndoableSampleLoader::LoadStart
{
    bool had = false;
    PadContentState before;
    std::optional<int> checkpoint;
    uint64_t token = 0;
};

UndoableSampleLoader::UndoableSampleLoader(ISampleLoader& inner, IPadManager& padManager,
                                           ISampleCommitter* committer)
    : mInner(inner)
    , mPadManager(padManager)
    , mCommitter(committer)
    , mLiveness(std::make_shared<UndoableSampleLoader*>(this))
{
}

UndoableSampleLoader::~UndoableSampleLoader()
{
    *mLiveness = nullptr;
}

// Not a plain query: when the generation has moved on, the call itself ends the busy state and
// drops the checkpoint. A superseded load is thus tidied up the next time somebody asks.
bool UndoableSampleLoader::isBusy(int pad)
{
    if (!isValidPadNumber(pad))
        return false;
    const auto n = static_cast<size_t>(pad);
    if (!mBusy[n])
        return false;
    // Superseded: the engine will never report this load.
    if (hooks.loadGeneration && hooks.loadGeneration(pad) != mBusyGeneration[n])
    {
        // finishLoad won't run for this load, so its checkpoint has to be dropped here.
        if (mBusyCheckpoint[n] && discardCheckpoint)
            discardCheckpoint(*mBusyCheckpoint[n]);
        endBusy(pad);
        return false;
    }
    return true;
}

void UndoableSampleLoader::endBusy(int pad)
{
    const auto n = static_cast<size_t>(pad);
    mBusy[n] = false;
    mBusyCheckpoint[n].reset();
    // Tokens handed out start at 1, so 0 matches no load and a late finishLoad for this pad
    // returns early.
    mBusyToken[n] = 0;
}

// Returns the failure to report, or nothing when the load may go ahead. Busy is tested first, so a
// busy pad never triggers onMemoryFull. In the SP mode an allowance of 3 samples is refused and
// one of 4 passes.
std::optional<LoadResult> UndoableSampleLoader::refusal(int pad)
{
    if (isBusy(pad))
        return LoadResult::failure(busyText);
    if (hooks.spModeActive && hooks.spModeActive() != 0 && hooks.allowanceSamples &&
        hooks.allowanceSamples(pad) < 4)
    {
        if (hooks.onMemoryFull)
            hooks.onMemoryFull();
        return LoadResult::failure(memoryFullText);
    }
    return std::nullopt;
}

bool UndoableSampleLoader::padHasContent(int pad) const
{
    if (!isValidPadNumber(pad))
        return false;
    const auto& params = mPadManager.padParameters(pad);
    return params.sampleIdSnapshot().isNotEmpty() ||
           params.getTree().getChildWithName(ids::padInstrument).isValid();
}

// Must run before the inner loader is called, because the captured state is what undo returns to.
// An empty pad gets neither capture nor checkpoint. A pad number out of range keeps token 0 and is
// not marked busy.
UndoableSampleLoader::LoadStart UndoableSampleLoader::beginLoad(int pad)
{
    LoadStart start;
    start.had = padHasContent(pad);
    if (start.had)
    {
        start.before = PadContentState::capture(mPadManager.padParameters(pad));
        if (createCheckpoint)
            start.checkpoint = createCheckpoint("Load Sample " + padDisplayName(pad));
    }
    if (isValidPadNumber(pad))
    {
        const auto n = static_cast<size_t>(pad);
        start.token = ++mNextToken;
        mBusy[n] = true;
        mBusyToken[n] = start.token;
        mBusyCheckpoint[n] = start.checkpoint;
    }
    return start;
}

// Ends the busy state, then either drops the checkpoint on failure or completes the pad on
// success. The undo step comes last because pushLoadStep captures the pad's state as it is then,
// after the instrument has gone and the range has been cut.
void UndoableSampleLoader::finishLoad(int pad, const LoadStart& start, const LoadResult& result)
{
    if (isValidPadNumber(pad))
    {
        // A load that was superseded meanwhile no longer owns the pad's busy state.
        if (mBusyToken[static_cast<size_t>(pad)] != start.token)
            return;
        endBusy(pad);
    }
    if (!result.ok)
    {
        if (start.checkpoint && discardCheckpoint)
            discardCheckpoint(*start.checkpoint);
        return;
    }
    clearInstrument(pad);
    fitToAllowance(pad);
    if (start.had)
        pushLoadStep(pad, start.before);
}

LoadResult UndoableSampleLoader::loadSampleFile(int pad, const juce::File& file)
{
    if (const auto refused = refusal(pad))
        return *refused;
    const auto start = beginLoad(pad);
    const auto result = mInner.loadSampleFile(pad, file);
    finishLoad(pad, start, result);
    return result;
}

void UndoableSampleLoader::assignSampleToPadAsync(int pad, const juce::URL& url,
                                                  std::function<void(LoadResult)> onDone)
{
    if (const auto refused = refusal(pad))
    {
        // A refusal is reported before this method returns, so callers must cope with onDone
        // running inside their own call.
        if (onDone)
            onDone(*refused);
        return;
    }
    // Shared because both the callback and the token test after the inner call read it, and the
    // callback may run long after this method has returned.
    auto start = std::make_shared<LoadStart>(beginLoad(pad));
    // The callback can outlive this object. The destructor nulls the pointer and releases it,
    // after which finishLoad is skipped but onDone still runs.
    const std::weak_ptr<UndoableSampleLoader*> alive = mLiveness;
    mInner.assignSampleToPadAsync(pad, url,
                                  [alive, pad, start, onDone = std::move(onDone)](LoadResult result)
                                  {
                                      if (const auto owner = alive.lock();
                                          owner != nullptr && *owner != nullptr)
                                          (*owner)->finishLoad(pad, *start, result);
                                      if (onDone)
                                          onDone(result);
                                  });
    // If the callback has already run inside the inner call, endBusy has set the token to 0 and no
    // generation is stored. The generation is read after the call, so isBusy later compares
    // against the value this load left behind.
    if (isValidPadNumber(pad) && hooks.loadGeneration && mBusyToken[static_cast<size_t>(pad)] == start->token)
        mBusyGeneration[static_cast<size_t>(pad)] = hooks.loadGeneration(pad);
}

void UndoableSampleLoader::clearPadSample(int pad)
{
    mInner.clearPadSample(pad);
}

// An empty tree stands for no instrument. It is applied only when the pad has one, so pads with
// plain samples cause no call.
void UndoableSampleLoader::clearInstrument(int pad)
{
    if (!isValidPadNumber(pad) || instrumentApplier == nullptr)
        return;
    if (mPadManager.padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid())
        instrumentApplier->applyInstrument(pad, juce::ValueTree());
}

// Compares the play range, converted to machine samples, with the pad's allowance. A range that
// fits is left alone; a longer one is replaced by a range that starts at sample 0 and ends where
// the allowance runs out.
void UndoableSampleLoader::fitToAllowance(int pad)
{
    if (!isValidPadNumber(pad) || !hooks.spModeActive || hooks.spModeActive() == 0 ||
        !hooks.allowanceSamples || !hooks.sampleLength || !hooks.machineRate)
        return;
    const int n = hooks.sampleLength(pad);
    if (n <= 0)
        return;
    auto& params = mPadManager.padParameters(pad);
    const auto& mirror = params.mirror();

    constexpr double machineHz = 26040.0;
    const float pitch = mirror.getFloat(PadMirrorField::turntableCleanPitch);
    // Semitones to a speed factor: 12 gives 2.0 and -12 gives 0.5. The clamp to 120 semitones
    // either way keeps the power finite.
    const double factor = (pitch == 0.0f || !std::isfinite(pitch))
                              ? 1.0
                              : std::pow(2.0, juce::jlimit(-120.0, 120.0, static_cast<double>(pitch)) / 12.0);
    const double machineRate = hooks.machineRate();
    const double rate = factor * (machineRate > 0.0 ? machineRate : machineHz);
    // Within half a hertz of the machine rate, samples count one to one and the conversions below
    // are skipped.
    const bool atMachineRate = rate <= 0.0 || std::abs(rate - machineHz) <= 0.5;

    const auto toSample = [n](float fraction)
    {
        return juce::jlimit<int64_t>(0, n,
                                     static_cast<int64_t>(std::llround(static_cast<double>(fraction) * n)));
    };
    // The absolute difference gives the same length when the start point lies after the end point.
    int64_t span = std::abs(toSample(mirror.getFloat(PadMirrorField::startPoint)) -
                            toSample(mirror.getFloat(PadMirrorField::endPoint)));
    if (!atMachineRate)
        span = static_cast<int64_t>(std::ceil(static_cast<double>(span) * machineHz / rate));

    const int allowance = hooks.allowanceSamples(pad);
    if (allowance >= span)
        return;
    int end = 0;
    if (allowance >= 1)
    {
        end = std::min(n, allowance);
        // The reverse conversion rounds down so that the cut range stays within the allowance: at
        // 52080 an allowance of 5000 ends at sample 10000. With an allowance below 1, end stays 0
        // and the range is empty.
        if (!atMachineRate)
            end = static_cast<int>(juce::jlimit<double>(0.0, n, std::floor(rate * allowance / machineHz)));
    }

    const auto [coarseEnd, fineEnd] = positionToCoarseFine(std::min(n - 1, end), n);
    const PadParameters::ScopedMirrorBatch batch(params);
    auto& tree = params.getTree();
    // Points and faders describe the same range and must be written together. The null undo
    // manager keeps these writes out of JUCE's own undo; undo here goes through the history's
    // commands.
    tree.setProperty(ids::startPoint, 0.0, nullptr);
    tree.setProperty(ids::endPoint, static_cast<double>(end) / n, nullptr);
    tree.setProperty(ids::coarseStartFader, 0, nullptr);
    tree.setProperty(ids::fineStartFader, 0, nullptr);
    tree.setProperty(ids::coarseEndFader, coarseEnd, nullptr);
    tree.setProperty(ids::fineEndFader, fineEnd, nullptr);
}

void UndoableSampleLoader::pushLoadStep(int pad, const PadContentState& before)
{
    if (history == nullptr || !isValidPadNumber(pad))
        return;
    auto after = PadContentState::capture(mPadManager.padParameters(pad));
    // The same sample id means nothing to undo, unless an instrument was there before: that one
    // has been removed, so the step is still recorded.
    if (before.sampleId == after.sampleId && !before.instrument.isValid())
        return;
    auto command = std::make_unique<PadEditCommand>(&mPadManager, mCommitter, pad, before, std::move(after));
    command->setInstrumentApplier(instrumentApplier);
    command->setRefreshAfterOnUndo(true);
    command->holdSamples(derived);
    // The history takes over the raw pointer that release gives up.
    history->perform(command.release(), pad, "Load Sample");
}

// Does nothing while a load runs. An empty pad is still cleared through the inner loader, but
// without checkpoint or undo step.
void UndoableSampleLoader::deletePadSample(int pad)
{
    if (isBusy(pad))
        return;
    if (!padHasContent(pad))
    {
        mInner.clearPadSample(pad);
        return;
    }
    if (createCheckpoint)
        createCheckpoint("Delete " + padDisplayName(pad));

    auto& params = mPadManager.padParameters(pad);
    // The three snapshots must be taken before anything below changes the pad; their counterparts
    // follow once it is empty.
    auto before = PadContentState::capture(params);
    const auto paramsBefore = PadParamSnapshot::capture(params);
    auto propertiesBefore = PadTreeShape::capture(params);

    juce::ValueTree chainBefore;
    juce::ValueTree chainAfter;
    if (effects != nullptr)
    {
        const auto chain = params.getTree().getChildWithName(ids::effectChain);
        if (chain.isValid() && chain.getNumChildren() > 0)
        {
            chainBefore = chain.createCopy();
            chainAfter = chain.createCopy();
            // Only the slots are removed; the chain's own properties stay in the copy. Without
            // effects or slots both trees remain invalid and no chain command is recorded later.
            chainAfter.removeAllChildren(nullptr);
            effects->applyChainState(EffectChainTarget::Pad, pad, chainAfter);
        }
    }

    clearInstrument(pad);
    mInner.clearPadSample(pad);
    params.resetToDefaults();

    auto after = PadContentState::capture(params);
    const auto paramsAfter = PadParamSnapshot::capture(params);
    auto propertiesAfter = PadTreeShape::capture(params);
    // By now the pad is already empty, so deletion works without a history and just can't be
    // undone.
    if (history == nullptr)
        return;

    // Inside a transaction that is already open the commands join it, and closing it is left to
    // whoever opened it.
    const bool opened = !history->isTransactionOpen();
    if (opened)
        history->beginTransaction("Delete Pad");
    // Undone last: the pad's whole property set comes back exactly as it was.
    history->perform(
        new PadPropertiesCommand(&mPadManager, pad, std::move(propertiesBefore), std::move(propertiesAfter)),
        pad, "Delete Pad");
    auto content =
        std::make_unique<PadEditCommand>(&mPadManager, mCommitter, pad, std::move(before), std::move(after));
    content->setInstrumentApplier(instrumentApplier);
    content->holdSamples(derived);
    history->perform(content.release(), pad, "Delete Pad");
    history->perform(new PadParamResetCommand(&mPadManager, pad, paramsBefore, paramsAfter), pad,
                     "Delete Pad");
    if (chainBefore.isValid())
        history->perform(
            new EffectChainCommand(effects, EffectChainTarget::Pad, pad, chainBefore, chainAfter), pad,
            "Delete Pad");
    if (opened)
        history->endTransaction();
}
} // namespace ovra
