// The controller connection watch.
//
// Devices are told apart within a run by their identifiers; what lasts across runs (the
// "Don't ask again" answers, as the mapping files) is keyed by the device's name, since the
// system numbers its MIDI ports anew at every start.
#include "ui/mainview/ControllerWatch.h"

#include "controls/assign/MidiAssignController.h"
#include "midi/MidiConnectAckStore.h"
#include "platform/BluetoothRadio.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/midi/MidiSettingsViewModel.h"
#include "ui/midi/PrintableDeviceName.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <algorithm>

namespace ovra::ui::mainview
{
namespace
{
using PromptOutcome = ovra::ui::MidiConnectPromptComponent::Outcome;

// The look runs on the first tick and then on every 12th.
constexpr int ticksBetweenMidiPolls = 11;

// Source 2 means a saved mapping, 1 a built-in one, and any other value none. The texts offer
// loading only for the first two, which matches the flag showPrompt passes to the prompt.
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
// A state without an entry here needs no notice: openBluetoothPairing then goes on to the system's
// pairing dialogue.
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

ControllerWatch::ControllerWatch(MachineViewParts& parts, ControllerWatchServices services)
    : mParts(parts)
    , mServices(std::move(services))
{
}

ControllerWatch::~ControllerWatch() = default;

// Creates the model on first use and returns the same one afterwards. showNextPrompt reads mModel
// directly instead, so it never causes the creation.
MidiSettingsViewModel& ControllerWatch::model()
{
    if (mModel == nullptr)
        mModel = mServices.makeModel();
    return *mModel;
}

// Without a toast the message is dropped.
void ControllerWatch::tell(const juce::String& text)
{
    if (mParts.toast != nullptr)
        mParts.toast->show(text);
}

// Names still waiting in the queue; the device being asked about has already left it.
juce::StringArray ControllerWatch::pendingPromptNames() const
{
    juce::StringArray names;
    for (const auto& pending : mPending)
        names.add(pending.name);
    return names;
}

// Counts 11 ticks down to 0 and looks on the next one. The countdown restarts even when devices
// are not watched, so that setting is asked again 12 ticks later.
void ControllerWatch::pollOnSchedule()
{
    if (mPollCountdown > 0)
    {
        --mPollCountdown;
        return;
    }
    model();
    if (mServices.watchesDevices())
        watch();
    mPollCountdown = ticksBetweenMidiPolls;
}

// Compares the connected devices with those of the last look. The order matters: disconnects and
// new connections are both worked out against the old mOpen, which is replaced only after them.
void ControllerWatch::watch()
{
    auto& devices = model();
    devices.pollDevices();
    const auto& rows = devices.deviceRows();
    juce::StringArray current;
    // Host rows and rows without an identifier are left out, so they are neither announced nor
    // asked about.
    for (const auto& row : rows)
        if (!row.isHost && row.connected && row.identifier.isNotEmpty())
            current.add(row.identifier);
    // A device that just went may no longer have a row; its identifier then stands in for the
    // name.
    const auto nameOf = [&rows](const juce::String& identifier)
    {
        for (const auto& row : rows)
            if (row.identifier == identifier)
                return row.name;
        return identifier;
    };

    for (const auto& gone : mOpen)
        if (!current.contains(gone))
            tell(ovra::ui::printableDeviceName(nameOf(gone)) + " disconnected");
    noteConnected(current, nameOf);

    mOpen = current;
    // Set after noteConnected, so devices already present at the first look are recorded without a
    // question. Unplugging one and plugging it in again does bring up the prompt.
    mFirstPollDone = true;
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                  [&](const PendingPrompt& p) { return !current.contains(p.identifier); }),
                   mPending.end());
    // The device being asked about went away: the question goes without an answer.
    if (mPromptShowing && mPromptDeviceId.isNotEmpty() && !current.contains(mPromptDeviceId))
    {
        // mPromptShowing is set only in showPrompt, after its check that the prompt exists.
        // Clearing it here lets the next queued device be asked about below.
        mParts.midiConnectPrompt->withdraw();
        mPromptShowing = false;
        mPromptDeviceId.clear();
    }
    // Called at every look, so a question held back by a covered view or by assign mode appears
    // once the obstacle is gone.
    showNextPrompt();
}

// The devices connected since the last look: a reconnect told, a saved mapping loaded for a
// device answered for good on its first connection, a prompt queued for the others.
void ControllerWatch::noteConnected(const juce::StringArray& current,
                                    const std::function<juce::String(const juce::String&)>& nameOf)
{
    for (const auto& identifier : current)
    {
        if (mOpen.contains(identifier))
            continue;
        // Read before the identifier is added; the other way round every first connection would
        // count as a reconnect.
        const bool seenBefore = mSeen.contains(identifier);
        mSeen.addIfNotAlreadyThere(identifier);
        const auto name = nameOf(identifier);
        // An acknowledged device is never asked about. On its first connection in this run it gets
        // its saved mapping if it has one, and otherwise connects silently.
        if (mServices.acks.isAcknowledged(name))
        {
            if (seenBefore)
                tell(ovra::ui::printableDeviceName(name) + " reconnected");
            else if (model().hasUserMapFile(name))
            {
                model().findConnectedDevice(name);
                const auto result = model().loadMappingFile(name);
                // Success has its own text; a failure shows the model's message, or a general one
                // when that is empty.
                tell(result.ok                     ? "Loaded mapping: " + ovra::ui::printableDeviceName(name)
                     : result.message.isNotEmpty() ? result.message
                                                   : ovra::ui::printableDeviceName(name) + " map failed");
            }
            continue;
        }
        // Together with the asking test this keeps a device to one question at a time.
        const bool queued = std::any_of(mPending.begin(), mPending.end(),
                                        [&](const PendingPrompt& p) { return p.identifier == identifier; });
        const bool asking = mPromptShowing && mPromptDeviceId == identifier;
        if (mFirstPollDone && !queued && !asking)
            mPending.push_back({identifier, name});
    }
}

