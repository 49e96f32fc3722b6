/*
 * Finds which help key belongs to a point in the waveform editor, working only from a scene of
 * rectangles and flags. An open confirmation is searched first and alone, any other dialog
 * silences the rest, and otherwise a list of areas and keys is built from the scene and searched
 * in order. A control that is absent is left out of the list or has an empty area, which no point
 * can hit. Nothing is kept between calls, so the scene must describe the editor as it stands when
 * help asks.
 */
#include "ui/waveform/WaveformControlsHelp.h"

#include <vector>

namespace ovra::ui::waveform
{
namespace
{
struct ControlHelpEntry
{
    juce::Rectangle<int> area;
    // Set from string literals throughout, so the pointer stays good after the list itself is
    // gone.
    const char* id;
};

// A control joined with its lamp or read-out: the smallest rectangle holding both when both are
// shown, else the one that is.
juce::Rectangle<int> joinedWithLamp(juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    // When both are empty the result is b, which is empty too, so a hidden control with a hidden
    // lamp stays out of reach.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    // The union takes in the gap as well: a button over x 10 to 30 and a lamp over x 36 to 40
    // become one area from 10 to 40.
    return a.getUnion(b);
}

HelpTarget firstUnder(const std::vector<ControlHelpEntry>& entries, juce::Point<int> point)
{
    // Order decides where areas overlap, as a union can reach over a neighbour: the earlier entry
    // wins.
    for (const auto& entry : entries)
        if (entry.area.contains(point))
            return {entry.id, entry.area};
    return {};
}

std::vector<ControlHelpEntry> controlEntries(const WaveformControlsHelpScene& scene)
{
    const auto& c = scene.controls;
    const auto joined = joinedWithLamp;
    // 3. The header and the toolbar's view and edit buttons.
    std::vector<ControlHelpEntry> entries{{c.close, "view.close"},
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
    if (!scene.multiMode)
        entries.insert(entries.end(),
                       {{c.add, "waveform.add-chop"},
                        {c.remove, "waveform.remove-chop"},
                        {c.trim, "waveform.trim"},
                        {c.trimSilence, "waveform.trim-silence"},
                        {c.autoChop, "waveform.auto-chop"},
                        {scene.multipleChops ? c.exportToBank : juce::Rectangle<int>(), "waveform.export"},
                        {c.timeStretch, "waveform.time-stretch"},
                        {c.finePitch, "waveform.fine-pitch"},
                        {c.gridDivision, "waveform.grid-division"},
                        {c.gridChop, "waveform.grid-chop"}});

    // 7. and 8. The bottom row.
    if (scene.inputStageOn)
        entries.insert(entries.end(),
                       {{joined(scene.inputGainKnob, c.inputGainReadout), "waveform.input-gain"},
                        {joined(c.makeupGain, c.makeupLamp), "waveform.makeup-gain"}});
    // These are listed in a multi-mode bank too. A hidden chop name field comes with an empty
    // rectangle and needs no condition here.
    entries.insert(entries.end(), {{c.normalize, "waveform.normalize"},
                                   {c.reverse, "waveform.reverse"},
                                   {c.deletePad, "waveform.delete-pad"},
                                   {joined(c.play, c.playingLamp), "waveform.play-stop"},
                                   {c.bpmReadout, "waveform.bpm"},
                                   {c.keyReadout, "waveform.key"},
                                   {scene.chopNameField, "waveform.chop-name"},
                                   {scene.overview, "waveform.overview"}});
    return entries;
}
} // namespace

HelpTarget waveformControlsHelpTarget(const WaveformControlsHelpScene& scene, juce::Point<int> point)
{
    // 1. and 2. The overlay's answers alone; nothing under a dialog.
    const auto& c = scene.controls;
    // Tested before dialogOpen, so the confirmation's buttons answer even when both flags are set.
    // A miss returns an empty target and does not fall through to the controls behind.
    if (scene.confirmationOpen)
        return firstUnder({{c.confirmYes, "waveform.export-confirm-yes"},
                           {c.confirmNo, "waveform.export-confirm-no"},
                           {scene.confirmationIsDelete ? juce::Rectangle<int>() : c.sameChannel,
                            "waveform.export-same-channel"}},
                          point);
    if (scene.dialogOpen)
        return {};
    return firstUnder(controlEntries(scene), point);
}
} // namespace ovra::ui::waveform
