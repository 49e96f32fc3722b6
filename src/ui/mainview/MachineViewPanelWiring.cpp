// The programming panel's services of the main view: the disk menu (saves, loads, imports,
// clears, exports, the undo history), the MIDI menu (mappings, assign, clock), the tempo, the
// knobs and the mixer flags, and the pad verbs that need the view's dialogs. Each function
// holds only the view and reaches the processor's objects when it runs.
#include "engine/AudioEngine.h"
#include "frontpanel/MenuNavigationManager.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/ProjectTempoCommand.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/SampleChooserStart.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/mainview/ControllerWatch.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/ExportStatus.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/mainview/PanelSampling.h"

#include <cmath>

namespace ovra::ui
{
void MachineView::wireProgrammingPanel(MasterControlComponent& panel)
{
    auto& p = mProcessor;

    // The tempo: set on the panel it is one undo step. The transport and the song follow are the
    // processor's own answers (setProcessor).
    auto& sequence = panel.services.sequence;
    sequence.getProjectTempo = [&p] { return p.getProjectBpm(); };
    sequence.setProjectTempo = [this](double bpm) { setProjectTempoAsStep(bpm); };

    // The knobs and the mixer state.
    auto& mixes = panel.services.mixes;
    mixes.onMixVolumeChanged = [&p](float gain) { p.getEngine().setMasterOutputGain(juce::jmax(0.0f, gain)); };
    mixes.onMetronomeVolumeChanged = [&p](float level)
    { p.getSettingsStore().set(ovra::ids::metronomeGain, static_cast<double>(level)); };
    mixes.onMixStateChanged = [&p] { p.pushMixStateToEngine(false); };

    wirePanelDisk(panel);
    wirePanelHistoryMidiAndPads(panel);
    ovra::ui::mainview::PanelSampling::Services sampling;
    sampling.showMemoryFull = [this] { showMemoryFull(); };
    sampling.checkpoint = [this](const juce::String& label) { document().createCheckpoint(label, true); };
    sampling.closeFullScreenViews = [this] { closeFullScreenViews(nullptr); };
    ovra::ui::mainview::PanelSampling::Machine machine{p.getEngine(), p.getPadManager(), p.getProjectState(),
                                                       p.getLiveSamplingInput(), p.isStandalone()};
    mSampling = std::make_unique<ovra::ui::mainview::PanelSampling>(machine, std::move(sampling));
    mSampling->connect(panel);
}

void MachineView::wirePanelDisk(MasterControlComponent& panel)
{
    auto& p = mProcessor;
    const bool standalone = p.isStandalone();

    // Disk menu. The save page reads the document anew at every call.
    auto& disk = panel.services.disk;
    disk.getProjectName = [this] { return mDocuments->savePageState().projectName; };
    disk.hasProjectFile = [this] { return mDocuments->savePageState().hasFile; };
    disk.isProjectDirty = [this] { return mDocuments->savePageState().dirty; };
    disk.isProjectSaving = [this] { return mDocuments->savePageState().saving; };
    disk.getSaveProgress = [this] { return mDocuments->savePageState().progress; };
    disk.saveProjectInPlace = [this] { mDocuments->saveProjectInPlace(); };
    disk.saveProjectAs = [this](juce::String proposed) { mDocuments->openSaveProjectNameDialog(proposed); };
    disk.saveProjectToDisk = [this] { mDocuments->requestSaveProjectToDisk(); };

    // Loads: the standalone program lists the projects folder, a plug-in its recent projects.
    disk.listProjectFiles = [this, standalone]
    { return standalone ? ovra::project::listSavedProjects() : mDocuments->recentProjects(); };
    if (standalone)
        disk.browseForProject = [this]
        {
            if (onShellOpenProject)
                onShellOpenProject();
        };
    else
        disk.browseForProject = [this] {
            mDocuments->requestOpenProjectFromDisk("Open Project",
                                                   "*" + juce::String(".ovra") + ";*.sp12;*.hfe");
        };
    // The panel asked about unsaved changes itself; the load reports through loadFinished.
    disk.openProjectFile = [this](const juce::File& file)
    {
        mDocuments->openFileFromShell(file.getFullPathName());
        return juce::String();
    };
    disk.onChangesDiscarded = [this] { document().notifyChangesDiscarded(); };
    disk.newProject = [this] { mDocuments->newProjectFromMenu(); };
    if (standalone)
        disk.importSp1200Disk = [this]
        {
            if (onShellImportSp12)
                onShellImportSp12();
        };
    disk.importSp1200File = [this](const juce::File& file) { return mDocuments->importSp1200File(file); };

    // Clears: a checkpoint, then one step; refused while an export runs.
    disk.isSequenceRecording = [&p] { return p.getRecorder().isRecording(); };
    disk.clearBank = [this](int bank) { return clearBank(bank); };
    disk.clearAllBanks = [this] { return clearAllBanks(); };
    disk.clearSegmentsAndSongs = [this] { return clearSequencer(); };

    // Exports.
    disk.exportPad = [this] { mDocuments->exportThroughPadManager(); };
    disk.exportBeat = [this] { mDocuments->exportMixdownVerb(); };
    disk.exportStems = [this] { mDocuments->exportStemsVerb(); };
    disk.exportSp1200Disk = [this] { mDocuments->exportSp12Verb(); };
    disk.exportHfeDisk = [this] { mDocuments->exportHfeVerb(); };
    disk.exportPromptDetail = [this](int item) { return exportPromptDetail(item); };
    disk.getExportProgress = [this] { return document().exportProgress(); };
    disk.getExportCaptureState = [this] { return ui::mainview::exportCaptureStateOnPanel(document().captureStatus()); };
    disk.onCancelExport = [this] { document().cancelExport(); };
}

void MachineView::wirePanelHistoryMidiAndPads(MasterControlComponent& panel)
{
    auto& p = mProcessor;
    const bool standalone = p.isStandalone();

    // Undo history: the document's checkpoints.
    auto& history = panel.services.history;
    history.getHistoryRows = [this]
    {
        std::vector<MasterControlComponent::HistoryRow> rows;
        for (const auto& checkpoint : document().listCheckpoints())
            rows.push_back({checkpoint.id, checkpoint.number, checkpoint.label, checkpoint.audioMissing});
        return rows;
    };
    history.restoreCheckpoint = [this](int id) { return document().restoreCheckpoint(id); };
    history.clearHistory = [this] { document().clearHistory(); };

    // MIDI menu: assign mode, the controller mappings and the clock page, whose source is
    // selectable only in the standalone program.
    auto& midi = panel.services.midi;
    midi.toggleMidiAssign = [this] { toggleMidiAssign(); };
    midi.listMidiDevices = [this] { return mDocuments->listMidiDevices(); };
    midi.runMidiMapping = [this](int verb, const juce::String& device)
    { return mDocuments->runMidiMappingVerb(verb, device); };
    midi.exportMidiMappingToFile = [this](const juce::String& device)
    { mDocuments->exportMidiMappingToFile(device); };
    midi.importMidiMappingFromFile = [this](const juce::String& device)
    { mDocuments->importMidiMappingFromFile(device); };
    midi.openBluetoothMidi = [this] { mControllerWatch->openBluetoothPairing(); };
    panel.mClockSourceSelectable = standalone;
    midi.getClockSource = [&p]
    {
        const auto source = p.getSettingsStore().get(ovra::ids::midiClockSyncSource).toString();
        return source == "external" ? source : juce::String("internal");
    };
    midi.setClockSource = [&p](juce::String source)
    { p.getSettingsStore().set(ovra::ids::midiClockSyncSource, source); };
    midi.getClockSendEnabled = [&p]
    { return static_cast<bool>(p.getSettingsStore().get(ovra::ids::midiClockSendEnabled)); };
    midi.setClockSendEnabled = [&p](bool on) { p.getSettingsStore().set(ovra::ids::midiClockSendEnabled, on); };

    // Pad verbs that need this view or its services.
    auto& pads = panel.services.pads;
    pads.onRenamePad = [this](int pad) { openPadRename(pad); };
    pads.chooseAudioFile = [this](const juce::String& title, const juce::String& patterns,
                                  std::function<void(const juce::File&)> chosen)
    {
        mParts.dialogs->chooseFile({title, sampleChooserStart(), patterns, false, false, false},
                             std::move(chosen));
    };
    pads.onPadMidiNote = [this](int pad) { openPadMidiDialog(pad); };
    pads.onLoadFailed = [this](const juce::String& text) { mParts.toast->show(text, MainViewToast::failureTicks); };
    pads.onResamplePad = [this](int pad)
    {
        if (mParts.resampleService != nullptr)
            mParts.resampleService->startResample(pad);
    };
}

void MachineView::setProjectTempoAsStep(double bpm)
{
    auto& p = mProcessor;
    const double old = p.getProjectBpm();
    if (!std::isfinite(bpm) || std::abs(bpm - old) < 1e-9)
        return;
    mEditHistory->perform(
        new ovra::ProjectTempoCommand([&p](double value) { p.setProjectBpm(value); }, old, bpm), -1, "Tempo");
}

juce::String MachineView::exportPromptDetail(int item)
{
    auto& p = mProcessor;
    using Item = frontpanel::MenuNavigationManager::DiskItem;
    if (item == Item::exportPadItem)
    {
        const int pad = p.getPadManager().getSelectedPad();
        if (!ovra::isValidPadNumber(pad))
            return {};
        const auto name = p.getPadManager().padParameters(pad).getPadName();
        return name.isNotEmpty() ? name : ovra::padDisplayName(pad);
    }
    if (item == Item::exportSp1200Item || item == Item::exportHfeItem)
        return "WON'T EXPORT: " + juce::String(document().planSp12Export());
    const bool songs = mParts.faceplate->top().screenMode().mode == frontpanel::ScreenModeManager::songMode;
    const int number = songs ? p.getSongState().getActiveSong() : p.getSequencerState().getActiveSegment();
    return (songs ? "Song " : "Seg ") + juce::String(number).paddedLeft('0', 2);
}
} // namespace ovra::ui