void ControllerWatch::showNextPrompt()
{
    // Returning here leaves the queue untouched, so the questions are delayed and not lost.
    if (mParts.midiConnectPrompt == nullptr || mPromptShowing || mServices.covered() ||
        mServices.assign.isAssignMode())
        return;
    while (!mPending.empty())
    {
        // A copy, because the erase on the next line would leave a reference dangling.
        const auto next = mPending.front();
        mPending.erase(mPending.begin());
        if (mModel == nullptr)
            continue;
        const auto& rows = mModel->deviceRows();
        // The device may have gone while another question was open. Such an entry is dropped and
        // the loop tries the next, so at most one prompt opens per call.
        const bool connected = std::any_of(rows.begin(), rows.end(),
                                           [&](const ovra::ui::MidiSettingsViewModel::DeviceRow& row)
                                           { return row.identifier == next.identifier && row.connected; });
        if (connected)
            return showPrompt(next.identifier, next.name);
    }
}

void ControllerWatch::showPrompt(const juce::String& identifier, const juce::String& name)
{
    if (mParts.midiConnectPrompt == nullptr)
        return;
    const int source = model().mappingSource(name);
    mPromptShowing = true;
    mPromptDeviceId = identifier;
    // The name is captured by value: the parameter refers to a local of showNextPrompt that is
    // gone by the time the user answers.
    mParts.midiConnectPrompt->onOutcome = [this, name](PromptOutcome outcome, bool dontAskAgain)
    { answer(name, outcome, dontAskAgain); };
    mParts.midiConnectPrompt->setBounds(mServices.area());
    // Titles and texts show a driver's control characters as "?"; the answer keeps the exact name.
    mParts.midiConnectPrompt->setDevice(name.isNotEmpty() ? ovra::ui::printableDeviceName(name)
                                                          : juce::String("MIDI Controller"),
                                        connectPromptText(name, source), source != 0);
}

// Handles the user's choice, then moves on to the next queued device.
void ControllerWatch::answer(const juce::String& name, PromptOutcome outcome, bool dontAskAgain)
{
    // Stored whatever the outcome, so "not now" with the box ticked also silences later prompts
    // for this name.
    if (dontAskAgain)
        mServices.acks.acknowledge(name);
    // Must be cleared before showNextPrompt at the end, which does nothing while a prompt counts
    // as showing.
    mPromptShowing = false;
    mPromptDeviceId.clear();
    switch (outcome)
    {
        case PromptOutcome::load:
        {
            model().findConnectedDevice(name);
            const auto result = model().loadMappingFile(name);
            // Unlike the automatic load in noteConnected, an empty message shows nothing here.
            if (result.message.isNotEmpty())
                tell(result.message);
            break;
        }
        case PromptOutcome::mapIt:
            mServices.assign.endMacroAssign();
            // While assign mode is on, showNextPrompt holds the remaining questions back; a later
            // look brings them up after it ends.
            mServices.assign.setAssignMode(true);
            break;
        case PromptOutcome::loadFromFile:
            mServices.importMappingFromFile(name);
            break;
        case PromptOutcome::notNow:
            break;
    }
    showNextPrompt();
}

void ControllerWatch::openBluetoothPairing()
{
    // The state arrives through a callback that may run after this object is destroyed, hence the
    // weak reference tested first.
    ovra::platform::queryBluetoothRadioState(
        [safe = juce::WeakReference<ControllerWatch>(this)](ovra::platform::BluetoothRadioState state)
        {
            if (safe == nullptr)
                return;
            for (const auto& notice : bluetoothNotices)
                if (notice.state == state)
                {
                    // Without a dialog to show the notice in, nothing opens, the pairing dialogue
                    // included.
                    if (safe->mParts.confirmDialog == nullptr)
                        return;
                    auto& dialog = *safe->mParts.confirmDialog;
                    // Clears any handler left from an earlier use of the dialog, as a notice has
                    // nothing to confirm.
                    dialog.onConfirm = nullptr;
                    // Runs later still, when the notice is closed, so the weak reference is tested
                    // once more.
                    dialog.onClose = [safe]
                    {
                        if (safe != nullptr)
                            safe->mServices.restoreFocus();
                    };
                    dialog.setBounds(safe->mServices.area());
                    dialog.showNotice(notice.title, notice.message, "OK");
                    return;
                }
            // Reached only when no notice matched the radio's state.
            juce::BluetoothMidiDevicePairingDialogue::open();
        });
}
} // namespace ovra::ui::mainview
