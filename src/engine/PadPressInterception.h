#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/PadPressRule.h"
#include "model/PadNumbering.h"
#include "realtime/SpscRing.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace ovra
{
// The machine face's hold on pad presses. While it has installed its interceptors (the face's
// pad press rule), a press from a control target goes to it first and only plays when it does
// not take it; with the switch on, live MIDI pad notes leave the render through the
// pad-activity ring and reach it on the message thread (pollActivity). What it does not take
// plays through the engine's press path.
//
// Threads: everything runs on the message thread except divertPress and divertRelease, which
// the render calls for live MIDI notes (the switch, the ring and the render's own per-pad
// marks).
class PadPressInterception
{
public:
    // How presses that are not taken play (the engine's press path).
    struct PressPath
    {
        std::function<void(int pad, float velocity)> press;
        // A release of a press the path played: held count, note repeat, voices.
        std::function<void(int pad)> release;
        // Only the voices (when the interceptors go and a played pad is still down).
        std::function<void(int pad)> releaseVoices;
    };

    static constexpr int activityCapacity = 128;

    explicit PadPressInterception(PressPath path)
        : mPath(std::move(path))
    {
    }

    // The interceptor takes a press when it returns true and hears the release of each press it
    // took, both told where the press came from (a control target or MIDI) and the press at
    // which velocity; empty functions remove both, releasing whatever they or the press path
    // still hold.
    using PressInterceptor = std::function<bool(int pad, float velocity, PadPressSource source)>;
    using ReleaseInterceptor = std::function<void(int pad, PadPressSource source)>;
    void setInterceptorsBySource(PressInterceptor press, ReleaseInterceptor release);
    // The same told only the pad.
    void setInterceptors(std::function<bool(int)> press, std::function<void(int)> release);
    void setSwitch(bool on) noexcept { mSwitch.store(on, std::memory_order_relaxed); }

    // A press from a control target: true when the interceptor took it.
    bool takePress(int pad, float velocity = 1.0f);
    // Its release: true when it ended a taken press (the interceptor is told).
    bool takeRelease(int pad);
    // Hands the live notes the render diverted to the interceptor or the press path.
    void pollActivity();

    // Audio thread: a live press goes to the message thread while the switch is on (false
    // when the ring is full: it then plays); a release follows its press there.
    bool divertPress(int pad, float velocity) noexcept;
    bool divertRelease(int pad) noexcept;

private:
    struct ActivityRecord
    {
        int32_t pad = -1;
        float velocity = 0.0f;
        bool press = false;
    };

    PressPath mPath;
    SpscRing<ActivityRecord, activityCapacity> mActivity;
    WakingAtomic<bool> mSwitch{false};
    // Render only: pads whose live press went to the message thread.
    std::array<bool, numPads> mIntercepted{};
    // Message thread only.
    PressInterceptor mPressInterceptor;
    ReleaseInterceptor mReleaseInterceptor;
    // Presses the interceptor took, from control targets and from MIDI; MIDI presses played.
    std::array<bool, numPads> mTakenControl{};
    std::array<bool, numPads> mTakenMidi{};
    std::array<bool, numPads> mPlayed{};
};
} // namespace ovra
