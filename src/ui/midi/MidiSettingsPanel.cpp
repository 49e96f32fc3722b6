/*
 * Builds and runs the MIDI settings page, one scrolling column from the activity list down to the
 * output device. User actions go to the view model and showResult words their outcome;
 * midiSettingsChanged only requests a rebuild, which runs later from the message queue or from
 * tick. mSelectedSlot decides whose mapping and routes are shown, and mUpdating keeps a combo box
 * that is being filled from acting as a user's choice. The section builders set the rows and
 * visible lines that layoutContent measures and places.
 */
#include "ui/midi/MidiSettingsPanel.h"

#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "ui/kit/SettingsHeadings.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
const juce::String plugInWarning = "Plugin build: your host forwards MIDI to this plugin, so \"Host\" is the "
                                   "only input listed. Connect hardware "
                                   "controllers directly in the standalone app.";
const juce::String plugInOutputNote =
    "Your host carries MIDI out of this plugin. Pick a MIDI output device in the standalone app.";
const juce::String slotSevenNote =
    "MIDI Thru is not available on this slot. Messages from unrecognised devices are "
    "also handled here, so a Thru setting would pass them on unexpectedly.";
} // namespace

MidiSettingsPanel::MidiSettingsPanel(MidiSettingsServices services)
    : mServices(services)
{
    using namespace midiPanel;
    mViewModel = std::make_unique<MidiSettingsViewModel>(services);
    mActivityModel = std::make_unique<MidiActivityViewModel>(services.router, services.engineOutput);
    mViewModel->addListener(this);
    mActivityModel->addListener(this);

    addAndMakeVisible(mOuterViewport);
    // The false leaves ownership with the panel; the monitor's viewport below is set up the same
    // way.
    mOuterViewport.setViewedComponent(&mContent, false);
    mOuterViewport.setScrollBarsShown(true, false);

    const auto addHeader =
        [this](std::unique_ptr<juce::Component>& slot, const juce::String& title, const juce::String& id)
    {
        slot = std::make_unique<ui::SettingsSectionHeader>(title);
        slot->setComponentID(id);
        mContent.addAndMakeVisible(*slot);
    };
    const auto addButton =
        [this](std::unique_ptr<juce::TextButton>& slot, const juce::String& text, const juce::String& id)
    {
        slot = std::make_unique<juce::TextButton>(text);
        styleTextButton(*slot);
        slot->setComponentID(id);
        mContent.addAndMakeVisible(*slot);
    };
    const auto addCombo = [this](std::unique_ptr<juce::ComboBox>& slot, const juce::String& id)
    {
        slot = std::make_unique<juce::ComboBox>();
        styleComboBox(*slot);
        slot->setComponentID(id);
        mContent.addAndMakeVisible(*slot);
    };

    addHeader(mActivityHeader, "Activity", "settings.midi.activity");
    addLabel(mActivityStatus, {}, dim, 14.0f, "settings.midi.activity");
    addLabel(mDiagnostics, {}, warning, 13.0f, "settings.midi.diagnostics");
    mMonitorList = std::make_unique<MonitorList>();
    mMonitorList->setComponentID("settings.midi.activity");
    mMonitorViewport.setViewedComponent(mMonitorList.get(), false);
    mMonitorViewport.setScrollBarsShown(true, false);
    mContent.addAndMakeVisible(mMonitorViewport);

    addHeader(mDevicesHeader, "Devices", "settings.midi.device");
    addLabel(mDeviceCaption, "Device", text, 14.0f, "settings.midi.device");
    addCombo(mDeviceChoice, "settings.midi.device");
    addLabel(mSlotStatus, {}, dim, 13.0f, "settings.midi.device");
    addLabel(mDeviceWarnings, {}, warning, 13.0f, "settings.midi.device-warnings");

    addHeader(mMappingHeader, "Mapping", "settings.midi.mapping");
    addLabel(mMappingSource, {}, dim, 13.0f, "settings.midi.mapping");
    addButton(mSave, "Save", "settings.midi.mapping.save");
    addButton(mLoad, "Load", "settings.midi.mapping.load");
    addButton(mClear, "Clear", "settings.midi.mapping.clear");
    addButton(mReset, "Reset to Built-in", "settings.midi.mapping.reset");
    addLabel(mEmptyMapping, "No controls are mapped for this device yet.", dim, 13.0f,
             "settings.midi.mapping");

    addHeader(mRoutingHeader, "Routing and Thru", "settings.midi.routing");
    addLabel(mRoutingNote, {}, dim, 13.0f, "settings.midi.routing");

    addHeader(mOutputHeader, "MIDI Output", "setting.midiOutputDevice");
    addLabel(mOutputCaption, "Send to", text, 14.0f, "setting.midiOutputDevice");
    addCombo(mOutputChoice, "setting.midiOutputDevice");
    addButton(mCloseOutput, "Close Output", "settings.midi.output-close");
    addLabel(mOutputNote, {}, dim, 13.0f, "setting.midiOutputDevice");
    addLabel(mStatus, {}, accent, 13.0f, "settings.midi.status");

    mDeviceChoice->onChange = [this] { deviceChosen(); };
    mSave->onClick = [this] { saveClicked(); };
    mLoad->onClick = [this] { showResult(mViewModel->loadMappingFile(selectedDeviceName())); };
    mClear->onClick = [this] { showResult(mViewModel->clearMapping(selectedDeviceName())); };
    mReset->onClick = [this] { confirmReset(); };
    mOutputChoice->onChange = [this] { outputChosen(); };
    mCloseOutput->onClick = [this] { showResult(mViewModel->closeOutput()); };

    // The activity lines as the model has them now (a monitor held elsewhere says so at once).
    midiActivityChanged();
    // The slot has to be chosen first, because the sections that follow are built for it.
    chooseFirstSlot();
    buildDeviceRows();
    rebuildMappingSection();
    rebuildRouteSection();
    layoutContent();
    buildOutputSection();
}

