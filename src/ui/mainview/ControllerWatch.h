#pragma once

#include "ui/mainview/MachineViewParts.h"
#include "ui/midi/MidiConnectPromptComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class MidiAssignController;
class MidiConnectAckStore;
} // namespace ovra

namespace ovra::ui
{
class MidiSettingsViewModel;
} // namespace ovra::ui

namespace ovra::ui::mainview
{
// What the controller watch reaches besides the view's parts (its toast, the connect prompt and
// the notice dialog).
struct ControllerWatchServices
{
    MidiConnectAckStore& acks;
    MidiAssignController& assign;
    // The model over the devices and their mapping files, made at the first poll.
    std::function<std::unique_ptr<MidiSettingsViewModel>()> makeModel;
    // False in plug-in builds: the host carries MIDI, there are no controllers to watch.
    std::function<bool()> watchesDevices;
    // Whether something else covers the view (a full-screen view, a dialog, a file chooser), so
    // that a connect prompt waits its turn.
    std::function<bool()> covered;
    // Where the prompt and the notices lie (the whole view).
    std::function<juce::Rectangle<int>()> area;
    // The prompt's "load a mapping file" answer.
    std::function<void(const juce::String& device)> importMappingFromFile;
    std::function<void()> restoreFocus;
};

// The controller connection watch of the main view: disconnect and reconnect notices, the
// automatic load of a saved mapping for a controller whose connect prompt was answered for good,
// the queue of connect prompts with the prompt's answers, and the Bluetooth MIDI pairing notice.
// Message thread only.
class ControllerWatch
{
public:
    ControllerWatch(MachineViewParts& parts, ControllerWatchServices services);
    ~ControllerWatch();

    // One look at the devices: the notices, the loads and the prompts it calls for.
    void watch();
    // A tick of the view's timer: the look on the first tick and then on every 12th.
    void pollOnSchedule();
    // The next tick looks (after a sleep of the view's timer: a device change may have woken it).
    void pollAtNextTick() noexcept { mPollCountdown = 0; }
    void showPrompt(const juce::String& identifier, const juce::String& name);
    void showNextPrompt();
    bool isPromptShowing() const noexcept { return mPromptShowing; }
    juce::StringArray pendingPromptNames() const;
    void openBluetoothPairing();

private:
    struct PendingPrompt
    {
        juce::String identifier;
        juce::String name;
    };
    MidiSettingsViewModel& model();
    void noteConnected(const juce::StringArray& current,
                       const std::function<juce::String(const juce::String&)>& nameOf);
    void answer(const juce::String& name, MidiConnectPromptComponent::Outcome outcome, bool dontAskAgain);
    void tell(const juce::String& text);

    MachineViewParts& mParts;
    ControllerWatchServices mServices;
    std::unique_ptr<MidiSettingsViewModel> mModel;
    std::vector<PendingPrompt> mPending;
    juce::StringArray mSeen; // identifiers seen connected since the view was built
    juce::StringArray mOpen; // identifiers connected at the last look
    int mPollCountdown = 0;
    bool mFirstPollDone = false;
    bool mPromptShowing = false;
    juce::String mPromptDeviceId;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ControllerWatch)
};
} // namespace ovra::ui::mainview
