#pragma once

namespace ovra
{
// Told on the message thread when the pad manager's active bank or selected pad changes
// (queued calls) and, synchronously, before and after it rebuilds its banks. A listener
// that keeps pad parameter objects or sub-trees lets go of them in banksWillRebuild and
// fetches the new ones in banksRebuilt.
class BankSwitchListener
{
public:
    virtual ~BankSwitchListener() = default;

    // One call per change of the active bank, in order.
    virtual void bankChanged(int newActiveBank) = 0;
    // Coalesced: several selections before delivery give one call with the latest pad.
    virtual void selectedPadChanged(int selectedPad) { (void)selectedPad; }
    virtual void banksWillRebuild() {}
    virtual void banksRebuilt(int activeBank) { (void)activeBank; }
};
} // namespace ovra