MidiSettingsPanel::~MidiSettingsPanel()
{
    // The children go first (they are declared after the models), then the activity model,
    // which frees the monitor channel, and last the view model.
    mViewModel->removeListener(this);
    mActivityModel->removeListener(this);
}

juce::Label& MidiSettingsPanel::addLabel(std::unique_ptr<juce::Label>& slot, const juce::String& text,
                                         juce::Colour colour, float height, const juce::String& componentId)
{
    slot = midiPanel::makeLabel(text, colour, height);
    slot->setComponentID(componentId);
    mContent.addAndMakeVisible(*slot);
    return *slot;
}

// Takes the first row that has a slot and is not the host input, connected or not, and falls back
// to the host's slot. With the host on slot 0 and a keyboard on slot 2 the result is 2; when no
// row has a slot it is -1.
void MidiSettingsPanel::chooseFirstSlot()
{
    int hostSlot = -1;
    mSelectedSlot = -1;
    for (const auto& row : mViewModel->deviceRows())
    {
        if (row.slot < 0)
            continue;
        if (row.isHost)
        {
            hostSlot = row.slot;
            continue;
        }
        mSelectedSlot = row.slot;
        return;
    }
    mSelectedSlot = hostSlot;
}

// The name is the text of the combo box, so it matches mSelectedSlot only once buildDeviceRows has
// run for that slot.
juce::String MidiSettingsPanel::selectedDeviceName() const
{
    return mDeviceChoice->getText();
}

// When polling raises midiSettingsChanged, the refresh is done within this same tick, and the
// queued call then finds the flag cleared and does nothing.
void MidiSettingsPanel::tick()
{
    mActivityModel->poll();
    mViewModel->pollDevices();
    if (mRefreshPending)
    {
        mRefreshPending = false;
        fullRefresh();
    }
}

// The device rows go first because the mapping section reads the name they select. The layout goes
// last because it measures the row counts and visible lines the others have just set.
void MidiSettingsPanel::fullRefresh()
{
    ++mRefreshCount;
    buildDeviceRows();
    rebuildMappingSection();
    rebuildRouteSection();
    buildOutputSection();
    layoutContent();
}

