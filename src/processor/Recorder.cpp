/*
 * Turns the pad presses and releases drained from the engine into events of the active segment
 * while a take runs. A press opens a hold slot; a release, a repeated press or the end of the take
 * closes it, and commitNote() wraps, quantizes and writes the note as an undoable edit. Written
 * hits set mLoopChanged, and the callback given at construction then runs when the playhead enters
 * a new pass or the take ends. A timer started by start() drives the draining. Erasing around the
 * playhead works with or without a take.
 */
#include "processor/Recorder.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/TimeSignature.h"
#include "model/TreeValues.h"
#include "sequencer/PatternTiming.h"
#include "sequencer/SequenceEditCommand.h"
#include "sequencer/SequencerEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ovra
{
namespace
{
// Rounds towards minus infinity, where plain division rounds towards zero. Ticks are negative
// during a count-in: floorDiv(-1, 384) is -1, so the count-in is not mistaken for pass 0.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The result lies in 0 to b - 1 for a positive b, also for negative ticks: floorMod(-1, 384) is
// 383.
int64_t floorMod(int64_t a, int64_t b)
{
    return ((a % b) + b) % b;
}

int64_t ticksAt(double quarters, int q)
{
    const double ticks = static_cast<double>(q) * quarters;
    if (!std::isfinite(ticks))
        return 0;
    // The clamp keeps the value inside the int64_t range, outside of which llround has no defined
    // result.
    return std::llround(std::clamp(ticks, -9.0e18, 9.0e18));
}

// An "Erase" of whole events (removed on perform, added back on undo).
juce::UndoableAction* eraseCommand(SequencerState& state, int segment, std::vector<SequenceEvent>&& events)
{
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = SequenceEditCommand::erase;
    command->state = &state;
    command->segment = segment;
    command->afterEvents = std::move(events);
    // The caller receives ownership of the raw pointer and hands it on to the edit history.
    return command.release();
}

Recorder::PadEvent fromEngine(const AudioEngine::RecorderPadEvent& e)
{
    Recorder::PadEvent event;
    event.pressedPad = e.pad;
    event.tick = e.tick;
    event.velocity = e.velocity;
    event.isPress = e.press;
    // A negative target means that the pressed pad plays itself.
    event.playedPad = e.targetPad >= 0 ? e.targetPad : e.pad;
    event.pitchOffset = e.pitch;
    if (e.hasStart)
        event.startOverride = e.start;
    if (e.hasEnd)
        event.endOverride = e.end;
    // Notes followed per pad (several on one source pad) close by their pitch.
    event.noteHeld = e.press ? e.tracked : e.hasPitch;
    if (e.hasPadPitch)
        event.capturedBasePitch = e.padPitch;
    return event;
}
} // namespace

Recorder::Recorder(SequencerState& sequencerState, EditHistory& editHistory, AudioEngine& engine,
                   std::function<void()> onLoopArmed)
    : mSequencerState(sequencerState)
    , mEditHistory(editHistory)
    , mEngine(engine)
    , mOnLoopArmed(std::move(onLoopArmed))
    , mDrainBatch(drainBatch)
{
    mTick.setEnabled(false);
}

Recorder::~Recorder()
{
    // The callbacks are cut off before the members they use go away. Unlike stop(), this path
    // writes no held notes and publishes nothing.
    mTick.attach(nullptr);
    stopTimer();
    mWatchedSequencer.removeListener(this);
    if (mRecording)
    {
        mEngine.setRecording(false);
        mRecording = false;
    }
}

int Recorder::ticksPerQuarter() const
{
    return mSequencerState.getPpqResolution();
}

namespace
{
// The model's bar times lengthBars: the pattern the recorder wraps hits into.
int64_t patternTicks(SegmentEvents& segment, int q)
{
    const int64_t bars = readInt(segment.getSegmentTree(), ids::lengthBars, SegmentEvents::defaultLengthBars);
    return bars * static_cast<int64_t>(segment.ticksPerBar(q));
}
} // namespace

int64_t Recorder::patternLengthTicks()
{
    return patternTicks(mSequencerState.segment(mActiveSegment), ticksPerQuarter());
}

void Recorder::start()
{
    if (mRecording)
        return;
    // Hits go to this segment for the whole take, unless followActiveSegment() moves the take to
    // another one.
    mActiveSegment = std::clamp(mSequencerState.getActiveSegment(), 0, SequencerState::segmentCount - 1);
    mEngine.applyMetronomeSettings(mSequencerState.getRecorderTree());

    const int q = ticksPerQuarter();
    mEngine.setTicksPerQuarter(q);

    int64_t tick = 0;
    if (mEngine.isTransportExternal())
    {
        // An external transport is only read, never started or moved, so there is no count-in on
        // this path.
        tick = ticksAt(mEngine.getLastBlockPosition(), q);
    }
    else
    {
        auto& segment = mSequencerState.segment(mActiveSegment);
        const double quartersPerBar = q > 0 ? static_cast<double>(segment.ticksPerBar(q)) / q : 4.0;
        const auto parts = parseTimeSignature(readTimeSignature(segment.getSegmentTree()));
        const auto atLeastOne = [](int64_t value)
        { return static_cast<int32_t>(std::clamp<int64_t>(value, 1, std::numeric_limits<int32_t>::max())); };
        auto& transport = mEngine.getInternalTransport();
        transport.timeSigNumerator.store(atLeastOne(parts.numerator));
        transport.timeSigDenominator.store(atLeastOne(parts.denominator));
        if (transport.playing.load())
        {
            tick = ticksAt(mEngine.getLastBlockPosition(), q);
        }
        else
        {
            const double countIn = readDouble(mSequencerState.getRecorderTree(), ids::countInBars, 1.0);
            // The count-in is time before zero: 2 bars of 4 quarters start at -8, which at 96
            // ticks per quarter is tick -768.
            const double startQuarters = countIn > 0.0 ? -countIn * quartersPerBar : 0.0;
            // The position is stored before playing is set, so the transport does not begin from
            // where it last stood.
            transport.position.store(startQuarters);
            transport.playing.store(true);
            tick = ticksAt(startQuarters, q);
        }
    }

    mEngine.setRecording(true);
    // The take's hits open their "Record" step with the first of them.
    mTakeSteps = {};

    for (auto& slot : mPadHolds)
        slot = HoldSlot{};
    for (auto& slot : mNoteHolds)
        slot = HoldSlot{};
    mLoopChanged = false;
    const int64_t length = patternLengthTicks();
    // A start at tick -768 with a pattern of 384 ticks gives pass -2, so reaching tick 0 counts as
    // a new pass.
    mLastPass = length > 0 ? floorDiv(tick, length) : 0;
    mTransportSeenPlaying = false;
    mLastPlayingTick = tick;
    mRecording = true;
    // The listener sits on this member's own ValueTree object, so the member has to live as long
    // as the take and is the one to remove it from.
    mWatchedSequencer = mSequencerState.getSequencerTree();
    mWatchedSequencer.addListener(this);
    mTick.setEnabled(true);
    startTimer(timerIntervalMs);
    mTick.wake();
}

bool Recorder::transportStopped()
{
    // A take started on a stopped transport counts in on it: it ends only once it played.
    if (mEngine.isLastBlockPlaying())
    {
        mTransportSeenPlaying = true;
        mLastPlayingTick = ticksAt(mEngine.getLastBlockPosition(), ticksPerQuarter());
        return false;
    }
    return mTransportSeenPlaying;
}

void Recorder::timerCallback()
{
    drainPadEvents();
    if (!mRecording)
        return;
    // What was played before the stop is in; pads still held end where the transport last played.
    if (transportStopped())
        return endTake(mLastPlayingTick);
    // A press drained, a pad still held, a hit waiting for its pass end or a song that may play
    // out keeps the drain going.
    const juce::ScopeGuard sleep{[this]
                                 {
                                     const bool songPlays = mEngine.getSequencerEngine().getSongTickForDisplay() >= 0;
                                     // A count-in ends in the song's start, whose end the take must see.
                                     const bool countingIn =
                                         mEngine.isLastBlockPlaying() && mEngine.getLastBlockPosition() < 0.0;
                                     // The guard runs on each return below, after the pass
                                     // handling may have cleared mLoopChanged, so the tick learns
                                     // the final state.
                                     mTick.tickEnded(mDrained || mLoopChanged || anyHeld() || songPlays || countingIn);
                                 }};
    const int64_t length = patternLengthTicks();
    if (length <= 0)
        return;
    const int64_t pass = floorDiv(ticksAt(mEngine.getLastBlockPosition(), ticksPerQuarter()), length);
    if (pass > mLastPass)
    {
        const int64_t previous = mLastPass;
        mLastPass = pass;
        // Hits written since the last publish go out together at the pass change. During a
        // count-in the flag stays set until a pass of 0 or later.
        if (mLoopChanged && mOnLoopArmed && pass >= 0)
        {
            // The republished segment also fires the new pass's downbeat hits that the
            // publish came too late for; not after a count-in, whose pass was negative.
            if (previous >= 0)
                mEngine.getSequencerEngine().requestRestart();
            mOnLoopArmed();
            mLoopChanged = false;
        }
    }
    else if (pass < mLastPass)
    {
        // The playhead jumped back. Taking over the lower pass lets the next pass change be
        // noticed; otherwise nothing would be published until the old pass number was exceeded.
        mLastPass = pass;
    }
}

void Recorder::drainPadEvents()
{
    if (!mRecording)
        return;
    // A drain asked for by what a drained hit sets off takes a buffer of its own.
    std::vector<RecorderPadEvent> nested;
    if (mDraining)
        nested.resize(drainBatch);
    auto& batch = mDraining ? nested : mDrainBatch;
    // The setter puts back the former value, so when a nested drain ends, mDraining stays true for
    // the outer one.
    const juce::ScopedValueSetter<bool> draining(mDraining, true);
    mDrained = false;
    for (;;)
    {
        const int n = mEngine.drainRecorderEvents(batch.data(), drainBatch);
        mDrained = mDrained || n > 0;
        for (int i = 0; i < n; ++i)
            handleEvent(fromEngine(batch[static_cast<size_t>(i)]));
        // A batch that is not full means the ring has been emptied; a full one may have left
        // events behind, so it is read again.
        if (n < drainBatch)
            break;
    }
    // Presses the ring dropped when full are counted by the ring and not reported: a dropped
    // press leaves no hit, a dropped release lets the hit run to the pad's next press.
}

bool Recorder::anyHeld() const noexcept
{
    const auto active = [](const HoldSlot& slot) { return slot.active; };
    return std::any_of(mPadHolds.begin(), mPadHolds.end(), active) ||
           std::any_of(mNoteHolds.begin(), mNoteHolds.end(), active);
}

int64_t Recorder::segmentTick(int64_t tick) const
{
    // A take over a song is stamped on the song's clock (on a host's transport too, where the song
    // still plays each step at its own tempo from its own start): a hit in a step that plays the
    // recorded segment goes where that step played it.
    return mEngine.getSequencerEngine().segmentTickAt(tick, mActiveSegment);
}

void Recorder::commitSlot(HoldSlot& slot, int64_t duration)
{
    // Only the start is translated to the segment's clock; the duration stays the difference of
    // the two ticks as they were stamped.
    commitNote(slot.playedPad, segmentTick(slot.startTick), duration, slot.startOverride, slot.endOverride,
               slot.velocity, slot.pitchOffset, slot.capturedBasePitch);
}

void Recorder::handleEvent(const PadEvent& e)
{
    // The pad indexes mPadHolds further down, so anything outside 0 to 31 is dropped here.
    if (e.pressedPad < 0 || e.pressedPad > 31)
        return;

    if (e.noteHeld)
    {
        // Notes are matched by the nearest whole pitch, so a press at 2.98 and a release at 3.0
        // belong together; a pitch that is not finite counts as 0.
        const int noteNumber = static_cast<int>(std::lround(std::isfinite(e.pitchOffset) ? e.pitchOffset : 0.0f));
        // A press looks for a match as well: repeating a note that is still held ends the old one
        // at this tick before the new one opens.
        for (auto& slot : mNoteHolds)
            if (slot.active && slot.notePad == e.pressedPad && slot.noteNumber == noteNumber)
            {
                commitSlot(slot, e.tick - slot.startTick);
                slot.active = false;
                break;
            }
        if (!e.isPress)
            return;

        HoldSlot* free = nullptr;
        for (auto& slot : mNoteHolds)
            if (!slot.active)
            {
                free = &slot;
                break;
            }
        if (free == nullptr)
        {
            // With all slots taken, the note that started earliest is written out, at least one
            // tick long, and its slot is reused, so the new press is not lost.
            free = &mNoteHolds[0];
            for (auto& slot : mNoteHolds)
                if (slot.startTick < free->startTick)
                    free = &slot;
            commitSlot(*free, std::max<int64_t>(1, e.tick - free->startTick));
        }
        *free = HoldSlot{};
        free->startTick = e.tick;
        free->velocity = e.velocity;
        free->playedPad = e.playedPad;
        free->pitchOffset = e.pitchOffset;
        free->notePad = e.pressedPad;
        free->noteNumber = noteNumber;
        free->active = true;
        return;
    }

    HoldSlot& slot = mPadHolds[static_cast<size_t>(e.pressedPad)];
    if (e.isPress)
    {
        // A second press without a release in between ends the first note here, as its slot is
        // about to be overwritten.
        if (slot.active)
        {
            commitSlot(slot, e.tick - slot.startTick);
            slot.active = false;
        }
        // One sounding note per played pad: another pad that plays it ends its note.
        for (auto& other : mPadHolds)
            if (&other != &slot && other.active && other.playedPad == e.playedPad)
            {
                commitSlot(other, e.tick - other.startTick);
                other.active = false;
            }
        slot = HoldSlot{};
        slot.startTick = e.tick;
        slot.velocity = e.velocity;
        slot.playedPad = e.playedPad;
        slot.pitchOffset = e.pitchOffset;
        slot.startOverride = e.startOverride;
        slot.endOverride = e.endOverride;
        slot.capturedBasePitch = e.capturedBasePitch;
        slot.active = true;
        return;
    }
    // A release with no open slot is ignored, which happens when another pad playing the same
    // sound has already ended this pad's note.
    if (slot.active)
    {
        commitSlot(slot, e.tick - slot.startTick);
        slot.active = false;
    }
}

void Recorder::commitNote(int playedPad, int64_t startTick, int64_t durationTicks, std::optional<float> startOverride,
                          std::optional<float> endOverride, float velocity, float pitchOffset,
                          std::optional<float> capturedBasePitch)
{
    // The limit applies only when both callbacks are set and the first returns non-zero. A full
    // memory is reported once, and again only after a note has fitted in between.
    if (noteLimitActive && remainingNoteCapacity && noteLimitActive() != 0)
    {
        if (remainingNoteCapacity() < 1)
        {
            if (onMemoryFull && !mMemoryFullReported)
                onMemoryFull();
            mMemoryFullReported = true;
            return;
        }
        mMemoryFullReported = false;
    }

    const int64_t length = patternLengthTicks();
    // A hit from the count-in moves to tick 0 but keeps its end: start -10 with duration 50 gives
    // a gate of 40. One that also ended before 0 gets a gate of 1.
    const int64_t s = std::max<int64_t>(0, startTick);
    const int64_t end = startTick + durationTicks;
    int64_t tick = s;
    int64_t gate = std::max<int64_t>(1, end - s);
    if (length > 0)
    {
        const int64_t wrapped = floorMod(s, length);
        auto& segment = mSequencerState.segment(mActiveSegment);
        const int quantize = readInt(segment.getSegmentTree(), ids::quantize, 0);
        const int gridPpq = readInt(mSequencerState.getSequencerTree(), ids::sequencerGridPpq, 24);
        const int64_t unit = quantizeUnitTicks(quantize, ticksPerQuarter(), gridPpq);
        if (unit > 0)
        {
            // Rounds to the nearest grid line. With a unit of 96 and a length of 1536, tick 1500
            // rounds to 1536, which is the end of the pattern and therefore becomes the downbeat
            // at 0.
            tick = std::llround(static_cast<double>(wrapped) / static_cast<double>(unit)) * unit;
            if (tick >= length)
                tick = 0;
        }
        else
        {
            tick = wrapped;
        }
        const int64_t d = end - s;
        // The gate stops at the end of the pattern: an unquantized hit at 1500 held for 100 ticks
        // in a pattern of 1536 keeps 36.
        gate = std::max<int64_t>(1, std::min(length - tick, d > 0 ? std::min(d, length) : 1));
    }

    SequenceEvent event;
    event.eventPad = playedPad;
    event.tick = static_cast<int>(std::clamp<int64_t>(tick, 0, std::numeric_limits<int32_t>::max()));
    event.velocity = velocity;
    event.gateLength = static_cast<int>(std::clamp<int64_t>(gate, 1, std::numeric_limits<int32_t>::max()));
    event.pitchOffset = pitchOffset;
    event.startOverride = startOverride;
    event.endOverride = endOverride;
    event.capturedBasePitch = capturedBasePitch;
    event.eventId = mSequencerState.takeNextEventId();

    // A hit equal in pad, tick, pitch and overrides is replaced, not doubled; velocity and gate
    // are not compared, so the newer ones win. The matches are collected first because erasing
    // changes the tree being walked.
    std::vector<SequenceEvent> duplicates;
    for (const auto& child : mSequencerState.segment(mActiveSegment).getEventsTree())
    {
        const auto existing = SegmentEvents::readEvent(child);
        if (existing.eventPad == event.eventPad && existing.tick == event.tick &&
            existing.pitchOffset == event.pitchOffset && existing.startOverride == event.startOverride &&
            existing.endOverride == event.endOverride)
            duplicates.push_back(existing);
    }
    if (!duplicates.empty())
        mEditHistory.performInRun(eraseCommand(mSequencerState, mActiveSegment, std::move(duplicates)), playedPad,
                                  "Record", mTakeSteps);

    auto add = std::make_unique<SequenceEditCommand>();
    add->type = SequenceEditCommand::addHit;
    add->state = &mSequencerState;
    add->segment = mActiveSegment;
    add->afterEvent = event;
    mEditHistory.performInRun(add.release(), playedPad, "Record", mTakeSteps);
    mLoopChanged = true;
}

void Recorder::commitHeld(int64_t now)
{
    for (auto& slot : mPadHolds)
        if (slot.active)
        {
            // A slot that starts after now gets duration 0, which commitNote() raises to a gate of
            // one tick.
            commitSlot(slot, std::max(now, slot.startTick) - slot.startTick);
            slot.active = false;
        }
    for (auto& slot : mNoteHolds)
        if (slot.active)
        {
            commitSlot(slot, std::max(now, slot.startTick) - slot.startTick);
            slot.active = false;
        }
}

void Recorder::stop()
{
    if (mRecording)
        endTake(ticksAt(mEngine.getLastBlockPosition(), ticksPerQuarter()));
}

void Recorder::endTake(int64_t now)
{
    mTick.setEnabled(false);
    stopTimer();
    // The drain must come while mRecording is still true, as it returns at once otherwise. Held
    // pads are closed after it, so that releases still waiting in the ring set their own note
    // ends.
    drainPadEvents();
    commitHeld(now);
    mWatchedSequencer.removeListener(this);
    mWatchedSequencer = {};
    mEngine.setRecording(false);
    mRecording = false;
    mTakeSteps = {};
    // Hits written since the last pass change would otherwise stay unpublished, as no further pass
    // will be seen.
    if (mLoopChanged)
    {
        if (mOnLoopArmed)
            mOnLoopArmed();
        mLoopChanged = false;
    }
}

void Recorder::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == ids::activeSegment && tree == mWatchedSequencer)
        followActiveSegment();
}

