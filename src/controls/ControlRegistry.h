#pragma once

#include "controls/ControlAddress.h"
#include "controls/ControlDescriptor.h"

#include <map>
#include <utility>
#include <vector>

namespace ovra
{
// Every control target the machine offers to MIDI bindings, MIDI learn, the assign mode and
// the host's Macros, found by address. It also keeps the positional map (which stable target
// each physical control of an external surface drives now) and interns addresses into small
// handles for the compiled MIDI tables: a handle, once given, names the same address for the
// registry's life, whether or not anything is registered there.
//
// Message thread only; no lock. Listeners are told synchronously inside the call that
// changed something.
class ControlRegistry
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void controlRegistered(const ControlAddress& address) = 0;
        virtual void controlUnregistered(const ControlAddress& address) = 0;
        virtual void positionalTargetsChanged() = 0;
    };

    using PositionalPair = std::pair<ControlAddress, ControlAddress>;

    ControlRegistry() = default;
    ControlRegistry(const ControlRegistry&) = delete;
    ControlRegistry& operator=(const ControlRegistry&) = delete;

    // Stores the descriptor under its address, replacing one already there, and tells the
    // listeners; false, with nothing changed and nobody told, for an invalid address.
    bool registerControl(ControlDescriptor descriptor);
    // Removes the descriptor and tells the listeners; false when nothing was registered there.
    // Handles and positional pairs naming the address stay.
    bool unregisterControl(const ControlAddress& address);

    // The descriptor registered under exactly this address (positional placeholders too).
    const ControlDescriptor* find(const ControlAddress& address) const;
    // A stable address directly; a positional one through the positional map. The pointer
    // stays valid until the address is unregistered (a new registration replaces its content).
    const ControlDescriptor* resolve(const ControlAddress& address) const;
    // The stable address a positional address drives; empty when unmapped.
    ControlAddress stableTargetFor(const ControlAddress& address) const;

    // Installs every valid (positional, stable) pair and tells the listeners when the map
    // changed. False when a pair was invalid or a positional address came twice (the later
    // pair wins); a list of only invalid pairs changes nothing.
    bool setPositionalTargets(const std::vector<PositionalPair>& pairs);

    // 0 for an invalid address; the same handle for the same address; new handles count up
    // from 1.
    ControlAddressId internAddress(const ControlAddress& address);
    // The handle already given to the address; 0 when it has none. Interns nothing.
    ControlAddressId findId(const ControlAddress& address) const;
    // A copy of the handle's address; empty for an unknown handle.
    ControlAddress addressForId(ControlAddressId id) const;
    // resolve() of the handle's address; null for an unknown handle.
    const ControlDescriptor* resolveId(ControlAddressId id) const;
    // How many addresses were interned (the highest handle).
    int internedCount() const noexcept { return static_cast<int>(mAddresses.size()); }

    // Copies of every registered descriptor, in address order.
    std::vector<ControlDescriptor> snapshot() const;
    int size() const noexcept { return static_cast<int>(mDescriptors.size()); }

    // Ignores null and a listener already present.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The 51 placeholders of the machine's physical controls (button, transport, pad, fader
    // and knob slots), registered before any other target.
    void registerBuiltinControls();

private:
    template <typename Call>
    void callListeners(Call&& call);

    std::map<ControlAddress, ControlDescriptor> mDescriptors;
    std::map<ControlAddress, ControlAddress> mPositionalMap;
    std::map<ControlAddress, ControlAddressId> mInterned;
    std::vector<ControlAddress> mAddresses;
    std::vector<Listener*> mListeners;
    // resolveId's answers by handle, made again after anything that can change one: the host
    // slots and the MIDI engine ask for the same handles many times a second.
    mutable std::vector<const ControlDescriptor*> mResolvedById;
    mutable bool mResolvedStale = true;
};
} // namespace ovra
