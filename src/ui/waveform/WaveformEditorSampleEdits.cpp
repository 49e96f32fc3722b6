#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/ISampleCommitter.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PasteNewSampleCommand.h"
#include "padedit/SelectionEdits.h"
#include "ui/waveform/WaveformClipboard.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra::ui
{
namespace
{
juce::String freshEditId()
{
    return juce::Uuid().toString().toLowerCase().removeCharacters("-");
}
} // namespace

//==============================================================================
// Availability.
bool WaveformEditorComponent::canEditSample() const
{
    return mPadManager != nullptr && !selectedBankInMultiMode() && selectedPad() >= 0 && mSound.length > 1;
}

bool WaveformEditorComponent::hasPlayRangeSelection() const
{
    if (!canEditSample())
        return false;
    const auto& params = mPadManager->padParameters(selectedPad());
    const float start = params.mirror().getFloat(PadMirrorField::startPoint);
    const bool atStart = !std::isfinite(start) || positionOf(start) == 0;
    const bool atEnd = positionOf(params.mirror().getFloat(PadMirrorField::endPoint)) == mSound.length - 1;
    return !(atStart && atEnd);
}

bool WaveformEditorComponent::canCutOrCopy() const
{
    return hasPlayRangeSelection() && !isWholeSample(selectedPad());
}

bool WaveformEditorComponent::canPaste() const
{
    if (!WaveformClipboard::instance().hasAudio())
        return false;
    const int pad = selectedPad();
    if (pad < 0 || selectedBankInMultiMode())
        return false;
    const auto& params = mPadManager->padParameters(pad);
    if (params.sampleIdSnapshot().isNotEmpty())
        return pad == mPad && mEdit.hasPastePlace(hasPlayRangeSelection() && !isWholeSample(pad));
    return !params.getTree().getChildWithName(ids::padInstrument).isValid();
}

//==============================================================================
// Copy, cut, paste, trim.
void WaveformEditorComponent::copySelection()
{
    auto copy = copyPlayRange();
    if (!copy)
        return;
    const int frames = copy->audio.getNumSamples();
    WaveformClipboard::instance().store(std::move(copy->audio), copy->rate);
    setStatus("Copied " + juce::String(frames) + " samples");
}

void WaveformEditorComponent::cutSelection()
{
    removeSelection(true);
}

void WaveformEditorComponent::deleteSelection()
{
    removeSelection(false);
}

void WaveformEditorComponent::removeSelection(bool toClipboard)
{
    if (mSampleCommitter == nullptr || mSampleCache == nullptr)
        return;
    auto copy = copyPlayRange();
    if (!copy)
        return;
    const int64_t start = copy->start;
    const int64_t end = copy->end;
    const int pad = copy->pad;
    const double rate = copy->rate;
    auto remainder = removeFrames(*copy->source, start, end);
    if (!remainder)
        return;
    const int64_t remaining = remainder->getNumSamples();
    if (!pasteAsNewSample(pad, std::move(*remainder),
                          undoNameOf(toClipboard ? SampleEdit::cut : SampleEdit::remove), -1, -1, rate))
        return;
    if (toClipboard)
        WaveformClipboard::instance().store(std::move(copy->audio), rate);
    setCursor(std::clamp<int64_t>(start, 0, remaining));
    setStatus((toClipboard ? "Cut " : "Deleted ") + juce::String(end - start + 1) + " samples");
}

void WaveformEditorComponent::pasteAtCursor()
{
    const auto clip = WaveformClipboard::instance().content();
    if (clip.audio == nullptr || mSampleCache == nullptr || mSampleCommitter == nullptr)
        return;
    const int pad = selectedPad();
    if (pad < 0)
        return;

    if (mPadManager->padParameters(pad).sampleIdSnapshot().isEmpty())
    {
        if (clip.rate > 0.0)
        {
            auto copy = *clip.audio;
            if (pasteAsNewSample(pad, std::move(copy), undoNameOf(SampleEdit::paste), -1, -1, clip.rate))
                return;
        }
        setStatus("Paste failed");
        return;
    }

    int bufferPad = -1;
    const juce::AudioBuffer<float>* target = nullptr;
    if (!currentPadBuffer(bufferPad, target))
        return;
    int64_t start = -1;
    int64_t end = -1;
    if (!playRangeSelection(start, end))
        start = end = -1;
    const auto span = pasteSpan(start, end, mEdit.cursor(), target->getNumSamples());
    if (!span)
        return;
    const auto [from, to] = *span;

    const double targetRate =
        mSampleCache->getRate(mPadManager->padParameters(bufferPad).sampleIdSnapshot()).value_or(0.0);
    try
    {
        auto pasted = pasteFrames(*target, targetRate, from, to, *clip.audio, clip.rate);
        if (!pasted.audio)
        {
            setStatus(pasted.failure);
            return;
        }
        if (pasteAsNewSample(pad, std::move(*pasted.audio), undoNameOf(SampleEdit::paste), from,
                             from + pasted.inserted - 1, targetRate))
            return;
        setStatus("Paste failed");
    }
    catch (const std::bad_alloc&)
    {
        setStatus("Paste failed");
    }
}

void WaveformEditorComponent::trimToPlayRange()
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    if (!currentPadBuffer(pad, buffer))
        return;
    const auto& params = mPadManager->padParameters(pad);
    const int64_t start = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
    const float endPoint = params.mirror().getFloat(PadMirrorField::endPoint);
    const int64_t end = std::isfinite(endPoint) && mSound.length > 0 ? positionOf(endPoint) + 1 : 1;
    cropToSelection(pad, *buffer, start, end, undoNameOf(SampleEdit::trim));
}

