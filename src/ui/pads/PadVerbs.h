#pragma once

#include "padedit/PadSampleServices.h"
#include "ui/padservices/IPadContextActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra
{
class SequencerState;
class UndoableSampleLoader;
} // namespace ovra

namespace ovra::ui
{
class ISampleLoadUI;

// The pad verbs of the context menu carried out on the pads directly, without the
// programming panel: mute and solo in the sequencer state, load (a file chooser), delete,
// normalize and reverse as undo steps; rename and the MIDI note go to the callbacks the view
// installs. Verbs that need a view that does not exist here (resample, waveform editor, MIDI
// assign, instruments) do nothing. Results are told through the sample-load UI.
//
// (Stands in for the programming panel's pad verbs until the front panel provides them.)
class PadVerbs : public IPadContextActions
{
public:
    // The pads' sample services (their pad manager is the pads the verbs act on), the loader
    // that loads and deletes their sounds and the sequencer state that holds mute and solo.
    PadVerbs(const PadSampleServices& samples, UndoableSampleLoader& loader, SequencerState& sequencer,
             ISampleLoadUI* ui);
    ~PadVerbs() override;

    std::function<void(int pad)> onRename;
    // "MIDI Note...": the view that owns the pad MIDI dialog opens it (nothing when empty).
    std::function<void(int pad)> onMidiNote;
    // Load Sound's chooser (title, file patterns, what to do with the file chosen): the view's
    // dialogs when set, otherwise a chooser of its own.
    std::function<void(const juce::String& title, const juce::String& patterns,
                       std::function<void(const juce::File&)> chosen)>
        chooseAudioFile;

    void requestLoadSound(int pad) override;
    void requestDeleteSound(int pad) override;
    void requestNormalizeSound(int pad) override;
    void requestReverseSound(int pad) override;
    void requestResamplePad(int) override {}
    void requestEditWaveform(int) override {}
    void requestMutePad(int pad) override;
    void requestSoloPad(int pad) override;
    bool isPadMuted(int pad) const override;
    bool isPadSoloed(int pad) const override;
    void requestRenamePad(int pad) override;
    void requestAssignMidi(int) override {}
    void requestMidiNote(int pad) override;
    void requestLoadInstrument(int) override {}
    void requestOpenInstrument(int) override {}
    void requestClearInstrument(int) override {}
    bool isInstrumentReady(int) const override { return false; }
    juce::String instrumentStatusText(int) const override { return {}; }

private:
    void tell(const juce::String& text);

    PadSampleServices mSamples;
    UndoableSampleLoader& mLoader;
    SequencerState& mSequencer;
    ISampleLoadUI* mUi;
};
} // namespace ovra::ui
