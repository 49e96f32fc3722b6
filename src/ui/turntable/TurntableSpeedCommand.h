#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace ovra
{
class IPadManager;
} // namespace ovra

namespace ovra::ui::turntable
{
// The undo step of a change of a pad's deck speed: its base speed (33, 45 or 78) and its pitch
// fader, with the clean pitch that carries them to the rest of the machine. The pad plays that
// way everywhere, so the change is an edit of the pad like any other. Performing writes the
// after state (the first perform included), undo the before state; writes pass no undo
// manager. Message thread.
class TurntableSpeedCommand : public juce::UndoableAction
{
public:
    struct Speed
    {
        int baseRpm = 33;
        float pitch = 0.0f;
    };

    // told after each write; it holds only a weak reference to whoever listens.
    using Applied = std::function<void()>;

    TurntableSpeedCommand(IPadManager& pads, int pad, Speed before, Speed after, Applied applied);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64; }

    // The speed the pad has now.
    static Speed read(IPadManager& pads, int pad);
    // Writes a speed and its clean pitch onto the pad (no undo manager).
    static void write(IPadManager& pads, int pad, Speed speed);

private:
    bool apply(Speed speed);

    IPadManager& mPads;
    int mPad;
    Speed mBefore;
    Speed mAfter;
    Applied mApplied;
};
} // namespace ovra::ui::turntable
