// The resample service of the main view: a pad re-rendered through its voice and chain into a
// new sample, one undo step with a checkpoint.
#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "padedit/EngineResampleRunner.h"
#include "processor/PluginProcessor.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/ResampleAllowance.h"
#include "ui/waveform/WaveformEditorComponent.h"

namespace ovra::ui
{
void MachineView::buildResampleService()
{
    auto& p = mProcessor;
    mResampleService = std::make_unique<ovra::ResampleService>();
    auto& service = *mResampleService;
    service.padManager = &p.getPadManager();
    service.editor = mWaveformEditor.get();
    service.action.padManager = &p.getPadManager();
    service.action.committer = &p.getEngine();
    service.action.sampleCache = &p.getEngine().getSampleCache();
    service.action.derived = &p.getDerivedSamples();
    service.action.createCheckpoint = [&p](const juce::String& label)
    { return p.getProjectDocument().createCheckpoint(label, true); };
    service.action.rebasePitch = [&p](int pad, float delta)
    {
        std::vector<juce::UndoableAction*> edits;
        for (auto& command :
             ovra::SequenceEditCommand::rebaseCapturedPitch(&p.getSequencerState(), pad, delta))
        {
            command->onApplied = [&p] { p.publishSequence(); };
            edits.push_back(command.release());
        }
        return edits;
    };
    service.action.regionAllowance = [&p](int pad, double rate)
    { return ovra::ui::mainview::resampleFramesAtRate(p.sp1200RegionAllowanceSpSamples(pad), rate); };
    service.setChainAccess(
        [&p](int pad)
        {
            auto chain = p.getEffectsController().findChainTree(ovra::EffectChainTarget::Pad, pad);
            return chain.isValid() ? chain.createCopy() : juce::ValueTree();
        },
        [&p](int pad, const juce::ValueTree& state)
        { p.getEffectsController().applyChainState(ovra::EffectChainTarget::Pad, pad, state); });
    service.runner = ovra::engineResampleRunner(p.getEngine());
    service.notify = [this](const juce::String& text) { lcdLines({text}, 1500); };
    // After a resample the faders read the pad's new values (the filter mode's caps first back
    // at their rest positions) and the LCD follows.
    service.onPadResampled = [this](int) { refreshFaceAfterPadEdit(); };
}
} // namespace ovra::ui
