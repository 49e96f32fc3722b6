/*
 * Erases the recorded hits of held pads for as long as the recorder runs. A press stores its pad
 * in a slot, tells the engine to hold back that pad's recorded hits, erases straight away and
 * starts the timer, whose ticks repeat the erase for the held slots until the last one is
 * released. start has to come first, since presses are refused while inactive. Ending, whether by
 * stop or by the destructor, frees the slots before it closes the undo step.
 */
#include "ui/face/LiveEraseController.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/PadNumbering.h"
#include "model/SequencerState.h"
#include "processor/Recorder.h"

namespace ovra::ui
{
LiveEraseController::LiveEraseController(ovra::Recorder& recorder, ovra::AudioEngine& engine,
                                         ovra::EditHistory& history, ovra::SequencerState& sequencer,
                                         ovra::PadManager& padManager)
    : mRecorder(recorder)
    , mEngine(engine)
    , mHistory(history)
    , mSequencer(sequencer)
    , mPadManager(padManager)
{
}

LiveEraseController::~LiveEraseController()
{
    stopTimer();
    if (!mActive)
        return;
    // Leaves no pad marked as held in the engine, which outlives this loop; onStopped is not
    // called from here.
    for (int slot = 0; slot < slotCount; ++slot)
        releaseSlot(slot);
    closeUndoStep();
}

int LiveEraseController::heldPad(int slot) const noexcept
{
    return slot >= 0 && slot < slotCount ? mHeldPads[static_cast<size_t>(slot)] : -1;
}

void LiveEraseController::openUndoStep()
{
    // What live erase removes is a step of its own, so that one undo brings the erased hits back
    // without taking back what was played (the take's hits are steps of their own). A step that
    // is already open (another gesture's) takes it in.
    if (mOwnsUndoStep || mHistory.isTransactionOpen())
        return;
    mHistory.beginTransaction("Erase");
    mOwnsUndoStep = true;
}

void LiveEraseController::closeUndoStep()
{
    // A step that another gesture opened is left for that gesture to end.
    if (mOwnsUndoStep && mHistory.isTransactionOpen())
        mHistory.endTransaction();
    mOwnsUndoStep = false;
}

void LiveEraseController::start()
{
    mActive = true;
    mOwnsUndoStep = false;
    openUndoStep();
    if (onStarted)
        onStarted();
}

void LiveEraseController::stop()
{
    if (!mActive)
        return;
    stopTimer();
    for (int slot = 0; slot < slotCount; ++slot)
        releaseSlot(slot);
    closeUndoStep();
    mActive = false;
    // Called last, so the handler already finds isActive() false and every slot empty.
    if (onStopped)
        onStopped();
}

void LiveEraseController::stopWhenNotRecording()
{
    if (mActive && !mRecorder.isRecording())
        stop();
}

bool LiveEraseController::padPressed(int slot, int pad)
{
    if (!mActive || slot < 0 || slot >= slotCount)
        return false;
    if (!mRecorder.isRecording())
    {
        // Recording ended since the last check: the press plays as usual.
        stop();
        return false;
    }
    const int old = mHeldPads[static_cast<size_t>(slot)];
    // A slot remembers one pad, so the pad it loses is unmarked here; its later release no longer
    // matches the slot and would not do it.
    if (ovra::isValidPadNumber(old) && old != pad)
        mEngine.setPadHeldForLiveErase(old, false);
    if (ovra::isValidPadNumber(pad))
        mEngine.setPadHeldForLiveErase(pad, true);
    mHeldPads[static_cast<size_t>(slot)] = pad;
    openUndoStep();
    if (activeSegmentHasEvents())
        mRecorder.eraseHeld(pad);
    if (!isTimerRunning())
        startTimer(tickMs);
    return true;
}

void LiveEraseController::releaseSlot(int slot)
{
    auto& held = mHeldPads[static_cast<size_t>(slot)];
    if (ovra::isValidPadNumber(held))
        mEngine.setPadHeldForLiveErase(held, false);
    held = -1;
}

void LiveEraseController::stopTimerWhenNoneHeld()
{
    for (const int pad : mHeldPads)
        if (pad != -1)
            return;
    stopTimer();
}

void LiveEraseController::padReleased(int pad)
{
    if (!ovra::isValidPadNumber(pad))
        return;
    // Pad 19 belongs to slot 19 % 8 = 3. If pad 11 has taken that slot since, the release of 19 is
    // ignored and 11 stays held.
    const int slot = pad % slotCount;
    if (mHeldPads[static_cast<size_t>(slot)] != pad)
        return;
    releaseSlot(slot);
    stopTimerWhenNoneHeld();
}

void LiveEraseController::slotReleased(int slot)
{
    if (slot < 0 || slot >= slotCount || mHeldPads[static_cast<size_t>(slot)] == -1)
        return;
    releaseSlot(slot);
    stopTimerWhenNoneHeld();
}

bool LiveEraseController::activeSegmentHasEvents() const
{
    return mSequencer.segmentHasEvents(mSequencer.getActiveSegment());
}

void LiveEraseController::timerCallback()
{
    if (!mActive)
        return;
    if (!mRecorder.isRecording())
    {
        stop();
        return;
    }
    // The timer keeps running over an empty segment, so hits recorded later are still erased while
    // the pad is down.
    if (!activeSegmentHasEvents())
        return;
    // Another gesture's step that was open at the start may have ended since, so this is checked
    // again before each erase.
    openUndoStep();
    for (const int pad : mHeldPads)
        if (pad != -1)
            mRecorder.eraseHeld(pad);
}
} // namespace ovra::ui
