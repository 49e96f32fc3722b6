/*
 * Carries out the waveform editor's edits on the selected pad's sound: copy, cut, delete, paste,
 * trim and the one-click actions. The first group of methods answers what is possible and turns
 * the pad's play range from fractions into frames. The clipboard and trim edits then fetch the
 * cached buffer, work on a copy of its frames, and have replacement() build a command that a hook
 * receives. The one-click actions instead cut the pad's voice and call the pad's sample functions
 * directly, turning their outcome codes into status texts.
 */
#include "ui/waveform/WaveformSampleEdits.h"

#include "engine/IEditorPlayback.h"
#include "engine/SampleCache.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/SelectionEdits.h"
#include "padedit/TimestretchTags.h"
#include "ui/waveform/PlayRangeMath.h"
#include "ui/waveform/ShownSound.h"
#include "ui/waveform/WaveformCanvasGestures.h"
#include "ui/waveform/WaveformClipboard.h"
#include "ui/waveform/WaveformEditModel.h"
#include "ui/waveform/WaveformMenus.h"
#include "ui/waveform/WaveformSampleReplacement.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace ovra::ui::waveform
{
WaveformSampleEdits::WaveformSampleEdits(Services services, Shown shown, Hooks hooks)
    : mServices(std::move(services))
    , mShown(shown)
    , mHooks(std::move(hooks))
{
}

WaveformSampleEdits::~WaveformSampleEdits() = default;

// Gives -1 for no manager as well as for a number that is not a pad, so callers need only test for
// a value below 0.
int WaveformSampleEdits::selectedPadOf(const IPadManager* padManager)
{
    if (padManager == nullptr)
        return -1;
    const int pad = padManager->getSelectedPad();
    return isValidPadNumber(pad) ? pad : -1;
}

bool WaveformSampleEdits::selectedBankInMultiMode() const
{
    const int pad = selectedPad();
    return pad >= 0 && WaveformMenus::multiInstanceParameters(mServices.sounds.padManager, pad) != nullptr;
}

// Fractions are measured on the shown sound's length, so the result fits only a buffer of that
// same length; currentPadBuffer checks for it.
int64_t WaveformSampleEdits::positionOf(double fraction) const
{
    return positionOfFraction(fraction, mShown.sound.length);
}

void WaveformSampleEdits::cutVoice(int pad) const
{
    if (mServices.playback != nullptr)
        mServices.playback->cutPad(pad);
}

void WaveformSampleEdits::status(const juce::String& text) const
{
    if (mHooks.status)
        mHooks.status(text);
}

//==============================================================================
// Availability.
bool WaveformSampleEdits::canEditSample() const
{
    // A sound of a single frame cannot be edited, as nothing could be taken from it and leave a
    // rest.
    return mServices.sounds.padManager != nullptr && !selectedBankInMultiMode() && selectedPad() >= 0 &&
           mShown.sound.length > 1;
}

bool WaveformSampleEdits::canEditSelectedPad() const
{
    const int pad = selectedPad();
    return pad >= 0 && !selectedBankInMultiMode() && pad == mShown.pad;
}

// True when the play range leaves something out. The comparison is made in frames: in a sound of
// 1000 frames, a range from 0 to 999 is no selection. A start that is not a finite number counts
// as the beginning.
bool WaveformSampleEdits::hasPlayRangeSelection() const
{
    if (!canEditSample())
        return false;
    const auto& params = mServices.sounds.padManager->padParameters(selectedPad());
    const float start = params.mirror().getFloat(PadMirrorField::startPoint);
    const bool atStart = !std::isfinite(start) || positionOf(start) == 0;
    const bool atEnd =
        positionOf(params.mirror().getFloat(PadMirrorField::endPoint)) == mShown.sound.length - 1;
    return !(atStart && atEnd);
}

bool WaveformSampleEdits::canCutOrCopy() const
{
    // The second test rules out a range that is short only because the pad's length allowance ends
    // it there.
    return hasPlayRangeSelection() && !isWholeSample(selectedPad());
}

bool WaveformSampleEdits::canPaste() const
{
    if (!WaveformClipboard::instance().hasAudio())
        return false;
    const int pad = selectedPad();
    if (pad < 0 || selectedBankInMultiMode())
        return false;
    const auto& params = mServices.sounds.padManager->padParameters(pad);
    // A pad with a sound must be the shown one and needs a place to paste, from the cursor or a
    // real selection. A pad without a sound takes a paste unless it holds an instrument.
    if (params.sampleIdSnapshot().isNotEmpty())
        return pad == mShown.pad && mShown.edit.hasPastePlace(hasPlayRangeSelection() && !isWholeSample(pad));
    return !params.getTree().getChildWithName(ids::padInstrument).isValid();
}

// Answers true when there is nothing to measure, because callers use the negated result to allow
// an edit.
bool WaveformSampleEdits::isWholeSample(int pad) const
{
    const int64_t length = mShown.sound.length;
    if (!isValidPadNumber(pad) || mServices.sounds.padManager == nullptr || length < 1)
        return true;
    const auto& params = WaveformCanvasGestures::editableParameters(*mServices.sounds.padManager, pad);
    // The whole sample ends where the pad's allowance lets it end, which need not be the last
    // frame.
    const auto allowed = endForLengthLimit(mServices.sounds.padSampleAllowance, pad, length);
    const float end = params.mirror().getFloat(PadMirrorField::endPoint);
    return positionOf(params.mirror().getFloat(PadMirrorField::startPoint)) == 0 &&
           positionOf(std::isfinite(end) ? end : 0.0f) == positionOf(allowed.endFraction);
}

// Both ends are included, so the selection holds end - start + 1 frames. The outputs may have been
// written even when this returns false, so a caller must not read them then.
bool WaveformSampleEdits::playRangeSelection(int64_t& start, int64_t& end) const
{
    const int pad = selectedPad();
    if (!hasPlayRangeSelection() || isWholeSample(pad))
        return false;
    const auto& params = WaveformCanvasGestures::editableParameters(*mServices.sounds.padManager, pad);
    start = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
    end = positionOf(params.mirror().getFloat(PadMirrorField::endPoint));
    return end >= start;
}

// Sets its outputs only on success. The buffer still belongs to the sample cache, so use it before
// the pad's sound is replaced.
bool WaveformSampleEdits::currentPadBuffer(int& pad, const juce::AudioBuffer<float>*& buffer) const
{
    const int selected = selectedPad();
    if (selected < 0 || mShown.sound.length < 2 || mServices.sounds.sampleCache == nullptr)
        return false;
    const auto id = mServices.sounds.padManager->padParameters(selected).sampleIdSnapshot();
    if (id.isEmpty())
        return false;
    const auto* cached = mServices.sounds.sampleCache->getBuffer(id);
    // A cached sound of another length than the shown one would make every frame position wrong,
    // so it is refused.
    if (cached == nullptr || cached->getNumSamples() != mShown.sound.length)
        return false;
    pad = selected;
    buffer = cached;
    return true;
}

int64_t WaveformSampleEdits::playLimit() const
{
    if (mServices.sounds.padSampleAllowance)
        if (const int selected = selectedPad(); selected >= 0)
            return mServices.sounds.padSampleAllowance(selected);
    return 0;
}

//==============================================================================
// Copy, cut, paste, trim.
void WaveformSampleEdits::copySelection()
{
    auto copy = copyPlayRange();
    if (!copy)
        return;
    // Read before the audio is moved into the clipboard.
    const int frames = copy->audio.getNumSamples();
    WaveformClipboard::instance().store(std::move(copy->audio), copy->rate);
    status("Copied " + juce::String(frames) + " samples");
}

// Serves both cut and delete. The frames are copied and the remainder built first, then the pad
// gets its new sound, and only after that succeeds is the clipboard written, so a failed cut
// leaves the earlier clipboard content in place.
void WaveformSampleEdits::removeSelection(bool toClipboard)
{
    if (mServices.sounds.committer == nullptr || mServices.sounds.sampleCache == nullptr)
        return;
    auto copy = copyPlayRange();
    if (!copy)
        return;
    const int64_t start = copy->start;
    const int64_t end = copy->end;
    const double rate = copy->rate;
    auto remainder = removeFrames(*copy->source, start, end);
    if (!remainder)
        return;
    // Taken now because the remainder is moved away in the next step.
    const int64_t remaining = remainder->getNumSamples();
    if (!pasteAsNewSample(copy->pad, std::move(*remainder),
                          undoNameOf(toClipboard ? SampleEdit::cut : SampleEdit::remove), -1, -1, rate))
        return;
    if (toClipboard)
        WaveformClipboard::instance().store(std::move(copy->audio), rate);
    // The cursor goes to where the removed part began. Removing 900 to 999 from 1000 frames leaves
    // 900, and the cursor stands at 900, the new end.
    if (mHooks.placeCursor)
        mHooks.placeCursor(std::clamp<int64_t>(start, 0, remaining));
    // The end is included: 100 to 199 reports 100 samples.
    status((toClipboard ? "Cut " : "Deleted ") + juce::String(end - start + 1) + " samples");
}

// Without a sound on the pad the clip becomes the sound; otherwise it is joined into the existing
// one, over the selection or at the cursor.
void WaveformSampleEdits::pasteAtCursor()
{
    const auto clip = WaveformClipboard::instance().content();
    if (clip.audio == nullptr || mServices.sounds.sampleCache == nullptr ||
        mServices.sounds.committer == nullptr)
        return;
    const int pad = selectedPad();
    if (pad < 0)
        return;

    if (mServices.sounds.padManager->padParameters(pad).sampleIdSnapshot().isEmpty())
    {
        if (clip.rate > 0.0)
        {
            // A copy, because the clipboard keeps its audio for further pastes.
            auto copy = *clip.audio;
            if (pasteAsNewSample(pad, std::move(copy), undoNameOf(SampleEdit::paste), -1, -1, clip.rate))
                return;
        }
        status("Paste failed");
        return;
    }

    int bufferPad = -1;
    const juce::AudioBuffer<float>* target = nullptr;
    if (!currentPadBuffer(bufferPad, target))
        return;
    int64_t start = -1;
    int64_t end = -1;
    // Resets both ends, since a refused selection may have left values in them; -1 tells pasteSpan
    // that there is none.
    if (!playRangeSelection(start, end))
        start = end = -1;
    const auto span = pasteSpan(start, end, mShown.edit.cursor(), target->getNumSamples());
    if (!span)
        return;
    const auto [from, to] = *span;

    // An unknown rate goes on as 0.0, and pasteFrames gets both rates along with both buffers.
    const double targetRate =
        mServices.sounds.sampleCache
            ->getRate(mServices.sounds.padManager->padParameters(bufferPad).sampleIdSnapshot())
            .value_or(0.0);
    // Joining the frames needs a new buffer; running out of memory there ends in a status text and
    // leaves the pad as it was.
    try
    {
        auto pasted = pasteFrames(*target, targetRate, from, to, *clip.audio, clip.rate);
        if (!pasted.audio)
        {
            status(pasted.failure);
            return;
        }
        // The inserted frames become the selection, with the end included: 50 frames pasted at 100
        // select 100 to 149.
        if (pasteAsNewSample(pad, std::move(*pasted.audio), undoNameOf(SampleEdit::paste), from,
                             from + pasted.inserted - 1, targetRate))
            return;
        status("Paste failed");
    }
    catch (const std::bad_alloc&)
    {
        status("Paste failed");
    }
}

void WaveformSampleEdits::trimToPlayRange()
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    if (!currentPadBuffer(pad, buffer))
        return;
    const auto& params = mServices.sounds.padManager->padParameters(pad);
    const int64_t start = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
    const float endPoint = params.mirror().getFloat(PadMirrorField::endPoint);
    // The crop takes an end one past the last frame, unlike playRangeSelection: a range whose last
    // frame is 199 passes 200.
    const int64_t end = std::isfinite(endPoint) && mShown.sound.length > 0 ? positionOf(endPoint) + 1 : 1;
    cropToSelection(pad, *buffer, start, end, undoNameOf(SampleEdit::trim));
}

