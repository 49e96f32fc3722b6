/*
 * Owns one hosted instrument per pad and publishes it to the audio thread through an atomic
 * pointer. rebuildPad updates an instrument in place or builds and publishes a new one; dropPad
 * unpublishes it, waits for running renders and passes it to the retirer, which frees it later.
 * The note methods keep held bits, strike counts, the last note and timers for each pad, and
 * flushPendingNoteOffs runs the timers down. Those tables have no lock, so dropPad only posts a
 * bit in a mask and the next flush clears that pad's notes.
 */
#include "hosting/PadInstrumentHost.h"

#include "realtime/Retirer.h"
#include "model/Identifiers.h"

#include <algorithm>

namespace ovra
{
PadInstrumentHost::PadInstrumentHost()
{
    for (auto& root : mRootNotes)
        root.store(defaultRootNote, std::memory_order_relaxed);
    for (auto& word : mRoutingWords)
        word.store(1u, std::memory_order_relaxed);
    mLastNote.fill(-1);
    mSilentBuffer.clear();
    mRetired.setDelayMs(retireDelayMs);
}

PadInstrumentHost::~PadInstrumentHost()
{
    // The pointers go null before the members that own the instruments are destroyed.
    for (auto& live : mLive)
        live.store(nullptr, std::memory_order_release);
}

//==============================================================================
void PadInstrumentHost::setHostContext(const hosted::HostContext& context)
{
    // The context is kept as well as passed on, because rebuildPad gives it to instruments built
    // later.
    mContext = context;
    for (auto& slot : mSlots)
        if (slot != nullptr)
            slot->setHostContext(context);
}

void PadInstrumentHost::setInstrumentLoadedCallback(std::function<void()> callback)
{
    mOnInstrumentLoaded = std::move(callback);
}

void PadInstrumentHost::attachRenderCounters(const RenderCounters* counters)
{
    // Without counters dropPad has no way to see running renders and does not wait for them.
    mCounters = counters;
    mRetired.setCounters(counters);
}

HostedInstrument* PadInstrumentHost::getInstrument(int pad) const noexcept
{
    return isPad(pad) ? mSlots[static_cast<size_t>(pad)].get() : nullptr;
}

void PadInstrumentHost::rebuildPad(int pad, const juce::ValueTree& padInstrument)
{
    if (!isPad(pad))
        return;
    const auto index = static_cast<size_t>(pad);
    if (!padInstrument.isValid() || !padInstrument.hasType(ids::padInstrument))
    {
        if (mSlots[index] != nullptr)
            dropPad(pad);
        return;
    }

    // The root note is stored before the plug-in is compared, so a changed root takes effect
    // without a new instance. A number is clamped, 200 to 127 for example; text or a missing value
    // gives the default.
    const juce::var root = padInstrument.getProperty(ids::rootNote);
    const bool numeric = root.isInt() || root.isInt64() || root.isDouble();
    mRootNotes[index].store(numeric ? std::clamp(static_cast<int>(root), 0, 127) : defaultRootNote,
                            std::memory_order_relaxed);

    // A missing plug-in child needs no check: an invalid tree answers with the defaults, here uid
    // 0 and empty texts.
    const auto plugin = padInstrument.getChildWithName(ids::hostedPlugin);
    const int uid = static_cast<int>(plugin.getProperty(ids::pluginUid, 0));
    if (auto* current = mSlots[index].get(); current != nullptr)
    {
        const auto& d = current->getDescription();
        // The uid and all four texts must match for the running instrument to be kept. It then
        // only reloads from the tree, stays published and keeps its notes.
        const bool same = current->getLoadedUid() == uid &&
                          d.name == plugin.getProperty(ids::pluginName).toString() &&
                          d.manufacturerName == plugin.getProperty(ids::pluginManufacturer).toString() &&
                          d.pluginFormatName == plugin.getProperty(ids::pluginFormat).toString() &&
                          d.fileOrIdentifier == plugin.getProperty(ids::pluginFileOrId).toString();
        if (same)
        {
            current->setHostContext(mContext);
            wireInstrument(*current, pad);
            current->loadFromTree(padInstrument);
            return;
        }
        dropPad(pad);
    }

    auto instrument = std::make_unique<HostedInstrument>();
    instrument->setHostContext(mContext);
    wireInstrument(*instrument, pad);
    // Block size 0 means prepare has not run yet; it will reach this instrument through its slot.
    if (mBlockSize > 0)
        instrument->prepare(mBlockSize, mSampleRate);
    instrument->loadFromTree(padInstrument);
    mSlots[index] = std::move(instrument);
    // Publishing comes last, with release order, so a thread that acquires the pointer sees the
    // instrument wired and loaded.
    mLive[index].store(mSlots[index].get(), std::memory_order_release);
}

void PadInstrumentHost::wireInstrument(HostedInstrument& instrument, int pad)
{
    // Both callbacks look up the host's own callback when they fire, so one set or replaced later
    // still takes effect.
    instrument.setOnLoaded(
        [this]
        {
            if (mOnInstrumentLoaded)
                mOnInstrumentLoaded();
        });
    instrument.setSettingsChangedCallback(
        [this, pad](const juce::String& stepName, const juce::String& stateBefore)
        {
            if (mOnInstrumentSettings)
                mOnInstrumentSettings(pad, stepName, stateBefore);
        });
}

// The order matters here: ask for the reset, unpublish, wait for renders, and only then retire.
// Retiring first could leave a render holding an instrument already on its way to being freed.
void PadInstrumentHost::dropPad(int pad)
{
    if (!isPad(pad))
        return;
    const auto index = static_cast<size_t>(pad);
    HostedInstrument* instrument = mSlots[index].get();
    // A retired instrument speaks for no pad any more.
    if (instrument != nullptr)
        instrument->setSettingsChangedCallback({});

    if (instrument != nullptr && instrument->isLoaded())
    {
        // The request goes in before the pointer is cleared, so a render already under way can
        // still take it.
        instrument->requestReset();
        mLive[index].store(nullptr, std::memory_order_release);
        // Wait (briefly) until every render that may have picked the instrument up has ended.
        bool drained = true;
        if (mCounters != nullptr)
        {
            // The fence keeps the cleared pointer ahead of the read of entries. Otherwise a render
            // could enter uncounted and still pick up the old instrument.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            const uint64_t entered = mCounters->entries.load(std::memory_order_acquire);
            const double start = juce::Time::getMillisecondCounterHiRes();
            // With 7 entries and 6 exits, the loop sleeps until the exits reach 7 or the time-out
            // passes. Renders that enter later are not waited for, since they find the pointer
            // null.
            while (mCounters->exits.load(std::memory_order_acquire) < entered &&
                   juce::Time::getMillisecondCounterHiRes() - start < drainTimeoutMs)
                juce::Thread::sleep(1);
            // The loop may have ended by time-out, so the exits are read again to tell which it
            // was.
            drained = mCounters->exits.load(std::memory_order_acquire) >= entered;
        }
        // No render took the reset: deliver it here, so the plug-in ends its notes now. A
        // render that is still running may be inside the plug-in: it is never entered from a
        // second thread, and the unheard instrument goes without its reset.
        if (drained && instrument->isResetRequested())
            renderSilentBlock(*instrument);
    }
    else
    {
        mLive[index].store(nullptr, std::memory_order_release);
    }

    if (auto owned = std::move(mSlots[index]); owned != nullptr)
        mRetired.retire(std::move(owned));
    // The note tables are left for the next flush to clear. One bit per pad fits the 32-bit mask,
    // as pads run from 0 to 31.
    mPendingClearMask.fetch_or(1u << pad, std::memory_order_acq_rel);
}

void PadInstrumentHost::renderSilentBlock(HostedInstrument& instrument)
{
    instrument.render(mSilentBuffer, silentBlockSamples);
}

void PadInstrumentHost::silenceAll()
{
    for (auto& slot : mSlots)
        if (slot != nullptr && slot->isLoaded())
        {
            slot->requestAllNotesOff();
            // The request takes effect in a render, so one block is run here at once.
            renderSilentBlock(*slot);
        }
    // Notes are cleared on pads without a loaded plug-in too.
    for (int pad = 0; pad < numPads; ++pad)
        clearPadNotes(pad);
}

//==============================================================================
int PadInstrumentHost::countRetired(uint64_t nowMs) const
{
    return mRetired.countDue(nowMs);
}

int PadInstrumentHost::purgeRetired(uint64_t nowMs)
{
    return mRetired.freeDue(nowMs);
}

int PadInstrumentHost::retiredCount() const
{
    return mRetired.size();
}

//==============================================================================
void PadInstrumentHost::prepare(int blockSize, double sampleRate)
{
    mBlockSize = blockSize;
    mSampleRate = sampleRate;
    for (auto& slot : mSlots)
        if (slot != nullptr)
            slot->prepare(blockSize, sampleRate);
    clearAllNotes();
    // All notes are gone already, so a leftover bit would only wipe notes struck after this call.
    mPendingClearMask.store(0, std::memory_order_release);
}

void PadInstrumentHost::release(bool awayFromMessageThread)
{
    for (auto& slot : mSlots)
        if (slot != nullptr)
            slot->resetPlugin();
    clearAllNotes();

    // Away from the message thread the next housekeeping frees the dropped instruments;
    // on it, they go now.
    if (awayFromMessageThread)
        mRetired.expire();
    else
        mRetired.freeAll(false);
}

//==============================================================================
bool PadInstrumentHost::isNoteHeld(int pad, int note) const noexcept
{
    if (!isPad(pad) || note < 0 || note > 127)
        return false;
    // Each pad has 64 notes to a word: note 70 is bit 6 of word 1.
    return (mHeldBits[static_cast<size_t>(pad)][static_cast<size_t>(note >> 6)] >> (note & 63)) & 1u;
}

int PadInstrumentHost::noteCount(int pad, int note) const noexcept
{
    if (!isPad(pad) || note < 0 || note > 127)
        return 0;
    return mNoteCounts[static_cast<size_t>(pad)][static_cast<size_t>(note)];
}

int PadInstrumentHost::timedNotesInUse() const noexcept
{
    int count = 0;
    for (const auto& t : mTimedNotes)
        count += t.pad >= 0 ? 1 : 0;
    return count;
}

// Gives -1 when no timer runs for the note. A timer that has run out but awaits the next flush can
// also read zero or less.
int PadInstrumentHost::timedNoteRemaining(int pad, int note) const noexcept
{
    for (const auto& t : mTimedNotes)
        if (t.pad >= 0 && t.pad == pad && t.note == note)
            return t.remaining;
    return -1;
}

void PadInstrumentHost::setHeld(int pad, int note, bool held) noexcept
{
    auto& word = mHeldBits[static_cast<size_t>(pad)][static_cast<size_t>(note >> 6)];
    const uint64_t bit = uint64_t{1} << (note & 63);
    const bool was = (word & bit) != 0;
    // The count moves only when the bit changes, so it stays equal to the number of held notes.
    if (held && !was)
    {
        word |= bit;
        ++mHeldCount[static_cast<size_t>(pad)];
    }
    else if (!held && was)
    {
        word &= ~bit;
        --mHeldCount[static_cast<size_t>(pad)];
    }
}

void PadInstrumentHost::clearPadNotes(int pad) noexcept
{
    if (!isPad(pad))
        return;
    const auto index = static_cast<size_t>(pad);
    mHeldBits[index] = {};
    mHeldCount[index] = 0;
    mNoteCounts[index].fill(0);
    mLastNote[index] = -1;
    // A negative pad marks a timer entry as free.
    for (auto& t : mTimedNotes)
        if (t.pad == pad)
            t.pad = -1;
}

void PadInstrumentHost::clearAllNotes() noexcept
{
    for (int pad = 0; pad < numPads; ++pad)
        clearPadNotes(pad);
    for (auto& t : mTimedNotes)
        t = TimedNote{};
}

void PadInstrumentHost::freeTimedNotes(int pad, int note) noexcept
{
    for (auto& t : mTimedNotes)
        if (t.pad == pad && t.note == note)
            t.pad = -1;
}

void PadInstrumentHost::queueNoteOff(HostedInstrument* instrument, int note) noexcept
{
    if (instrument != nullptr && instrument->isLoaded())
        instrument->queueMidi(0x80, static_cast<uint8_t>(note), 0);
}

void PadInstrumentHost::endOneNote(int pad, int note) noexcept
{
    // A note struck twice has count 2: the first end leaves 1 and the note stays held, the second
    // clears it.
    auto& count = mNoteCounts[static_cast<size_t>(pad)][static_cast<size_t>(note)];
    if (count > 0)
        --count;
    if (count == 0)
        setHeld(pad, note, false);
    if (mLastNote[static_cast<size_t>(pad)] == note)
        mLastNote[static_cast<size_t>(pad)] = -1;
}

void PadInstrumentHost::noteOn(int pad, int note, int velocity, int durationSamples,
                               bool rememberAsLastNote) noexcept
{
    HostedInstrument* instrument = liveInstrument(pad);
    if (instrument == nullptr)
        return;
    note = std::clamp(note, 0, 127);
    // Velocity 0 is ruled out because MIDI reads a note-on with velocity 0 as a note-off.
    velocity = std::clamp(velocity, 1, 127);

    const bool loaded = instrument->isLoaded();
    if (loaded)
    {
        // A note struck again while it sounds is ended first, so the plug-in retriggers it.
        if (isNoteHeld(pad, note))
            instrument->queueMidi(0x80, static_cast<uint8_t>(note), 0);
        instrument->queueMidi(0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity));

        setHeld(pad, note, true);
        auto& count = mNoteCounts[static_cast<size_t>(pad)][static_cast<size_t>(note)];
        if (count < 255)
            ++count;
        if (rememberAsLastNote)
            mLastNote[static_cast<size_t>(pad)] = note;
    }

