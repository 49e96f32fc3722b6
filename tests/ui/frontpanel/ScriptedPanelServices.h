/*
 * Lets a test stand in for the program around the front panel, with one final struct per service
 * interface. A call from the panel lands in an override, which looks in the struct's public script
 * member for the function of the same name and hands the arguments to it, or to the nobody member
 * when that slot is empty. The slot is looked up again at each call, so a test can fill, swap or
 * empty it between two panel actions. The overrides record nothing themselves, so answers that
 * belong together agree only when the test's functions share captured state.
 */
#pragma once

// The front panel's service interfaces as a test plays the rest of the program: each answer is a
// function the test sets, the interface's Unattached answer while it is empty.

#include "ui/frontpanel/MasterControlComponent.h"

#include <functional>

namespace ovra::test
{
// The panel's PanelSequenceClock answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct ClockScript final : ui::PanelSequenceClock
{
    // The slots sit in a nested struct because they carry the names of the overrides: a class
    // cannot have a data member and a member function of the same name. A new interface method
    // needs both a slot here and an override below that tests it.
    struct Script
    {
        // Getter and setter slots are independent. If getProjectTempo returns a fixed 96.0 and the
        // panel then sets 120.0, the next read is still 96.0, unless both functions capture one
        // variable that the setter writes.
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
        // The two references are outputs: the function writes the times through them and returns
        // the bool separately. A lambda set here must take them by reference too, since one taking
        // plain doubles would compile but fill in its own copies.
        std::function<bool(long long, double&, double&)> getSongTimes;
        std::function<bool()> isSequencerRecording;
        std::function<void()> onActiveSequenceChanged;
        std::function<void(int, int)> onTimeSignatureChanged;
    };
    // The conditional evaluates just the chosen side, so a scripted answer does not also call
    // nobody. The test for emptiness has to come first because calling an empty std::function
    // throws std::bad_function_call.
    double getProjectTempo() override
    {
        return script.getProjectTempo ? script.getProjectTempo() : nobody.getProjectTempo();
    }
    void setProjectTempo(double bpm) override
    {
        // Returning a void call is legal in a void method, and here the return is what keeps the
        // two paths apart: without it a scripted call would fall through and reach nobody as well.
        // The other void overrides follow the same shape.
        if (script.setProjectTempo)
            return script.setProjectTempo(bpm);
        nobody.setProjectTempo(bpm);
    }
    bool isExternalClockActive() override
    {
        return script.isExternalClockActive ? script.isExternalClockActive() : nobody.isExternalClockActive();
    }
    int getSp1200Mode() override
    {
        return script.getSp1200Mode ? script.getSp1200Mode() : nobody.getSp1200Mode();
    }
    void setSp1200Mode(int mode) override
    {
        if (script.setSp1200Mode)
            return script.setSp1200Mode(mode);
        nobody.setSp1200Mode(mode);
    }
    // Playing state, position and tempo are three separate questions. A test that scripts just
    // this one as true leaves the position and tempo to nobody, so a moving transport needs the
    // position slot set as well.
    bool isTransportPlaying() override
    {
        return script.isTransportPlaying ? script.isTransportPlaying() : nobody.isTransportPlaying();
    }
    double getTransportPosition() override
    {
        return script.getTransportPosition ? script.getTransportPosition() : nobody.getTransportPosition();
    }
    double getTransportTempo() override
    {
        return script.getTransportTempo ? script.getTransportTempo() : nobody.getTransportTempo();
    }
    long long getSongTickPosition() override
    {
        return script.getSongTickPosition ? script.getSongTickPosition() : nobody.getSongTickPosition();
    }
    // The lengths come back by value, so the panel gets its own vector and cannot alter the one a
    // script captured. A script can return a different number of steps on the next call.
    std::vector<long long> getSongStepLengths() override
    {
        return script.getSongStepLengths ? script.getSongStepLengths() : nobody.getSongStepLengths();
    }
    // The caller's own elapsed and total are passed on as references, so whichever side answers
    // writes straight into them. Nothing is preset here: a script that returns without assigning
    // leaves the values the caller had.
    bool getSongTimes(long long tick, double& elapsed, double& total) override
    {
        return script.getSongTimes ? script.getSongTimes(tick, elapsed, total)
                                   : nobody.getSongTimes(tick, elapsed, total);
    }
    bool isSequencerRecording() override
    {
        return script.isSequencerRecording ? script.isSequencerRecording() : nobody.isSequencerRecording();
    }
    void onActiveSequenceChanged() override
    {
        if (script.onActiveSequenceChanged)
            return script.onActiveSequenceChanged();
        nobody.onActiveSequenceChanged();
    }
    // Both arguments are ints, so swapping them would still compile. The order must stay numerator
    // first: 6/8 arrives at the script as 6, then 8.
    void onTimeSignatureChanged(int numerator, int denominator) override
    {
        if (script.onTimeSignatureChanged)
            return script.onTimeSignatureChanged(numerator, denominator);
        nobody.onTimeSignatureChanged(numerator, denominator);
    }
    // Starts with all slots empty, and is public so a test can assign to it directly. The panel
    // may call a slot at any time while it is set, so whatever a lambda captures by reference must
    // outlive those calls, or the slot must be emptied first.
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelSequenceClock::Unattached nobody;
};

// The panel's PanelDiskServices answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct DiskScript final : ui::PanelDiskServices
{
    // The slots beginning with offers answer a question and the matching actions do the work, but
    // nothing here links them. A test can count calls to an action while its offer is scripted
    // false, to show that the panel held back.
    struct Script
    {
        std::function<bool()> isSequenceRecording;
        // The bool result is the script's to choose, so a test can play a refused clear by
        // returning false without having any bank data.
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
        // The value reaches the panel as returned, with no clamping to a range. A test can
        // therefore step it, for example 0.0, 0.5, 1.0, by changing a captured float between
        // refreshes.
        std::function<float()> getExportProgress;
        std::function<long long()> getExportCaptureState;
        std::function<void()> onCancelExport;
        std::function<juce::String()> getProjectName;
        std::function<bool()> hasProjectFile;
        std::function<bool()> isProjectDirty;
        std::function<bool()> isProjectSaving;
        std::function<float()> getSaveProgress;
        std::function<void()> saveProjectInPlace;
        // Takes the name by value, so a script may keep or change its copy without touching the
        // text held by the caller.
        std::function<void(juce::String)> saveProjectAs;
        std::function<bool()> offersSaveToDisk;
        std::function<void()> saveProjectToDisk;
        std::function<juce::Array<juce::File>()> listProjectFiles;
        std::function<bool()> offersBrowse;
        std::function<void()> browseForProject;
        // An empty optional and an optional holding an empty string are different answers, and the
        // difference is passed through. A lambda with several returns should state its return
        // type, as std::nullopt and a juce::String do not deduce to one type.
        std::function<std::optional<juce::String>(const juce::File&)> openProjectFile;
        std::function<std::optional<juce::String>(const juce::File&)> importSp1200File;
        std::function<void()> onChangesDiscarded;
    };
    bool isSequenceRecording() override
    {
        return script.isSequenceRecording ? script.isSequenceRecording() : nobody.isSequenceRecording();
    }
    bool clearBank(int bank) override
    {
        return script.clearBank ? script.clearBank(bank) : nobody.clearBank(bank);
    }
    bool clearAllBanks() override
    {
        return script.clearAllBanks ? script.clearAllBanks() : nobody.clearAllBanks();
    }
    bool clearSegmentsAndSongs() override
    {
        return script.clearSegmentsAndSongs ? script.clearSegmentsAndSongs() : nobody.clearSegmentsAndSongs();
    }
    void newProject() override
    {
        // A script must not replace or empty its own slot and then go on using its captures: the
        // assignment destroys the callable while it is still running. Change the slot after the
        // panel's call has returned instead.
        if (script.newProject)
            return script.newProject();
        nobody.newProject();
    }
    bool offersMachineDiskImport() override
    {
        return script.offersMachineDiskImport ? script.offersMachineDiskImport()
                                              : nobody.offersMachineDiskImport();
    }
    // Runs whether or not offersMachineDiskImport answers true, because this struct does not
    // enforce the offer. Checking it is left to the caller, which is what lets a test observe the
    // panel's own decision.
    void importSp1200Disk() override
    {
        if (script.importSp1200Disk)
            return script.importSp1200Disk();
        nobody.importSp1200Disk();
    }
    bool offersMachineDiskExport() override
    {
        return script.offersMachineDiskExport ? script.offersMachineDiskExport()
                                              : nobody.offersMachineDiskExport();
    }
    void exportSp1200Disk() override
    {
        if (script.exportSp1200Disk)
            return script.exportSp1200Disk();
        nobody.exportSp1200Disk();
    }
    void exportHfeDisk() override
    {
        if (script.exportHfeDisk)
            return script.exportHfeDisk();
        nobody.exportHfeDisk();
    }
    void exportPad() override
    {
        if (script.exportPad)
            return script.exportPad();
        nobody.exportPad();
    }
    void exportBeat() override
    {
        if (script.exportBeat)
            return script.exportBeat();
        nobody.exportBeat();
    }
    void exportStems() override
    {
        if (script.exportStems)
            return script.exportStems();
        nobody.exportStems();
    }
    // The item number is passed on unchecked, so one function can serve several prompts by
    // switching on it, and it must also cope with numbers the test did not expect.
    juce::String exportPromptDetail(int item) override
    {
        return script.exportPromptDetail ? script.exportPromptDetail(item) : nobody.exportPromptDetail(item);
    }
    float getExportProgress() override
    {
        return script.getExportProgress ? script.getExportProgress() : nobody.getExportProgress();
    }
    // Kept as long long from slot to return value, so a large state is not cut down to an int on
    // the way.
    long long getExportCaptureState() override
    {
        return script.getExportCaptureState ? script.getExportCaptureState() : nobody.getExportCaptureState();
    }
    // Cancelling does not change what getExportProgress or getExportCaptureState report. A test
    // that wants the export to look finished afterwards has to update the values those slots read
    // from inside this function.
    void onCancelExport() override
    {
        if (script.onCancelExport)
            return script.onCancelExport();
        nobody.onCancelExport();
    }
    juce::String getProjectName() override
    {
        return script.getProjectName ? script.getProjectName() : nobody.getProjectName();
    }
    bool hasProjectFile() override
    {
        return script.hasProjectFile ? script.hasProjectFile() : nobody.hasProjectFile();
    }
    // Saving does not clear this answer by itself. With a captured dirty flag set to true, the
    // saveProjectInPlace function must set it to false, or the panel still reads a changed project
    // after the save.
    bool isProjectDirty() override
    {
        return script.isProjectDirty ? script.isProjectDirty() : nobody.isProjectDirty();
    }
    bool isProjectSaving() override
    {
        return script.isProjectSaving ? script.isProjectSaving() : nobody.isProjectSaving();
    }
    float getSaveProgress() override
    {
        return script.getSaveProgress ? script.getSaveProgress() : nobody.getSaveProgress();
    }
    void saveProjectInPlace() override
    {
        if (script.saveProjectInPlace)
            return script.saveProjectInPlace();
        nobody.saveProjectInPlace();
    }
    // The name is copied again into the script's parameter. juce::String shares its text between
    // copies, so this costs little.
    void saveProjectAs(juce::String proposed) override
    {
        if (script.saveProjectAs)
            return script.saveProjectAs(proposed);
        nobody.saveProjectAs(proposed);
    }
    bool offersSaveToDisk() override
    {
        return script.offersSaveToDisk ? script.offersSaveToDisk() : nobody.offersSaveToDisk();
    }
    void saveProjectToDisk() override
    {
        if (script.saveProjectToDisk)
            return script.saveProjectToDisk();
        nobody.saveProjectToDisk();
    }
    // The array is built or copied for each call. A test can list juce::File values for paths that
    // do not exist, since a File is just a path until something reads it.
    juce::Array<juce::File> listProjectFiles() override
    {
        return script.listProjectFiles ? script.listProjectFiles() : nobody.listProjectFiles();
    }
    bool offersBrowse() override
    {
        return script.offersBrowse ? script.offersBrowse() : nobody.offersBrowse();
    }
    void browseForProject() override
    {
        if (script.browseForProject)
            return script.browseForProject();
        nobody.browseForProject();
    }
    // The file is passed by reference, without a check that it exists or came from
    // listProjectFiles. A script that wants to compare it later should store a copy, not the
    // reference.
    std::optional<juce::String> openProjectFile(const juce::File& file) override
    {
        return script.openProjectFile ? script.openProjectFile(file) : nobody.openProjectFile(file);
    }
    std::optional<juce::String> importSp1200File(const juce::File& file) override
    {
        return script.importSp1200File ? script.importSp1200File(file) : nobody.importSp1200File(file);
    }
    void onChangesDiscarded() override
    {
        if (script.onChangesDiscarded)
            return script.onChangesDiscarded();
        nobody.onChangesDiscarded();
    }
    // Functions for disk actions often need to change what the state slots answer. Let them
    // capture the same test variables by reference, declared before this object so that they are
    // destroyed after it.
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelDiskServices::Unattached nobody;
};

// The panel's PanelHistoryServices answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct HistoryScript final : ui::PanelHistoryServices
{
    // The three slots act on no common list: rows, restoring and clearing are joined only by what
    // the test's lambdas capture.
    struct Script
    {
        std::function<std::vector<frontpanel::HistoryRow>()> getHistoryRows;
        std::function<ovra::LoadResult(int)> restoreCheckpoint;
        std::function<void()> clearHistory;
    };
    // Returns the rows by value, so the panel's copy stays as it was when the test later edits its
    // own vector. The change shows when the panel asks again.
    std::vector<frontpanel::HistoryRow> getHistoryRows() override
    {
        return script.getHistoryRows ? script.getHistoryRows() : nobody.getHistoryRows();
    }
    // The id goes to the script without being looked up among the rows from getHistoryRows, so a
    // test can answer for an unknown id and choose the LoadResult that comes back.
    ovra::LoadResult restoreCheckpoint(int id) override
    {
        return script.restoreCheckpoint ? script.restoreCheckpoint(id) : nobody.restoreCheckpoint(id);
    }
    // Leaves scripted rows in place: if getHistoryRows returns a captured vector of three rows, it
    // still returns three after this call unless this function clears that vector.
    void clearHistory() override
    {
        if (script.clearHistory)
            return script.clearHistory();
        nobody.clearHistory();
    }
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelHistoryServices::Unattached nobody;
};

// The panel's PanelMidiServices answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct MidiScript final : ui::PanelMidiServices
{
    // The slots are matched to the overrides by name and not by position, so offersMappingExport
    // can be first here and last among the methods.
    struct Script
    {
        std::function<bool()> offersMappingExport;
        std::function<void()> toggleMidiAssign;
        std::function<juce::StringArray()> listMidiDevices;
        std::function<void()> openBluetoothMidi;
        // One slot covers all the mapping verbs, so a script that should treat them differently
        // has to branch on the int. The returned text goes to the panel unchanged.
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
        nobody.toggleMidiAssign();
    }
    juce::StringArray listMidiDevices() override
    {
        return script.listMidiDevices ? script.listMidiDevices() : nobody.listMidiDevices();
    }
    void openBluetoothMidi() override
    {
        if (script.openBluetoothMidi)
            return script.openBluetoothMidi();
        nobody.openBluetoothMidi();
    }
    // Both arguments are forwarded as received, an empty device name included. A verb the script
    // does not handle still needs a return value, because the fallback is chosen by an empty slot
    // and not by what a script returns.
    juce::String runMidiMapping(int verb, const juce::String& device) override
    {
        return script.runMidiMapping ? script.runMidiMapping(verb, device)
                                     : nobody.runMidiMapping(verb, device);
    }
    // The void result gives the caller no sign of success or failure. A test learns that the
    // export was requested, and for which device, by copying the argument in the script.
    void exportMidiMappingToFile(const juce::String& device) override
    {
        if (script.exportMidiMappingToFile)
            return script.exportMidiMappingToFile(device);
        nobody.exportMidiMappingToFile(device);
    }
    void importMidiMappingFromFile(const juce::String& device) override
    {
        if (script.importMidiMappingFromFile)
            return script.importMidiMappingFromFile(device);
        nobody.importMidiMappingFromFile(device);
    }
    juce::String getClockSource() override
    {
        return script.getClockSource ? script.getClockSource() : nobody.getClockSource();
    }
    // A round trip needs a shared variable: the function set here stores the source and the
    // getClockSource function returns it. With just one of the two scripted, the other half of the
    // pair is answered by nobody.
    void setClockSource(juce::String source) override
    {
        if (script.setClockSource)
            return script.setClockSource(source);
        nobody.setClockSource(source);
    }
    bool getClockSendEnabled() override
    {
        return script.getClockSendEnabled ? script.getClockSendEnabled() : nobody.getClockSendEnabled();
    }
    void setClockSendEnabled(bool on) override
    {
        if (script.setClockSendEnabled)
            return script.setClockSendEnabled(on);
        nobody.setClockSendEnabled(on);
    }
    bool offersMappingExport() override
    {
        return script.offersMappingExport ? script.offersMappingExport() : nobody.offersMappingExport();
    }
    // A default-constructed MidiScript can be handed to the panel as it is. Fill in the slots the
    // test cares about and leave the rest empty.
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelMidiServices::Unattached nobody;
};

// The panel's PanelSamplingServices answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct SamplingScript final : ui::PanelSamplingServices
{
    // Sampling state such as armed, recording or take present is not modelled here. A test that
    // walks through a whole recording has to move those answers on itself, in the order the panel
    // should see them.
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
        // The last parameter is a completion callback taking a bool and a text. A script can call
        // it at once, or keep it and call it later to hold the panel in its waiting state;
        // isFileSamplingBusy should then be scripted to match.
        std::function<void(const juce::File&, double, std::function<void(bool, juce::String)>)>
            startFileSampling;
        std::function<bool()> isFileSamplingBusy;
    };
    void setSamplingThreshold(float level) override
    {
        if (script.setSamplingThreshold)
            return script.setSamplingThreshold(level);
        nobody.setSamplingThreshold(level);
    }
    void setMaxSampleLength(float seconds) override
    {
        if (script.setMaxSampleLength)
            return script.setMaxSampleLength(seconds);
        nobody.setMaxSampleLength(seconds);
    }
    // The isSamplingArmed answer does not follow from this call. Capture one bool in both
    // functions when the panel reads the state back after setting it.
    void setSamplingArmed(bool on) override
    {
        if (script.setSamplingArmed)
            return script.setSamplingArmed(on);
        nobody.setSamplingArmed(on);
    }
    bool isSamplingArmed() override
    {
        return script.isSamplingArmed ? script.isSamplingArmed() : nobody.isSamplingArmed();
    }
    void setSamplingTargetPad(int pad) override
    {
        if (script.setSamplingTargetPad)
            return script.setSamplingTargetPad(pad);
        nobody.setSamplingTargetPad(pad);
    }
    void startLiveRecording() override
    {
        if (script.startLiveRecording)
            return script.startLiveRecording();
        nobody.startLiveRecording();
    }
    bool isLiveRecording() override
    {
        return script.isLiveRecording ? script.isLiveRecording() : nobody.isLiveRecording();
    }
    bool hasLiveTake() override { return script.hasLiveTake ? script.hasLiveTake() : nobody.hasLiveTake(); }
    // A commit does not make hasLiveTake turn false, nor does discardLiveTake. If the panel should
    // see the take disappear, the script for the action has to change the variable that
    // hasLiveTake reads.
    bool commitLiveTake() override
    {
        return script.commitLiveTake ? script.commitLiveTake() : nobody.commitLiveTake();
    }
    void discardLiveTake() override
    {
        if (script.discardLiveTake)
            return script.discardLiveTake();
        nobody.discardLiveTake();
    }
    // The int is handed back without being interpreted here, so a test can return each result the
    // panel distinguishes without opening an audio device.
    int openSamplingInput() override
    {
        return script.openSamplingInput ? script.openSamplingInput() : nobody.openSamplingInput();
    }
    void stopLiveSampling() override
    {
        if (script.stopLiveSampling)
            return script.stopLiveSampling();
        nobody.stopLiveSampling();
    }
    bool isSamplingInputActive() override
    {
        return script.isSamplingInputActive ? script.isSamplingInputActive() : nobody.isSamplingInputActive();
    }
    juce::String getInputDeviceName() override
    {
        return script.getInputDeviceName ? script.getInputDeviceName() : nobody.getInputDeviceName();
    }
    // The direction is forwarded with its sign. Changing the device name is a separate step: the
    // script must also alter what getInputDeviceName returns if the panel is to show another
    // input.
    bool cycleInputDevice(int direction) override
    {
        return script.cycleInputDevice ? script.cycleInputDevice(direction)
                                       : nobody.cycleInputDevice(direction);
    }
    void setInputGain(float gain) override
    {
        if (script.setInputGain)
            return script.setInputGain(gain);
        nobody.setInputGain(gain);
    }
    float getInputLevel() override
    {
        return script.getInputLevel ? script.getInputLevel() : nobody.getInputLevel();
    }
    void setInputMonitoring(bool on) override
    {
        if (script.setInputMonitoring)
            return script.setInputMonitoring(on);
        nobody.setInputMonitoring(on);
    }
    bool isInputMonitoring() override
    {
        return script.isInputMonitoring ? script.isInputMonitoring() : nobody.isInputMonitoring();
    }
    void enterSamplingMode() override
    {
        if (script.enterSamplingMode)
            return script.enterSamplingMode();
        nobody.enterSamplingMode();
    }
    bool prepareFileSampling() override
    {
        return script.prepareFileSampling ? script.prepareFileSampling() : nobody.prepareFileSampling();
    }
    // The callback arrives by value and is copied once more into the script, so a stored copy
    // stays valid after this method returns. The file is just a reference, so a script that
    // finishes later must copy it. Anything the callback itself captured still has to be alive
    // when it is called.
    void startFileSampling(const juce::File& file, double speed,
                           std::function<void(bool, juce::String)> done) override
    {
        if (script.startFileSampling)
            return script.startFileSampling(file, speed, done);
        nobody.startFileSampling(file, speed, done);
    }
    bool isFileSamplingBusy() override
    {
        return script.isFileSamplingBusy ? script.isFileSamplingBusy() : nobody.isFileSamplingBusy();
    }
    // If a script has stored a completion callback in a test variable, drop or call it before the
    // panel it refers to is destroyed.
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelSamplingServices::Unattached nobody;
};

