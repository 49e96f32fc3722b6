/*
 * Delivers parameter values to their listeners from a thread of its own, so post itself calls no
 * listener. post stores the value, flags the slot and wakes the thread, whose sendWaiting takes
 * the flags and sends. While stopped, flagged values stay waiting until start opens sending again.
 */
#include "processor/HostValueCourier.h"

namespace ovra
{
HostValueCourier::HostValueCourier()
    : juce::Thread("Host value courier")
{
}

HostValueCourier::~HostValueCourier()
{
    stop();
    // run sleeps without a time limit, so the exit flag must be up before the wake signal, or the
    // thread could go back to sleep.
    signalThreadShouldExit();
    mWake.signal();
    stopThread(-1);
}

void HostValueCourier::setParameter(int slot, juce::AudioProcessorParameter* parameter) noexcept
{
    if (slot >= 0 && slot < slotCapacity)
        mParameters[static_cast<size_t>(slot)] = parameter;
}

void HostValueCourier::post(int slot, float value) noexcept
{
    if (slot < 0 || slot >= slotCapacity)
        return;
    // The value goes in before the flag, so whoever takes the flag reads this value or a newer
    // one: 0.2 then 0.7 posted before a round sends 0.7 once.
    mValues[static_cast<size_t>(slot)].store(value);
    mWaiting[static_cast<size_t>(slot)].store(true);
    mWake.signal();
}

void HostValueCourier::withdraw(int slot)
{
    if (slot < 0 || slot >= slotCapacity || !mWaiting[static_cast<size_t>(slot)].load())
        return;
    const std::scoped_lock round(mSending);
    mWaiting[static_cast<size_t>(slot)].store(false);
}

void HostValueCourier::start()
{
    if (!isThreadRunning())
        startThread(juce::Thread::Priority::low);
    mOpen.store(true);
    mWake.signal();
}

void HostValueCourier::stop()
{
    mOpen.store(false);
    // A round of sends that began before the flag fell ends before the host may go on.
    const std::scoped_lock round(mSending);
}

void HostValueCourier::run()
{
    while (!threadShouldExit())
    {
        mWake.wait(-1);
        if (threadShouldExit())
            return;
        sendWaiting();
    }
}

void HostValueCourier::sendWaiting()
{
    const std::scoped_lock round(mSending);
    if (!mOpen.load())
        return;
    for (int slot = 0; slot < slotCapacity; ++slot)
    {
        auto* parameter = mParameters[static_cast<size_t>(slot)];
        // The flag is taken before the value is read, so a post landing in between raises it again
        // for another round.
        if (parameter == nullptr || !mWaiting[static_cast<size_t>(slot)].exchange(false))
            continue;
        // Off the message thread, the framework's wrapper keeps the value for the next block.
        parameter->sendValueChangedMessageToListeners(mValues[static_cast<size_t>(slot)].load());
        mSent.fetch_add(1);
    }
}
} // namespace ovra
