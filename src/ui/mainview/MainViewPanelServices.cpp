/*
 * Answers the front panel's requests by passing them to the main view, its document controller,
 * its parts or the processor, and stores no results of its own. connect builds one object, ties
 * the panel's disk, history, MIDI and pad links to it and hands it to the panel. From then on a
 * call comes in through one of those links, goes to the component that does the work, and any
 * answer returns in the form the panel shows, such as history rows or a prompt line. The shell
 * callbacks, the resample service and the dialogs may be absent, so they are tested when a call
 * needs them.
 */
#include "ui/mainview/MainViewPanelServices.h"

#include "effectcontrol/InstrumentController.h"
#include "engine/AudioEngine.h"
#include "frontpanel/MenuNavigationManager.h"
#include "hosting/HostedInstrument.h"
#include "hosting/PadInstrumentHost.h"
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
#include "ui/mainview/MachineViewParts.h"
#include "ui/mainview/MainViewToast.h"

#include <cmath>

namespace ovra::ui::mainview
{
// Keeps references to the view and its parts, so both must outlive this object; the processor goes
// to the base class.
MainViewPanelServices::MainViewPanelServices(MachineView& view, MachineViewParts& parts,
                                             PluginProcessor& processor)
    : ProcessorPanelServices(processor)
    , mView(view)
    , mParts(parts)
{
}

// The links get a plain pointer while the panel receives the ownership, so they stay valid only as
// long as the panel keeps the object.
void MainViewPanelServices::connect(MasterControlComponent& panel, MachineView& view, MachineViewParts& parts,
                                    PluginProcessor& processor)
{
    auto services = std::make_unique<MainViewPanelServices>(view, parts, processor);
    services->attachClockAndMixes(panel);
    panel.services.disk.attach(services.get());
    panel.services.history.attach(services.get());
    panel.services.midi.attach(services.get());
    panel.services.pads.verbs.attach(services.get());
    panel.mClockSourceSelectable = processor.isStandalone();
    // Has to come last: after the move `services` is null, and a later attach(services.get())
    // would hand out a null pointer. The object itself does not move, so the pointers attached
    // above still hold.
    panel.adoptServiceProvider(std::move(services));
}

//==============================================================================
void MainViewPanelServices::setProjectTempo(double bpm)
{
    // The setter given to the command captures the processor and not this object, so an undo or
    // redo can still run after the panel's services are gone.
    auto& p = mProcessor;
    const double old = p.getProjectBpm();
    // NaN and infinity are turned away first. A tempo within 1e-9 of the present one adds no undo
    // step: 120 to 120.0000000001 is ignored, 120 to 120.01 is recorded.
    if (!std::isfinite(bpm) || std::abs(bpm - old) < 1e-9)
        return;
    // The old tempo was read before the command is performed, because the command needs it as the
    // value to go back to.
    p.getEditHistory().perform(
        new ovra::ProjectTempoCommand([&p](double value) { p.setProjectBpm(value); }, old, bpm), -1, "Tempo");
}

// Asks the view each time instead of remembering what setSp1200Mode was given.
int MainViewPanelServices::getSp1200Mode()
{
    return mView.sp1200ModeInForce();
}

// Hands the wish to the document controller and returns no result; read getSp1200Mode for the mode
// that holds afterwards.
void MainViewPanelServices::setSp1200Mode(int mode)
{
    mView.documents().requestSp1200Mode(mode);
}

//==============================================================================
// The clears: a checkpoint, then one step; refused while an export runs.
bool MainViewPanelServices::isSequenceRecording()
{
    return mProcessor.getRecorder().isRecording();
}

bool MainViewPanelServices::clearBank(int bank)
{
    // The bank number and the view's answer both pass through unchanged.
    return mView.clearBank(bank);
}

bool MainViewPanelServices::clearAllBanks()
{
    return mView.clearAllBanks();
}

bool MainViewPanelServices::clearSegmentsAndSongs()
{
    return mView.clearSequencer();
}

void MainViewPanelServices::newProject()
{
    mView.documents().newProjectFromMenu();
}

// The machine disk import asks the shell for its file, which only the standalone program has.
bool MainViewPanelServices::offersMachineDiskImport()
{
    return mProcessor.isStandalone();
}

void MainViewPanelServices::importSp1200Disk()
{
    // Without a shell callback the command does nothing.
    if (mView.onShellImportSp12)
        mView.onShellImportSp12();
}

void MainViewPanelServices::exportSp1200Disk()
{
    mView.documents().exportSp12Verb();
}

void MainViewPanelServices::exportHfeDisk()
{
    mView.documents().exportHfeVerb();
}

void MainViewPanelServices::exportPad()
{
    mView.documents().exportThroughPadManager();
}

void MainViewPanelServices::exportBeat()
{
    mView.documents().exportMixdownVerb();
}

void MainViewPanelServices::exportStems()
{
    mView.documents().exportStemsVerb();
}

// The second row of a disk export's question: the pad, the machine disk's losses or the sequence.
juce::String MainViewPanelServices::exportPromptDetail(int item)
{
    // Items other than the pad and the two machine disk exports fall through to the last lines and
    // get the song or segment number.
    auto& p = mProcessor;
    using Item = frontpanel::MenuNavigationManager::DiskItem;
    if (item == Item::exportPadItem)
    {
        const int pad = p.getPadManager().getSelectedPad();
        // With no valid pad selected the row stays empty, and the pad's parameters are not looked
        // up with a bad number.
        if (!ovra::isValidPadNumber(pad))
            return {};
        const auto name = p.getPadManager().padParameters(pad).getPadName();
        // A pad without a name of its own is shown under its display name, so the row still tells
        // which pad is meant.
        return name.isNotEmpty() ? name : ovra::padDisplayName(pad);
    }
    // Both disk formats share one plan, so they list the same losses.
    if (item == Item::exportSp1200Item || item == Item::exportHfeItem)
        return "WON'T EXPORT: " + juce::String(p.getProjectDocument().planSp12Export());
    // The faceplate's screen mode decides which number is meant: the active song in song mode, the
    // active segment in any other mode.
    const bool songs = mParts.faceplate->top().screenMode().mode == frontpanel::ScreenModeManager::songMode;
    const int number = songs ? p.getSongState().getActiveSong() : p.getSequencerState().getActiveSegment();
    // Pads to two digits without cutting longer numbers: segment 7 gives "Seg 07", song 12 gives
    // "Song 12" and 100 would stay "100".
    return (songs ? "Song " : "Seg ") + juce::String(number).paddedLeft('0', 2);
}

float MainViewPanelServices::getExportProgress()
{
    return mProcessor.getProjectDocument().exportProgress();
}

long long MainViewPanelServices::getExportCaptureState()
{
    // The document's capture status is translated into the panel's number by
    // exportCaptureStateOnPanel, so a new status has to be handled there.
    return exportCaptureStateOnPanel(mProcessor.getProjectDocument().captureStatus());
}

void MainViewPanelServices::onCancelExport()
{
    mProcessor.getProjectDocument().cancelExport();
}

//==============================================================================
// The save page reads the document anew at every call.
juce::String MainViewPanelServices::getProjectName()
{
    // This getter and the four below each take one field from a fresh page state, so two calls in
    // a row can describe different moments.
    return mView.documents().savePageState().projectName;
}

bool MainViewPanelServices::hasProjectFile()
{
    return mView.documents().savePageState().hasFile;
}

bool MainViewPanelServices::isProjectDirty()
{
    return mView.documents().savePageState().dirty;
}

bool MainViewPanelServices::isProjectSaving()
{
    return mView.documents().savePageState().saving;
}

float MainViewPanelServices::getSaveProgress()
{
    return mView.documents().savePageState().progress;
}

void MainViewPanelServices::saveProjectInPlace()
{
    mView.documents().saveProjectInPlace();
}

void MainViewPanelServices::saveProjectAs(juce::String proposed)
{
    // The proposed name goes to the name dialog, not straight to a save.
    mView.documents().openSaveProjectNameDialog(proposed);
}

void MainViewPanelServices::saveProjectToDisk()
{
    mView.documents().requestSaveProjectToDisk();
}

//==============================================================================
// Loads: the standalone program lists the projects folder, a plug-in its recent projects.
juce::Array<juce::File> MainViewPanelServices::listProjectFiles()
{
    return mProcessor.isStandalone() ? ovra::project::listSavedProjects()
                                     : mView.documents().recentProjects();
}

void MainViewPanelServices::browseForProject()
{
    // The standalone program leaves the file choice to its shell; a plug-in asks through the
    // document controller.
    if (mProcessor.isStandalone())
    {
        if (mView.onShellOpenProject)
            mView.onShellOpenProject();
        // Returns even when no shell callback is set, so the standalone program does not fall
        // through to the plug-in's request.
        return;
    }
    // The pieces join to "*.ovra;*.sp12;*.hfe", so disk images are offered beside projects. The
    // juce::String in the middle is what lets + join the literals.
    mView.documents().requestOpenProjectFromDisk("Open Project",
                                                 "*" + juce::String(".ovra") + ";*.sp12;*.hfe");
}

// The panel asked about unsaved changes itself; the load reports through loadFinished.
std::optional<juce::String> MainViewPanelServices::openProjectFile(const juce::File& file)
{
    mView.documents().openFileFromShell(file.getFullPathName());
    // The same answer whatever becomes of the load: a present but empty text, which a caller can
    // tell from std::nullopt. It must not be read as proof that the project opened.
    return juce::String();
}

std::optional<juce::String> MainViewPanelServices::importSp1200File(const juce::File& file)
{
    // Unlike openProjectFile, this returns the controller's own answer.
    return mView.documents().importSp1200File(file);
}

void MainViewPanelServices::onChangesDiscarded()
{
    mProcessor.getProjectDocument().notifyChangesDiscarded();
}

//==============================================================================
// The undo history: the document's checkpoints.
std::vector<frontpanel::HistoryRow> MainViewPanelServices::getHistoryRows()
{
    // The rows keep the order in which the document lists its checkpoints.
    std::vector<frontpanel::HistoryRow> rows;
    for (const auto& checkpoint : mProcessor.getProjectDocument().listCheckpoints())
        rows.push_back({checkpoint.id, checkpoint.number, checkpoint.label, checkpoint.audioMissing});
    return rows;
}

ovra::LoadResult MainViewPanelServices::restoreCheckpoint(int id)
{
    return mProcessor.getProjectDocument().restoreCheckpoint(id);
}

void MainViewPanelServices::clearHistory()
{
    mProcessor.getProjectDocument().clearHistory();
}

//==============================================================================
// The MIDI menu: assign mode, the controller mappings and the clock page, whose source is
// selectable only in the standalone program.
void MainViewPanelServices::toggleMidiAssign()
{
    mView.toggleMidiAssign();
}

juce::StringArray MainViewPanelServices::listMidiDevices()
{
    return mView.documents().listMidiDevices();
}

void MainViewPanelServices::openBluetoothMidi()
{
    mView.controllerWatch().openBluetoothPairing();
}

juce::String MainViewPanelServices::runMidiMapping(int verb, const juce::String& device)
{
    return mView.documents().runMidiMappingVerb(verb, device);
}

void MainViewPanelServices::exportMidiMappingToFile(const juce::String& device)
{
    mView.documents().exportMidiMappingToFile(device);
}

void MainViewPanelServices::importMidiMappingFromFile(const juce::String& device)
{
    mView.documents().importMidiMappingFromFile(device);
}

// Only the exact text "external" counts as external; a missing value or "External" reads as
// "internal". The setter stores its text unchecked, so another word written there also comes back
// as "internal".
juce::String MainViewPanelServices::getClockSource()
{
    const auto source = mProcessor.getSettingsStore().get(ovra::ids::midiClockSyncSource).toString();
    return source == "external" ? source : juce::String("internal");
}

void MainViewPanelServices::setClockSource(juce::String source)
{
    mProcessor.getSettingsStore().set(ovra::ids::midiClockSyncSource, source);
}

bool MainViewPanelServices::getClockSendEnabled()
{
    // A void value converts to false, which reads as clock sending off.
    return static_cast<bool>(mProcessor.getSettingsStore().get(ovra::ids::midiClockSendEnabled));
}

void MainViewPanelServices::setClockSendEnabled(bool on)
{
    mProcessor.getSettingsStore().set(ovra::ids::midiClockSendEnabled, on);
}

//==============================================================================
// The pad verbs that open the view's dialogs and views.
void MainViewPanelServices::onResamplePad(int pad)
{
    // Without a resample service the request is dropped silently.
    if (mParts.resampleService != nullptr)
        mParts.resampleService->startResample(pad);
}

void MainViewPanelServices::onEditWaveform(int pad)
{
    mView.openWaveformEditor(pad);
}

void MainViewPanelServices::onRenamePad(int pad)
{
    mView.openPadRename(pad);
}

void MainViewPanelServices::onAssignPadMidi(int pad)
{
    mView.assignPadMidi(pad);
}

void MainViewPanelServices::onPadMidiNote(int pad)
{
    mView.openPadMidiDialog(pad);
}

void MainViewPanelServices::onLoadInstrument(int pad)
{
    mView.openInstrumentPicker(pad);
}

void MainViewPanelServices::onOpenInstrument(int pad)
{
    mView.openInstrumentEditor(pad);
}

void MainViewPanelServices::onClearInstrument(int pad)
{
    // Goes directly to the processor's instrument controller, whereas loading and opening an
    // instrument go through the view.
    mProcessor.getInstrumentController().clearInstrument(pad);
}

bool MainViewPanelServices::queryInstrumentReady(int pad)
{
    // The pad number is tested before the host is asked, so an invalid pad gives the same null as
    // a pad without an instrument.
    const auto* instrument =
        ovra::isValidPadNumber(pad) ? mProcessor.getEngine().getInstrumentHost().getInstrument(pad) : nullptr;
    // An instrument that exists but has not loaded is not ready; queryInstrumentStatus still
    // returns its text, which can tell the two cases apart.
    return instrument != nullptr && instrument->isLoaded();
}

juce::String MainViewPanelServices::queryInstrumentStatus(int pad)
{
    const auto* instrument =
        ovra::isValidPadNumber(pad) ? mProcessor.getEngine().getInstrumentHost().getInstrument(pad) : nullptr;
    // Empty for an invalid pad as well as for a pad without an instrument.
    return instrument != nullptr ? instrument->statusText() : juce::String();
}

// `chosen` comes by reference so that a refusal leaves it with the caller: on false it is
// untouched and can be used for another way of choosing.
bool MainViewPanelServices::chooseAudioFile(const juce::String& title, const juce::String& patterns,
                                            std::function<void(const juce::File&)>& chosen)
{
    if (mParts.dialogs == nullptr)
        return false;
    // After this move the caller should treat its callback as spent.
    mParts.dialogs->chooseFile({title, sampleChooserStart(), patterns, false, false, false},
                               std::move(chosen));
    // Means that the chooser was asked for, not that a file was picked.
    return true;
}

void MainViewPanelServices::onLoadFailed(const juce::String& text)
{
    // Stays for 250 ticks of 16 ms, 4 s, against about 1.7 s for an ordinary notice. The toast
    // must exist by then, as it is not tested for null.
    mParts.toast->show(text, MainViewToast::failureTicks);
}
} // namespace ovra::ui::mainview