// The panel's PanelPadServices answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct PadsScript final : ui::PanelPadServices
{
    // Most slots take a pad number and return nothing, so a test can note the last pad in a
    // captured int to check which action was sent where.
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
        // The callback comes as a non-const reference, so a script may copy it or move it out. Its
        // parameter must be declared as a reference or by value; a non-const rvalue reference
        // would not accept it.
        std::function<bool(const juce::String&, const juce::String&, std::function<void(const juce::File&)>&)>
            chooseAudioFile;
        std::function<void(const juce::String&)> onLoadFailed;
    };
    // The pad number is not range-checked here. A script that uses it as an index must check it
    // first.
    void onResamplePad(int pad) override
    {
        if (script.onResamplePad)
            return script.onResamplePad(pad);
        nobody.onResamplePad(pad);
    }
    void onEditWaveform(int pad) override
    {
        if (script.onEditWaveform)
            return script.onEditWaveform(pad);
        nobody.onEditWaveform(pad);
    }
    void onRenamePad(int pad) override
    {
        if (script.onRenamePad)
            return script.onRenamePad(pad);
        nobody.onRenamePad(pad);
    }
    void onAssignPadMidi(int pad) override
    {
        if (script.onAssignPadMidi)
            return script.onAssignPadMidi(pad);
        nobody.onAssignPadMidi(pad);
    }
    void onPadMidiNote(int pad) override
    {
        if (script.onPadMidiNote)
            return script.onPadMidiNote(pad);
        nobody.onPadMidiNote(pad);
    }
    void onLoadInstrument(int pad) override
    {
        if (script.onLoadInstrument)
            return script.onLoadInstrument(pad);
        nobody.onLoadInstrument(pad);
    }
    void onOpenInstrument(int pad) override
    {
        if (script.onOpenInstrument)
            return script.onOpenInstrument(pad);
        nobody.onOpenInstrument(pad);
    }
    void onClearInstrument(int pad) override
    {
        if (script.onClearInstrument)
            return script.onClearInstrument(pad);
        nobody.onClearInstrument(pad);
    }
    // Readiness and status text are asked for separately, so a test that scripts one should
    // usually script the other to avoid a ready pad with nobody's status.
    bool queryInstrumentReady(int pad) override
    {
        return script.queryInstrumentReady ? script.queryInstrumentReady(pad)
                                           : nobody.queryInstrumentReady(pad);
    }
    juce::String queryInstrumentStatus(int pad) override
    {
        return script.queryInstrumentStatus ? script.queryInstrumentStatus(pad)
                                            : nobody.queryInstrumentStatus(pad);
    }
    // A script can play the user's choice by calling chosen with a file, either before it returns
    // or later from a kept copy. The returned bool is separate from that call: returning true does
    // not deliver a file.
    bool chooseAudioFile(const juce::String& title, const juce::String& patterns,
                         std::function<void(const juce::File&)>& chosen) override
    {
        return script.chooseAudioFile ? script.chooseAudioFile(title, patterns, chosen)
                                      : nobody.chooseAudioFile(title, patterns, chosen);
    }
    // A test can copy the text here to check what the panel reports when a load fails.
    void onLoadFailed(const juce::String& text) override
    {
        if (script.onLoadFailed)
            return script.onLoadFailed(text);
        nobody.onLoadFailed(text);
    }
    // Slots can be set before or after the panel is given this object, because the overrides read
    // them at call time.
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelPadServices::Unattached nobody;
};

