// The main view's full-screen views and services built over the processor's services: the
// mixer desk, the turntable, the song views, the waveform and drum grid editors, the resample
// service and the controller's connect prompt, each connected to the view's verbs.
#include "ui/mainview/MachineViewWiring.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "engine/TurntableDeck.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/SongSteps.h"
#include "padedit/EngineResampleRunner.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/PadSampleServices.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SequenceEditCommand.h"
#include "sequencer/SequencerEngine.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/EngineTurntablePort.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewMixerDeskServices.h"
#include "ui/mainview/MixerStripEdits.h"
#include "ui/mainview/ResampleAllowance.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra::ui::mainview
{
// Created hidden: addChildComponent() adds the prompt without showing it, so it takes no space on
// screen until something makes it visible. The parts record owns the component; the view holds it
// only as a child.
void MachineViewWiring::buildConnectPrompt(MachineView& view, MachineViewParts& parts)
{
    parts.midiConnectPrompt = std::make_unique<ovra::ui::MidiConnectPromptComponent>();
    view.addChildComponent(*parts.midiConnectPrompt);
}

// Builds from the inside out: the sources, the model over them, then the desk that shows the
// model. The parts record owns both model and desk, while the callbacks hold references to the
// view, the parts and the processor, so all three must outlive the desk.
void MachineViewWiring::buildMixerDesk(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    auto& p = processor;
    ovra::ui::MixerViewModel::Sources sources;
    sources.pads = &p.getPadManager();
    sources.groups = &p.getMixerGroups();
    sources.master = &p.getMasterStrip();
    sources.sequencer = &p.getSequencerState();
    // The controller is captured by reference and the tree is looked up at each call, so the model
    // sees the chains as they are when it asks, not as they were when the desk was built.
    sources.chainTreeFor = [&effects = p.getEffectsController()](ovra::EffectChainTarget target, int index)
    { return effects.findChainTree(target, index); };
    sources.root = p.getProjectState();
    parts.mixerModel = std::make_unique<ovra::ui::MixerViewModel>(std::move(sources));
    parts.mixerDesk = std::make_unique<ovra::ui::MixerDeskComponent>();
    parts.mixerDesk->setServices(std::make_unique<MainViewMixerDeskServices>(view, parts, processor));
    // The desk gets a plain pointer and the parts record keeps the ownership, so the model has to
    // exist before this call and stay alive as long as the desk may read it.
    parts.mixerDesk->setModel(parts.mixerModel.get());
    parts.mixerDesk->setActivityWake(&p.getActivityWake());
    view.addChildComponent(*parts.mixerDesk);
    parts.mixerDesk->addComponentListener(&view);
    // Mute, solo and group moves refresh the desk's strips, and so do the stored mixes.
    view.stripEdits().onMixChanged = [&parts]
    {
        // The desk is looked up through the parts record at each call and not captured itself, so
        // a mix change that arrives while there is no desk does nothing.
        if (parts.mixerDesk != nullptr)
            parts.mixerDesk->refreshStrips();
    };
    // Must come after the assignment above: it takes the callback as it stands at this moment.
    // Assigned earlier, it would take whatever onMixChanged held before.
    view.mixCompare().refreshDeskStrips = view.stripEdits().onMixChanged;
    // Nothing to store while the desk would list only the master.
    view.mixCompare().deskListsOnlyMaster = [&parts]
    { return parts.mixerModel->buildStripList().strips.size() <= 1; };
}

// The model is completed first (tree, history, services, analysis hooks) and only then given to
// the component. Registration with the pad manager comes last, so no bank switch reaches a model
// that is only partly set up.
void MachineViewWiring::buildTurntable(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    auto& pads = processor.getPadManager();
    parts.turntableModel = std::make_unique<ovra::ui::turntable::TurntableViewModel>(&pads);
    // A ValueTree is a handle to shared data, so the model works on the project's own turntable
    // node and not on a copy. getChildWithName() answers an invalid tree when the project has no
    // such child.
    parts.turntableModel->attach(processor.getProjectState().getChildWithName(ovra::ids::turntable));
    // The deck's speed is the pad's: its changes are undo steps of the project.
    parts.turntableModel->setEditHistory(&processor.getEditHistory());
    parts.turntableModel->onNotice = toastNotice(parts);

    // The model owns the port; the port works on the engine's deck and the view, which therefore
    // have to outlive the model.
    parts.turntableModel->setServices(
        std::make_unique<EngineTurntablePort>(processor.getEngine().getTurntableDeck(), view));

    // The programming panel's analysis controller tells the deck's tempo and key.
    if (auto* panel = view.programmingPanel())
    {
        auto& analysis = panel->padAnalysis();
        // Fills only what is still empty, so pointers that the panel's controller already has stay
        // in place. buildWaveformEditor() sets the same two on the same controller without asking.
        if (analysis.padManager == nullptr)
            analysis.padManager = &pads;
        if (analysis.sampleCache == nullptr)
            analysis.sampleCache = &processor.getEngine().getSampleCache();
        // The hooks hold a reference to the panel's controller and are valid only as long as the
        // panel is. The second one checks the pad number first, so a number outside the pads'
        // range answers false without reaching the controller.
        parts.turntableModel->setAnalysisHooks(
            {[&analysis](int pad) { analysis.requestAnalysis(pad); },
             [&analysis](int pad) { return ovra::isValidPadNumber(pad) && analysis.isInFlight(pad); }});
    }

    parts.turntable = std::make_unique<ovra::ui::turntable::TurntableComponent>();
    parts.turntable->setViewModel(parts.turntableModel.get());
    // The setting is read at each call, so a change in the settings takes effect without building
    // the turntable again.
    parts.turntable->reverseCrossfaderProvider = [&processor]
    { return static_cast<bool>(processor.getSettingsStore().get(ovra::ids::reverseCrossfader)); };
    parts.turntable->onLoadSoundRequested = [&view, &parts]
    {
        // A negative selectedPad() means that no pad is chosen, and then there is nothing to load
        // onto. The load itself goes through the programming panel; without a panel the request
        // ends here.
        if (parts.turntableModel == nullptr || parts.turntableModel->selectedPad() < 0)
            return;
        if (auto* panel = view.programmingPanel())
            panel->requestLoadSound(parts.turntableModel->selectedPad());
    };
    parts.turntable->onFilesDropped = [&view](const juce::StringArray& paths)
    { view.loadFilesOntoDeckPad(paths); };
    parts.turntable->onClosed = [&view, &parts]
    {
        // The view can be closed in the middle of a scratch. The model is told that the scratch is
        // over before the focus goes back to the main view, as the hidden turntable may no longer
        // get the release.
        if (parts.turntableModel != nullptr)
            parts.turntableModel->scratch(false, 0.0f);
        view.grabFocusIfShowing();
    };
    view.addChildComponent(*parts.turntable);
    parts.turntable->addComponentListener(&view);

    // The pad manager belongs to the processor and keeps a plain pointer to the model, so this
    // registration has to be taken back before the model is destroyed.
    pads.addBankSwitchListener(parts.turntableModel.get());
}

// The timeline is built first because the tracker takes its state pointers and callbacks from it.
// Both views thus work on the same song, sequence, stored mixes and edit history, and differ only
// in how they show the position and in the direction of their switch button.
void MachineViewWiring::buildSongViews(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    auto& engine = processor.getEngine();
    // Decides in both models whether the tempo can be edited: yes in the standalone application,
    // no when a host runs the plug-in.
    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    parts.songTimelineModel = std::make_unique<ovra::SongTimelineViewModel>();
    auto& model = *parts.songTimelineModel;
    model.songState = &processor.getSongState();
    model.sequencerState = &processor.getSequencerState();
    model.mixPool = &processor.getStoredMixes();
    model.projectTempo = [&processor] { return processor.getProjectBpm(); };
    model.machineMode = [&engine] { return engine.getMachineMode(); };
    model.tempoEditable = standalone;
    // Undo and redo pressed in a song view go through the view's own verbs, so they take the same
    // path as the main view's and do not act on the history alone.
    model.undoInterceptor = [&view] { view.undo(); };
    model.redoInterceptor = [&view] { view.redo(); };
    model.setEditHistory(&processor.getEditHistory());

    parts.songTimeline = std::make_unique<ovra::ui::SongTimelineComponent>();
    auto& timeline = *parts.songTimeline;
    timeline.setViewModel(&model);
    // The timeline follows a tick of the song, while the tracker further down asks for the index
    // of the playing step.
    timeline.songPositionProvider = [&engine]
    { return static_cast<long long>(engine.getSequencerEngine().getSongTickForDisplay()); };
    timeline.onTogglePlay = [&view] { view.songPreviewTogglePlay(); };
    timeline.isPlayingProvider = [&engine] { return engine.getInternalTransport().playing.load(); };
    timeline.onClosed = [&view, &parts]
    {
        // Changing from one song view to the other also closes a view. With the flag set that is
        // no real leaving: without this return the preview would end and the focus would jump to
        // the main view in the middle of the switch.
        if (parts.switchingSongViews)
            return;
        view.endSongPreview();
        view.grabFocusIfShowing();
    };
    // The argument names the view to go to: true leads from the timeline to the tracker, and the
    // tracker's own button passes false to come back.
    timeline.onSwitchView = [&view] { view.switchSongView(true); };
    timeline.onPlayStep = [&view](int step) { view.songPreviewFromStep(step); };
    timeline.helpButton().setViewModel(&view.getHelpModeViewModel());
    view.addChildComponent(timeline);
    timeline.addComponentListener(&view);

    parts.songTrackerModel = std::make_unique<ovra::SongTrackerViewModel>();
    auto& tracker = *parts.songTrackerModel;
    // These are taken from the timeline's model as they stand now. Whoever later changes a source
    // or callback in one model has to change it in the other too, or the two views drift apart.
    tracker.songState = model.songState;
    tracker.sequencerState = model.sequencerState;
    tracker.mixPool = model.mixPool;
    tracker.projectTempo = model.projectTempo;
    tracker.machineMode = model.machineMode;
    tracker.tempoEditable = standalone;
    tracker.undoInterceptor = model.undoInterceptor;
    tracker.redoInterceptor = model.redoInterceptor;
    tracker.setEditHistory(&processor.getEditHistory());

    parts.songTracker = std::make_unique<ovra::ui::SongTrackerComponent>();
    auto& trackerView = *parts.songTracker;
    trackerView.setViewModel(&tracker);
    trackerView.playingStepProvider = [&engine] { return engine.getSequencerEngine().getCurrentStepIndex(); };
    trackerView.onTogglePlay = timeline.onTogglePlay;
    trackerView.isPlayingProvider = timeline.isPlayingProvider;
    // The same handler serves both views, since its check of switchingSongViews covers a switch in
    // either direction.
    trackerView.onClosed = timeline.onClosed;
    trackerView.onSwitchView = [&view] { view.switchSongView(false); };
    trackerView.helpButton().setViewModel(&view.getHelpModeViewModel());
    view.addChildComponent(trackerView);
    trackerView.addComponentListener(&view);
}

// Has to run before buildResampleService(), which takes the editor's address. The sample services
// are made before the editor for the same reason: the editor receives a plain pointer to them, and
// the parts record owns both.
void MachineViewWiring::buildWaveformEditor(MachineView& view, MachineViewParts& parts,
                                            PluginProcessor& processor)
{
    auto& p = processor;
    auto& engine = p.getEngine();
    // One way to make a checkpoint, handed to the sample services, the chop export and the editor
    // alike, so that edits from all three are stored through the project document in the same
    // manner.
    const auto checkpoint = [&p](const juce::String& label)
    { return p.getProjectDocument().createCheckpoint(label, true); };
    // The frames of a pad's sound that fit its share of the SP-1200 memory; -1 without a limit.
    const auto allowance = [&p](int pad)
    {
        // The parameters are read only for a valid pad number; any other number counts with a
        // clean pitch of 0. The machine rate is read at the call as well, so the allowance follows
        // a change of either value.
        const float clean = ovra::isValidPadNumber(pad)
                                ? p.getPadManager().padParameters(pad).mirror().getFloat(
                                      ovra::PadMirrorField::turntableCleanPitch)
                                : 0.0f;
        return ovra::ui::mainview::padFramesAllowance(
            p.sp1200RegionAllowanceSpSamples(pad), clean,
            static_cast<double>(p.getEngine().getEngineSettings().machineRate));
    };

    parts.waveformSampleServices = std::make_unique<ovra::PadSampleServices>();
    auto& services = *parts.waveformSampleServices;
    services.createCheckpoint = checkpoint;
    services.padManager = &p.getPadManager();
    services.sampleCache = &engine.getSampleCache();
    services.committer = &engine;
    services.history = &p.getEditHistory();
    services.derived = &p.getDerivedSamples();

    parts.waveformEditor = std::make_unique<ovra::ui::waveform::WaveformEditorComponent>();
    auto& editor = *parts.waveformEditor;
    editor.setPadManager(&p.getPadManager());
    editor.services.sampleCache = &engine.getSampleCache();
    editor.services.playback = &engine;
    editor.services.sampleCommitter = &engine;
    editor.setEditHistory(&p.getEditHistory());
    // The editor shares the programming panel's analysis controller, the one the turntable's hooks
    // ask too, so a pad's analysis is requested and tracked in one place. Without a panel the
    // editor is given no controller.
    if (auto* panel = view.programmingPanel())
    {
        auto& analysis = panel->padAnalysis();
        analysis.padManager = &p.getPadManager();
        analysis.sampleCache = &engine.getSampleCache();
        editor.setAnalysisController(&analysis);
    }
    editor.services.sampleServices = &services;
    // The chop export has its own set of services, separate from the editor's, so each one is set
    // here a second time. A service replaced in only one of the two sets would leave them working
    // on different objects.
    editor.services.chopExport.createCheckpoint = checkpoint;
    editor.services.chopExport.padManager = &p.getPadManager();
    editor.services.chopExport.sampleCache = &engine.getSampleCache();
    editor.services.chopExport.padSampleAllowance = allowance;
    editor.services.chopExport.sampleCommitter = &engine;
    editor.services.chopExport.derived = &p.getDerivedSamples();
    editor.services.createCheckpoint = checkpoint;
    editor.services.padSampleAllowance = allowance;
    editor.services.deletePad = [&p](int pad) { p.getSampleLoader().deletePadSample(pad); };
    editor.services.isInputStageEnabled = [&engine]
    { return engine.getEngineSettings().inputStage.values[0]; };
    editor.services.onEditHistoryChanged = [&view] { view.refreshFaceAfterPadEdit(); };
    editor.services.showNotice = toastNotice(parts);
    // The tempo source is set before refreshLabels(), so the labels can already use the project's
    // tempo when they are refreshed.
    editor.timestretchDialog().projectBpm = [&p] { return p.getProjectBpm(); };
    editor.timestretchDialog().refreshLabels();
    view.addChildComponent(editor);
    editor.addComponentListener(&view);
    editor.services.controlRegistry = &p.getControlRegistry();
    editor.setMidiAssignController(&p.getMidiAssignController());
}

// The grid reaches the rest of the program through its services: state and engine by pointer,
// actions and questions by callbacks that look up the current value when called. The view is
// needed for showing the grid, its help and the count-in.
void MachineViewWiring::buildDrumGridEditor(MachineView& view, MachineViewParts& parts,
                                            PluginProcessor& processor)
{
    auto& p = processor;
    auto& engine = p.getEngine();
    parts.drumGridEditor = std::make_unique<ovra::ui::drumgrid::DrumGridEditorComponent>();
    auto& grid = *parts.drumGridEditor;
    grid.setPadManager(&p.getPadManager());
    grid.services.sequencerState = &p.getSequencerState();
    grid.services.editHistory = &p.getEditHistory();
    grid.services.transport = &engine.getInternalTransport();
    grid.services.padTrigger = &engine;
    grid.services.sampleCache = &engine.getSampleCache();
    grid.setActivityWake(&p.getActivityWake());

    grid.services.createCheckpoint = [&p](const juce::String& name)
    { return p.getProjectDocument().createCheckpoint(name, true); };
    grid.services.onSequenceEdited = [&p] { p.publishSequence(); };
    grid.services.isRecording = [&p] { return p.getRecorder().isRecording(); };
    grid.services.onStartRecording = [&view, &p]
    {
        p.getRecorder().start();
        // The count-in shows from the first tick.
        p.getActivityWake().raise();
        view.followCountIn();
    };
    grid.services.onStopRecording = [&p] { p.getRecorder().stop(); };
    grid.services.showToast = toastNotice(parts);
    // Any mode other than 0 counts, so the grid does not tell the SP-1200 modes apart.
    grid.services.isSp1200Mode = [&engine] { return engine.getMachineMode() != 0; };
    grid.services.isPlaying = [&engine] { return engine.isLastBlockPlaying(); };
    // A count-in runs before the segment's start: the playhead waits there meanwhile. Where a
    // song step plays the shown segment, the playhead stands where that step is in it.
    grid.services.getPlayPosition = [&p, &engine]
    {
        // A negative position becomes 0, so -1.5 during a count-in gives 0.0. Outside song mode,
        // or with an external transport, this position is the answer and no song step is looked
        // up.
        const double position = std::max(0.0, engine.getLastBlockPosition());
        if (!p.isSongModeOn() || engine.isTransportExternal())
            return position;
        auto& sequencer = p.getSequencerState();
        // At least 1, because the result is divided by it below.
        const int q = std::max(1, sequencer.getPpqResolution());
        // From position to the nearest tick and back. With a resolution of 96, position 4.5 is
        // tick 432; if segmentTickAt() answers 48 for it, the playhead stands at 48 / 96 = 0.5.
        // The cast to double before the division keeps that fraction.
        const int64_t tick = std::llround(position * q);
        return static_cast<double>(engine.getSequencerEngine().segmentTickAt(tick, sequencer.getActiveSegment())) / q;
    };
    grid.services.isExternalTempo = [&engine] { return engine.isTransportExternal(); };
    grid.services.getExternalTempo = [&engine] { return engine.getLastBlockTempo(); };
    grid.services.isSongMode = [&p] { return p.isSongModeOn(); };
    // Answers -1 outside song mode, which segmentForSongStep turns into "no segment" in its turn.
    grid.services.getSongStep = [&p, &engine]
    { return p.isSongModeOn() ? static_cast<int>(engine.getSequencerEngine().getCurrentStepIndex()) : -1; };
    grid.services.segmentForSongStep = [&p](int step)
    {
        if (step < 0)
            return -1;
        const auto steps = ovra::activeSongTree(p.getSongState()).getChildWithName(ovra::ids::steps);
        // The step may come from the engine while the song has meanwhile become shorter, so it is
        // checked against the steps that exist now: with 5 steps, index 4 is the last valid one
        // and 5 answers -1.
        if (!steps.isValid() || step >= steps.getNumChildren())
            return -1;
        return ovra::SongSteps::readStep(steps.getChild(step)).segmentRef;
    };
    grid.services.onMuteSoloEdited = [&p]
    { MixerStripEdits::copyMuteSoloToEngine(p.getSequencerState(), p.getEngine()); };
    grid.services.getProjectTempo = [&p] { return p.getProjectBpm(); };
    grid.services.setProjectTempo = [&p](double bpm) { p.setProjectBpm(bpm); };

    view.addChildComponent(grid);
    grid.addComponentListener(&view);
    grid.helpButton().setViewModel(&view.getHelpModeViewModel());
    grid.services.controlRegistry = &p.getControlRegistry();
    grid.setMidiAssignController(&p.getMidiAssignController());

    // The hook sits on the programming panel and reaches the grid through the parts record, so a
    // quantize change without a grid editor is ignored.
    if (auto* panel = view.programmingPanel())
        panel->services.sequence.onQuantizeChanged = [&parts](int quantize)
        {
            if (parts.drumGridEditor != nullptr)
                parts.drumGridEditor->setDivisionFromQuantize(quantize);
        };
}

// Gathers what a resample needs: the pad's sound, its effect chain, the memory limit, the undo
// steps and the runner in the engine. The callbacks reach the processor and the view by reference,
// so the service must not outlive either.
void MachineViewWiring::buildResampleService(MachineView& view, MachineViewParts& parts,
                                             PluginProcessor& processor)
{
    auto& p = processor;
    parts.resampleService = std::make_unique<ovra::ResampleService>();
    auto& service = *parts.resampleService;
    service.padManager = &p.getPadManager();
    // Takes the pointer as it is now. Built before the waveform editor, the service would keep a
    // null pointer, even once the editor exists.
    service.editor = parts.waveformEditor.get();
    service.action.padManager = &p.getPadManager();
    service.action.committer = &p.getEngine();
    service.action.sampleCache = &p.getEngine().getSampleCache();
    service.action.derived = &p.getDerivedSamples();
    service.action.createCheckpoint = [&p](const juce::String& label)
    { return p.getProjectDocument().createCheckpoint(label, true); };
    // Turns the pitch change of a resampled pad into edits of the sequence's captured pitches,
    // returned and not performed here, so the caller can make them part of its own step.
    service.action.rebasePitch = [&p](int pad, float delta)
    {
        std::vector<juce::UndoableAction*> edits;
        // release() gives up the ownership of each command: the list holds plain pointers, and
        // whoever receives it has to pass them on to an owner or delete them.
        for (auto& command :
             ovra::SequenceEditCommand::rebaseCapturedPitch(&p.getSequencerState(), pad, delta))
            edits.push_back(command.release());
        return edits;
    };
    service.action.regionAllowance = [&p](int pad, double rate)
    { return ovra::ui::mainview::resampleFramesAtRate(p.sp1200RegionAllowanceSpSamples(pad), rate); };
    // The reader hands out a copy, so later changes to the live chain do not alter what the
    // service holds; a pad without a chain gives an invalid tree. The writer goes through the
    // effects controller and does not touch the tree itself.
    service.setChainAccess(
        [&p](int pad)
        {
            auto chain = p.getEffectsController().findChainTree(ovra::EffectChainTarget::Pad, pad);
            return chain.isValid() ? chain.createCopy() : juce::ValueTree();
        },
        [&p](int pad, const juce::ValueTree& state)
        { p.getEffectsController().applyChainState(ovra::EffectChainTarget::Pad, pad, state); });
    service.runner = ovra::engineResampleRunner(p.getEngine());
    // The service's messages go to the LCD, unlike those of the editors above, which use the
    // toast.
    service.notify = [&view](const juce::String& text) { view.lcdLines({text}, 1500); };
    // After a resample the faders read the pad's new values (the filter mode's caps first back
    // at their rest positions) and the LCD follows.
    service.onPadResampled = [&view](int) { view.refreshFaceAfterPadEdit(); };
}
} // namespace ovra::ui::mainview
