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
#include "processor/PluginProcessor.h"
#include "ui/pads/ISampleLoadUI.h"
#include "ui/pads/PadDropAuthoring.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
namespace
{
PadSampleServices sampleServicesOf(PluginProcessor& processor)
{
    PadSampleServices services;
    services.padManager = &processor.getPadManager();
    services.sampleCache = &processor.getEngine().getSampleCache();
    services.committer = &processor.getEngine();
    services.history = &processor.getEditHistory();
    services.derived = &processor.getDerivedSamples();
    return services;
}

bool padHoldsSample(PluginProcessor& processor, int pad)
{
    return isValidPadNumber(pad) &&
           processor.getPadManager().padParameters(pad).sampleIdSnapshot().isNotEmpty();
}
} // namespace

PadVerbs::PadVerbs(PluginProcessor& processor, ISampleLoadUI* ui)
    : mProcessor(processor)
    , mUi(ui)
{
}

PadVerbs::~PadVerbs() = default;

void PadVerbs::tell(const juce::String& text)
{
    if (mUi != nullptr)
        mUi->showMessage(text);
}

void PadVerbs::requestLoadSound(int pad)
{
    if (!isValidPadNumber(pad) || mProcessor.getPadManager()
                                      .padParameters(pad)
                                      .getTree()
                                      .getChildWithName(ids::padInstrument)
                                      .isValid())
        return;
    if (mProcessor.getPadManager().getSelectedPad() != pad)
        mProcessor.getPadManager().setSelectedPad(pad);
    mChooser = std::make_unique<juce::FileChooser>("Load sample to pad " + padDisplayName(pad), juce::File(),
                                                   "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3");
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, pad](const juce::FileChooser& chooser)
                          {
                              const auto file = chooser.getResult();
                              if (file == juce::File() || !isSupportedSampleFile(file.getFullPathName()))
                                  return;
                              machine::authorDropOntoPads(pad, {juce::URL(file)},
                                                          mProcessor.getSampleLoader(),
                                                          mProcessor.getPadManager(), mUi, {});
                          });
}

void PadVerbs::requestDeleteSound(int pad)
{
    if (!padHoldsSample(mProcessor, pad))
        return;
    mProcessor.getSampleLoader().deletePadSample(pad);
    tell("Deleted Pad " + padDisplayName(pad));
}

void PadVerbs::requestNormalizeSound(int pad)
{
    if (!padHoldsSample(mProcessor, pad))
        return;
    auto services = sampleServicesOf(mProcessor);
    if (normalizePadSample(services, pad) == 0)
        tell("Normalized Pad " + padDisplayName(pad));
}

void PadVerbs::requestReverseSound(int pad)
{
    if (!padHoldsSample(mProcessor, pad))
        return;
    auto services = sampleServicesOf(mProcessor);
    const int status = reversePadSample(services, pad);
    if (status == 0)
        tell("Reversed Pad " + padDisplayName(pad));
    else if (status == 1)
        tell("Pad " + padDisplayName(pad) + " Restored");
}

void PadVerbs::requestMutePad(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    auto& sequencer = mProcessor.getSequencerState();
    const bool muted = !sequencer.isPadMuted(pad);
    sequencer.setPadMuted(pad, muted);
    tell(muted ? "Mute Pad" : "Unmute Pad");
}

void PadVerbs::requestSoloPad(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    auto& sequencer = mProcessor.getSequencerState();
    const bool soloed = !sequencer.isPadSoloed(pad);
    sequencer.setPadSoloed(pad, soloed);
    tell(soloed ? "Solo Pad" : "Unsolo Pad");
}

bool PadVerbs::isPadMuted(int pad) const
{
    return isValidPadNumber(pad) && mProcessor.getSequencerState().isPadMuted(pad);
}

bool PadVerbs::isPadSoloed(int pad) const
{
    return isValidPadNumber(pad) && mProcessor.getSequencerState().isPadSoloed(pad);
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
} // namespace ovra