void WaveformEditorComponent::trimSilence()
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    if (!currentPadBuffer(pad, buffer))
        return;
    if (const auto loud = loudSpan(*buffer))
        cropToSelection(pad, *buffer, loud->first, loud->second, undoNameOf(SampleEdit::trimSilence));
}

//==============================================================================
// The sample replacement behind the edits above.
bool WaveformEditorComponent::currentPadBuffer(int& pad, const juce::AudioBuffer<float>*& buffer) const
{
    const int selected = selectedPad();
    if (selected < 0 || mSound.length < 2 || mSampleCache == nullptr)
        return false;
    const auto id = mPadManager->padParameters(selected).sampleIdSnapshot();
    if (id.isEmpty())
        return false;
    const auto* cached = mSampleCache->getBuffer(id);
    if (cached == nullptr || cached->getNumSamples() != mSound.length)
        return false;
    pad = selected;
    buffer = cached;
    return true;
}

std::optional<WaveformEditorComponent::PlayRangeCopy> WaveformEditorComponent::copyPlayRange()
{
    PlayRangeCopy copy;
    if (!playRangeSelection(copy.start, copy.end) || !currentPadBuffer(copy.pad, copy.source))
        return std::nullopt;
    copy.rate = mSampleCache->getRate(mPadManager->padParameters(copy.pad).sampleIdSnapshot()).value_or(0.0);
    if (!(copy.rate > 0.0))
        copy.rate = mSound.rate;
    if (!(copy.rate > 0.0))
    {
        setStatus("Copy failed: unknown sample rate");
        return std::nullopt;
    }
    copy.audio = copyFrames(*copy.source, copy.start, copy.end - copy.start + 1);
    return copy;
}

std::unique_ptr<PadEditCommand> WaveformEditorComponent::makePadEditCommand(IPadManager* padManager,
                                                                            ISampleCommitter* committer, int pad,
                                                                            const PadContentState& before,
                                                                            const PadContentState& after) const
{
    auto command = std::make_unique<PadEditCommand>(padManager, committer, pad, before, after);
    command->holdSamples(derivedLedger());
    return command;
}

