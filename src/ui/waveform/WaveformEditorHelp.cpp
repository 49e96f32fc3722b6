// What help mode names under a point of the editor: the drawn controls by their rectangles, and
// on the canvas what WaveformCanvasHelp finds there.
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "ui/waveform/WaveformCanvasHelp.h"

#include <vector>

namespace ovra::ui
{
namespace
{
// A control joined with its lamp or read-out: the smallest rectangle holding both when both are
// shown, else the one that is.
juce::Rectangle<int> joined(juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.getUnion(b);
}

bool inside(juce::Rectangle<int> area, juce::Point<int> p)
{
    return !area.isEmpty() && p.x >= area.getX() && p.x < area.getRight() && p.y >= area.getY() &&
           p.y < area.getBottom();
}
} // namespace

std::vector<WaveformEditorComponent::HelpEntry> WaveformEditorComponent::controlHelpEntries() const
{
    const auto& c = mControls;
    // 3. The header and the toolbar's view and edit buttons.
    std::vector<HelpEntry> entries{{c.close, "view.close"},
                                   {c.padSelector, "waveform.pad-selector"},
                                   {c.zoomIn, "waveform.zoom-in"},
                                   {c.zoomOut, "waveform.zoom-out"},
                                   {c.fit, "waveform.fit"},
                                   {c.undo, "waveform.undo"},
                                   {c.redo, "waveform.redo"},
                                   {c.move, "waveform.move"},
                                   {c.cut, "waveform.cut"},
                                   {c.copy, "waveform.copy"},
                                   {c.paste, "waveform.paste"},
                                   {joined(c.zeroCross, c.zeroCrossLamp), "waveform.zero-x"},
                                   {joined(c.setLoop, c.setLoopLamp), "waveform.set-loop"},
                                   {joined(c.loop, c.loopLamp), "waveform.loop"}};

    // 4. to 6. The chop and sample tools, absent in a multi-mode bank.
    if (!helpSeesMultiMode())
        entries.insert(entries.end(),
                       {{c.add, "waveform.add-chop"},
                        {c.remove, "waveform.remove-chop"},
                        {c.trim, "waveform.trim"},
                        {c.trimSilence, "waveform.trim-silence"},
                        {c.autoChop, "waveform.auto-chop"},
                        {hasMultipleRegions() ? c.exportToBank : juce::Rectangle<int>(), "waveform.export"},
                        {c.timeStretch, "waveform.time-stretch"},
                        {c.finePitch, "waveform.fine-pitch"},
                        {c.gridDivision, "waveform.grid-division"},
                        {c.gridChop, "waveform.grid-chop"}});

    // 7. and 8. The bottom row.
    if (isInputStageOn())
        entries.insert(entries.end(), {{joined(mInputGainKnob.getBounds(), c.inputGainReadout), "waveform.input-gain"},
                                       {joined(c.makeupGain, c.makeupLamp), "waveform.makeup-gain"}});
    entries.insert(entries.end(),
                   {{c.normalize, "waveform.normalize"},
                    {c.reverse, "waveform.reverse"},
                    {c.deletePad, "waveform.delete-pad"},
                    {joined(c.play, c.playingLamp), "waveform.play-stop"},
                    {c.bpmReadout, "waveform.bpm"},
                    {c.keyReadout, "waveform.key"},
                    {mChopNameEditor.isVisible() ? mChopNameEditor.getBounds() : juce::Rectangle<int>(),
                     "waveform.chop-name"},
                    {mOverview.getBounds(), "waveform.overview"}});
    return entries;
}

bool WaveformEditorComponent::helpSeesMultiMode() const
{
    return mPadManager != nullptr && selectedPad() >= 0 && selectedBankHasMultiMode();
}

help::HelpTarget WaveformEditorComponent::helpTargetAt(juce::Point<int> point) const
{
    const auto first = [&point](const std::vector<HelpEntry>& entries) -> help::HelpTarget
    {
        for (const auto& [area, id] : entries)
            if (inside(area, point))
                return {id, area};
        return {};
    };

    // 1. and 2. The overlay's answers alone; nothing under a dialog.
    const auto& c = mControls;
    if (mConfirm.isOpen())
        return first(
            {{c.confirmYes, "waveform.export-confirm-yes"},
             {c.confirmNo, "waveform.export-confirm-no"},
             {mConfirm.isDelete() ? juce::Rectangle<int>() : c.sameChannel, "waveform.export-same-channel"}});
    if (mTimestretchDialog.isVisible() || mFinePitchDialog.isVisible())
        return {};
    if (auto hit = first(controlHelpEntries()); hit.id.isNotEmpty())
        return hit;

    // 10. The canvas.
    if (!inside(mDisplay.getBounds(), point))
        return {};
    WaveformCanvasHelpScene scene;
    scene.canvas = mDisplay.getBounds();
    scene.view = mView.range();
    scene.loopShown = mDisplay.mLoopVisible && mSound.buffer != nullptr;
    scene.loopPosition = mDisplay.mLoopPosition;
    const int pad = selectedPad();
    scene.sampleShown = mPadManager != nullptr && pad >= 0 && mSound.buffer != nullptr && mSound.length != 0;
    scene.sampleLength = mSound.length;
    scene.setLoopMode = mSetLoopMode;
    if (scene.sampleShown && !mSetLoopMode)
    {
        scene.chopsShown = !helpSeesMultiMode();
        if (scene.chopsShown)
            scene.chops = regionSampleRanges(mPadManager->padParameters(pad));
        const auto& params = editableParameters(pad);
        scene.startFraction = params.mirror().getFloat(PadMirrorField::startPoint);
        scene.endFraction = params.mirror().getFloat(PadMirrorField::endPoint);
    }
    return waveformCanvasHelpTarget(scene, point);
}
} // namespace ovra::ui
