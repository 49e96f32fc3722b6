#include "processor/PluginProcessor.h"

#include "effects/ChainRegistry.h"
#include "engine/AudioEngine.h"
#include "midi/BindingEngine.h"
#include "midi/MidiRouter.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "processor/ActivityRaisers.h"

namespace ovra
{
void PluginProcessor::createActivityWake()
{
    // A host drives the machine unseen: inside one, nothing sleeps.
    mActivityWake = std::make_unique<ActivityWake>(!isStandalone());
    mActivityHooks = std::make_unique<ActivityRaisers>(mProjectState, *mActivityWake);
    mHousekeepingTick = std::make_unique<ActivityTick>(*this, housekeepingMs, 3000.0);
    mHousekeepingTick->attach(mActivityWake.get());
}

void PluginProcessor::listenForMidiArrival()
{
    // MIDI arriving at a device slot wakes the bindings and the face.
    mMidiRouter->getDeviceManager().setActivityListener(mActivityHooks.get());
    mBindingTick = std::make_unique<ActivityTick>(*mBindingEngine, bindingTickMs, 1500.0);
    mBindingTick->attach(mActivityWake.get());
}

void PluginProcessor::releaseActivityWake()
{
    if (mActivityHooks == nullptr)
        return;
    if (mMidiRouter != nullptr)
        mMidiRouter->getDeviceManager().setActivityListener(nullptr);
    // The hooks themselves stay until the inputs closed with the router (a driver thread may
    // be telling them of a message now).
    mBindingTick.reset();
    mHousekeepingTick.reset();
}

bool PluginProcessor::housekeepingPending() const
{
    // Objects retired and not freed yet, tables and chains to rebuild or free, a prepare or the
    // stock kit waiting, a tempo to follow, a feedback port that opened or closed.
    const auto* devicePort = getDeviceMidiOutputPort();
    const bool feedbackOpen = devicePort != nullptr && devicePort->isOpen();
    return mEngine->retiredCount() > 0 || mMidiRouter->retiredTableCount() > 0 ||
           mEngine->getChainRegistry().isDirty() || mEngine->getMasterStage().clickSounds().hasPending() ||
           mPreparePending.load() || mStockKit.isRequested() || mEngine->isTransportExternal() ||
           (!isStandalone() && mEngine->getInternalTransport().playing.load()) ||
           feedbackOpen != mMidiFeedback->isTimerRunning();
}

void PluginProcessor::bindingTickEnded()
{
    // The bindings go on while controller messages come or a binding waits for its moment, and
    // a little while after.
    if (mBindingTick != nullptr)
        mBindingTick->tickEnded(mBindingEngine->lastTickEventCount() > 0 || mBindingEngine->hasPendingTimers());
}
} // namespace ovra
