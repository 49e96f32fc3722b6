/*
 * Carries a pad's render from request to undo step. startResample notes the sample id the pad
 * plays and starts the runner; its completion lands in completed, which hands the audio and that
 * id to apply. There the id is compared with what the pad plays now, a free resample id is chosen,
 * and a ResampleCommand goes into the history, together with pitch edits when the pad's pitch
 * changes. The editor, the listener and the user hear of it after the command has been performed.
 */
#include "padedit/ResampleService.h"

#include "engine/SampleCache.h"
#include "model/EditHistory.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/FaderPositions.h"
#include "padedit/ResampleCommand.h"

#include <cmath>
#include <memory>

namespace ovra
{
namespace
{
// True when id is renderedId followed by nothing but resample tags.
bool isResampleOf(const juce::String& id, const juce::String& renderedId)
{
    if (id == renderedId)
        return true;
    // A shared prefix is a quick first filter, not proof: "kick2" also starts with "kick". The
    // tags decide below.
    if (!id.startsWith(renderedId))
        return false;
    const auto tags = parseEditTags(id);
    if (tags.steps.empty())
        return false;
    // Strips resample steps from the end until another kind of edit is met. If none was stripped,
    // the difference lies elsewhere and the id does not count as a resample.
    size_t n = tags.steps.size();
    while (n > 0 && tags.steps[n - 1].kind == EditStep::Kind::rs)
        --n;
    if (n == tags.steps.size())
        return false;
    const std::vector<EditStep> kept(tags.steps.begin(),
                                              tags.steps.begin() + static_cast<std::ptrdiff_t>(n));
    // Rebuilding the id from the steps that remain and comparing it whole makes sure that the base
    // name and the earlier edits match too.
    return withEditTags(tags.baseName, kept) == renderedId;
}

// The next resample id that the cache does not hold yet.
juce::String freeResampleId(const juce::String& id, const SampleCache* cache)
{
    // Each candidate held by the cache is parsed and tagged again, so the search moves on from the
    // last one tried. Without a cache the first candidate is returned unchecked.
    auto next = withResampleTag(parseEditTags(id));
    for (int attempts = 0; cache != nullptr && cache->getBuffer(next) != nullptr && attempts < 100000;
         ++attempts)
        next = withResampleTag(parseEditTags(next));
    return next;
}
} // namespace

void ResamplePadAction::setChainAccess(std::function<juce::ValueTree(int pad)> get,
                                       std::function<void(int pad, const juce::ValueTree& chain)> apply)
{
    getChain = std::move(get);
    applyChain = std::move(apply);
}

ResamplePadAction::Status ResamplePadAction::apply(int pad, juce::AudioBuffer<float> audio,
                                                   EditHistory& history,
                                                   const std::vector<int64_t>& bakedEffectIds,
                                                   double sampleRate, const juce::String& renderedId)
{
    if (!isValidPadNumber(pad) || committer == nullptr || padManager == nullptr)
        return Status::Failed;
    auto& params = padManager->padParameters(pad);
    const auto id = params.sampleIdSnapshot();
    if (id.isEmpty())
        return Status::NoSample;
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (audio.getNumChannels() < 1 || !(sampleRate > 0.0) || audio.getNumSamples() < 1)
        return Status::EmptyRender;
    // A sample loaded while the render ran is not replaced by a render of the old one.
    if (renderedId.isNotEmpty() && !isResampleOf(id, renderedId))
        return Status::Failed;

    // Built on the id the pad plays now, not on renderedId: if another resample landed during the
    // render, the new tag goes on top of that one. The checkpoint follows the last refusal above,
    // so a refused render does not create one.
    const auto newId = freeResampleId(id, sampleCache);
    if (createCheckpoint)
        createCheckpoint("Resample " + padDisplayName(pad));

    auto before = ResampleCommand::PadState::capture(params);
    auto after = ResampleCommand::PadState::afterResample(before, newId);
    // Taken here because both states are moved into the command further down. A pad at pitch 3
    // going to the neutral 0 gives a delta of 3.
    const float pitchDelta = before.pitch - after.pitch;

    if (regionAllowance)
    {
        // The audio is kept whole and just the pad's end moves. An allowance of 48000 samples in a
        // render of 96000 puts endPoint at 0.5, and the two end faders are set from the same
        // position so that they agree with it.
        const int allowance = regionAllowance(pad, sampleRate);
        const int length = audio.getNumSamples();
        if (allowance > 0 && allowance < length)
        {
            after.endPoint = static_cast<float>(static_cast<double>(allowance) / length);
            const auto [coarse, fine] = positionToCoarseFine(allowance, length);
            after.coarseEndFader = coarse;
            after.fineEndFader = fine;
        }
    }

    auto chainBefore = getChain ? getChain(pad) : juce::ValueTree();
    auto command = std::make_unique<ResampleCommand>(padManager, committer, pad, std::move(before),
                                                     std::move(after), sampleRate, std::move(audio),
                                                     std::move(chainBefore), applyChain, bakedEffectIds);
    // Must come before the command is released to the history, since this function no longer holds
    // it afterwards.
    command->holdSamples(derived);

    // The callback hands over raw pointers that the caller owns, so they are wrapped at once;
    // edits that are never performed are then deleted on return.
    std::vector<std::unique_ptr<juce::UndoableAction>> pitchEdits;
    if (rebasePitch && pitchDelta != 0.0f)
        for (auto* edit : rebasePitch(pad, pitchDelta))
            if (edit != nullptr)
                pitchEdits.emplace_back(edit);

    bool done = false;
    if (pitchEdits.empty())
    {
        done = history.perform(command.release(), pad, "Resample");
    }
    else
    {
        // A transaction that is already open belongs to someone further out: the edits join it and
        // it stays open. One opened here is closed here, also when the command fails.
        const bool opened = !history.isTransactionOpen();
        if (opened)
            history.beginTransaction("Resample");
        done = history.perform(command.release(), pad, "Resample");
        // The recorded notes are shifted after the new sample is in place. If the command failed,
        // the pad keeps its old pitch and the notes must keep theirs.
        if (done)
            for (auto& edit : pitchEdits)
                history.perform(edit.release(), pad, "Resample");
        if (opened)
            history.endTransaction();
    }
    return done ? Status::Done : Status::Failed;
}

//==============================================================================
ResampleService::~ResampleService()
{
    // Runs before the members are destroyed, so a completion that arrives later finds a null
    // reference and not a half-destroyed service.
    masterReference.clear();
}

void ResampleService::setChainAccess(std::function<juce::ValueTree(int pad)> get,
                                     std::function<void(int pad, const juce::ValueTree& chain)> apply)
{
    action.setChainAccess(std::move(get), std::move(apply));
}

void ResampleService::tell(const juce::String& text) const
{
    if (notify)
        notify(text);
}

void ResampleService::startResample(int pad)
{
    if (!isValidPadNumber(pad) || padManager == nullptr)
        return;
    const auto& params = padManager->padParameters(pad);
    const auto id = params.sampleIdSnapshot();
    if (id.isEmpty() || params.isLoading() || !runner)
        return;
    // The render can outlive the service, so the completion holds a weak reference and drops the
    // result when the service is gone. The id is captured by value, as the pad may be given
    // another sample in the meantime.
    juce::WeakReference<ResampleService> service(this);
    runner(pad,
           [service, id](int renderedPad, RenderedSample rendered)
           {
               if (auto* owner = service.get())
                   owner->completed(renderedPad, id, std::move(rendered));
           });
}

void ResampleService::completed(int pad, const juce::String& renderedId, RenderedSample rendered)
{
    if (rendered.audio.getNumChannels() < 1 || rendered.audio.getNumSamples() < 1 || !rendered.ok)
    {
        tell(rendered.error.isNotEmpty() ? "Resample failed: " + rendered.error
                                         : juce::String("Resample failed"));
        return;
    }
    if (editor == nullptr || editor->editHistory() == nullptr)
        return;
    // Passing the id from the start of the render lets apply refuse the result if the pad has
    // since been given a different sound.
    const auto status = action.apply(pad, std::move(rendered.audio), *editor->editHistory(),
                                     rendered.bakedEffectIds, rendered.sampleRate, renderedId);
    if (status != ResamplePadAction::Status::Done)
    {
        tell("Resample failed");
        return;
    }
    editor->padResampled(pad);
    if (onPadResampled)
        onPadResampled(pad);
    tell("Resampled Pad " + padDisplayName(pad));
}
} // namespace ovra
