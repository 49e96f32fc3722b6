#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SelectionEdits.h"
#include "ui/waveform/WaveformClipboard.h"
#include "ui/waveform/WaveformSampleReplacement.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra::ui
{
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
    if (services.sampleCommitter == nullptr || services.sampleCache == nullptr)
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
    if (clip.audio == nullptr || services.sampleCache == nullptr || services.sampleCommitter == nullptr)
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
        services.sampleCache->getRate(mPadManager->padParameters(bufferPad).sampleIdSnapshot()).value_or(0.0);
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
    if (selected < 0 || mSound.length < 2 || services.sampleCache == nullptr)
        return false;
    const auto id = mPadManager->padParameters(selected).sampleIdSnapshot();
    if (id.isEmpty())
        return false;
    const auto* cached = services.sampleCache->getBuffer(id);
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
    copy.rate =
        services.sampleCache->getRate(mPadManager->padParameters(copy.pad).sampleIdSnapshot()).value_or(0.0);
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

WaveformSampleReplacement WaveformEditorComponent::sampleReplacement() const
{
    return WaveformSampleReplacement({mPadManager, services.sampleCache, services.sampleCommitter,
                                      derivedLedger(), services.createCheckpoint,
                                      services.padSampleAllowance});
}

int64_t WaveformEditorComponent::playLimitOfSelectedPad() const
{
    if (services.padSampleAllowance)
        if (const int selected = selectedPad(); selected >= 0)
            return services.padSampleAllowance(selected);
    return 0;
}

void WaveformEditorComponent::cropToSelection(int pad, const juce::AudioBuffer<float>& source, int64_t start,
                                              int64_t end, const juce::String& undoName)
{
    auto command = sampleReplacement().crop(pad, source, start, end);
    if (command == nullptr)
        return;
    mSelectedRegion = -1;
    performEdit(command.release(), undoName);
    reloadFromPad();
    repaint();
}

bool WaveformEditorComponent::pasteAsNewSample(int pad, juce::AudioBuffer<float>&& buffer,
                                               const juce::String& undoName, int64_t selectionStart,
                                               int64_t selectionEnd, double rate)
{
    if (isBusy())
        return false;
    // A sound replaced on the shown pad keeps the part of it in view.
    const bool replacesShown = mPadManager != nullptr && isValidPadNumber(pad) && pad == mPad &&
                               mPadManager->padParameters(pad).sampleIdSnapshot().isNotEmpty();
    const auto rememberedView = replacesShown ? mView.zoomedSpan() : std::nullopt;
    auto command = sampleReplacement().paste(pad, std::move(buffer), undoName, selectionStart, selectionEnd,
                                             rate, playLimitOfSelectedPad());
    if (command == nullptr)
        return false;
    mSelectedRegion = -1;
    mPad = pad;
    performEdit(command.release(), undoName);
    reloadFromPad();
    keepZoom(rememberedView, pad);
    repaint();
    return true;
}
} // namespace ovra::ui