void WaveformSampleEdits::trimSilence()
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    if (!currentPadBuffer(pad, buffer))
        return;
    // Without a loud span nothing happens, so a sound that yields none is left whole.
    if (const auto loud = loudSpan(*buffer))
        cropToSelection(pad, *buffer, loud->first, loud->second, undoNameOf(SampleEdit::trimSilence));
}

//==============================================================================
// The sample replacement behind the edits above.
std::optional<WaveformSampleEdits::PlayRangeCopy> WaveformSampleEdits::copyPlayRange()
{
    PlayRangeCopy copy;
    if (!playRangeSelection(copy.start, copy.end) || !currentPadBuffer(copy.pad, copy.source))
        return std::nullopt;
    copy.rate = mServices.sounds.sampleCache
                    ->getRate(mServices.sounds.padManager->padParameters(copy.pad).sampleIdSnapshot())
                    .value_or(0.0);
    // The cache's rate comes first and the shown sound's rate stands in for it. The test also
    // catches a rate that is not a number.
    if (!(copy.rate > 0.0))
        copy.rate = mShown.sound.rate;
    if (!(copy.rate > 0.0))
    {
        status("Copy failed: unknown sample rate");
        return std::nullopt;
    }
    // The last argument is a count of frames, hence the 1 for the included end.
    copy.audio = copyFrames(*copy.source, copy.start, copy.end - copy.start + 1);
    return copy;
}

