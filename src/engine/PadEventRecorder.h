#pragma once

#include "realtime/AudioThreadWake.h"

#include "model/PadNumbering.h"
#include "realtime/SpscRing.h"
#include "realtime/TimeUnits.h"
#include "sequencer/BlockTimeline.h"
#include "sequencer/TransportSource.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// One press or release of a pad that the live recorder keeps (render to recorder).
struct RecorderPadEvent
{
    int32_t pad = -1;      // 0..31
    int64_t tick = 0;      // at the ticks per quarter the recorder set
    float velocity = 0.0f; // 0..1 for a press, 0 for a release
    bool press = false;
    int32_t targetPad = -1; // the pad whose sound plays; -1 in a plain release
    float pitch = 0.0f;     // semitones carried by the hit; on a release, the press's
    bool hasStart = false;
    float start = 0.0f; // the pressed pad's start point where it differs from the source's
    bool hasEnd = false;
    float end = 0.0f;      // the pressed pad's end point where it differs from the source's
    bool hasPitch = false; // pitch is meaningful; on a release: it closes a tracked press
    bool hasPadPitch = false;
    float padPitch = 0.0f; // the target pad's pitch setting
    bool tracked = false;  // a press followed per pad: a later press first closes it
};

// The render's side of live recording: the recording switch and resolution the recorder
// sets, the pad-event ring it drains, and the presses the render keeps open per pad.
//
// Threads: the switch, the resolution and the consumer side of the ring belong to the
// recorder (message thread); beginBlock and the record calls to the render (audio thread),
// which writes the ring and the open presses and nothing else writes them.
class PadEventRecorder
{
public:
    static constexpr int ringCapacity = 1024;

    // Recorder side.
    void setRecording(bool recording) noexcept { mRecording.store(recording, std::memory_order_release); }
    bool isRecording() const noexcept { return mRecording.load(std::memory_order_acquire); }
    // Ticks per quarter note of the recorded events; 0 or fewer gives the program's own.
    void setTicksPerQuarter(int ticks) noexcept
    {
        mTicksPerQuarter.store(ticks > 0 ? ticks : ovra::ticksPerQuarter, std::memory_order_relaxed);
    }
    int getTicksPerQuarter() const noexcept { return mTicksPerQuarter.load(std::memory_order_relaxed); }

    // The ring's consumer side: index by index, or copies of at most maxEvents.
    int32_t readIndex() const noexcept { return mRing.readIndex(); }
    int32_t writeIndex() const noexcept { return mRing.writeIndex(); }
    RecorderPadEvent eventAt(int32_t index) const noexcept { return mRing.at(index); }
    void setReadIndex(int32_t index) noexcept { mRing.setReadIndex(index); }
    int drain(RecorderPadEvent* out, int maxEvents) noexcept { return mRing.drainInto(out, maxEvents); }
    // Events the render dropped because the ring was full.
    int32_t dropped() const noexcept { return mRing.dropped(); }

    // Render side. The block's transport position and the clock the block plays on (the
    // song's while a song leads the transport, so that a hit is stamped where it was heard
    // against the song, at the tempo of the step that played); events are kept only while
    // recording on a playing transport. The clock is the caller's and lives through the block.
    void beginBlock(const TransportPosition& position, double rate, const BlockTimeline& timeline) noexcept
    {
        mPosition = position;
        mRate = rate;
        mTimeline = &timeline;
        mRecordingAndPlaying = isRecording() && position.isPlaying;
    }
    // A block on one tempo, the position's.
    void beginBlock(const TransportPosition& position, double rate) noexcept
    {
        mPosition = position;
        mRate = rate;
        mTimeline = nullptr;
        mRecordingAndPlaying = isRecording() && position.isPlaying;
    }
    bool recordingAndPlaying() const noexcept { return mRecordingAndPlaying; }
    // The block's first sample in recorder ticks (0 unless recording and playing).
    int64_t blockStartTick() const noexcept;
    // The recorder tick of a sample offset of the block.
    int64_t tickAt(int offset) const noexcept;

    // An event at a sample offset of the block (only while recording and playing).
    void record(RecorderPadEvent event, int offset, bool padTriggerPress) noexcept;
    // An event whose tick is set. A pad hit before the song's start (count-in) is kept at its
    // negative tick; a tracked press still open is closed before the next press of the pad,
    // and a plain release of a tracked press carries its pitch.
    void recordAtTick(RecorderPadEvent event, bool padTriggerPress) noexcept;

private:
    struct OpenPress
    {
        bool held = false;
        float pitch = 0.0f;
    };

    WakingAtomic<bool> mRecording{false};
    WakingAtomic<int32_t> mTicksPerQuarter{ovra::ticksPerQuarter};
    SpscRing<RecorderPadEvent, ringCapacity> mRing;
    // Render only.
    std::array<OpenPress, numPads> mOpen{};
    TransportPosition mPosition;
    double mRate = 0.0;
    const BlockTimeline* mTimeline = nullptr;
    bool mRecordingAndPlaying = false;
};
} // namespace ovra