    // Without a duration the note gets no timer and lasts until noteOff or a clear.
    if (durationSamples < 1)
        return;
    // There is one timer per pad and note, so a new strike restarts it instead of taking a second
    // entry.
    for (auto& t : mTimedNotes)
        if (t.pad == pad && t.note == note)
        {
            t.remaining = durationSamples;
            return;
        }
    for (auto& t : mTimedNotes)
        if (t.pad < 0)
        {
            t = {pad, note, durationSamples};
            mMayHoldTimedNotes = true;
            return;
        }
    // No room for its note-off: the note ends at once rather than hang.
    noteOff(pad, note);
}

void PadInstrumentHost::noteOff(int pad, int note) noexcept
{
    if (!isPad(pad))
        return;
    note = std::clamp(note, 0, 127);
    // A note that is not held sends nothing, so a repeated note-off is harmless.
    if (!isNoteHeld(pad, note))
        return;
    queueNoteOff(liveInstrument(pad), note);
    endOneNote(pad, note);
    freeTimedNotes(pad, note);
}

void PadInstrumentHost::releaseLastNote(int pad) noexcept
{
    if (!isPad(pad))
        return;
    const int note = mLastNote[static_cast<size_t>(pad)];
    if (note >= 0)
        noteOff(pad, note);
}