WaveformSampleReplacement WaveformSampleEdits::replacement() const
{
    return WaveformSampleReplacement(mServices.sounds);
}

void WaveformSampleEdits::cropToSelection(int pad, const juce::AudioBuffer<float>& source, int64_t start,
                                          int64_t end, const juce::String& undoName)
{
    // A null command means that there is nothing to carry out, so the hook is not called.
    auto command = replacement().crop(pad, source, start, end);
    if (command != nullptr && mHooks.cropped)
        mHooks.cropped(std::move(command), undoName);
}

// The common way in for cut, delete and paste. It takes over the buffer and returns false when the
// editor is busy or no command could be built; callers must then leave the clipboard and the
// cursor alone. A selection of -1, -1 stands for none.
bool WaveformSampleEdits::pasteAsNewSample(int pad, juce::AudioBuffer<float>&& buffer,
                                           const juce::String& undoName, int64_t selectionStart,
                                           int64_t selectionEnd, double rate)
{
    if (mHooks.busy && mHooks.busy())
        return false;
    // A sound replaced on the shown pad keeps the part of it in view.
    auto* pads = mServices.sounds.padManager;
    // Worked out before the command reaches the hook, while the pad still holds its old sound. An
    // empty pad gives false even when it is the shown one.
    const bool replacesShown = pads != nullptr && isValidPadNumber(pad) && pad == mShown.pad &&
                               pads->padParameters(pad).sampleIdSnapshot().isNotEmpty();
    auto command = replacement().paste(pad, std::move(buffer), undoName, selectionStart, selectionEnd, rate,
                                       playLimit());
    if (command == nullptr)
        return false;
    if (mHooks.pasted)
        mHooks.pasted(pad, std::move(command), undoName, replacesShown);
    return true;
}

