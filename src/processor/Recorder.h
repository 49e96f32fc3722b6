#pragma once

#include "model/EditHistory.h"
#include "processor/ActivityWake.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
class AudioEngine;
class SequencerState;
struct RecorderPadEvent;

// Turns pads played during playback into hits of the active segment. The engine stamps
// every press and release with its sequencer tick and pushes it into its pad-event ring;
// every 16 ms the recorder drains the ring, pairs each press with its release, quantizes
// and wraps the start into the pattern, and writes the hit through the edit history. Over a
// song the ticks are the song's, counted at each step's tempo (on the machine's own transport
// after the count-in), so a hit goes where it was heard against the song, in a step that plays
// the recorded segment where that step played it. When a pass ends
// after the recorder changed the segment, it asks for the sequence to be published again so
// the new hits play from the next pass on. It also erases a pad's hits at the playhead (live
// erase).
// A take's hits (and the duplicates they replace) are one undo step named "Record", and
// nothing else is in it: an edit made during the take (a tempo, a pad's name, an appended
// segment, a live erase) is a step of its own, and the hits played after it open another
// "Record" step, so that an undo always takes back the last thing done.
// A take follows the active segment: when another segment is chosen while it records (the
// grid's or the panel's segment arrows), what was played so far stays in the segment that
// played it, pads still held end there, the new segment is published so that it plays, and
// the hits from then on go into it, in the take's "Record" step.
// A take ends when the transport it records on stops, however it stops: the song playing
// out, a Run/Stop, a lost device. Its step closes and nothing stays armed.
// Following the machine's wake, the drain runs while something is pressed, held or waits for
// its pass to end, or a song plays or is counted in (whose end stops the transport by itself),
// and a little after; a recording that nobody plays into sleeps until the next press wakes the machine
// (every press does: a click, a key, a MIDI message).
// Message thread only.
class Recorder : private juce::Timer, private juce::ValueTree::Listener
{
public:
    static constexpr int timerIntervalMs = 16;
    static constexpr int drainBatch = 256;

    // A press waiting for its release.
    struct HoldSlot
    {
        int64_t startTick = 0;
        float velocity = 0.0f;
        bool active = false;
        int32_t playedPad = 0;
        float pitchOffset = 0.0f;
        std::optional<float> startOverride;
        std::optional<float> endOverride;
        int32_t notePad = -1;
        int32_t noteNumber = 0;
        std::optional<float> capturedBasePitch;
    };

    // One press or release as the recorder pairs it.
    struct PadEvent
    {
        int32_t pressedPad = 0;
        int64_t tick = 0;
        float velocity = 0.0f;
        bool isPress = false;
        int32_t playedPad = 0;
        float pitchOffset = 0.0f;
        std::optional<float> startOverride;
        std::optional<float> endOverride;
        bool noteHeld = false;
        std::optional<float> capturedBasePitch;
    };

    Recorder(SequencerState& sequencerState, EditHistory& editHistory, AudioEngine& engine,
             std::function<void()> onLoopArmed);
    ~Recorder() override;

    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Installed by the owner: the hits that still fit in the machine's sequence memory, and
    // whether that limit applies (an SP-1200 machine mode is on).
    std::function<int()> remainingNoteCapacity;
    std::function<int()> noteLimitActive;
    // Installed by the main view: shows that the memory is full.
    std::function<void()> onMemoryFull;

    // Sleeps at rest and is woken by this wake (null: ticks all through a recording).
    void followWake(ActivityWake* wake) { mTick.attach(wake); }
    // The clock the rest linger runs on (tests drive their own).
    void setTickClock(std::function<double()> clockMs) { mTick.setClock(std::move(clockMs)); }
    // Whether the drain's timer runs.
    bool isTicking() const noexcept { return isTimerRunning(); }

    void start();
    void stop();
    bool isRecording() const noexcept { return mRecording; }
    int getActiveSegment() const noexcept { return mActiveSegment; }
    // The steps the take's hits go into (open while the newest step holds its last hits).
    const EditHistory::StepRun& takeSteps() const noexcept { return mTakeSteps; }

    // Ticks of the recorded segment's pattern: ticks per bar x lengthBars.
    int64_t patternLengthTicks();

    // Writes one recorded hit into the segment.
    void commitNote(int playedPad, int64_t startTick, int64_t durationTicks, std::optional<float> startOverride,
                    std::optional<float> endOverride, float velocity, float pitchOffset,
                    std::optional<float> capturedBasePitch);

    // Takes the engine's pad events and pairs them (only while recording).
    void drainPadEvents();
    // Pairs one event (the drain's step, open for the engine's ring adapter and tests).
    void handleEvent(const PadEvent& event);

    // Live erase of the pad's hits at the playhead.
    void eraseHeld(int pad);
    void eraseEventsInWindow(int pad, int64_t tick);

    // One timer step (drain, then the end-of-pass check).
    void timerCallback() override;

private:
    // Where a drained tick goes in the recorded segment (a song's tick in the segment's own).
    int64_t segmentTick(int64_t tick) const;
    void commitSlot(HoldSlot& slot, int64_t duration);
    // Writes every held pad and note up to the tick and frees its slot.
    void commitHeld(int64_t now);
    // Ends the take, pads still held ending at the tick.
    void endTake(int64_t now);
    // Whether the take's transport stopped after it played (noting its position while it plays).
    bool transportStopped();
    // Moves the take to the sequencer's active segment when another one was chosen.
    void followActiveSegment();
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    bool anyHeld() const noexcept;
    int ticksPerQuarter() const;

    SequencerState& mSequencerState;
    EditHistory& mEditHistory;
    AudioEngine& mEngine;
    std::function<void()> mOnLoopArmed;

    bool mRecording = false;
    bool mMemoryFullReported = false;
    int32_t mActiveSegment = 1;
    std::array<HoldSlot, 32> mPadHolds{};
    std::array<HoldSlot, 64> mNoteHolds{};
    int64_t mLastPass = 0;
    bool mLoopChanged = false;
    EditHistory::StepRun mTakeSteps;
    // The sequencer node the take watches for a change of the active segment.
    juce::ValueTree mWatchedSequencer;
    // Whether the take's transport was seen playing, and the tick it played at then.
    bool mTransportSeenPlaying = false;
    int64_t mLastPlayingTick = 0;
    // Whether the last drain took events.
    bool mDrained = false;
    // What a drain takes from the engine's ring (drainBatch events, made once).
    std::vector<RecorderPadEvent> mDrainBatch;
    bool mDraining = false;
    ActivityTick mTick{*this, timerIntervalMs, 1500.0};
};
} // namespace ovra
