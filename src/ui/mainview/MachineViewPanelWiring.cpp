// The programming panel's services of the main view: the disk menu (saves, loads, imports,
// clears, exports, the undo history), the MIDI menu (mappings, assign, clock), the tempo, the
// knobs and the mixer flags, and the pad verbs that need the view's dialogs. Each function
// holds only the view and reaches the processor's objects when it runs.
#include "engine/AudioEngine.h"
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
#include "ui/mainview/MachineView.h"

#include <cmath>

void MachineView::wireProgrammingPanel(MasterControlComponent& panel)
{
    auto& p = mProcessor;
    const bool standalone = p.isStandalone();

    // Tempo, knobs and the mixer flags. A tempo set on the panel is one undo step.
    panel.getProjectTempo = [&p] { return p.getProjectBpm(); };
    panel.setProjectTempo = [this](double bpm) { setProjectTempoAsStep(bpm); };
    panel.onMixVolumeChanged = [&p](float gain)
    { p.getEngine().setMasterOutputGain(juce::jmax(0.0f, gain)); };
    panel.onMetronomeVolumeChanged = [&p](float level)
    { p.getSettingsStore().set(ovra::ids::metronomeGain, static_cast<double>(level)); };
    panel.onMixStateChanged = [&p] { p.pushMixStateToEngine(false); };
    panel.isSequenceRecording = [&p] { return p.getRecorder().isRecording(); };

    // MIDI clock page: the source is selectable only in the standalone program.
    panel.mClockSourceSelectable = standalone;
    panel.getClockSource = [&p]
    {
        const auto source = p.getSettingsStore().get(ovra::ids::midiClockSyncSource).toString();
        return source == "external" ? source : juce::String("internal");
    };
    panel.setClockSource = [&p](juce::String source)
    { p.getSettingsStore().set(ovra::ids::midiClockSyncSource, source); };
    panel.getClockSendEnabled = [&p]
    { return static_cast<bool>(p.getSettingsStore().get(ovra::ids::midiClockSendEnabled)); };
    panel.setClockSendEnabled = [&p](bool on)
    { p.getSettingsStore().set(ovra::ids::midiClockSendEnabled, on); };

    // MIDI menu: assign mode and the controller mappings.
    panel.toggleMidiAssign = [this] { toggleMidiAssign(); };
    panel.listMidiDevices = [this] { return listMidiDevices(); };
    panel.runMidiMapping = [this](int verb, const juce::String& device)
    { return runMidiMappingVerb(verb, device); };
    panel.exportMidiMappingToFile = [this](const juce::String& device) { exportMidiMappingToFile(device); };
    panel.importMidiMappingFromFile = [this](const juce::String& device)
    { importMidiMappingFromFile(device); };
    panel.openBluetoothMidi = [this] { openBluetoothMidiPairing(); };

    // Disk menu: the save page reads the document anew at every call.
    panel.getProjectName = [this] { return savePageState().projectName; };
    panel.hasProjectFile = [this] { return savePageState().hasFile; };
    panel.isProjectDirty = [this] { return savePageState().dirty; };
    panel.isProjectSaving = [this] { return savePageState().saving; };
    panel.getSaveProgress = [this] { return savePageState().progress; };
    panel.saveProjectInPlace = [this] { saveProjectInPlace(); };
    panel.saveProjectAs = [this](juce::String proposed) { openSaveProjectNameDialog(proposed); };
    panel.saveProjectToDisk = [this] { requestSaveProjectToDisk(); };

    // Loads: the standalone program lists the projects folder, a plug-in its recent projects.
    panel.listProjectFiles = [this, standalone]
    { return standalone ? ovra::project::listSavedProjects() : recentProjects(); };
    if (standalone)
        panel.browseForProject = [this]
        {
            if (onShellOpenProject)
                onShellOpenProject();
        };
    else
        panel.browseForProject = [this]
        { requestOpenProjectFromDisk("Open Project", "*" + juce::String(".ovra") + ";*.sp12;*.hfe"); };
    // The panel asked about unsaved changes itself; the load reports through loadFinished.
    panel.openProjectFile = [this](const juce::File& file)
    {
        openFileFromShell(file.getFullPathName());
        return juce::String();
    };
    panel.onChangesDiscarded = [this] { document().notifyChangesDiscarded(); };
    panel.newProject = [this] { newProjectFromMenu(); };
    if (standalone)
        panel.importSp1200Disk = [this]
        {
            if (onShellImportSp12)
                onShellImportSp12();
        };
    panel.importSp1200File = [this](const juce::File& file)
    {
        if (document().isLoading() || mLegacyImportRunning)
            return juce::String("A load is in progress");
        importSp12Disk(file.getFullPathName());
        return juce::String();
    };

    // Clears: a checkpoint, then one step; refused while an export runs.
    panel.clearBank = [this](int bank) { return clearBank(bank); };
    panel.clearAllBanks = [this] { return clearAllBanks(); };
    panel.clearSegmentsAndSongs = [this] { return clearSequencer(); };

    // Undo history: the document's checkpoints.
    panel.getHistoryRows = [this]
    {
        std::vector<MasterControlComponent::HistoryRow> rows;
        for (const auto& checkpoint : document().listCheckpoints())
            rows.push_back({checkpoint.id, checkpoint.number, checkpoint.label, checkpoint.audioMissing});
        return rows;
    };
    panel.restoreCheckpoint = [this](int id) { return document().restoreCheckpoint(id); };
    panel.clearHistory = [this] { document().clearHistory(); };

    // Exports.
    panel.exportPad = [this] { exportThroughPadManager(); };
    panel.exportBeat = [this] { exportMixdownVerb(); };
    panel.exportStems = [this] { exportStemsVerb(); };
    panel.exportSp1200Disk = [this] { exportSp12Verb(); };
    panel.exportHfeDisk = [this] { exportHfeVerb(); };
    panel.exportPromptDetail = [this](int item) { return exportPromptDetail(item); };
    panel.getExportProgress = [this] { return document().exportProgress(); };
    panel.onCancelExport = [this] { document().cancelExport(); };

    // Pad verbs that need this view or its services.
    panel.onRenamePad = [this](int pad) { openPadRename(pad); };
    panel.onResamplePad = [this](int pad)
    {
        if (mResampleService != nullptr)
            mResampleService->startResample(pad);
    };

    wirePanelSampling(panel);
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
    if (item == 3)
    {
        const int pad = p.getPadManager().getSelectedPad();
        if (!ovra::isValidPadNumber(pad))
            return {};
        const auto name = p.getPadManager().padParameters(pad).getPadName();
        return name.isNotEmpty() ? name : ovra::padDisplayName(pad);
    }
    if (item == 13 || item == 14)
        return "WON'T EXPORT: " + juce::String(document().planSp12Export());
    const bool songs = mFaceplate->top().screenMode().mode == ScreenModeManager::songMode;
    const int number = songs ? p.getSongState().getActiveSong() : p.getSequencerState().getActiveSegment();
    return (songs ? "Song " : "Seg ") + juce::String(number).paddedLeft('0', 2);
}