void MidiSettingsPanel::buildDeviceRows()
{
    // While this is true deviceChosen returns at once and midiSettingsChanged requests no refresh;
    // the earlier value comes back at the end of the scope.
    const juce::ScopedValueSetter<bool> updating(mUpdating, true);
    mDeviceChoice->clear(juce::dontSendNotification);
    const auto& rows = mViewModel->deviceRows();
    // Item ids are slot + 1, since a ComboBox keeps id 0 for "nothing selected": slot 0 has id 1
    // and slot 7 has id 8. deviceChosen takes the 1 off again.
    for (const auto& row : rows)
        if (row.slot >= 0 && row.name.isNotEmpty())
            mDeviceChoice->addItem(row.name, row.slot + 1);
    if (mSelectedSlot >= 0)
        mDeviceChoice->setSelectedId(mSelectedSlot + 1, juce::dontSendNotification);

    juce::String status;
    for (const auto& row : rows)
    {
        if (row.slot != mSelectedSlot)
            continue;
        // The host input is no device: it is always there, and never "connected".
        status = row.isHost ? "Slot " + juce::String(row.slot) + " - this app's own input from its host, not a device"
                            : "Slot " + juce::String(row.slot) + " - " + (row.connected ? "connected" : "not connected");
        break;
    }
    mSlotStatus->setText(status, juce::dontSendNotification);

    juce::StringArray warnings{mViewModel->deviceLimitWarning(), mViewModel->duplicateDeviceWarning()};
    if (mServices.deviceOutput == nullptr)
        warnings.add(plugInWarning);
    // Blank warnings are dropped before joining so that they add no stray spaces; with none left
    // the label is hidden and the next layout gives its 96 pixels back.
    juce::StringArray kept;
    for (const auto& entry : warnings)
        if (entry.trim().isNotEmpty())
            kept.add(entry);
    mDeviceWarnings->setText(kept.joinIntoString(" "), juce::dontSendNotification);
    mDeviceWarnings->setVisible(!kept.isEmpty());
}

void MidiSettingsPanel::rebuildMappingSection()
{
    // This deletes the old rows, so it must not run inside one of their callbacks;
    // midiSettingsChanged puts the rebuild off until such a callback has returned.
    mBindingRows.clear();
    const auto device = selectedDeviceName();
    const int source = mViewModel->mappingSource(device);
    mMappingSource->setText("Mapping source: " + juce::String(source == 2   ? "Your saved mapping"
                                                              : source == 1 ? "Built-in mapping"
                                                                            : "No mapping"),
                            juce::dontSendNotification);
    mReset->setEnabled(mViewModel->hasBuiltInMapping(device));
    // The rows are found by slot, but the source above and the file actions go by device name, so
    // slot and combo box must agree here.
    for (const auto& row : mViewModel->bindingRows(mSelectedSlot))
    {
        // A row hands its own data back with each edit, which tells the view model which binding
        // is meant. The relative encoding is not among the edited values and is passed on as the
        // row had it.
        mBindingRows.add(std::make_unique<BindingRowComponent>(
            row, [this](BindingRowComponent::Row r) { showResult(mViewModel->removeBinding(r)); },
            [this](BindingRowComponent::Row r, BindingMode mode, bool invert, bool softTakeover)
            { showResult(mViewModel->updateBinding(r, mode, r.relativeEncoding, invert, softTakeover)); }));
    }
    for (auto* row : mBindingRows)
        mContent.addAndMakeVisible(*row);
    mEmptyMapping->setVisible(mBindingRows.isEmpty());
}

void MidiSettingsPanel::rebuildRouteSection()
{
    mRouteRows.clear();
    // The old rows are already gone; hiding the note keeps it from taking height in the layout.
    if (mSelectedSlot < 0)
    {
        mRoutingNote->setVisible(false);
        return;
    }
    // Slots 0 to 6 show no note. From slot 7 on it appears, by the same limit that is passed to
    // the rows as mSelectedSlot < 7.
    mRoutingNote->setText(mSelectedSlot > 6 ? slotSevenNote : juce::String(), juce::dontSendNotification);
    mRoutingNote->setVisible(mRoutingNote->getText().isNotEmpty());
    for (const auto& row : mViewModel->routeRows(mSelectedSlot))
    {
        auto* component = mRouteRows.add(std::make_unique<RouteRowComponent>(
            row, mSelectedSlot < 7,
            [this](int channel, RouteKind kind, uint8_t thruMask, bool kindChanged)
            {
                // One callback serves two edits: kindChanged decides whether the kind or the Thru
                // mask is sent on, and the other value is ignored. The slot is read when the
                // callback runs, and it is still the row's own because choosing another slot
                // rebuilds the rows.
                showResult(kindChanged ? mViewModel->setRoute(mSelectedSlot, channel, kind)
                                       : mViewModel->setThru(mSelectedSlot, channel, thruMask));
            },
            [this](int channel, int pad)
            { showResult(mViewModel->setRoutePad(mSelectedSlot, channel, pad)); }));
        mContent.addAndMakeVisible(*component);
    }
}

