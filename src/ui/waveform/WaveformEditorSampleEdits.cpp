// The edits of the selected pad's sound (WaveformSampleEdits) over what the editor shows: a
// step that kept part of the sound or gave a pad a new one is recorded under its undo name and
// the pad shown again, the chop selection gone.
#include "ui/waveform/WaveformEditorComponent.h"

#include "padedit/PadSampleServices.h"

#include <utility>

namespace ovra::ui::waveform
{
WaveformSampleEdits WaveformEditorComponent::shownSampleEdits(WaveformSampleEdits::Hooks hooks) const
{
    return WaveformSampleEdits({{mPadManager, services.sampleCache, services.sampleCommitter, derivedLedger(),
                                 services.createCheckpoint, services.padSampleAllowance},
                                services.sampleServices,
                                services.playback},
                               {mPad, mSound, mEdit}, std::move(hooks));
}

WaveformSampleEdits WaveformEditorComponent::sampleEdits()
{
    WaveformSampleEdits::Hooks hooks;
    hooks.status = [this](const juce::String& text) { setStatus(text); };
    hooks.placeCursor = [this](int64_t position) { setCursor(position); };
    hooks.busy = [this] { return isBusy(); };
    hooks.cropped = [this](std::unique_ptr<juce::UndoableAction> step, const juce::String& undoName)
    {
        mSelectedRegion = -1;
        performEdit(step.release(), undoName);
        reloadFromPad();
        repaint();
    };
    hooks.pasted = [this](int pad, std::unique_ptr<juce::UndoableAction> step, const juce::String& undoName,
                          bool keepView)
    {
        const auto rememberedView = keepView ? mView.zoomedSpan() : std::nullopt;
        mSelectedRegion = -1;
        mPad = pad;
        performEdit(step.release(), undoName);
        reloadFromPad();
        keepZoom(rememberedView, pad);
        repaint();
    };
    return shownSampleEdits(std::move(hooks));
}
} // namespace ovra::ui::waveform