// The panel's PanelMixServices answered by functions a test sets; an empty one gives the
// interface's Unattached answer.
struct MixesScript final : ui::PanelMixServices
{
    // These slots return nothing, so a script can observe the panel but cannot steer it through a
    // result.
    struct Script
    {
        std::function<void(float)> onMixVolumeChanged;
        std::function<void(float)> onMetronomeVolumeChanged;
        std::function<void()> onMuteSoloChanged;
        std::function<void()> onMixStateChanged;
    };
    // The gain is passed on unscaled and unclamped, so a test compares against exactly what the
    // panel sent.
    void onMixVolumeChanged(float gain) override
    {
        if (script.onMixVolumeChanged)
            return script.onMixVolumeChanged(gain);
        nobody.onMixVolumeChanged(gain);
    }
    void onMetronomeVolumeChanged(float level) override
    {
        if (script.onMetronomeVolumeChanged)
            return script.onMetronomeVolumeChanged(level);
        nobody.onMetronomeVolumeChanged(level);
    }
    // Carries no arguments, so the script learns that something changed but not which pad. Read
    // the details from the model the test holds.
    void onMuteSoloChanged() override
    {
        if (script.onMuteSoloChanged)
            return script.onMuteSoloChanged();
        nobody.onMuteSoloChanged();
    }
    void onMixStateChanged() override
    {
        if (script.onMixStateChanged)
            return script.onMixStateChanged();
        nobody.onMixStateChanged();
    }
    // Leaving a slot empty sends that notice to nobody, so a test that expects a call must set a
    // function which counts it; an empty slot would hide a missing call.
    Script script;
    // What the panel gets while nobody is attached.
    ui::PanelMixServices::Unattached nobody;
};
} // namespace ovra::test
