#pragma once

#include "ui/kit/ShellDialogs.h"
#include "ui/midi/MidiActivityViewModel.h"
#include "ui/midi/MidiSettingsRows.h"
#include "ui/midi/MidiSettingsServices.h"
#include "ui/midi/MidiSettingsViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra::ui
{
// The MIDI page of the settings screen below its setting rows, in one scrolling column: the MIDI
// arriving now, the input slot whose mapping is shown, that mapping with its mode, Invert and
// Pickup per control and its Save, Load, Clear and Reset to Built-in, the slot's sixteen channel
// routes with Thru, the MIDI output, and the result of the last action. The panel decides
// nothing: its lists come from the view models it owns, every action goes to the settings view
// model and its answer shows in the status line (accent when done, warning when refused). Any
// number of change notices before the message loop runs lead to one refresh. The monitor runs
// only while the panel is visible.
//
// The settings screen makes it, calls tick from its timer and destroys it with the page.
// Message thread only.
class MidiSettingsPanel : public juce::Component,
                          private MidiSettingsViewModel::Listener,
                          private MidiActivityViewModel::Listener
{
public:
    explicit MidiSettingsPanel(MidiSettingsServices services);
    ~MidiSettingsPanel() override;

    // One step of the settings screen's timer: the monitor and device polls, then a refresh that
    // was asked for and has not run yet.
    void tick();

    void buildDeviceRows();
    void rebuildMappingSection();
    void rebuildRouteSection();
    void buildOutputSection();
    void layoutContent();

    MidiSettingsViewModel& viewModel() noexcept { return *mViewModel; }
    MidiActivityViewModel& activityModel() noexcept { return *mActivityModel; }
    int selectedSlot() const noexcept { return mSelectedSlot; }
    juce::Viewport& viewport() noexcept { return mOuterViewport; }
    juce::Component& content() noexcept { return mContent; }
    juce::Viewport& monitorViewport() noexcept { return mMonitorViewport; }
    MonitorList& monitorList() noexcept { return *mMonitorList; }
    juce::ComboBox& deviceChoice() noexcept { return *mDeviceChoice; }
    juce::ComboBox& outputChoice() noexcept { return *mOutputChoice; }
    juce::Label& activityStatusLine() noexcept { return *mActivityStatus; }
    juce::Label& diagnosticsLine() noexcept { return *mDiagnostics; }
    juce::Label& slotStatusLine() noexcept { return *mSlotStatus; }
    juce::Label& deviceWarningsLine() noexcept { return *mDeviceWarnings; }
    juce::Label& mappingSourceLine() noexcept { return *mMappingSource; }
    juce::Label& emptyMappingLine() noexcept { return *mEmptyMapping; }
    juce::Label& routingNote() noexcept { return *mRoutingNote; }
    juce::Label& outputCaption() noexcept { return *mOutputCaption; }
    juce::Label& outputNote() noexcept { return *mOutputNote; }
    juce::Label& statusLine() noexcept { return *mStatus; }
    juce::TextButton& saveButton() noexcept { return *mSave; }
    juce::TextButton& loadButton() noexcept { return *mLoad; }
    juce::TextButton& clearButton() noexcept { return *mClear; }
    juce::TextButton& resetButton() noexcept { return *mReset; }
    juce::TextButton& closeOutputButton() noexcept { return *mCloseOutput; }
    int bindingRowCount() const noexcept { return mBindingRows.size(); }
    BindingRowComponent& bindingRow(int index) noexcept { return *mBindingRows[index]; }
    int routeRowCount() const noexcept { return mRouteRows.size(); }
    RouteRowComponent& routeRow(int index) noexcept { return *mRouteRows[index]; }
    int refreshCount() const noexcept { return mRefreshCount; }

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void midiSettingsChanged() override;
    void midiActivityChanged() override;

    juce::String selectedDeviceName() const;
    void chooseFirstSlot();
    void fullRefresh();
    void showResult(const MidiSettingsViewModel::ActionResult& result);
    void deviceChosen();
    void outputChosen();
    void confirmReset();
    // Save, asking first when the mapping it would write holds nothing.
    void saveClicked();
    void sizeMonitorList();
    juce::Label& addLabel(std::unique_ptr<juce::Label>& slot, const juce::String& text, juce::Colour colour,
                          float height, const juce::String& componentId);

    MidiSettingsServices mServices;
    // Its questions come up inside its window.
    std::unique_ptr<ShellDialogs> mDialogs = ShellDialogs::makeNative(*this);
    std::unique_ptr<MidiSettingsViewModel> mViewModel;
    std::unique_ptr<MidiActivityViewModel> mActivityModel;
    juce::Viewport mOuterViewport;
    juce::Component mContent;

    std::unique_ptr<juce::Component> mActivityHeader;
    std::unique_ptr<juce::Label> mActivityStatus;
    std::unique_ptr<juce::Label> mDiagnostics;
    std::unique_ptr<MonitorList> mMonitorList;
    juce::Viewport mMonitorViewport;

    std::unique_ptr<juce::Component> mDevicesHeader;
    std::unique_ptr<juce::Label> mDeviceCaption;
    std::unique_ptr<juce::ComboBox> mDeviceChoice;
    std::unique_ptr<juce::Label> mSlotStatus;
    std::unique_ptr<juce::Label> mDeviceWarnings;

    std::unique_ptr<juce::Component> mMappingHeader;
    std::unique_ptr<juce::Label> mMappingSource;
    std::unique_ptr<juce::TextButton> mSave;
    std::unique_ptr<juce::TextButton> mLoad;
    std::unique_ptr<juce::TextButton> mClear;
    std::unique_ptr<juce::TextButton> mReset;
    std::unique_ptr<juce::Label> mEmptyMapping;
    juce::OwnedArray<BindingRowComponent> mBindingRows;

    std::unique_ptr<juce::Component> mRoutingHeader;
    std::unique_ptr<juce::Label> mRoutingNote;
    juce::OwnedArray<RouteRowComponent> mRouteRows;

    std::unique_ptr<juce::Component> mOutputHeader;
    std::unique_ptr<juce::Label> mOutputCaption;
    std::unique_ptr<juce::ComboBox> mOutputChoice;
    std::unique_ptr<juce::TextButton> mCloseOutput;
    std::unique_ptr<juce::Label> mOutputNote;
    std::unique_ptr<juce::Label> mStatus;

    int mSelectedSlot = -1;
    bool mUpdating = false;
    bool mRefreshPending = false;
    int mRefreshCount = 0;
};
} // namespace ovra::ui
