#include "processor/PluginProcessor.h"

#include "controls/ControlSurfaceBinder.h"
#include "controls/StripParamTargets.h"
#include "controls/assign/MachineTargets.h"
#include "controls/assign/MidiAssignController.h"
#include "controls/EffectTargetRegistrar.h"
#include "controls/HostSlots.h"
#include "processor/HostValueCourier.h"
#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "midi/MidiRouter.h"

#include <algorithm>

namespace ovra
{
// The control targets, in order: the machine's pads, transport and swing, the mixer strips, the
// effect parameters (after every chain was bound), the host's automation slots with the
// project's Macro map, the surface binder, and last the assign mode's controller.
void PluginProcessor::createControlTargets()
{
    registerMachineAndStripTargets();

    rebindAllChains();

    mEffectTargets = std::make_unique<EffectTargetRegistrar>(*mEffectsController, mControlRegistry);
    mEffectsController->addChainListener(mEffectTargets.get());
    mEffectTargets->registerAll();

    mHostSlots = std::make_unique<HostSlots>(mControlRegistry, *this);
    mHostSlots->hostCanHear = [this] { return mHostTelling.hostHearsNow(); };
    // Inside a host with no editor open the message thread is not the host's: moves of the
    // slots' targets reach the host by the courier, with the next audio block.
    if (!isStandalone())
    {
        mHostValueCourier = std::make_unique<HostValueCourier>();
        for (int slot = 0; slot < HostSlots::slotCount; ++slot)
            mHostValueCourier->setParameter(slot, mHostSlots->parameter(slot));
        mHostSlots->tellByCourier = [this](int slot, float value) { mHostValueCourier->post(slot, value); };
        mHostSlots->withdrawFromCourier = [this](int slot) { mHostValueCourier->withdraw(slot); };
    }
    mHostSlots->setMacroMap(HostParams::readSlots(mProjectState.getChildWithName(ids::hostParams)));
    mHostSlots->syncFromTargets(false);
    mHostSlots->clearInfoChanged();

    createPerformanceMode();
    registerFaceSoundTargets();
    registerDeskTargets();

    mSurfaceBinder = std::make_unique<ControlSurfaceBinder>(mControlRegistry);
    mSurfaceBinder->attach(mPerformanceMode.get(), nullptr, nullptr);
    const auto& pads = mPadManager->getPadsTree();
    mSurfaceBinder->setPadMapping(
        std::clamp(static_cast<int>(pads.getProperty(ids::activeBank, 0)), 0, 3),
        pads.getProperty(ids::midiTriggerMode, "bankRelative").toString() == "absolute" ? 1 : 0);
    mSurfaceBinder->rebind();
    createAssignController();
}

void PluginProcessor::registerMachineAndStripTargets()
{
    MachineTargetStores stores;
    stores.pads = mPadManager.get();
    stores.trigger = mEngine.get();
    stores.setRunning = [this](bool run) { setPlaying(run); };
    stores.isRunning = [this] { return isPlaying(); };
    stores.setRecArmed = [this](bool armed) { setRecordArmed(armed); };
    stores.isRecArmed = [this] { return isRecordArmed(); };
    stores.machineMode = [this] { return getSp1200Mode(); };
    stores.swingIndex = [this] { return swingIndex(); };
    stores.setSwingIndex = [this](int index) { setSwingIndex(index); };
    registerMachineTargets(mControlRegistry, stores);

    registerStripParams(mControlRegistry, {mPadManager.get(), mMixerGroups.get(), mMasterStrip.get()},
                        [this] { pushMixStateToEngine(true); });
}

void PluginProcessor::createAssignController()
{
    mAssignController = std::make_unique<MidiAssignController>(*mMidiLearn, *mMappingEditor, mControlRegistry);
    mAssignController->setHostSlots(mHostSlots.get());
    mAssignController->setMacroMapper(
        [this](int macro, const juce::String& scope, const juce::String& id)
        {
            HostSlotMappingChange change;
            change.slot = macro;
            change.newScope = scope;
            change.newId = id;
            return mapMacroTargets({change}, MacroMapAction::map);
        });
    mAssignController->setSlotName(
        [this](int slot) -> juce::String
        {
            if (slot == 0)
                return "Host";
            for (const auto& record : mMidiRouter->getDeviceManager().getDevices())
                if (record.slot == slot && record.enabled)
                    return record.name;
            return {};
        });
}

// An editor closes on the host's thread, which the host may then take back (the framework's own
// thread runs the plug-in's messages until the next editor opens): the gestures the slots hold
// open end while the host can still hear them.
void PluginProcessor::editorClosing()
{
    if (mHostSlots != nullptr)
        mHostSlots->endOpenGestures();
}

void PluginProcessor::runHostSlotSync()
{
    if (mHostSlots == nullptr)
        return;
    const juce::ScopedValueSetter<bool> hostWrites(mHostTelling.applyingHostWrites(), true);
    if (mHostSlots->runPeriodicSync())
        mHostTelling.tellParameterInfoChanged();
}

bool PluginProcessor::beginMacroAssign(int macro)
{
    if (mAssignController == nullptr || macro < 1 || macro > 64)
        return false;
    mAssignController->beginMacroAssign(macro);
    return true;
}
} // namespace ovra
