#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/ClickSound.h"
#include "realtime/RenderCounters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace ovra
{
// The metronome's two click slots: the audio thread plays the live one while a new sound
// is built in the other, which then becomes live with a single atomic store.
//
// A slot that has just stopped being live may still be read by the render that was
// running when it was swapped out. It is refilled only once the render counters show
// that every render which could have seen it as live has ended. A second change that
// arrives before then (two changes within one block) is kept as pending and carried out
// by servicePending() from housekeeping; a newer change replaces an older pending one.
//
// changeSound(), servicePending() and refillLiveInPlace() run on the message thread (the
// last only with the audio callback stopped, and also on a host's thread that prepares, which
// the processor keeps apart from housekeeping); liveForRender() on the audio thread.
class ClickSoundSlots
{
public:
    // Builds the sound of a kind at an engine rate into a slot (see clicks::loadMetronomeSound).
    using Loader = std::function<void(const juce::String& kind, double engineRate, ClickSound& slot)>;

    // The counters are only read (the entry count through an atomic add of 0).
    ClickSoundSlots(RenderCounters* counters, Loader loader);

    ClickSoundSlots(const ClickSoundSlots&) = delete;
    ClickSoundSlots& operator=(const ClickSoundSlots&) = delete;

    // Audio thread: the slot to play for this block. Call once per block, after the
    // render has entered (the render counters' entry count was raised).
    const ClickSound& liveForRender() const noexcept;

    // Message thread: builds the kind into the spare slot and makes it live. Returns true
    // when the new sound is live now, false when it waits for a render to end.
    bool changeSound(const juce::String& kind, double engineRate);

    // Message thread (housekeeping): carries out a waiting change when its slot is free.
    // Returns true when nothing is left waiting.
    bool servicePending();

    // Render stopped (prepare): rebuilds the live slot in place, for the newest kind asked
    // for (a waiting change is folded in).
    void refillLiveInPlace(const juce::String& kind, double engineRate);

    bool hasPending() const noexcept { return mPending; }
    int liveIndex() const noexcept { return mLive.load(std::memory_order_acquire); }
    const ClickSound& slot(int index) const noexcept { return mSlots[static_cast<size_t>(index & 1)]; }

private:
    bool spareIsFree() const noexcept;
    void fillSpareAndPublish(const juce::String& kind, double engineRate);

    RenderCounters* mCounters;
    Loader mLoader;
    std::array<ClickSound, 2> mSlots;
    WakingAtomic<int> mLive{0};
    // Entry count seen when each slot last stopped being live; 0 = never read since.
    std::array<uint64_t, 2> mRetiredAtEntry{0, 0};

    bool mPending = false;
    juce::String mPendingKind;
    double mPendingRate = 0.0;
};
} // namespace ovra
