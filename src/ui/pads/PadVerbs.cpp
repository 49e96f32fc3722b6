/*
 * Carries out the pad menu's verbs on the pad manager, the sample loader and the sequencer state.
 * Each request first checks the pad number, and the sample edits also check that the pad holds a
 * sample, so a request that does not apply returns without a message. Afterwards the outcome is
 * told through the optional sample-load UI. Rename and the MIDI note are handed to the view's
 * callbacks when these are set.
 */
#include "ui/pads/PadVerbs.h"

#include "engine/AudioEngine.h"
#include "library/AudioFileTypes.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadSampleServices.h"
#include "padedit/UndoableSampleLoader.h"
#include "ui/kit/SampleChooserStart.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/pads/PadDropAuthoring.h"
#include "ui/padservices/ISampleLoadUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
namespace
{
// The number is checked first because the pad's parameters are looked up by it.
bool padHoldsSample(const IPadManager& pads, int pad)
{
    return isValidPadNumber(pad) && pads.padParameters(pad).sampleIdSnapshot().isNotEmpty();
}
} // namespace

PadVerbs::PadVerbs(const PadSampleServices& samples, UndoableSampleLoader& loader, SequencerState& sequencer,
                   ISampleLoadUI* ui)
    : mSamples(samples)
    , mLoader(loader)
    , mSequencer(sequencer)
    , mUi(ui)
{
}

PadVerbs::~PadVerbs() = default;

void PadVerbs::tell(const juce::String& text)
{
    // The UI may be null; the verbs then work silently.
    if (mUi != nullptr)
        mUi->showMessage(text);
}

void PadVerbs::requestLoadSound(int pad)
{
    // A pad that holds an instrument takes no sample, so the chooser does not open for it.
    if (!isValidPadNumber(pad) ||
        mSamples.padManager->padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid())
        return;
    // The pad is selected before the chooser opens, so it stays selected even when no file is
    // chosen.
    if (mSamples.padManager->getSelectedPad() != pad)
        mSamples.padManager->setSelectedPad(pad);
    auto chosen = [this, pad](const juce::File& file)
    {
        // An empty file means that nothing was chosen. The extension is tested again because the
        // chooser's patterns alone do not guarantee a loadable file.
        if (file == juce::File() || !library::isSupportedSampleFile(file.getFullPathName()))
            return;
        // The chosen file takes the same path as a file dropped on the pad, as a list of one.
        machine::authorDropOntoPads(pad, {juce::URL(file)}, mLoader, *mSamples.padManager, mUi, {});
    };
    const auto title = "Load sample to pad " + padDisplayName(pad);
    // The chooser lists every kind of file a pad loads, as the panel's Load Sound does.
    if (chooseAudioFile)
        return chooseAudioFile(title, library::makeAudioFileWildcard(), std::move(chosen));
    ShellDialogs::makeNative()->chooseFile({title, sampleChooserStart(), library::makeAudioFileWildcard(), false, false, false},
                                           std::move(chosen));
}

void PadVerbs::requestDeleteSound(int pad)
{
    if (!padHoldsSample(*mSamples.padManager, pad))
        return;
    mLoader.deletePadSample(pad);
    tell("Deleted Pad " + padDisplayName(pad));
}

void PadVerbs::requestNormalizeSound(int pad)
{
    if (!padHoldsSample(*mSamples.padManager, pad))
        return;
    auto services = mSamples;
    // Status 0 means the sample was normalized; with another status nothing is told.
    if (normalizePadSample(services, pad) == 0)
        tell("Normalized Pad " + padDisplayName(pad));
}

void PadVerbs::requestReverseSound(int pad)
{
    if (!padHoldsSample(*mSamples.padManager, pad))
        return;
    auto services = mSamples;
    const int status = reversePadSample(services, pad);
    // Status 0 is a new reversal and 1 a return to the earlier sound, so repeating the verb can
    // give a different message. Other values are not reported.
    if (status == 0)
        tell("Reversed Pad " + padDisplayName(pad));
    else if (status == 1)
        tell("Pad " + padDisplayName(pad) + " Restored");
}

void PadVerbs::requestMutePad(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    auto& sequencer = mSequencer;
    // The verb toggles: the new state is the opposite of the one the sequencer holds now, and the
    // message names the new state.
    const bool muted = !sequencer.isPadMuted(pad);
    sequencer.setPadMuted(pad, muted);
    tell(muted ? "Mute Pad" : "Unmute Pad");
}

void PadVerbs::requestSoloPad(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    auto& sequencer = mSequencer;
    const bool soloed = !sequencer.isPadSoloed(pad);
    sequencer.setPadSoloed(pad, soloed);
    tell(soloed ? "Solo Pad" : "Unsolo Pad");
}

bool PadVerbs::isPadMuted(int pad) const
{
    return isValidPadNumber(pad) && mSequencer.isPadMuted(pad);
}

bool PadVerbs::isPadSoloed(int pad) const
{
    return isValidPadNumber(pad) && mSequencer.isPadSoloed(pad);
}

void PadVerbs::requestRenamePad(int pad)
{
    if (isValidPadNumber(pad) && onRename)
        onRename(pad);
}

void PadVerbs::requestMidiNote(int pad)
{
    if (isValidPadNumber(pad) && onMidiNote)
        onMidiNote(pad);
}
} // namespace ovra::ui
