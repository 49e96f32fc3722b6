#pragma once

// The front panel's service interfaces as a test plays the rest of the program: each answer is a
// function the test sets, the interface's own answer while it is empty.

#include "ui/frontpanel/MasterControlComponent.h"

#include <functional>

namespace ovra::test
{
// The panel's PanelSequenceClock answered by functions a test sets; an empty one gives the
// interface's own answer.
struct ClockScript final : ui::PanelSequenceClock
{
    struct Script
    {
        std::function<double()> getProjectTempo;
        std::function<void(double)> setProjectTempo;
        std::function<bool()> isExternalClockActive;
        std::function<int()> getSp1200Mode;
        std::function<void(int)> setSp1200Mode;
        std::function<bool()> isTransportPlaying;
        std::function<double()> getTransportPosition;
        std::function<double()> getTransportTempo;
        std::function<long long()> getSongTickPosition;
        std::function<std::vector<long long>()> getSongStepLengths;
        std::function<bool(long long, double&, double&)> getSongTimes;
        std::function<bool()> isSequencerRecording;
        std::function<void()> onActiveSequenceChanged;
        std::function<void(int, int)> onTimeSignatureChanged;
    };
    double getProjectTempo() override
    {
        return script.getProjectTempo ? script.getProjectTempo() : ui::PanelSequenceClock::getProjectTempo();
    }
    void setProjectTempo(double bpm) override
    {
        if (script.setProjectTempo)
            return script.setProjectTempo(bpm);
        ui::PanelSequenceClock::setProjectTempo(bpm);
    }
    bool isExternalClockActive() override
    {
        return script.isExternalClockActive ? script.isExternalClockActive()
                                            : ui::PanelSequenceClock::isExternalClockActive();
    }
    int getSp1200Mode() override
    {
        return script.getSp1200Mode ? script.getSp1200Mode() : ui::PanelSequenceClock::getSp1200Mode();
    }
    void setSp1200Mode(int mode) override
    {
        if (script.setSp1200Mode)
            return script.setSp1200Mode(mode);
        ui::PanelSequenceClock::setSp1200Mode(mode);
    }
    bool isTransportPlaying() override
    {
        return script.isTransportPlaying ? script.isTransportPlaying()
                                         : ui::PanelSequenceClock::isTransportPlaying();
    }
    double getTransportPosition() override
    {
        return script.getTransportPosition ? script.getTransportPosition()
                                           : ui::PanelSequenceClock::getTransportPosition();
    }
    double getTransportTempo() override
    {
        return script.getTransportTempo ? script.getTransportTempo()
                                        : ui::PanelSequenceClock::getTransportTempo();
    }
    long long getSongTickPosition() override
    {
        return script.getSongTickPosition ? script.getSongTickPosition()
                                          : ui::PanelSequenceClock::getSongTickPosition();
    }
    std::vector<long long> getSongStepLengths() override
    {
        return script.getSongStepLengths ? script.getSongStepLengths()
                                         : ui::PanelSequenceClock::getSongStepLengths();
    }
    bool getSongTimes(long long tick, double& elapsed, double& total) override
    {
        return script.getSongTimes ? script.getSongTimes(tick, elapsed, total)
                                   : ui::PanelSequenceClock::getSongTimes(tick, elapsed, total);
    }
    bool isSequencerRecording() override
    {
        return script.isSequencerRecording ? script.isSequencerRecording()
                                           : ui::PanelSequenceClock::isSequencerRecording();
    }
    void onActiveSequenceChanged() override
    {
        if (script.onActiveSequenceChanged)
            return script.onActiveSequenceChanged();
        ui::PanelSequenceClock::onActiveSequenceChanged();
    }
    void onTimeSignatureChanged(int numerator, int denominator) override
    {
        if (script.onTimeSignatureChanged)
            return script.onTimeSignatureChanged(numerator, denominator);
        ui::PanelSequenceClock::onTimeSignatureChanged(numerator, denominator);
    }
    Script script;
};

// The panel's PanelDiskServices answered by functions a test sets; an empty one gives the
// interface's own answer.
struct DiskScript final : ui::PanelDiskServices
{
    struct Script
    {
        std::function<bool()> isSequenceRecording;
        std::function<bool(int)> clearBank;
        std::function<bool()> clearAllBanks;
        std::function<bool()> clearSegmentsAndSongs;
        std::function<void()> newProject;
        std::function<bool()> offersMachineDiskImport;
        std::function<void()> importSp1200Disk;
        std::function<bool()> offersMachineDiskExport;
        std::function<void()> exportSp1200Disk;
        std::function<void()> exportHfeDisk;
        std::function<void()> exportPad;
        std::function<void()> exportBeat;
        std::function<void()> exportStems;
        std::function<juce::String(int)> exportPromptDetail;
        std::function<float()> getExportProgress;
        std::function<long long()> getExportCaptureState;
        std::function<void()> onCancelExport;
        std::function<juce::String()> getProjectName;
        std::function<bool()> hasProjectFile;
        std::function<bool()> isProjectDirty;
        std::function<bool()> isProjectSaving;
        std::function<float()> getSaveProgress;
        std::function<void()> saveProjectInPlace;
        std::function<void(juce::String)> saveProjectAs;
        std::function<bool()> offersSaveToDisk;
        std::function<void()> saveProjectToDisk;
        std::function<juce::Array<juce::File>()> listProjectFiles;
        std::function<bool()> offersBrowse;
        std::function<void()> browseForProject;
        std::function<std::optional<juce::String>(const juce::File&)> openProjectFile;
        std::function<std::optional<juce::String>(const juce::File&)> importSp1200File;
        std::function<void()> onChangesDiscarded;
    };
    bool isSequenceRecording() override
    {
        return script.isSequenceRecording ? script.isSequenceRecording()
                                          : ui::PanelDiskServices::isSequenceRecording();
    }
    bool clearBank(int bank) override
    {
        return script.clearBank ? script.clearBank(bank) : ui::PanelDiskServices::clearBank(bank);
    }
    bool clearAllBanks() override
    {
        return script.clearAllBanks ? script.clearAllBanks() : ui::PanelDiskServices::clearAllBanks();
    }
    bool clearSegmentsAndSongs() override
    {
        return script.clearSegmentsAndSongs ? script.clearSegmentsAndSongs()
                                            : ui::PanelDiskServices::clearSegmentsAndSongs();
    }
    void newProject() override
    {
        if (script.newProject)
            return script.newProject();
        ui::PanelDiskServices::newProject();
    }
    bool offersMachineDiskImport() override
    {
        return script.offersMachineDiskImport ? script.offersMachineDiskImport()
                                              : ui::PanelDiskServices::offersMachineDiskImport();
    }
    void importSp1200Disk() override
    {
        if (script.importSp1200Disk)
            return script.importSp1200Disk();
        ui::PanelDiskServices::importSp1200Disk();
    }
    bool offersMachineDiskExport() override
    {
        return script.offersMachineDiskExport ? script.offersMachineDiskExport()
                                              : ui::PanelDiskServices::offersMachineDiskExport();
    }
    void exportSp1200Disk() override
    {
        if (script.exportSp1200Disk)
            return script.exportSp1200Disk();
        ui::PanelDiskServices::exportSp1200Disk();
    }
    void exportHfeDisk() override
    {
        if (script.exportHfeDisk)
            return script.exportHfeDisk();
        ui::PanelDiskServices::exportHfeDisk();
    }
    void exportPad() override
    {
        if (script.exportPad)
            return script.exportPad();
        ui::PanelDiskServices::exportPad();
    }
    void exportBeat() override
    {
        if (script.exportBeat)
            return script.exportBeat();
        ui::PanelDiskServices::exportBeat();
    }
    void exportStems() override
    {
        if (script.exportStems)
            return script.exportStems();
        ui::PanelDiskServices::exportStems();
    }
    juce::String exportPromptDetail(int item) override
    {
        return script.exportPromptDetail ? script.exportPromptDetail(item)
                                         : ui::PanelDiskServices::exportPromptDetail(item);
    }
    float getExportProgress() override
    {
        return script.getExportProgress ? script.getExportProgress()
                                        : ui::PanelDiskServices::getExportProgress();
    }
    long long getExportCaptureState() override
    {
        return script.getExportCaptureState ? script.getExportCaptureState()
                                            : ui::PanelDiskServices::getExportCaptureState();
    }
    void onCancelExport() override
    {
        if (script.onCancelExport)
            return script.onCancelExport();
        ui::PanelDiskServices::onCancelExport();
    }
    juce::String getProjectName() override
    {
        return script.getProjectName ? script.getProjectName() : ui::PanelDiskServices::getProjectName();
    }
    bool hasProjectFile() override
    {
        return script.hasProjectFile ? script.hasProjectFile() : ui::PanelDiskServices::hasProjectFile();
    }
    bool isProjectDirty() override
    {
        return script.isProjectDirty ? script.isProjectDirty() : ui::PanelDiskServices::isProjectDirty();
    }
    bool isProjectSaving() override
    {
        return script.isProjectSaving ? script.isProjectSaving() : ui::PanelDiskServices::isProjectSaving();
    }
    float getSaveProgress() override
    {
        return script.getSaveProgress ? script.getSaveProgress() : ui::PanelDiskServices::getSaveProgress();
    }
    void saveProjectInPlace() override
    {
        if (script.saveProjectInPlace)
            return script.saveProjectInPlace();
        ui::PanelDiskServices::saveProjectInPlace();
    }
    void saveProjectAs(juce::String proposed) override
    {
        if (script.saveProjectAs)
            return script.saveProjectAs(proposed);
        ui::PanelDiskServices::saveProjectAs(proposed);
    }
    bool offersSaveToDisk() override
    {
        return script.offersSaveToDisk ? script.offersSaveToDisk()
                                       : ui::PanelDiskServices::offersSaveToDisk();
    }
    void saveProjectToDisk() override
    {
        if (script.saveProjectToDisk)
            return script.saveProjectToDisk();
        ui::PanelDiskServices::saveProjectToDisk();
    }
    juce::Array<juce::File> listProjectFiles() override
    {
        return script.listProjectFiles ? script.listProjectFiles()
                                       : ui::PanelDiskServices::listProjectFiles();
    }
    bool offersBrowse() override
    {
        return script.offersBrowse ? script.offersBrowse() : ui::PanelDiskServices::offersBrowse();
    }
    void browseForProject() override
    {
        if (script.browseForProject)
            return script.browseForProject();
        ui::PanelDiskServices::browseForProject();
    }
    std::optional<juce::String> openProjectFile(const juce::File& file) override
    {
        return script.openProjectFile ? script.openProjectFile(file)
                                      : ui::PanelDiskServices::openProjectFile(file);
    }
    std::optional<juce::String> importSp1200File(const juce::File& file) override
    {
        return script.importSp1200File ? script.importSp1200File(file)
                                       : ui::PanelDiskServices::importSp1200File(file);
    }
    void onChangesDiscarded() override
    {
        if (script.onChangesDiscarded)
            return script.onChangesDiscarded();
        ui::PanelDiskServices::onChangesDiscarded();
    }
    Script script;
};

// The panel's PanelHistoryServices answered by functions a test sets; an empty one gives the
// interface's own answer.
struct HistoryScript final : ui::PanelHistoryServices
{
    struct Script
    {
        std::function<std::vector<frontpanel::HistoryRow>()> getHistoryRows;
        std::function<ovra::LoadResult(int)> restoreCheckpoint;
        std::function<void()> clearHistory;
    };
    std::vector<frontpanel::HistoryRow> getHistoryRows() override
    {
        return script.getHistoryRows ? script.getHistoryRows() : ui::PanelHistoryServices::getHistoryRows();
    }
    ovra::LoadResult restoreCheckpoint(int id) override
    {
        return script.restoreCheckpoint ? script.restoreCheckpoint(id)
                                        : ui::PanelHistoryServices::restoreCheckpoint(id);
    }
    void clearHistory() override
    {
        if (script.clearHistory)
            return script.clearHistory();
        ui::PanelHistoryServices::clearHistory();
    }
    Script script;
};

// The panel's PanelMidiServices answered by functions a test sets; an empty one gives the
// interface's own answer.
struct MidiScript final : ui::PanelMidiServices
{
    struct Script
    {
        std::function<bool()> offersMappingExport;
        std::function<void()> toggleMidiAssign;
        std::function<juce::StringArray()> listMidiDevices;
        std::function<void()> openBluetoothMidi;
        std::function<juce::String(int, const juce::String&)> runMidiMapping;
        std::function<void(const juce::String&)> exportMidiMappingToFile;
        std::function<void(const juce::String&)> importMidiMappingFromFile;
        std::function<juce::String()> getClockSource;
        std::function<void(juce::String)> setClockSource;
        std::function<bool()> getClockSendEnabled;
        std::function<void(bool)> setClockSendEnabled;
    };
    void toggleMidiAssign() override
    {
        if (script.toggleMidiAssign)
            return script.toggleMidiAssign();
        ui::PanelMidiServices::toggleMidiAssign();
    }
    juce::StringArray listMidiDevices() override
    {
        return script.listMidiDevices ? script.listMidiDevices() : ui::PanelMidiServices::listMidiDevices();
    }
    void openBluetoothMidi() override
    {
        if (script.openBluetoothMidi)
            return script.openBluetoothMidi();
        ui::PanelMidiServices::openBluetoothMidi();
    }
    juce::String runMidiMapping(int verb, const juce::String& device) override
    {
        return script.runMidiMapping ? script.runMidiMapping(verb, device)
                                     : ui::PanelMidiServices::runMidiMapping(verb, device);
    }
    void exportMidiMappingToFile(const juce::String& device) override
    {
        if (script.exportMidiMappingToFile)
            return script.exportMidiMappingToFile(device);
        ui::PanelMidiServices::exportMidiMappingToFile(device);
    }
    void importMidiMappingFromFile(const juce::String& device) override
    {
        if (script.importMidiMappingFromFile)
            return script.importMidiMappingFromFile(device);
        ui::PanelMidiServices::importMidiMappingFromFile(device);
    }
    juce::String getClockSource() override
    {
        return script.getClockSource ? script.getClockSource() : ui::PanelMidiServices::getClockSource();
    }
    void setClockSource(juce::String source) override
    {
        if (script.setClockSource)
            return script.setClockSource(source);
        ui::PanelMidiServices::setClockSource(source);
    }
    bool getClockSendEnabled() override
    {
        return script.getClockSendEnabled ? script.getClockSendEnabled()
                                          : ui::PanelMidiServices::getClockSendEnabled();
    }
    void setClockSendEnabled(bool on) override
    {
        if (script.setClockSendEnabled)
            return script.setClockSendEnabled(on);
        ui::PanelMidiServices::setClockSendEnabled(on);
    }
    bool offersMappingExport() override
    {
        return script.offersMappingExport ? script.offersMappingExport()
                                          : ui::PanelMidiServices::offersMappingExport();
    }
    Script script;
};

// The panel's PanelSamplingServices answered by functions a test sets; an empty one gives the
// interface's own answer.
struct SamplingScript final : ui::PanelSamplingServices
{
    struct Script
    {
        std::function<void(float)> setSamplingThreshold;
        std::function<void(float)> setMaxSampleLength;
        std::function<void(bool)> setSamplingArmed;
        std::function<bool()> isSamplingArmed;
        std::function<void(int)> setSamplingTargetPad;
        std::function<void()> startLiveRecording;
        std::function<bool()> isLiveRecording;
        std::function<bool()> hasLiveTake;
        std::function<bool()> commitLiveTake;
        std::function<void()> discardLiveTake;
        std::function<int()> openSamplingInput;
        std::function<void()> stopLiveSampling;
        std::function<bool()> isSamplingInputActive;
        std::function<juce::String()> getInputDeviceName;
        std::function<bool(int)> cycleInputDevice;
        std::function<void(float)> setInputGain;
        std::function<float()> getInputLevel;
        std::function<void(bool)> setInputMonitoring;
        std::function<bool()> isInputMonitoring;
        std::function<void()> enterSamplingMode;
        std::function<bool()> prepareFileSampling;
        std::function<void(const juce::File&, double, std::function<void(bool, juce::String)>)>
            startFileSampling;
        std::function<bool()> isFileSamplingBusy;
    };
    void setSamplingThreshold(float level) override
    {
        if (script.setSamplingThreshold)
            return script.setSamplingThreshold(level);
        ui::PanelSamplingServices::setSamplingThreshold(level);
    }
    void setMaxSampleLength(float seconds) override
    {
        if (script.setMaxSampleLength)
            return script.setMaxSampleLength(seconds);
        ui::PanelSamplingServices::setMaxSampleLength(seconds);
    }
    void setSamplingArmed(bool on) override
    {
        if (script.setSamplingArmed)
            return script.setSamplingArmed(on);
        ui::PanelSamplingServices::setSamplingArmed(on);
    }
    bool isSamplingArmed() override
    {
        return script.isSamplingArmed ? script.isSamplingArmed()
                                      : ui::PanelSamplingServices::isSamplingArmed();
    }
    void setSamplingTargetPad(int pad) override
    {
        if (script.setSamplingTargetPad)
            return script.setSamplingTargetPad(pad);
        ui::PanelSamplingServices::setSamplingTargetPad(pad);
    }
    void startLiveRecording() override
    {
        if (script.startLiveRecording)
            return script.startLiveRecording();
        ui::PanelSamplingServices::startLiveRecording();
    }
    bool isLiveRecording() override
    {
        return script.isLiveRecording ? script.isLiveRecording()
                                      : ui::PanelSamplingServices::isLiveRecording();
    }
    bool hasLiveTake() override
    {
        return script.hasLiveTake ? script.hasLiveTake() : ui::PanelSamplingServices::hasLiveTake();
    }
    bool commitLiveTake() override
    {
        return script.commitLiveTake ? script.commitLiveTake() : ui::PanelSamplingServices::commitLiveTake();
    }
    void discardLiveTake() override
    {
        if (script.discardLiveTake)
            return script.discardLiveTake();
        ui::PanelSamplingServices::discardLiveTake();
    }
    int openSamplingInput() override
    {
        return script.openSamplingInput ? script.openSamplingInput()
                                        : ui::PanelSamplingServices::openSamplingInput();
    }
    void stopLiveSampling() override
    {
        if (script.stopLiveSampling)
            return script.stopLiveSampling();
        ui::PanelSamplingServices::stopLiveSampling();
    }
    bool isSamplingInputActive() override
    {
        return script.isSamplingInputActive ? script.isSamplingInputActive()
                                            : ui::PanelSamplingServices::isSamplingInputActive();
    }
    juce::String getInputDeviceName() override
    {
        return script.getInputDeviceName ? script.getInputDeviceName()
                                         : ui::PanelSamplingServices::getInputDeviceName();
    }
    bool cycleInputDevice(int direction) override
    {
        return script.cycleInputDevice ? script.cycleInputDevice(direction)
                                       : ui::PanelSamplingServices::cycleInputDevice(direction);
    }
    void setInputGain(float gain) override
    {
        if (script.setInputGain)
            return script.setInputGain(gain);
        ui::PanelSamplingServices::setInputGain(gain);
    }
    float getInputLevel() override
    {
        return script.getInputLevel ? script.getInputLevel() : ui::PanelSamplingServices::getInputLevel();
    }
    void setInputMonitoring(bool on) override
    {
        if (script.setInputMonitoring)
            return script.setInputMonitoring(on);
        ui::PanelSamplingServices::setInputMonitoring(on);
    }
    bool isInputMonitoring() override
    {
        return script.isInputMonitoring ? script.isInputMonitoring()
                                        : ui::PanelSamplingServices::isInputMonitoring();
    }
    void enterSamplingMode() override
    {
        if (script.enterSamplingMode)
            return script.enterSamplingMode();
        ui::PanelSamplingServices::enterSamplingMode();
    }
    bool prepareFileSampling() override
    {
        return script.prepareFileSampling ? script.prepareFileSampling()
                                          : ui::PanelSamplingServices::prepareFileSampling();
    }
    void startFileSampling(const juce::File& file, double speed,
                           std::function<void(bool, juce::String)> done) override
    {
        if (script.startFileSampling)
            return script.startFileSampling(file, speed, done);
        ui::PanelSamplingServices::startFileSampling(file, speed, done);
    }
    bool isFileSamplingBusy() override
    {
        return script.isFileSamplingBusy ? script.isFileSamplingBusy()
                                         : ui::PanelSamplingServices::isFileSamplingBusy();
    }
    Script script;
};

// The panel's PanelPadServices answered by functions a test sets; an empty one gives the
// interface's own answer.
struct PadsScript final : ui::PanelPadServices
{
    struct Script
    {
        std::function<void(int)> onResamplePad;
        std::function<void(int)> onEditWaveform;
        std::function<void(int)> onRenamePad;
        std::function<void(int)> onAssignPadMidi;
        std::function<void(int)> onPadMidiNote;
        std::function<void(int)> onLoadInstrument;
        std::function<void(int)> onOpenInstrument;
        std::function<void(int)> onClearInstrument;
        std::function<bool(int)> queryInstrumentReady;
        std::function<juce::String(int)> queryInstrumentStatus;
        std::function<bool(const juce::String&, const juce::String&, std::function<void(const juce::File&)>&)>
            chooseAudioFile;
        std::function<void(const juce::String&)> onLoadFailed;
    };
    void onResamplePad(int pad) override
    {
        if (script.onResamplePad)
            return script.onResamplePad(pad);
        ui::PanelPadServices::onResamplePad(pad);
    }
    void onEditWaveform(int pad) override
    {
        if (script.onEditWaveform)
            return script.onEditWaveform(pad);
        ui::PanelPadServices::onEditWaveform(pad);
    }
    void onRenamePad(int pad) override
    {
        if (script.onRenamePad)
            return script.onRenamePad(pad);
        ui::PanelPadServices::onRenamePad(pad);
    }
    void onAssignPadMidi(int pad) override
    {
        if (script.onAssignPadMidi)
            return script.onAssignPadMidi(pad);
        ui::PanelPadServices::onAssignPadMidi(pad);
    }
    void onPadMidiNote(int pad) override
    {
        if (script.onPadMidiNote)
            return script.onPadMidiNote(pad);
        ui::PanelPadServices::onPadMidiNote(pad);
    }
    void onLoadInstrument(int pad) override
    {
        if (script.onLoadInstrument)
            return script.onLoadInstrument(pad);
        ui::PanelPadServices::onLoadInstrument(pad);
    }
    void onOpenInstrument(int pad) override
    {
        if (script.onOpenInstrument)
            return script.onOpenInstrument(pad);
        ui::PanelPadServices::onOpenInstrument(pad);
    }
    void onClearInstrument(int pad) override
    {
        if (script.onClearInstrument)
            return script.onClearInstrument(pad);
        ui::PanelPadServices::onClearInstrument(pad);
    }
    bool queryInstrumentReady(int pad) override
    {
        return script.queryInstrumentReady ? script.queryInstrumentReady(pad)
                                           : ui::PanelPadServices::queryInstrumentReady(pad);
    }
    juce::String queryInstrumentStatus(int pad) override
    {
        return script.queryInstrumentStatus ? script.queryInstrumentStatus(pad)
                                            : ui::PanelPadServices::queryInstrumentStatus(pad);
    }
    bool chooseAudioFile(const juce::String& title, const juce::String& patterns,
                         std::function<void(const juce::File&)>& chosen) override
    {
        return script.chooseAudioFile ? script.chooseAudioFile(title, patterns, chosen)
                                      : ui::PanelPadServices::chooseAudioFile(title, patterns, chosen);
    }
    void onLoadFailed(const juce::String& text) override
    {
        if (script.onLoadFailed)
            return script.onLoadFailed(text);
        ui::PanelPadServices::onLoadFailed(text);
    }
    Script script;
};

// The panel's PanelMixServices answered by functions a test sets; an empty one gives the
// interface's own answer.
struct MixesScript final : ui::PanelMixServices
{
    struct Script
    {
        std::function<void(float)> onMixVolumeChanged;
        std::function<void(float)> onMetronomeVolumeChanged;
        std::function<void()> onMuteSoloChanged;
        std::function<void()> onMixStateChanged;
    };
    void onMixVolumeChanged(float gain) override
    {
        if (script.onMixVolumeChanged)
            return script.onMixVolumeChanged(gain);
        ui::PanelMixServices::onMixVolumeChanged(gain);
    }
    void onMetronomeVolumeChanged(float level) override
    {
        if (script.onMetronomeVolumeChanged)
            return script.onMetronomeVolumeChanged(level);
        ui::PanelMixServices::onMetronomeVolumeChanged(level);
    }
    void onMuteSoloChanged() override
    {
        if (script.onMuteSoloChanged)
            return script.onMuteSoloChanged();
        ui::PanelMixServices::onMuteSoloChanged();
    }
    void onMixStateChanged() override
    {
        if (script.onMixStateChanged)
            return script.onMixStateChanged();
        ui::PanelMixServices::onMixStateChanged();
    }
    Script script;
};
} // namespace ovra::test