//==============================================================================
// The one-click actions.
bool WaveformSampleEdits::normalize()
{
    if (mServices.sampleServices == nullptr || !canEditSelectedPad())
        return false;
    const int pad = mShown.pad;
    cutVoice(pad);
    // Outcome codes differ between the pad's sample functions: a failure is 3 here and for the
    // input gain, but 2 for reverse and timestretch. Any other code passes without a message.
    switch (normalizePadSample(*mServices.sampleServices, pad))
    {
        case 1:
            status("Silent - nothing to normalize");
            break;
        case 2:
            status("Already maximized");
            break;
        case 3:
            status("Normalize failed");
            break;
        default:
            break;
    }
    return true;
}

void WaveformSampleEdits::reverse()
{
    if (mServices.sampleServices == nullptr || !canEditSelectedPad())
        return;
    const int pad = mShown.pad;
    cutVoice(pad);
    if (reversePadSample(*mServices.sampleServices, pad) == 2)
        status("Reverse failed");
}

void WaveformSampleEdits::timestretch(TimeStretchEngine::Options options)
{
    if (mServices.sampleServices == nullptr || mServices.sounds.padManager == nullptr ||
        selectedBankInMultiMode())
        return;
    const int pad = selectedPad();
    // The selection may have moved on from the sound on display; the stretch applies only while
    // both are the same pad.
    if (pad < 0 || pad != mShown.pad)
        return;
    cutVoice(pad);
    const int outcome = timestretchPadSample(*mServices.sampleServices, pad, options);
    if (outcome == 1)
        status("No change");
    else if (outcome == 2)
        status("Timestretch failed");
}

void WaveformSampleEdits::setInputGain(int gainDb)
{
    if (mServices.sampleServices == nullptr || mServices.sounds.padManager == nullptr ||
        !canEditSelectedPad())
        return;
    const int pad = mShown.pad;
    cutVoice(pad);
    // Only a failure is reported; the other outcomes stay silent.
    if (applySpInputGain(*mServices.sampleServices, pad, gainDb) == 3)
        status("Input gain failed");
}

void WaveformSampleEdits::applyRestedInputGain(int pad, const juce::String& sampleId, int gainDb)
{
    // The gain goes to the pad and sound it was turned for (also when the editor moved on to
    // another pad or closes before the controller rested); a sound replaced meanwhile keeps it.
    auto* pads = mServices.sounds.padManager;
    // Works from the pad and sound it is given and not from mShown, so it holds when another pad
    // is on display. The sample's id must still match.
    if (mServices.sampleServices == nullptr || pads == nullptr || !isValidPadNumber(pad) ||
        WaveformMenus::multiInstanceParameters(pads, pad) != nullptr ||
        pads->padParameters(pad).sampleIdSnapshot() != sampleId)
        return;
    // The gain in effect is read from the tags within the sample's id. An equal gain returns
    // before the voice is cut, so a playing pad is not interrupted for nothing.
    if (gainDb == inputGainOfTags(parseEditTags(sampleId)))
        return;
    cutVoice(pad);
    if (applySpInputGain(*mServices.sampleServices, pad, gainDb) == 3)
        status("Input gain failed");
}
} // namespace ovra::ui::waveform
