// The controller connection watch: disconnect and reconnect notices, the automatic load of a
// saved mapping for a controller whose connect prompt was answered for good, the queue of
// connect prompts with the prompt's answers, and the Bluetooth MIDI pairing notice.
//
// Devices are told apart within a run by their identifiers; what lasts across runs (the
// "Don't ask again" answers, as the mapping files) is keyed by the device's name, since the
// system numbers its MIDI ports anew at every start.
#include "controls/assign/MidiAssignController.h"
#include "midi/MidiConnectAckStore.h"
#include "platform/BluetoothRadio.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/PanelServices.h"
#include "ui/midi/PrintableDeviceName.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <algorithm>

namespace ovra::ui
{
namespace
{
using PromptOutcome = ovra::ui::MidiConnectPromptComponent::Outcome;

// The poll runs on the first tick and then on every 12th.
constexpr int ticksBetweenMidiPolls = 11;

// The source number picks the wording: 2 for a saved mapping, 1 for a built-in one, and anything
// else reads as no mapping. showConnectPrompt passes the prompt a flag taken from the same number,
// so the two have to agree on what 0 means.
juce::String connectPromptText(const juce::String& name, int source)
{
    const auto quoted = "\"" + ovra::ui::printableDeviceName(name) + "\"";
    if (source == 2)
        return quoted +
               " is connected and has a saved mapping. Load it, map it yourself with MIDI Assign, or load a "
               "mapping file?";
    if (source == 1)
        return quoted +
               " is connected and has a built-in mapping. Load it, map it yourself with MIDI Assign, or "
               "load a mapping file?";
    return quoted +
           " is connected and has no mapping yet. Map it with MIDI Assign (touch an on-screen control, "
           "then move a knob or hit a pad), or load a mapping file?";
}

// The notices for a radio that cannot pair. This system offers no settings page for any of them.
struct BluetoothNotice
{
    ovra::platform::BluetoothRadioState state;
    const char* title;
    const char* message;
};
// Rows are found by state, so their order carries no meaning. A state without a row here counts as
// able to pair: openBluetoothMidiPairing then goes on to the system's pairing dialogue, so adding
// a row for a state also blocks pairing in it.
constexpr BluetoothNotice bluetoothNotices[] = {
    {ovra::platform::BluetoothRadioState::poweredOff, "Bluetooth Is Off",
     "Turn Bluetooth on to pair a Bluetooth MIDI controller, then try again."},
    {ovra::platform::BluetoothRadioState::unauthorized, "Bluetooth Not Allowed",
     "Allow Ovra to use Bluetooth in the system's settings, then try again."},
    {ovra::platform::BluetoothRadioState::unsupported, "No Bluetooth MIDI",
     "Bluetooth MIDI pairing is not available in Ovra on this system. Pair the controller with the system's "
     "own "
     "Bluetooth tools, or connect it by USB: it then appears as a MIDI input."},
};
} // namespace

// Built on first use and then kept, so the watch, the prompt and its answers work on one set of
// device rows. showNextConnectPrompt reads the pointer directly instead and does not create the
// model.
ovra::ui::MidiSettingsViewModel& MachineView::midiSettingsModel()
{
    if (mMidiSettingsModel == nullptr)
        mMidiSettingsModel = std::make_unique<ovra::ui::MidiSettingsViewModel>(
            ovra::ui::mainview::midiSettingsServices(mProcessor));
    return *mMidiSettingsModel;
}

// Lists the waiting questions in the order they will be asked. The device being asked about is not
// among them, because it leaves the queue before its prompt opens.
juce::StringArray MachineView::pendingConnectPromptNames() const
{
    juce::StringArray names;
    for (const auto& pending : mWatch.pending)
        names.add(pending.name);
    return names;
}

void MachineView::pollMidiDevicesOnSchedule()
{
    // A poll sets the countdown to 11; the next 11 ticks bring it to 0 and return here, and the
    // 12th polls again.
    if (mWatch.pollCountdown > 0)
    {
        --mWatch.pollCountdown;
        return;
    }
    midiSettingsModel();
    // In plug-in builds the host carries MIDI: there are no controllers to watch.
    if (mProcessor.getDeviceMidiOutputPort() != nullptr)
        watchMidiDevices();
    mWatch.pollCountdown = ticksBetweenMidiPolls;
}

void MachineView::watchMidiDevices()
{
    auto& model = midiSettingsModel();
    model.pollDevices();
    const auto& rows = model.deviceRows();
    juce::StringArray current;
    // Rows can be listed without being connected, so the flag decides presence, not the row's
    // existence. Rows without an identifier are left out because the watch could not tell them
    // apart.
    for (const auto& row : rows)
        if (!row.isHost && row.connected && row.identifier.isNotEmpty())
            current.add(row.identifier);
    // Falls back to the identifier when the rows no longer hold the device, so a disconnect notice
    // still has something to show.
    const auto nameOf = [&rows](const juce::String& identifier)
    {
        for (const auto& row : rows)
            if (row.identifier == identifier)
                return row.name;
        return identifier;
    };

    // mWatch.open still holds the previous poll's devices here, and what it has beyond the current
    // list went away in between. A controller unplugged and plugged back between two polls under
    // the same identifier gives no notice at all.
    for (const auto& gone : mWatch.open)
        if (!current.contains(gone) && mParts.toast != nullptr)
            mParts.toast->show(ovra::ui::printableDeviceName(nameOf(gone)) + " disconnected");

    auto& acks = mProcessor.getMidiConnectAcks();
    for (const auto& identifier : current)
    {
        if (mWatch.open.contains(identifier))
            continue;
        // Read before the identifier is added, or each device would look like a returning one.
        // Nothing here removes entries from seen, so it separates a first arrival from a
        // reconnect, while open only reflects the last poll.
        const bool seenBefore = mWatch.seen.contains(identifier);
        mWatch.seen.addIfNotAlreadyThere(identifier);
        const auto name = nameOf(identifier);
        if (acks.isAcknowledged(name))
        {
            // An acknowledged device that returns gets only a notice; its mapping file is loaded
            // on the first sighting alone, and that includes devices found by the first poll.
            // Without a saved file the first sighting passes silently.
            if (seenBefore)
            {
                if (mParts.toast != nullptr)
                    mParts.toast->show(ovra::ui::printableDeviceName(name) + " reconnected");
            }
            else if (model.hasUserMapFile(name))
            {
                model.findConnectedDevice(name);
                const auto result = model.loadMappingFile(name);
                if (mParts.toast != nullptr)
                    mParts.toast->show(result.ok ? "Loaded mapping: " + ovra::ui::printableDeviceName(name)
                                 : result.message.isNotEmpty()
                                     ? result.message
                                     : ovra::ui::printableDeviceName(name) + " map failed");
            }
            continue;
        }
        const bool queued =
            std::any_of(mWatch.pending.begin(), mWatch.pending.end(),
                        [&](const PendingConnectPrompt& p) { return p.identifier == identifier; });
        const bool asking = mWatch.promptShowing && mWatch.promptDeviceId == identifier;
        // Devices already connected at the first poll raise no question, since they enter the open
        // list without being queued. Unplugging one for at least one poll and connecting it again
        // does queue it. The other two tests keep a device from being asked about twice.
        if (mWatch.firstPollDone && !queued && !asking)
            mWatch.pending.push_back({identifier, name});
    }

    // Replaced only now, since both loops above compare the new list with the old one.
    mWatch.open = current;
    mWatch.firstPollDone = true;
    mWatch.pending.erase(std::remove_if(mWatch.pending.begin(), mWatch.pending.end(),
                                                [&](const PendingConnectPrompt& p)
                                                { return !current.contains(p.identifier); }),
                                 mWatch.pending.end());
    // The device being asked about went away: the question goes without an answer.
    if (mWatch.promptShowing && mWatch.promptDeviceId.isNotEmpty() &&
        !current.contains(mWatch.promptDeviceId))
    {
        // No null check is needed: promptShowing is set only in showConnectPrompt, after it has
        // checked the component.
        mParts.midiConnectPrompt->withdraw();
        mWatch.promptShowing = false;
        mWatch.promptDeviceId.clear();
    }
    // Runs on each poll even when nothing changed, so a question held back by an open dialog or
    // assign mode gets another try.
    showNextConnectPrompt();
}

void MachineView::showNextConnectPrompt()
{
    // Leaves the queue untouched while something else has the user's attention. The component's
    // null test comes first, and promptShowing keeps it to one question at a time.
    if (mParts.midiConnectPrompt == nullptr || mWatch.promptShowing || isFullScreenViewShowing() ||
        mParts.renamePadDialog->isVisible() || mParts.copySwapDialog->isVisible() || mParts.projectLoadDialog->isVisible() ||
        mPadMidiDialog->isVisible() || mVerbs.mappingChooserOpen ||
        mProcessor.getMidiAssignController().isAssignMode())
        return;
    while (!mWatch.pending.empty())
    {
        const auto next = mWatch.pending.front();
        // Taken out before the connection test, so a device that has gone is dropped and the loop
        // moves on to the next one. With A gone and B connected, A is discarded and B is asked
        // about in the same call.
        mWatch.pending.erase(mWatch.pending.begin());
        if (mMidiSettingsModel == nullptr)
            continue;
        const auto& rows = mMidiSettingsModel->deviceRows();
        const bool connected = std::any_of(rows.begin(), rows.end(),
                                           [&](const ovra::ui::MidiSettingsViewModel::DeviceRow& row)
                                           { return row.identifier == next.identifier && row.connected; });
        if (connected)
            return showConnectPrompt(next.identifier, next.name);
    }
}

void MachineView::showConnectPrompt(const juce::String& identifier, const juce::String& name)
{
    if (mParts.midiConnectPrompt == nullptr)
        return;
    const int source = midiSettingsModel().mappingSource(name);
    // Set before the prompt is filled in, so that from here on the poll can withdraw the question
    // if this device disappears.
    mWatch.promptShowing = true;
    mWatch.promptDeviceId = identifier;
    // Replaced for each question, with its own copies of the identifier and name, because the
    // queue entry they came from is already gone.
    mParts.midiConnectPrompt->onOutcome = [this, identifier, name](PromptOutcome outcome, bool dontAskAgain)
    { answerConnectPrompt(identifier, name, outcome, dontAskAgain); };
    mParts.midiConnectPrompt->setBounds(getLocalBounds());
    // Titles and texts show a driver's control characters as "?"; the answer keeps the exact name.
    mParts.midiConnectPrompt->setDevice(name.isNotEmpty() ? ovra::ui::printableDeviceName(name)
                                                    : juce::String("MIDI Controller"),
                                  connectPromptText(name, source), source != 0);
}

void MachineView::answerConnectPrompt(const juce::String&, const juce::String& name, PromptOutcome outcome,
                                      bool dontAskAgain)
{
    // Stored whatever the outcome, even for "not now", and before the mapping is touched. The key
    // is the name, so two controllers of the same name share the answer.
    if (dontAskAgain)
        mProcessor.getMidiConnectAcks().acknowledge(name);
    // Cleared before the outcome is handled; showNextConnectPrompt at the end would otherwise
    // return at once and leave the queue waiting.
    mWatch.promptShowing = false;
    mWatch.promptDeviceId.clear();
    switch (outcome)
    {
        case PromptOutcome::load:
        {
            auto& model = midiSettingsModel();
            model.findConnectedDevice(name);
            const auto result = model.loadMappingFile(name);
            if (result.message.isNotEmpty() && mParts.toast != nullptr)
                mParts.toast->show(result.message);
            break;
        }
        case PromptOutcome::mapIt:
        {
            // Macro assignment is ended before assign mode starts. While assign mode is on, the
            // call below holds the remaining questions back, and a later poll picks them up.
            auto& assign = mProcessor.getMidiAssignController();
            assign.endMacroAssign();
            assign.setAssignMode(true);
            break;
        }
        case PromptOutcome::loadFromFile:
            importMidiMappingFromFile(name);
            break;
        case PromptOutcome::notNow:
            break;
    }
    showNextConnectPrompt();
}

void MachineView::openBluetoothMidiPairing()
{
    // The state arrives through a callback, by which time the view may have been destroyed; the
    // weak reference turns that case into a plain return.
    ovra::platform::queryBluetoothRadioState(
        [safe = juce::WeakReference<MachineView>(this)](ovra::platform::BluetoothRadioState state)
        {
            if (safe == nullptr)
                return;
            for (const auto& notice : bluetoothNotices)
                if (notice.state == state)
                {
                    if (safe->mParts.confirmDialog == nullptr)
                        return;
                    auto& dialog = *safe->mParts.confirmDialog;
                    // The dialog is shared, so a handler left by an earlier use is cleared, or it
                    // could run from this notice. onClose checks the weak reference again because
                    // the notice closes at some later time.
                    dialog.onConfirm = nullptr;
                    dialog.onClose = [safe]
                    {
                        if (safe != nullptr)
                            safe->grabFocusIfShowing();
                    };
                    dialog.setBounds(safe->getLocalBounds());
                    dialog.showNotice(notice.title, notice.message, "OK");
                    // Leaves the whole callback, so the pairing dialogue below opens only when no
                    // notice matched.
                    return;
                }
            juce::BluetoothMidiDevicePairingDialogue::open();
        });
}
} // namespace ovra::ui
