/*
 * Gives a pad new audio in one pass: check the input, store the audio under a derived id, capture
 * the pad's state, write the pad, capture it again. The two captures become a command that
 * describes a change already made, so the caller records it rather than performing it. Crop and
 * paste share this path and differ in how they form the id and what range they write. A null
 * result means the pad was not written.
 */
#include "ui/waveform/WaveformSampleReplacement.h"

#include "engine/ISampleCommitter.h"
#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadContentState.h"
#include "padedit/PadEditCommand.h"
#include "padedit/PasteNewSampleCommand.h"
#include "padedit/SelectionEdits.h"
#include "ui/waveform/PlayRangeMath.h"

#include <utility>

namespace ovra::ui::waveform
{
namespace
{
// A random UUID as 32 lower-case hex digits, so two pastes into the same pad do not share an id.
juce::String freshEditId()
{
    return juce::Uuid().toString().toLowerCase().removeCharacters("-");
}

// Starts at frame 0 with both start faders at 0. The end is taken from the setting, which may lie
// before the last frame when the pad's length is limited.
void writeWholeSound(PadParameters& pad, const EndSetting& setting)
{
    WaveformSampleReplacement::writePoints(
        pad, {0.0f, setting.endFraction, 0, 0, setting.coarseEnd, setting.fineEnd});
}
} // namespace

WaveformSampleReplacement::WaveformSampleReplacement(Services services)
    : mServices(std::move(services))
{
}

// Changes nothing on the pad: both states must already be captured, with the pad standing in
// `after`. The ledger may be null, as crop and paste pass on whatever the services hold.
std::unique_ptr<PadEditCommand> WaveformSampleReplacement::padEdit(IPadManager* padManager,
                                                                   ISampleCommitter* committer,
                                                                   DerivedSampleLedger* ledger, int pad,
                                                                   const PadContentState& before,
                                                                   const PadContentState& after)
{
    auto command = std::make_unique<PadEditCommand>(padManager, committer, pad, before, after);
    command->holdSamples(ledger);
    return command;
}

// The frames come from `source` but the id and rate from the pad, so the caller must pass the
// buffer of the sound the pad has now.
std::unique_ptr<juce::UndoableAction>
WaveformSampleReplacement::crop(int pad, const juce::AudioBuffer<float>& source, int64_t start, int64_t end)
{
    auto* padManager = mServices.padManager;
    auto* committer = mServices.committer;
    if (padManager == nullptr || mServices.sampleCache == nullptr || committer == nullptr ||
        !isValidPadNumber(pad))
        return nullptr;
    const auto span = cropSpan(source.getNumSamples(), start, end);
    if (!span)
        return nullptr;
    const auto [first, last] = *span;
    // The end is exclusive: a span of 100 to 500 keeps 400 frames.
    const int64_t count = last - first;
    auto& params = padManager->padParameters(pad);
    const auto id = params.sampleIdSnapshot();
    if (id.isEmpty())
        return nullptr;

    auto kept = copyFrames(source, first, count);
    // The same span of the same source gives the same id again: frames 100 to 500 of "kick" become
    // "kick#trim:100-500".
    const auto newId = id + "#trim:" + juce::String(first) + "-" + juce::String(last);
    const double rate = mServices.sampleCache->getRate(id).value_or(0.0);
    if (mServices.createCheckpoint)
        mServices.createCheckpoint("Crop " + padDisplayName(pad));

    // A derived id names its source and edit, not the audio: through the ledger, a trim whose
    // id is cached from a source that has changed since is made again, not reused.
    auto* ledger = mServices.ledger;
    const auto stored = ledger != nullptr ? ledger->store(*committer, newId, id, std::move(kept), rate)
                                          : committer->commitSample(newId, std::move(kept), rate);
    if (!stored.ok)
        return nullptr;

    // Captured only once the store has succeeded and before the first write, so undo returns to
    // the old sound. The name is read here too, because it is written back after the reset.
    const auto before = PadContentState::capture(params);
    const auto name = params.getPadName();
    {
        // The inner scope closes the batch before the `after` state is captured.
        const PadParameters::ScopedMirrorBatch batch(params);
        params.resetSampleInfo(newId);
        if (name.isNotEmpty())
            params.setPadName(name);
        writeWholeSound(params, endForLengthLimit(mServices.padSampleAllowance, pad, count));
        params.clearRegions();
    }
    const auto after = PadContentState::capture(params);
    return padEdit(padManager, committer, ledger, pad, before, after);
}

// The audio is moved only at the store, so a refusal by the checks before it leaves the caller's
// buffer intact.
std::unique_ptr<juce::UndoableAction>
WaveformSampleReplacement::paste(int pad, juce::AudioBuffer<float>&& audio, const juce::String& undoName,
                                 int64_t selectionStart, int64_t selectionEnd, double rate, int64_t playLimit)
{
    auto* padManager = mServices.padManager;
    auto* committer = mServices.committer;
    // Written as !(rate > 0.0) so that a NaN rate is refused along with zero and negative ones.
    if (padManager == nullptr || mServices.sampleCache == nullptr || committer == nullptr || !(rate > 0.0) ||
        !isValidPadNumber(pad) || audio.getNumChannels() < 1 || audio.getNumSamples() < 1)
        return nullptr;
    if (audio.getNumSamples() > SampleCache::maxFrames)
        return nullptr;

    auto& params = padManager->padParameters(pad);
    const auto oldId = params.sampleIdSnapshot();
    // Unlike a trim, each paste gets a fresh id, since the span alone would not tell what audio
    // was pasted.
    const auto newId = oldId.isNotEmpty() ? oldId + "#edit:" + freshEditId() : "clip:" + freshEditId();
    // Read before the move below, after which the buffer can no longer be relied on for its
    // length.
    const int64_t length = audio.getNumSamples();
    auto* ledger = mServices.ledger;
    const auto stored = ledger != nullptr ? ledger->store(*committer, newId, oldId, std::move(audio), rate)
                                          : committer->commitSample(newId, std::move(audio), rate);
    if (!stored.ok)
        return nullptr;
    if (mServices.createCheckpoint)
        mServices.createCheckpoint(undoName + " " + padDisplayName(pad));

    const auto before = PadContentState::capture(params);
    const int audioModeBefore = params.mirror().getInt(PadMirrorField::audioMode);
    const auto name = params.getPadName();
    {
        const PadParameters::ScopedMirrorBatch batch(params);
        params.resetSampleInfo(newId);
        // The whole sound is written first, so a selection that fails the test below leaves that
        // range standing. selectionEnd is the last selected frame: in 100 frames, 20 to 49 becomes
        // the play range, while 0 to 99 is the whole sound and -1 is no selection.
        writeWholeSound(params, endForLengthLimit(mServices.padSampleAllowance, pad, length));
        if (selectionStart >= 0 && selectionStart <= selectionEnd && selectionEnd < length &&
            (selectionStart > 0 || selectionEnd < length - 1))
            writePlayRange(params, selectionStart, selectionEnd, length, playLimit);
        params.clearRegions();
        if (oldId.isEmpty())
        {
            params.setPadName("Pasted");
            params.setAudioMode(0);
        }
        else if (name.isNotEmpty())
            params.setPadName(name);
    }
    const auto after = PadContentState::capture(params);
    auto command = padEdit(padManager, committer, ledger, pad, before, after);
    if (oldId.isNotEmpty())
        return command;
    // A pad that was empty also had its audio mode set to 0, so its command carries the earlier
    // mode and the new one. A pad that had a sound keeps its mode and needs only the pad edit.
    return std::make_unique<PasteNewSampleCommand>(padManager, pad, std::move(command), audioModeBefore, 0);
}

void WaveformSampleReplacement::writePlayRange(PadParameters& pad, int64_t start, int64_t end, int64_t length,
                                               int64_t limit)
{
    // With start 1000 and limit 500, an end of 2000 becomes 1500 and an end of 1400 stays.
    if (limit > 0 && start + limit < end)
        end = start + limit;
    const bool empty = length < 1;
    const auto [coarseStart, fineStart] = empty ? std::pair<int, int>{0, 0} : startFadersOf(start, length);
    const auto [coarseEnd, fineEnd] = empty ? std::pair<int, int>{127, 127} : endFadersOf(end, length);
    // Paste calls this with its own batch still open, so batches on one pad must be able to nest.
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    // No undo manager is passed to the tree: undo works through the captured pad states, not
    // through single property changes.
    tree.setProperty(ids::startPoint, empty ? 0.0 : static_cast<double>(fractionOfPosition(start, length)),
                     nullptr);
    tree.setProperty(ids::endPoint, empty ? 0.0 : static_cast<double>(fractionOfPosition(end, length)),
                     nullptr);
    tree.setProperty(ids::coarseStartFader, coarseStart, nullptr);
    tree.setProperty(ids::fineStartFader, fineStart, nullptr);
    tree.setProperty(ids::coarseEndFader, coarseEnd, nullptr);
    tree.setProperty(ids::fineEndFader, fineEnd, nullptr);
}

// Writes the values as given, without clamping or matching them, so the fractions and faders must
// already agree.
void WaveformSampleReplacement::writePoints(PadParameters& pad, const PadPointState& points)
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    tree.setProperty(ids::startPoint, static_cast<double>(points.startPoint), nullptr);
    tree.setProperty(ids::endPoint, static_cast<double>(points.endPoint), nullptr);
    tree.setProperty(ids::coarseStartFader, points.coarseStartFader, nullptr);
    tree.setProperty(ids::fineStartFader, points.fineStartFader, nullptr);
    tree.setProperty(ids::coarseEndFader, points.coarseEndFader, nullptr);
    tree.setProperty(ids::fineEndFader, points.fineEndFader, nullptr);
}
} // namespace ovra::ui::waveform