void WaveformEditorComponent::cropToSelection(int pad, const juce::AudioBuffer<float>& source, int64_t start,
                                              int64_t end, const juce::String& undoName)
{
    if (mPadManager == nullptr || mSampleCache == nullptr || mSampleCommitter == nullptr || !isValidPadNumber(pad))
        return;
    const auto span = cropSpan(source.getNumSamples(), start, end);
    if (!span)
        return;
    const auto [first, last] = *span;
    const int64_t count = last - first;
    auto& params = mPadManager->padParameters(pad);
    const auto id = params.sampleIdSnapshot();
    if (id.isEmpty())
        return;

    auto kept = copyFrames(source, first, count);
    const auto newId = id + "#trim:" + juce::String(first) + "-" + juce::String(last);
    const double rate = mSampleCache->getRate(id).value_or(0.0);
    if (mCreateCheckpoint)
        mCreateCheckpoint("Crop " + padDisplayName(pad));

    // A derived id names its source and edit, not the audio: through the ledger, a trim whose
    // id is cached from a source that has changed since is made again, not reused.
    auto* ledger = derivedLedger();
    const auto stored = ledger != nullptr ? ledger->store(*mSampleCommitter, newId, id, std::move(kept), rate)
                                          : mSampleCommitter->commitSample(newId, std::move(kept), rate);
    if (!stored.ok)
        return;

    const auto before = PadContentState::capture(params);
    const auto name = params.getPadName();
    {
        const PadParameters::ScopedMirrorBatch batch(params);
        params.resetSampleInfo(newId);
        if (name.isNotEmpty())
            params.setPadName(name);
        writeWholeRange(params, endForLengthLimit(mPadSampleAllowance, pad, count));
        params.clearRegions();
    }
    mSelectedRegion = -1;
    const auto after = PadContentState::capture(params);
    performEdit(makePadEditCommand(mPadManager, mSampleCommitter, pad, before, after).release(), undoName);
    reloadFromPad();
    repaint();
}

bool WaveformEditorComponent::pasteAsNewSample(int pad, juce::AudioBuffer<float>&& buffer,
                                               const juce::String& undoName, int64_t selectionStart,
                                               int64_t selectionEnd, double rate)
{
    if (isBusy())
        return false;
    if (mPadManager == nullptr || mSampleCache == nullptr || mSampleCommitter == nullptr || !(rate > 0.0) ||
        !isValidPadNumber(pad) || buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
        return false;
    if (buffer.getNumSamples() > SampleCache::maxFrames)
        return false;

    auto& params = mPadManager->padParameters(pad);
    const auto oldId = params.sampleIdSnapshot();
    const auto newId = oldId.isNotEmpty() ? oldId + "#edit:" + freshEditId() : "clip:" + freshEditId();
    const int64_t length = buffer.getNumSamples();
    auto* ledger = derivedLedger();
    const auto stored = ledger != nullptr ? ledger->store(*mSampleCommitter, newId, oldId, std::move(buffer), rate)
                            : mSampleCommitter->commitSample(newId, std::move(buffer), rate);
    if (!stored.ok)
        return false;
    if (mCreateCheckpoint)
        mCreateCheckpoint(undoName + " " + padDisplayName(pad));

    const auto before = PadContentState::capture(params);
    const int audioModeBefore = params.mirror().getInt(PadMirrorField::audioMode);
    const auto rememberedView = oldId.isNotEmpty() && pad == mPad ? mView.zoomedSpan() : std::nullopt;

    const auto name = params.getPadName();
    {
        const PadParameters::ScopedMirrorBatch batch(params);
        params.resetSampleInfo(newId);
        writeWholeRange(params, endForLengthLimit(mPadSampleAllowance, pad, length));
        if (selectionStart >= 0 && selectionStart <= selectionEnd && selectionEnd < length &&
            (selectionStart > 0 || selectionEnd < length - 1))
            writePlayRange(params, selectionStart, selectionEnd, length);
        params.clearRegions();
        if (oldId.isEmpty())
        {
            params.setPadName("Pasted");
            params.setAudioMode(0);
        }
        else if (name.isNotEmpty())
            params.setPadName(name);
    }
    mSelectedRegion = -1;
    const auto after = PadContentState::capture(params);
    mPad = pad;
    auto command = makePadEditCommand(mPadManager, mSampleCommitter, pad, before, after);
    if (oldId.isNotEmpty())
        performEdit(command.release(), undoName);
    else
        performEdit(new PasteNewSampleCommand(mPadManager, pad, std::move(command), audioModeBefore, 0), undoName);

    reloadFromPad();
    keepZoom(rememberedView, pad);
    repaint();
    return true;
}
} // namespace ovra::ui