void MidiSettingsPanel::buildOutputSection()
{
    const juce::ScopedValueSetter<bool> updating(mUpdating, true);
    auto* port = mServices.deviceOutput;
    // Without a port the device controls are hidden, and layoutContent tests the hidden choice to
    // leave out the whole output row.
    const bool hasPort = port != nullptr;
    mOutputCaption->setVisible(hasPort);
    mOutputChoice->setVisible(hasPort);
    mCloseOutput->setVisible(hasPort);
    if (!hasPort)
    {
        mOutputNote->setText(plugInOutputNote, juce::dontSendNotification);
        mOutputNote->setVisible(true);
        return;
    }
    mOutputChoice->clear(juce::dontSendNotification);
    mOutputChoice->addItem("None (closed)", 1);
    const auto options = mViewModel->outputDevices();
    // Ids are the index + 2, as 1 is "None". Nameless devices are not listed but still count: for
    // A, an unnamed one and B the ids are 2 and 4, so outputChosen finds the right entry by taking
    // 2 off.
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].name.isNotEmpty())
            mOutputChoice->addItem(options[i].name, static_cast<int>(i) + 2);
    const juce::String open = port->isOpen() ? port->deviceIdentifier : juce::String();
    int selected = 1;
    for (size_t i = 0; i < options.size(); ++i)
        if (open.isNotEmpty() && options[i].identifier == open)
            selected = static_cast<int>(i) + 2;
    // The open device is not in the list, and leaving 1 selected would show "None" for a port that
    // is open. It gets an entry one past the last id, for example 4 when there are two devices.
    if (selected == 1 && open.isNotEmpty())
    {
        selected = static_cast<int>(options.size()) + 2;
        mOutputChoice->addItem(mViewModel->outputDeviceName(open) + " (open, not connected)", selected);
    }
    mOutputChoice->setSelectedId(selected, juce::dontSendNotification);
    mCloseOutput->setEnabled(port->isOpen());
    const auto feedback = mViewModel->outputFeedbackWarning(open);
    mOutputNote->setText(feedback, juce::dontSendNotification);
    mOutputNote->setVisible(feedback.isNotEmpty());
}

void MidiSettingsPanel::showResult(const MidiSettingsViewModel::ActionResult& result)
{
    // The text stays until the next result; a refresh does not clear it.
    mStatus->setText(result.message, juce::dontSendNotification);
    mStatus->setColour(juce::Label::textColourId, result.ok ? midiPanel::accent : midiPanel::warning);
}

void MidiSettingsPanel::deviceChosen()
{
    if (mUpdating)
        return;
    const int id = mDeviceChoice->getSelectedId();
    // Id 0, nothing chosen, becomes -1. The rebuild may run at once here because the combo box
    // that called is refilled, not deleted.
    mSelectedSlot = id > 0 ? id - 1 : -1;
    buildDeviceRows();
    rebuildMappingSection();
    rebuildRouteSection();
    layoutContent();
}

void MidiSettingsPanel::outputChosen()
{
    if (mUpdating)
        return;
    const int id = mOutputChoice->getSelectedId();
    if (id == 1)
        return showResult(mViewModel->closeOutput());
    const auto options = mViewModel->outputDevices();
    // The entry for an open device that is not connected lies past the list, so choosing it does
    // nothing: with two devices its id is 4, and 4 - 2 is not below 2.
    if (id >= 2 && static_cast<size_t>(id - 2) < options.size())
        showResult(mViewModel->setOutputDevice(options[static_cast<size_t>(id - 2)].identifier));
}

void MidiSettingsPanel::confirmReset()
{
    const auto device = selectedDeviceName();
    // The dialog may be answered after the panel is gone, and this pointer is null by then. The
    // device name is copied too, so the reset goes to the device the question named even if
    // another has been chosen since.
    juce::Component::SafePointer<MidiSettingsPanel> panel(this);
    // Resetting loses the device's own mapping: Return keeps it.
    mDialogs->ask(ShellDialogs::Icon::warning, "Reset MIDI mapping?",
                  mViewModel->resetConfirmationText(device),
                  {ShellDialogs::Answer::destroying("Reset"), ShellDialogs::Answer::only("Cancel")}, this,
                  [panel, device](int choice)
                  {
                      if (choice == 0 && panel != nullptr)
                          panel->showResult(panel->mViewModel->resetToBuiltIn(device));
                  });
}

