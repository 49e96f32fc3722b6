#pragma once

#include "ui/frontpanel/DiskPageFamily.h"
#include "ui/frontpanel/HistoryPageFamily.h"
#include "ui/frontpanel/MappingPageFamily.h"
#include "ui/frontpanel/PanelPadActions.h"
#include "ui/mainview/ProcessorPanelServices.h"

namespace ovra::ui::mainview
{
class MachineView;
struct MachineViewParts;

// The front panel's services the main view answers with its documents, dialogs and views: the
// disk menu (saves, loads, imports, clears, exports), the undo history, the MIDI menu (mappings,
// assign, clock) and the pad verbs that open the view's dialogs; the tempo set as an undo step
// and the machine mode in force; the processor's own answers for the rest. Each call reaches the
// view's parts when it runs. Message thread only.
class MainViewPanelServices final : public ProcessorPanelServices,
                                    public PanelDiskServices,
                                    public PanelHistoryServices,
                                    public PanelMidiServices,
                                    public PanelPadServices
{
public:
    MainViewPanelServices(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);

    // Attaches every service link of the panel to a new one and hands it to the panel.
    static void connect(MasterControlComponent& panel, MachineView& view, MachineViewParts& parts,
                        PluginProcessor& processor);

    // PanelSequenceClock: the tempo set on the panel is one undo step; the machine mode is the
    // view's.
    void setProjectTempo(double bpm) override;
    int getSp1200Mode() override;
    void setSp1200Mode(int mode) override;

    // PanelDiskServices
    bool isSequenceRecording() override;
    bool clearBank(int bank) override;
    bool clearAllBanks() override;
    bool clearSegmentsAndSongs() override;
    void newProject() override;
    bool offersMachineDiskImport() override;
    void importSp1200Disk() override;
    bool offersMachineDiskExport() override { return true; }
    void exportSp1200Disk() override;
    void exportHfeDisk() override;
    void exportPad() override;
    void exportBeat() override;
    void exportStems() override;
    juce::String exportPromptDetail(int item) override;
    float getExportProgress() override;
    long long getExportCaptureState() override;
    void onCancelExport() override;
    juce::String getProjectName() override;
    bool hasProjectFile() override;
    bool isProjectDirty() override;
    bool isProjectSaving() override;
    float getSaveProgress() override;
    void saveProjectInPlace() override;
    void saveProjectAs(juce::String proposed) override;
    bool offersSaveToDisk() override { return true; }
    void saveProjectToDisk() override;
    juce::Array<juce::File> listProjectFiles() override;
    bool offersBrowse() override { return true; }
    void browseForProject() override;
    std::optional<juce::String> openProjectFile(const juce::File& file) override;
    std::optional<juce::String> importSp1200File(const juce::File& file) override;
    void onChangesDiscarded() override;

    // PanelHistoryServices
    std::vector<frontpanel::HistoryRow> getHistoryRows() override;
    ovra::LoadResult restoreCheckpoint(int id) override;
    void clearHistory() override;

    // PanelMidiServices
    void toggleMidiAssign() override;
    juce::StringArray listMidiDevices() override;
    void openBluetoothMidi() override;
    juce::String runMidiMapping(int verb, const juce::String& device) override;
    bool offersMappingExport() override { return true; }
    void exportMidiMappingToFile(const juce::String& device) override;
    void importMidiMappingFromFile(const juce::String& device) override;
    juce::String getClockSource() override;
    void setClockSource(juce::String source) override;
    bool getClockSendEnabled() override;
    void setClockSendEnabled(bool on) override;

    // PanelPadServices
    void onResamplePad(int pad) override;
    void onEditWaveform(int pad) override;
    void onRenamePad(int pad) override;
    void onAssignPadMidi(int pad) override;
    void onPadMidiNote(int pad) override;
    void onLoadInstrument(int pad) override;
    void onOpenInstrument(int pad) override;
    void onClearInstrument(int pad) override;
    bool queryInstrumentReady(int pad) override;
    juce::String queryInstrumentStatus(int pad) override;
    bool chooseAudioFile(const juce::String& title, const juce::String& patterns,
                         std::function<void(const juce::File&)>& chosen) override;
    void onLoadFailed(const juce::String& text) override;

private:
    MachineView& mView;
    MachineViewParts& mParts;
};
} // namespace ovra::ui::mainview
