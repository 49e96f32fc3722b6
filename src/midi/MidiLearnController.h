#pragma once

#include "controls/ControlAddress.h"
#include "midi/CompiledBindingTable.h"
#include "midi/MidiLearnSink.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiRouter;

// Binds a control by moving a controller: armed on a control address, it sees every control
// event before the binding engine and turns the next suitable one into a proposed binding. The
// mode follows the target's kind; relative encoders are recognised by watching a few messages.
// It reports a commit, or a conflict when the message is bound to another control already, and
// never edits the table itself: its owner does.
//
// Message thread only.
class MidiLearnController final : public MidiLearnSink
{
public:
    enum class Phase
    {
        idle,
        armed,
        conflictPending,
    };

    // A proposed binding.
    struct LearnCommit
    {
        LearnEvent event;
        ControlAddress target;
        CompiledBindingTable::Entry binding = 0;  // the entry to write at the event's location
        CompiledBindingTable::Entry existing = 0; // what the table holds there now
        std::vector<LearnEvent> targetBindings;   // every location bound to the target now
        uint8_t option = 0;
    };

    struct LearnConflict
    {
        LearnEvent event;
        ControlAddress existingTarget;
        ControlAddress newTarget;
        LearnCommit pending;
    };

    MidiLearnController(MidiRouter& router, ControlRegistry& registry);

    // False, with nothing changed, for an invalid address.
    bool arm(const ControlAddress& target, uint8_t option);
    void cancel();
    bool offer(const LearnEvent& event) override;
    // The keys bound to the address in the published table, in table order.
    std::vector<LearnEvent> bindingsForTarget(const ControlAddress& address) const;
    // Takes over a pending conflict: back to idle and onCommit with its binding.
    bool commitPendingConflict();

    Phase getPhase() const noexcept { return mPhase; }
    const ControlAddress& getTarget() const noexcept { return mTarget; }
    bool isDetecting() const noexcept { return mDetecting; }

    std::function<void(const LearnCommit&)> onCommit;
    std::function<void(const LearnConflict&)> onConflict;

private:
    enum class Encoding
    {
        none,
        twosComplement,
        binaryOffset,
    };

    bool buildCommit(const ControlAddress& target, const LearnEvent& event, LearnCommit& commit) const;
    bool commit(const LearnEvent& event, Encoding encoding);
    void endDetection(bool relative);
    void clearAll();

    MidiRouter& mRouter;
    ControlRegistry& mRegistry;
    Phase mPhase = Phase::idle;
    ControlAddress mTarget;
    uint8_t mOption = 0;
    bool mDetecting = false;
    LearnEvent mCaptured;
    int32_t mLastValue = 0;
    int32_t mChanges = 0;
    Encoding mGuess = Encoding::twosComplement;
    LearnConflict mConflict;
};
} // namespace ovra
