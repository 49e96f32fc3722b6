#pragma once

namespace ovra
{
class BankMultiMode;
class BankSwitchListener;
class PadParameters;

// What the rest of the program sees of the pad manager: the 32 pads in four banks, the
// active bank, the selected pad, copy and swap, the two editing switches and the banks'
// multi modes.
//
// padParameters by pad number is also the audio thread's way in: two plain atomic loads,
// no lock. The object it answers stays alive until the render has let go of it, also
// across a rebuild (replaced objects are retired, not deleted). Every other operation
// runs on the message thread.
class IPadManager
{
public:
    virtual ~IPadManager() = default;

    virtual int getActiveBank() const = 0;
    virtual void setActiveBank(int bank) = 0;
    virtual void cycleBank() = 0;

    // bank 0..3, position 0..7; pad 0..31. Callers check the range.
    virtual PadParameters& padParameters(int bank, int position) = 0;
    virtual const PadParameters& padParameters(int bank, int position) const = 0;
    virtual PadParameters& padParameters(int pad) = 0;
    virtual const PadParameters& padParameters(int pad) const = 0;

    virtual int getSelectedPad() const = 0;
    virtual void setSelectedPad(int pad) = 0;

    virtual bool copyPad(int fromPad, int toPad) = 0;
    virtual bool swapPads(int padA, int padB) = 0;

    virtual bool isZeroCrossingSnapEnabled() const = 0;
    virtual void setZeroCrossingSnapEnabled(bool enabled) = 0;
    virtual bool isMakeupGainEnabled() const = 0;
    virtual void setMakeupGainEnabled(bool enabled) = 0;

    virtual void addBankSwitchListener(BankSwitchListener* listener) = 0;
    virtual void removeBankSwitchListener(BankSwitchListener* listener) = 0;

    // Null for a bank outside 0..3.
    virtual BankMultiMode* bankMultiMode(int bank) = 0;
    virtual const BankMultiMode* bankMultiMode(int bank) const = 0;

    virtual int getRebuildCount() const = 0;
};

// Moves `listener` from the bank switches of the manager `listened` points at to those of
// `next` (either may be null) and leaves `listened` pointing at `next`; false, with nothing
// done, when `next` is the manager listened to already. A view calls it from its setter and
// with null from its destructor.
inline bool listenToBankSwitches(IPadManager*& listened, IPadManager* next, BankSwitchListener* listener)
{
    if (next == listened)
        return false;
    if (listened != nullptr)
        listened->removeBankSwitchListener(listener);
    listened = next;
    if (listened != nullptr)
        listened->addBankSwitchListener(listener);
    return true;
}
} // namespace ovra
