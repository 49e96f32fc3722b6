#pragma once

#include "realtime/AudioThreadWake.h"

#include "realtime/RenderCounters.h"
#include "model/PadNumbering.h"
#include "realtime/Retirer.h"
#include "hosting/HostContext.h"
#include "hosting/HostedInstrument.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// The hosted instruments of the 32 pads, inside the pad renderer. On the message thread it
// creates, keeps or drops a pad's instrument when the pad's `padInstrument` node changes; on
// the audio thread it turns the engine's pad notes into MIDI for the instruments and keeps
// track of which notes are held, so that repeated, timed and orphaned notes end correctly.
//
// The audio thread reads each pad's instrument through a plain atomic pointer without a lock.
// An instrument is therefore removed in steps: unpublished, the render drained, a last reset
// delivered, retired, and freed by housekeeping once every render that could have seen it
// has ended. The audio thread's note bookkeeping of a pad whose instrument changed is cleared
// by the audio thread itself, through an atomic mask.
//
// Threads: rebuildPad, dropPad, setHostContext, renderSilentBlock, silenceAll and the retire
// list on the message thread; prepare and release where the engine prepares and releases
// (render stopped); the note operations, flushPendingNoteOffs and the routing words on the
// audio thread. The mutex guards only the retire list; the audio thread never takes it.
class PadInstrumentHost
{
public:
    static constexpr int numPads = ovra::numPads;
    static constexpr int numTimedNotes = 64;
    static constexpr int defaultRootNote = 60;
    static constexpr int retireDelayMs = 4000;
    static constexpr int silentBlockSamples = 64;
    static constexpr int drainTimeoutMs = 250;

    PadInstrumentHost();
    ~PadInstrumentHost();

    PadInstrumentHost(const PadInstrumentHost&) = delete;
    PadInstrumentHost& operator=(const PadInstrumentHost&) = delete;

    //==============================================================================
    // Message thread.

    // Creates, keeps or drops the pad's instrument for the pad's `padInstrument` node (an
    // invalid tree, or a node of another type, drops it). Pads outside 0..31 are ignored.
    void rebuildPad(int pad, const juce::ValueTree& padInstrument);
    // Removes the pad's instrument safely (see the class comment).
    void dropPad(int pad);

    void setHostContext(const hosted::HostContext& context);
    // The same: the context the engine passes on to its hosted instruments.
    void setDocumentContext(const hosted::HostContext& context) { setHostContext(context); }
    // Called whenever any pad's instrument publishes a plug-in instance.
    void setInstrumentLoadedCallback(std::function<void()> callback);
    // Called when a pad's running instrument changed its settings itself (its editor): the pad,
    // the undo step's name and the state text recorded before (HostedInstrument).
    using SettingsChanged = std::function<void(int pad, const juce::String& stepName, const juce::String& stateBefore)>;
    void setInstrumentSettingsCallback(SettingsChanged callback) { mOnInstrumentSettings = std::move(callback); }

    // The engine's render counters; freeing a retired instrument waits for them.
    void attachRenderCounters(const RenderCounters* counters);

    // Renders one block of 64 samples of the instrument into a private buffer with no MIDI
    // but what the instrument's own requests add. Only while no render of it can run.
    void renderSilentBlock(HostedInstrument& instrument);

    // The owned instrument of a pad 0..31 (null for others or when it has none), for editors
    // and the screen.
    HostedInstrument* getInstrument(int pad) const noexcept;

    // While no render runs (the engine's stop of all sound): every loaded instrument is told
    // to silence itself and renders one silent block so that it does so now; every pad's note
    // bookkeeping is cleared.
    void silenceAll();

    // Housekeeping: how many retired instruments may be freed now, and freeing them.
    int countRetired(uint64_t nowMs) const;
    // The host's retirer, for the engine's housekeeping pass.
    Retirer& retirer() noexcept { return mRetired; }
    int purgeRetired(uint64_t nowMs);
    int retiredCount() const;

    //==============================================================================
    // Engine prepare and release (render stopped).
    void prepare(int blockSize, double sampleRate);
    // awayFromMessageThread: retired instruments are only marked due (housekeeping frees
    // them); on the message thread they are freed here.
    void release(bool awayFromMessageThread);

    //==============================================================================
    // Audio thread.

