#pragma once

#include "model/IPadInstrumentApplier.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra
{
class AudioEngine;
class EditHistory;
class IPadManager;

// The one place that puts a hosted instrument plug-in on a pad and takes it off again. Each
// pad's instrument is its tree's `padInstrument` child (a root note, the plug-in's state text
// and its `hostedPlugin` description); setInstrument and clearInstrument edit it through one
// undoable PadInstrumentCommand each, and every change asks the engine's pad instrument host
// to create, keep or drop the running plug-in to match. Before a save the running
// instruments' states are written into the trees; a change made in an instrument's own editor
// is a step of its own.
//
// Message thread only. Tree writes pass no undo manager: the command is the undo step.
class InstrumentController : public IPadInstrumentApplier
{
public:
    InstrumentController(IPadManager& padManager, AudioEngine& engine, EditHistory& history);
    ~InstrumentController() override;

    InstrumentController(const InstrumentController&) = delete;
    InstrumentController& operator=(const InstrumentController&) = delete;

    // The pad's `padInstrument` child takes exactly the instrument's properties and children
    // (an invalid instrument removes it); then the pad is rebuilt. Pads outside 0..31 are
    // ignored.
    void applyInstrument(int pad, const juce::ValueTree& instrument) override;

    // Puts the described instrument (or an Audio Unit generator) on a pad that holds no
    // sample, as the step "Set Instrument " and its name; the first instrument of a pad makes
    // it play gated. False, with nothing recorded, when refused.
    bool setInstrument(int pad, const juce::PluginDescription& description);
    // Takes the pad's instrument off as the step "Clear Instrument"; false when it has none.
    bool clearInstrument(int pad);

    // Makes the running instrument of a pad (of every pad) match its tree.
    void rebuildPad(int pad);
    void rebuildAllPads();
    // Before a save: each running instrument's non-empty state as its node's `opaqueState`.
    void captureInstrumentState();

    // A running instrument changed its settings in its own editor: one step of that name from
    // the state recorded before to the plug-in's state now, and the project has changed.
    void recordInstrumentSettings(int pad, const juce::String& stepName, const juce::String& stateBefore);

private:
    IPadManager& mPadManager;
    AudioEngine& mEngine;
    EditHistory& mHistory;
};
} // namespace ovra
