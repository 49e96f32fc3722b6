#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <functional>

namespace ovra
{
class AudioEngine;
class EditHistory;
class PadManager;
class Recorder;
class SequencerState;
} // namespace ovra

namespace ovra::ui
{
// The machine's live erase: while the recorder records and live erase is on, every pad held
// down has its recorded hits removed from the active segment at the playhead, continuously,
// and the engine does not sound that pad's recorded hits meanwhile. Everything erased while
// live erase is on is one undo step named "Erase", apart from the recording pass's own step.
// Live erase ends when recording ends. Message thread only.
class LiveEraseController : private juce::Timer
{
public:
    static constexpr int tickMs = 30;
    static constexpr int slotCount = 8;

    LiveEraseController(ovra::Recorder& recorder, ovra::AudioEngine& engine, ovra::EditHistory& history,
                        ovra::SequencerState& sequencer, ovra::PadManager& padManager);
    ~LiveEraseController() override;

    LiveEraseController(const LiveEraseController&) = delete;
    LiveEraseController& operator=(const LiveEraseController&) = delete;

    std::function<void()> onStarted;
    std::function<void()> onStopped;

    void start();
    void stop();
    // Stops live erase once the recorder no longer records (the owner calls it periodically).
    void stopWhenNotRecording();

    // A pad (0..31) pressed at bank position slot (0..7): true while live erase is on, the press
    // is then taken and must not sound.
    bool padPressed(int slot, int pad);
    void padReleased(int pad);
    void slotReleased(int slot);

    bool activeSegmentHasEvents() const;

    bool isActive() const noexcept { return mActive; }
    bool ownsUndoStep() const noexcept { return mOwnsUndoStep; }
    int heldPad(int slot) const noexcept;
    bool isTicking() const { return isTimerRunning(); }
    ovra::PadManager& padManager() noexcept { return mPadManager; }

    void timerCallback() override;

private:
    void openUndoStep();
    void closeUndoStep();
    void releaseSlot(int slot);
    void stopTimerWhenNoneHeld();

    ovra::Recorder& mRecorder;
    ovra::AudioEngine& mEngine;
    ovra::EditHistory& mHistory;
    ovra::SequencerState& mSequencer;
    ovra::PadManager& mPadManager;
    bool mActive = false;
    bool mOwnsUndoStep = false;
    std::array<int, slotCount> mHeldPads{-1, -1, -1, -1, -1, -1, -1, -1};
};
} // namespace ovra::ui