void MidiSettingsPanel::saveClicked()
{
    const auto device = selectedDeviceName();
    const auto question = mViewModel->emptySaveQuestion(device);
    // No question means that nothing has to be confirmed, so the file is saved straight away.
    if (question.isEmpty())
        return showResult(mViewModel->saveMappingFile(device));
    juce::Component::SafePointer<MidiSettingsPanel> panel(this);
    // An empty mapping written over the file loses what it held: Return saves nothing.
    mDialogs->ask(
        ShellDialogs::Icon::question, "Save an empty mapping?", question,
        {ShellDialogs::Answer::destroying("Save Empty"), ShellDialogs::Answer::only("Cancel")}, this,
        [panel, device](int choice)
        {
            if (panel == nullptr)
                return;
            // Choice 0 is the first answer in the list. Declining counts as a success, so its
            // message gets the accent colour and not the warning one.
            panel->showResult(choice == 0 ? panel->mViewModel->saveMappingFile(device)
                                          : MidiSettingsViewModel::ActionResult{true, "Nothing saved."});
        });
}

// A change can be raised from inside a binding or route row's callback, where an immediate rebuild
// would delete the row that is still running. The refresh is therefore queued, and changes that
// arrive before it runs share it: three in a row lead to one fullRefresh.
void MidiSettingsPanel::midiSettingsChanged()
{
    if (mUpdating || mRefreshPending)
        return;
    mRefreshPending = true;
    juce::Component::SafePointer<MidiSettingsPanel> panel(this);
    juce::MessageManager::callAsync(
        [panel]
        {
            if (panel == nullptr || !panel->mRefreshPending)
                return;
            panel->mRefreshPending = false;
            panel->fullRefresh();
        });
}

void MidiSettingsPanel::sizeMonitorList()
{
    const int rows = static_cast<int>(mMonitorList->rows.size());
    // Ten rows need 200 pixels and still fit the 224 of the view. Eleven give 11 * 20 + 24 = 244,
    // and the full 48 rows give 984.
    const int height = rows * 20 <= 200 ? 224 : rows * 20 + 24;
    int width = mMonitorViewport.getWidth();
    // A list taller than its view brings up the scroll bar, so it is narrowed to the space left
    // beside the bar.
    if (mMonitorViewport.getHeight() < height)
        width -= mMonitorViewport.getScrollBarThickness();
    mMonitorList->setSize(std::max(0, width), height);
}

void MidiSettingsPanel::midiActivityChanged()
{
    // The rows have to be in place before sizeMonitorList, which takes the height from their
    // number.
    mMonitorList->rows = mActivityModel->rows();
    sizeMonitorList();
    mMonitorList->repaint();
    mActivityStatus->setText(mActivityModel->statusLine(), juce::dontSendNotification);
    const auto diagnostics = mActivityModel->diagnostics();
    mDiagnostics->setText(diagnostics, juce::dontSendNotification);
    mDiagnostics->setVisible(diagnostics.isNotEmpty());
}

void MidiSettingsPanel::visibilityChanged()
{
    // Hiding the page switches monitoring off and empties the list, so it starts empty when shown
    // again.
    mActivityModel->setActive(isVisible());
    // The switch tells nobody: the list and its lines follow it here.
    midiActivityChanged();
}

void MidiSettingsPanel::paint(juce::Graphics& g)
{
    g.fillAll(midiPanel::background);
}

void MidiSettingsPanel::resized()
{
    mOuterViewport.setBounds(getLocalBounds());
    layoutContent();
}