    // The pad's published instrument, or null (also for pads outside 0..31).
    HostedInstrument* liveInstrument(int pad) const noexcept
    {
        return isPad(pad) ? mLive[static_cast<size_t>(pad)].load(std::memory_order_acquire) : nullptr;
    }
    bool hostsInstrument(int pad) const noexcept { return liveInstrument(pad) != nullptr; }
    // The note that plays the pad's sound unshifted (60 outside 0..31). Any thread.
    int rootNote(int pad) const noexcept
    {
        return isPad(pad) ? mRootNotes[static_cast<size_t>(pad)].load(std::memory_order_relaxed)
                          : defaultRootNote;
    }

    // Mix group in bits 0..7, choke group in bits 8..15; 1 for a pad without an instrument.
    // Written by the block render each block, read by the pad render.
    uint32_t routingWord(int pad) const noexcept
    {
        return isPad(pad) ? mRoutingWords[static_cast<size_t>(pad)].load(std::memory_order_relaxed) : 1u;
    }
    void setRoutingWord(int pad, uint32_t word) noexcept
    {
        if (isPad(pad))
            mRoutingWords[static_cast<size_t>(pad)].store(word, std::memory_order_relaxed);
    }

    void noteOn(int pad, int note, int velocity, int durationSamples, bool rememberAsLastNote) noexcept;
    void noteOff(int pad, int note) noexcept;
    void releaseLastNote(int pad) noexcept;
    // At the start of every span: clears the pads whose instrument changed, then moves the
    // timed notes on and ends those that are due.
    void flushPendingNoteOffs(int numSamples) noexcept;

    // The pads whose instrument changed since the last call (taken with an exchange).
    uint32_t takePendingClears() noexcept { return mPendingClearMask.exchange(0, std::memory_order_acq_rel); }
    // Forgets the pad's held notes, note counts, last note and timed notes; sends nothing.
    void clearPadNotes(int pad) noexcept;

    bool holdsNotes(int pad) const noexcept { return isPad(pad) && mHeldCount[static_cast<size_t>(pad)] > 0; }
    int heldNoteCount(int pad) const noexcept
    {
        return isPad(pad) ? mHeldCount[static_cast<size_t>(pad)] : 0;
    }
    bool isNoteHeld(int pad, int note) const noexcept;
    int noteCount(int pad, int note) const noexcept;
    int lastNote(int pad) const noexcept { return isPad(pad) ? mLastNote[static_cast<size_t>(pad)] : -1; }
    int timedNotesInUse() const noexcept;
    // Blocks whose flush walked the timed notes (a flush with none to end walks none).
    int64_t timedNoteScans() const noexcept { return mTimedNoteScans; }
    // Samples left before the pad's timed note ends, -1 when the note has none.
    int timedNoteRemaining(int pad, int note) const noexcept;

private:
    struct TimedNote
    {
        int32_t pad = -1; // -1 = free
        int32_t note = 0;
        int32_t remaining = 0;
    };

    static bool isPad(int pad) noexcept { return isValidPadNumber(pad); }
    void wireInstrument(HostedInstrument& instrument, int pad);
    void clearAllNotes() noexcept;
    void setHeld(int pad, int note, bool held) noexcept;
    // One note-on of the pad's note has ended: the count falls, and at 0 the note is no longer
    // held.
    void endOneNote(int pad, int note) noexcept;
    void freeTimedNotes(int pad, int note) noexcept;
    static void queueNoteOff(HostedInstrument* instrument, int note) noexcept;

    std::array<std::unique_ptr<HostedInstrument>, numPads> mSlots;
    std::array<WakingAtomic<HostedInstrument*>, numPads> mLive{};
    // Dropped instruments wait here until no render can still see them.
    Retirer mRetired;
    const RenderCounters* mCounters = nullptr;
    hosted::HostContext mContext;
    std::function<void()> mOnInstrumentLoaded;
    SettingsChanged mOnInstrumentSettings;
    double mSampleRate = 44100.0;
    int mBlockSize = 0;
    juce::AudioBuffer<float> mSilentBuffer{2, silentBlockSamples};

    // Audio-thread note bookkeeping.
    std::array<std::array<uint64_t, 2>, numPads> mHeldBits{};
    std::array<int32_t, numPads> mHeldCount{};
    std::array<std::array<uint8_t, 128>, numPads> mNoteCounts{};
    std::array<int32_t, numPads> mLastNote{};
    std::array<TimedNote, numTimedNotes> mTimedNotes{};
    bool mMayHoldTimedNotes = false; // false: no entry of mTimedNotes is in use
    int64_t mTimedNoteScans = 0;

    std::array<WakingAtomic<int>, numPads> mRootNotes;
    std::array<std::atomic<uint32_t>, numPads> mRoutingWords;
    WakingAtomic<uint32_t> mPendingClearMask{0};
};
} // namespace ovra