void Recorder::followActiveSegment()
{
    const int next = std::clamp(mSequencerState.getActiveSegment(), 0, SequencerState::segmentCount - 1);
    if (!mRecording || next == mActiveSegment)
        return;
    // What was played up to the change, and the pads held through it, stay where they played.
    drainPadEvents();
    const int64_t now = ticksAt(mEngine.getLastBlockPosition(), ticksPerQuarter());
    commitHeld(now);
    // The segment changes only now because draining and committing both write to mActiveSegment.
    mActiveSegment = next;
    const int64_t length = patternLengthTicks();
    // Segments can differ in length, so the pass is counted anew: tick 1600 is pass 1 of a
    // 1536-tick pattern but pass 4 of a 384-tick one.
    mLastPass = length > 0 ? floorDiv(now, length) : 0;
    // The chosen segment plays from now on, with the hits the take gives it.
    if (mOnLoopArmed)
        mOnLoopArmed();
    mLoopChanged = false;
}

void Recorder::eraseHeld(int pad)
{
    if (pad < 0 || pad > 31)
        return;
    // The playhead is where the music is in the segment (over a song that leads the machine's
    // transport, where its step plays it; a host's transport tells its own position).
    const int64_t now = ticksAt(mEngine.getLastBlockPosition(), ticksPerQuarter());
    eraseEventsInWindow(pad, mRecording && !mEngine.isTransportExternal() ? segmentTick(now) : now);
}