void MidiSettingsPanel::layoutContent()
{
    // Room for the scroll bar is kept whether it shows or not, so the width does not jump when the
    // page grows past the view.
    int contentWidth = getWidth() - mOuterViewport.getScrollBarThickness();
    if (contentWidth <= 200)
        contentWidth = 200;
    const int bindings = mBindingRows.size();
    const int routes = mRouteRows.size();
    // The total must equal the steps laid out below; if it is too small, the last lines get too
    // little height or none. The 456 is activity (36 + 48 + 224 + 8) plus devices (36 + 48 + 48 +
    // 8), and the diagnostics line adds 48.
    int total = mDiagnostics->isVisible() ? 504 : 456;
    total += mDeviceWarnings->isVisible() ? 96 : 0;
    total += bindings > 0 ? 48 * bindings : 48;
    // The 184 is the mapping header, source and buttons (132), the routing header (36) and two
    // gaps of 8; the note adds 48.
    total += mRoutingNote->isVisible() ? 232 : 184;
    total += 48 * routes;
    // The 44 is the output header and the 8 pixels at the top of the page, the device row adds 48,
    // and the 56 further down is the status line with 8 below it. With an output row but no
    // bindings, routes or optional lines the page is 456 + 48 + 184 + 92 + 56 = 836 high.
    total += mOutputChoice->isVisible() ? 92 : 44;
    total += mOutputNote->isVisible() ? 96 : 0;
    total += 56;
    const int contentHeight = std::max(getHeight(), total);
    // A refresh keeps the page where the user scrolled it (within the new size).
    const auto position = mOuterViewport.getViewPosition();
    // Placing the content at 0, 0 scrolls the view to the top, so the position is read before this
    // and put back after it.
    mContent.setBounds(0, 0, contentWidth, contentHeight);
    mOuterViewport.setViewPosition(position);

    const int x = 8;
    const int w = std::max(0, contentWidth - 16);
    int y = 8;
    // Each step takes its height from the top of what remains, never more.
    const auto take = [&](int height)
    {
        const int h = std::clamp(contentHeight - y, 0, height);
        const juce::Rectangle<int> area(x, y, w, h);
        y += h;
        return area;
    };
    const auto header = [&](juce::Component& component)
    {
        component.setBounds(take(28));
        take(8);
    };
    const auto line = [&](juce::Label& label, int height = 48)
    {
        // A hidden label takes no height and keeps its old bounds, so visibility has to be settled
        // before the layout runs.
        if (label.isVisible())
            label.setBounds(take(height));
    };
    const auto controls = [](juce::Rectangle<int> row) { return row.reduced(0, 2); };

    header(*mActivityHeader);
    line(*mActivityStatus);
    line(*mDiagnostics);
    mMonitorViewport.setBounds(take(224));
    // The list's width depends on the bounds its viewport has just been given.
    sizeMonitorList();
    take(8);

    header(*mDevicesHeader);
    {
        auto row = take(48);
        const int captionWidth = std::min(w, 110);
        mDeviceCaption->setBounds(row.removeFromLeft(captionWidth));
        mDeviceChoice->setBounds(controls(row));
    }
    line(*mSlotStatus);
    line(*mDeviceWarnings, 96);
    take(8);

    header(*mMappingHeader);
    line(*mMappingSource);
    {
        const auto row = controls(take(48));
        // The four buttons share the width less three gaps: w = 584 gives 140 each. They do not go
        // below 48, so at the smallest w of 184 they start at 8, 64, 120 and 176, and the clamp
        // cuts the last one to 16.
        const int m = std::max(48, (w - 24) / 4);
        int left = x;
        for (auto* button : {mSave.get(), mLoad.get(), mClear.get(), mReset.get()})
        {
            const int width = std::clamp(x + w - left, 0, m);
            button->setBounds(left, row.getY(), width, row.getHeight());
            left += width + 8;
        }
    }
    line(*mEmptyMapping);
    for (auto* row : mBindingRows)
        row->setBounds(take(48));

    take(8);
    header(*mRoutingHeader);
    line(*mRoutingNote);
    for (auto* row : mRouteRows)
        row->setBounds(take(48));

    take(8);
    header(*mOutputHeader);
    if (mOutputChoice->isVisible())
    {
        auto row = take(48);
        const int captionWidth = std::min(w, 110);
        mOutputCaption->setBounds(row.removeFromLeft(captionWidth));
        // The choice gets what the caption and the button leave, less a gap of 8: with w = 584
        // that is 584 - 110 - 120 - 8 = 346.
        const int closeWidth = std::min(w - captionWidth, 120);
        mCloseOutput->setBounds(controls(row.removeFromRight(closeWidth)));
        mOutputChoice->setBounds(controls(row.withTrimmedRight(std::min(8, row.getWidth()))));
    }
    line(*mOutputNote, 96);
    line(*mStatus);
}
} // namespace ovra::ui
