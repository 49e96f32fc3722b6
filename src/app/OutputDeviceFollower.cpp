#include "app/OutputDeviceFollower.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"

namespace ovra::app
{
DefaultOutputListener::DefaultOutputListener(juce::AudioDeviceManager& deviceManager, std::function<void()> onChange,
                                             std::function<bool()> needless)
    : mDeviceManager(deviceManager), mOnChange(std::move(onChange)), mNeedless(std::move(needless))
{
    startTimer(rescanIntervalMs);
}

DefaultOutputListener::~DefaultOutputListener()
{
    remove();
}

void DefaultOutputListener::remove()
{
    stopTimer();
    mAlive->store(false);
}

void DefaultOutputListener::wake()
{
    if (mAlive->load() && !isTimerRunning())
        startTimer(rescanIntervalMs);
}

void DefaultOutputListener::timerCallback()
{
    if (mNeedless && mNeedless())
    {
        stopTimer();
        return;
    }
    ++mScans;
    if (auto* type = mDeviceManager.getCurrentDeviceTypeObject())
        type->scanForDevices();
    // Posted, as a system notification would be: it may arrive after removal.
    juce::MessageManager::callAsync([alive = mAlive, this] {
        if (alive->load() && mOnChange)
            mOnChange();
    });
}

OutputDeviceFollower::OutputDeviceFollower(juce::AudioDeviceManager& deviceManager, SettingsStore& settings)
    : mDeviceManager(deviceManager), mSettings(settings)
{
    mDeviceManager.addChangeListener(this);
    mSettings.settingsTree().addListener(this);
    mDefaultOutputListener = std::make_unique<DefaultOutputListener>(
        mDeviceManager, [this] { sync(); }, [this] { return playsWantedJackOutput(); });
    sync();
}

OutputDeviceFollower::~OutputDeviceFollower()
{
    mDefaultOutputListener->remove();
    mDefaultOutputListener.reset();
    mSettings.settingsTree().removeListener(this);
    mDeviceManager.removeChangeListener(this);
}

void OutputDeviceFollower::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // A device that stopped behind the program's back (its server went): the list is read anew
    // first, so that a server still gone lists nothing, rather than its old outputs, which the
    // output would fail to open in and then count as a target that fails to open (not opened
    // again when the server is back before the next look).
    auto* device = mDeviceManager.getCurrentAudioDevice();
    // A JACK device closed by its server's going: the framework may still have reads of its
    // connections queued from the server's last changes, and a client opened before they ran (a
    // scan, or the output opened again) makes the client library drop what it held of the old
    // server, so that a read after it ends the process in the library's assertion. The next look,
    // a timer tick later, comes after them.
    if (device != nullptr && device->getTypeName() == "JACK" && !device->isOpen() && !mApplying)
    {
        mDefaultOutputListener->wake();
        return;
    }
    if (device != nullptr && !device->isPlaying() && !mApplying)
        if (auto* type = mDeviceManager.getCurrentDeviceTypeObject())
            type->scanForDevices();
    sync();
    // What made looking needless may be over.
    mDefaultOutputListener->wake();
}

void OutputDeviceFollower::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::selectedOutputDevice && mDefaultOutputListener != nullptr)
        mDefaultOutputListener->wake();
}

void OutputDeviceFollower::valueTreeRedirected(juce::ValueTree&)
{
    if (mDefaultOutputListener != nullptr)
        mDefaultOutputListener->wake();
}

OutputDeviceFollower::DeviceState OutputDeviceFollower::readDeviceState(juce::AudioDeviceManager& deviceManager)
{
    DeviceState state;
    const auto& types = deviceManager.getAvailableDeviceTypes();
    if (types.isEmpty())
        return state;
    juce::AudioIODeviceType* type = types.getFirst();
    for (auto* candidate : types)
        if (candidate->getTypeName() == deviceManager.getCurrentAudioDeviceType())
            type = candidate;

    state.outputs = type->getDeviceNames(false);
    const int defaultIndex = type->getDefaultDeviceIndex(false);
    if (juce::isPositiveAndBelow(defaultIndex, state.outputs.size()))
        state.defaultOutput = state.outputs[defaultIndex];

    // A device that is not running (its server went away) counts as none.
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device != nullptr && device->isOpen() && device->isPlaying())
        state.current = deviceManager.getAudioDeviceSetup().outputDeviceName;
    return state;
}

// A scan of JACK opens and closes a client of the server, which wakes every client of its graph.
// While a JACK output runs and is the one wanted there is nothing for a scan to find: were the
// server to go, the device stops (the server tells it) and its message makes it look again; while it
// runs, the first entry of its list, the default, is the server's own ports, registered first.
bool OutputDeviceFollower::playsWantedJackOutput() const
{
    auto* device = mDeviceManager.getCurrentAudioDevice();
    if (device == nullptr || device->getTypeName() != "JACK" || !device->isOpen() || !device->isPlaying())
        return false;
    const auto selected = mSettings.get(ids::selectedOutputDevice).toString();
    const auto& target = selected.isNotEmpty() ? selected : mLastDefault;
    return target.isNotEmpty() && mLastCurrent == target &&
           mDeviceManager.getAudioDeviceSetup().outputDeviceName == target;
}

void OutputDeviceFollower::remember(const DeviceState& state)
{
    mKnownOutputs = state.outputs;
    mLastDefault = state.defaultOutput;
    mLastCurrent = state.current;
}

void OutputDeviceFollower::sync()
{
    if (mApplying)
        return;

    const auto look = readDeviceState(mDeviceManager);
    const auto selected = mSettings.get(ids::selectedOutputDevice).toString();
    const bool sameList = look.outputs == mKnownOutputs;

    enum class Action
    {
        none,
        storeCurrent,
        applyTarget
    } action = Action::none;

    const auto target = selected.isNotEmpty() ? selected : look.defaultOutput;
    // The target ran at the last look and has stopped since (its server went and may be back
    // already, with the same list): open it again, though it was the last one applied.
    const bool stoppedSinceLastLook = look.current.isEmpty() && mLastCurrent == target;
    if (sameList && look.current != mLastCurrent && look.current.isNotEmpty() && look.current != mLastApplied
        && look.current != selected && (selected.isNotEmpty() || look.current != look.defaultOutput))
    {
        action = Action::storeCurrent;
    }
    else if (target.isNotEmpty() && target != look.current && look.outputs.contains(target)
             && (stoppedSinceLastLook || !(target == mLastApplied && sameList)))
    {
        action = Action::applyTarget;
    }

    remember(look);

    if (action == Action::storeCurrent)
    {
        mSettings.set(ids::selectedOutputDevice, look.current);
    }
    else if (action == Action::applyTarget)
    {
        mLastApplied = target;
        const bool wasApplying = std::exchange(mApplying, true);
        // A stopped device with the same setup would otherwise be taken as already open.
        if (auto* device = mDeviceManager.getCurrentAudioDevice(); device != nullptr && !device->isPlaying())
            mDeviceManager.closeAudioDevice();
        auto setup = mDeviceManager.getAudioDeviceSetup();
        setup.outputDeviceName = target;
        setup.useDefaultOutputChannels = true;
        mDeviceManager.setAudioDeviceSetup(setup, true); // a failure shows in the next look
        mApplying = wasApplying;
        remember(readDeviceState(mDeviceManager));
    }
}
} // namespace ovra::app
