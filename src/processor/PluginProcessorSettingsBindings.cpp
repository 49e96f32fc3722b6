#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "processor/SettingsBindings.h"

namespace ovra
{
// Everything a binding touches exists once the engine, the MIDI port, the clock sender and the
// MIDI clock transport do; the effects controller and what follows it do not yet.
void PluginProcessor::wireSettingsBindings()
{
    SettingsBindingHooks hooks;
    hooks.mainOutputChannel = [this] { return getMainOutputChannel(); };
    hooks.setMainOutputChannel = [this](int channel) { setMainOutputChannel(channel); };
    hooks.preparedEngineRate = [this] { return getEngineSampleRate(); };
    hooks.requestReprepare = [this] { requestReprepare(); };
    hooks.followsExternalClock = [this] { return isFollowingExternalClock(); };
    hooks.setFollowExternalClock = [this](bool follow) { setFollowExternalClock(follow); };
    hooks.conformProjectToMachineMode = [this] { return conformProjectToMachineMode(true); };
    hooks.machineModeConformed = [this](int pads) {
        if (onMachineModeConformed)
            onMachineModeConformed(pads);
    };
    hooks.publishSequence = [this] { publishSequence(); };

    std::atomic<int>* padNoteMapping = nullptr;
    auto* devicePort = getDeviceMidiOutputPort();
    if (auto* bufferPort = getPluginBufferPort())
        padNoteMapping = &bufferPort->padNoteMode;
    else if (devicePort != nullptr)
        padNoteMapping = &devicePort->padNoteMode;
    ovra::wireSettingsBindings(*mSettingsStore,
                               {*mEngine, *mPadManager, *mSequencerState, &getMidiClockSender(),
                                getMidiClockTransport(), std::move(hooks), padNoteMapping, devicePort});
}
} // namespace ovra