void Recorder::eraseEventsInWindow(int pad, int64_t tick)
{
    const int index = mRecording ? mActiveSegment
                                 : std::clamp(mSequencerState.getActiveSegment(), 0, SequencerState::segmentCount - 1);
    auto& segment = mSequencerState.segment(index);
    const int q = ticksPerQuarter();
    const int64_t length = patternTicks(segment, q);
    if (length <= 0)
        return;
    const int gridPpq = readInt(mSequencerState.getSequencerTree(), ids::sequencerGridPpq, 24);
    // The window reaches three grid units to either side: 96 ticks per quarter on a grid of 24
    // give 12 ticks. The max() keeps a stored grid of 0 from dividing by zero.
    const int64_t window = (3 * static_cast<int64_t>(q)) / std::max(1, gridPpq);
    const int64_t playhead = floorMod(tick, length);

    std::vector<SequenceEvent> found;
    for (const auto& child : segment.getEventsTree())
    {
        const auto event = SegmentEvents::readEvent(child);
        if (event.eventPad != pad || event.tick < 0 || event.tick >= length)
            continue;
        // The distance is measured around the loop. In a pattern of 1536 with the playhead at 4,
        // an event at 1530 is 1526 away directly but 10 across the loop point, so it is erased.
        const int64_t distance = std::llabs(static_cast<int64_t>(event.tick) - playhead);
        if (std::min(distance, length - distance) <= window)
            found.push_back(event);
    }
    // Returning here keeps an empty "Erase" step out of the undo history.
    if (found.empty())
        return;
    mEditHistory.perform(eraseCommand(mSequencerState, index, std::move(found)), pad, "Erase");
    // During a take the change waits for the next pass or the take's end; without one, no timer
    // would pick it up, so it is published at once.
    if (mRecording)
        mLoopChanged = true;
    else if (mOnLoopArmed)
        mOnLoopArmed();
}
} // namespace ovra