void PadInstrumentHost::flushPendingNoteOffs(int numSamples) noexcept
{
    // Clears come first, so that timers of a dropped instrument cannot send note-offs to its
    // replacement.
    const uint32_t clears = takePendingClears();
    for (int pad = 0; pad < numPads; ++pad)
        if ((clears >> pad) & 1u)
            clearPadNotes(pad);

    if (numSamples < 1 || !mMayHoldTimedNotes)
        return;
    ++mTimedNoteScans;
    bool anyLeft = false;
    for (auto& t : mTimedNotes)
    {
        if (t.pad < 0)
            continue;
        if (t.remaining > 0)
        {
            // A timer ends on the first call that finds it used up. With 100 samples and blocks of
            // 64 it goes to 36, then -28, and the third call sends the note-off.
            t.remaining -= numSamples;
            anyLeft = true;
            continue;
        }
        const int pad = t.pad;
        const int note = t.note;
        t.pad = -1;
        if (isNoteHeld(pad, note))
        {
            queueNoteOff(liveInstrument(pad), note);
            endOneNote(pad, note);
        }
        freeTimedNotes(pad, note);
    }
    // With no timer left, later calls skip the scan until noteOn adds one.
    mMayHoldTimedNotes = anyLeft;
}
} // namespace ovra
