/*
 * Turns presses, drags and releases on the canvas into live parameter writes and, at the end, into
 * one undoable step. A press captures the state before it writes; drags write without an undo
 * manager; the release either commits a command from the captured state to the present one or puts
 * the captured state back. The loop drag, chop drag and selection are told apart by the edit
 * model's state, asked in that order. Later events find their pad through the edit model, so the
 * pad must be recorded before a gesture begins.
 */
#include "ui/waveform/WaveformCanvasGestures.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/PadRegion.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/ShownSound.h"
#include "ui/waveform/WaveformMenus.h"
#include "ui/waveform/WaveformSampleReplacement.h"
#include "ui/waveform/WaveformToolModes.h"

#include <algorithm>

namespace ovra::ui::waveform
{
WaveformCanvasGestures::WaveformCanvasGestures(Host& host, WaveformEditModel& edit, const ShownSound& sound,
                                               const WaveformToolModes& modes, int& selectedRegion)
    : mHost(host)
    , mEdit(edit)
    , mSound(sound)
    , mModes(modes)
    , mSelectedRegion(selectedRegion)
{
}

PadParameters& WaveformCanvasGestures::editableParameters(IPadManager& pads, int pad)
{
    if (auto* instance = WaveformMenus::multiInstanceParameters(&pads, pad))
        return *instance;
    return pads.padParameters(pad);
}

void WaveformCanvasGestures::writeLoopValues(PadParameters& pad, const LoopState& loop)
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    // No undo manager is passed: these writes happen live, and the undo step comes from the
    // command that is committed with the states before and after.
    tree.setProperty(ids::loopPoint, static_cast<double>(loop.loopPoint), nullptr);
    tree.setProperty(ids::loopFader, loop.loopFader, nullptr);
    tree.setProperty(ids::fineLoopFader, loop.fineLoopFader, nullptr);
}

// The faders are derived from where the position lies relative to the pad's current play range, so
// that range has to be final before this runs. A length of 0 gives the fraction 0 instead of a
// division by zero.
void WaveformCanvasGestures::writeLoopPoint(PadParameters& pad, int64_t position, int64_t length)
{
    const int64_t s = positionOfFraction(pad.mirror().getFloat(PadMirrorField::startPoint), length);
    const int64_t e = positionOfFraction(pad.mirror().getFloat(PadMirrorField::endPoint), length);
    const auto [coarse, fine] = loopFadersOf(position, s, e);
    writeLoopValues(pad, {length > 0 ? fractionOfPosition(position, length) : 0.0f, coarse, fine});
}

int64_t WaveformCanvasGestures::positionOf(double fraction) const
{
    return positionOfFraction(fraction, mSound.length);
}

// Gives the parameter set the press began on, or null once it can't be reached. If the press was
// on an instance and that is gone, or the press was on the pad and an instance has since appeared,
// the result is null, so a gesture never carries on in the other set.
PadParameters* WaveformCanvasGestures::gestureParameters() const
{
    const int pad = mEdit.gesturePad();
    auto* pads = mHost.pads();
    if (pads == nullptr || !isValidPadNumber(pad))
        return nullptr;
    auto* instance = WaveformMenus::multiInstanceParameters(pads, pad);
    if (mEdit.gestureOnInstance())
        return instance;
    return instance == nullptr ? &pads->padParameters(pad) : nullptr;
}

// Changes the selection the editor shares by reference, then has it show the chops, the name and
// the rest of the editor.
void WaveformCanvasGestures::chooseRegion(int region)
{
    mSelectedRegion = region;
    mHost.show(regions | chopName | editor);
}

//==============================================================================
void WaveformCanvasGestures::press(double x)
{
    const int pad = mHost.selectedPad();
    // A length of at least 1 is needed further down, where the loop position is divided by it.
    if (mHost.confirmationOpen() || pad < 0 || mSound.buffer == nullptr || mSound.length < 1)
        return;
    auto* pads = mHost.pads();
    auto& target = editableParameters(*pads, pad);
    const bool onInstance = WaveformMenus::multiInstanceParameters(pads, pad) != nullptr;
    const int64_t anchor = mHost.sampleAt(x);
    const int64_t start = positionOf(target.mirror().getFloat(PadMirrorField::startPoint));
    const int64_t end = positionOf(target.mirror().getFloat(PadMirrorField::endPoint));
    // Recorded before any gesture begins, because gestureParameters() looks up the pad and the
    // kind of parameter set from it on each later drag, release or cancel.
    mEdit.pressed(pad, onInstance);

    if (mModes.setLoop())
    {
        const int64_t loop = WaveformEditModel::placeLoop(anchor, start, end);
        // A negative position means that no loop can be placed here, so the press ends before a
        // loop drag has begun or anything was written.
        if (loop < 0)
            return;
        // Captured before the write below, so that a cancel or an undo returns to the loop as it
        // was before the press.
        mEdit.beginLoop(TruncateState::capture(target));
        // Sample 500 of 1000 becomes 0.5, and the result is capped at 1.0. Only the point is
        // written here; the release sets the faders to match through writeLoopPoint().
        target.getTree().setProperty(
            ids::loopPoint, std::min(1.0, static_cast<double>(loop) / static_cast<double>(mSound.length)),
            nullptr);
        mHost.show(loopMarker);
        return;
    }

    const auto pressed = WaveformEditModel::pressAt(mHost.canvas(pad, target, onInstance), x, anchor);
    if (pressed.regionMode != 0)
    {
        // Chops are taken from the pad's own parameters, even when `target` is an instance.
        auto& params = pads->padParameters(pad);
        mEdit.beginRegionDrag(pressed.regionMode, pressed.region, anchor, params.getRegions(),
                              PadPointState::capture(params));
        if (pressed.chooseRegion)
            chooseRegion(pressed.region);
        return;
    }
    mEdit.beginSelection(pressed.selectionKind, anchor, PadPointState::capture(target));
}

void WaveformCanvasGestures::drag(double x)
{
    if (mEdit.loopDragging())
    {
        // Once another pad is selected the drag ends here, before the new pad's sound could be
        // used to place the old pad's loop.
        if (mHost.selectedPad() != mEdit.gesturePad())
        {
            mEdit.endLoop();
            return;
        }
        auto* target = gestureParameters();
        if (target == nullptr)
            return;
        const int64_t loop = WaveformEditModel::placeLoop(
            mHost.sampleAt(x), positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
            positionOf(target->mirror().getFloat(PadMirrorField::endPoint)));
        if (loop < 0)
            return;
        target->setLoopPoint(fractionOfPosition(loop, mSound.length));
        mHost.show(loopMarker);
        return;
    }
    if (mEdit.regionDragMode() != 0)
    {
        // A chop drag begun by a primary press shares its code with the secondary gesture; the
        // non-zero mode tells the two apart there.
        secondaryDrag(x);
        return;
    }
    if (!mEdit.selecting())
        return;
    auto* target = gestureParameters();
    if (mHost.selectedPad() != mEdit.gesturePad() || mSound.length < 1 || target == nullptr)
    {
        mEdit.endSelection();
        return;
    }
    // The start and end read here already hold what earlier drags of this gesture wrote, not the
    // range from before the press.
    const auto [a, b] = mEdit.dragSelection(
        mHost.sampleAt(x), positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
        positionOf(target->mirror().getFloat(PadMirrorField::endPoint)), mSound.length);
    {
        // The block closes the batch around both points before the editor is told to show the new
        // selection.
        const PadParameters::ScopedMirrorBatch batch(*target);
        target->setStartPoint(fractionOfPosition(a, mSound.length));
        target->setEndPoint(fractionOfPosition(b, mSound.length));
    }
    mHost.showSelection(a, b);
}

void WaveformCanvasGestures::release(double x)
{
    if (mEdit.loopDragging())
    {
        loopDragRelease(x);
        return;
    }

    if (mEdit.regionDragMode() != 0)
    {
        secondaryRelease(x);
        return;
    }

    if (!mEdit.selecting())
        return;
    auto* target = gestureParameters();
    const int pad = mEdit.gesturePad();
    if (mHost.selectedPad() != pad || target == nullptr || mSound.length < 1)
    {
        mEdit.endSelection();
        return;
    }
    auto* pads = mHost.pads();
    const auto released = mEdit.releaseSelection(
        mHost.sampleAt(x), positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
        positionOf(target->mirror().getFloat(PadMirrorField::endPoint)), mSound.length, mHost.loopSnapAudio(),
        mSound.rate);
    // The points from before the press, not from before the last drag, so that one undo takes back
    // the whole gesture.
    const auto& before = mEdit.pointsBefore();
    if (released.what == WaveformEditModel::Release::commit)
    {
        // The range must be written before the command is built, since the command captures its
        // "after" state from the parameters.
        mHost.writePlayRange(*target, released.span.first, released.span.second);
        mHost.show(playRange);
        mHost.commit(new TrimCommand(pads, mHost.targetOf(pad), before, PadPointState::capture(*target)),
                     released.undoName);
        return;
    }
    // Anything but a commit takes back the live writes first. The click below is therefore judged
    // on a canvas with the old range, and small movements during a click leave no trace.
    WaveformSampleReplacement::writePoints(*target, before);
    mHost.show(playRange);
    if (released.what != WaveformEditModel::Release::click)
        return;

    const auto click =
        mEdit.clickAt(mHost.canvas(pad, *target, mEdit.gestureOnInstance()), released.kind, x, mSound.length);
    if (!click.chooseRegions)
        return;
    mSelectedRegion = click.region;
    mHost.show(regions | chopName);
    // Clearing sets the start to 0 and the end to the pad's whole range, with `before` still the
    // state from the press. It is a step of its own, as the selection gesture itself committed
    // nothing.
    if (click.clearSelection)
    {
        const auto whole = mHost.wholeRangeEnd(pad);
        WaveformSampleReplacement::writePoints(
            *target, {0.0f, whole.endFraction, 0, 0, whole.coarseEnd, whole.fineEnd});
        mHost.show(playRange);
        mHost.commit(new TrimCommand(pads, mHost.targetOf(pad), before, PadPointState::capture(*target)),
                     WaveformEditModel::clearSelectionStepName);
    }
    // A negative cursor means that the click places none.
    if (click.cursor >= 0)
        mHost.placeCursor(click.cursor);
}

void WaveformCanvasGestures::loopDragRelease(double x)
{
    // Ended first, so that no return below leaves a loop drag under way. The gesture's pad and its
    // earlier loop state are still read afterwards, so endLoop() must keep them.
    mEdit.endLoop();
    if (mHost.selectedPad() != mEdit.gesturePad())
        return;
    auto* target = gestureParameters();
    if (target == nullptr)
        return;
    const auto released = mEdit.releaseLoop(mHost.sampleAt(x),
                                            positionOf(target->mirror().getFloat(PadMirrorField::startPoint)),
                                            positionOf(target->mirror().getFloat(PadMirrorField::endPoint)),
                                            mSound.length, mHost.loopSnapAudio(), mSound.rate);
    const auto before = mEdit.loopBefore();
    if (released.what != WaveformEditModel::Release::commit)
    {
        // A release that doesn't commit puts the captured state back and records no undo step.
        before.applyTo(*target);
        mHost.show(loopMarker);
        return;
    }
    writeLoopPoint(*target, released.span.first, mSound.length);
    mHost.show(loopMarker);
    mHost.commit(new TruncateCommand({}, mHost.pads(), mHost.targetOf(mEdit.gesturePad()), before,
                                     TruncateState::capture(*target)),
                 released.undoName);
}

// Ends whichever gesture is under way and puts its captured values back without an undo step. If
// the parameter set can no longer be reached nothing is written, but the editor still shows the
// marker or range again.
void WaveformCanvasGestures::pressCancelled()
{
    if (mEdit.loopDragging())
    {
        mEdit.endLoop();
        const auto& before = mEdit.loopBefore();
        if (auto* target = gestureParameters())
            writeLoopValues(*target, {before.loopPoint, before.loopFader, before.fineLoopFader});
        mHost.show(loopMarker);
        return;
    }
    if (mEdit.regionDragMode() != 0)
    {
        secondaryCancelled();
        return;
    }
    if (!mEdit.selecting())
        return;
    mEdit.endSelection();
    if (auto* target = gestureParameters())
        WaveformSampleReplacement::writePoints(*target, mEdit.pointsBefore());
    mHost.show(playRange);
}

void WaveformCanvasGestures::loopHandleClicked()
{
    const int pad = mHost.selectedPad();
    if (mHost.confirmationOpen() || mEdit.loopDragging() || pad < 0)
        return;
    auto* pads = mHost.pads();
    auto& target = editableParameters(*pads, pad);
    const auto& mirror = target.mirror();
    // With the point and both faders at zero there is nothing to clear, and no empty undo step is
    // recorded. A fader left at 3 with the point at 0 still goes on to the clear.
    if (!(mirror.getFloat(PadMirrorField::loopPoint) > 0.0f) &&
        mirror.getInt(PadMirrorField::loopFader) == 0 && mirror.getInt(PadMirrorField::fineLoopFader) == 0)
        return;
    const auto before = TruncateState::capture(target);
    // The empty braces are a LoopState with its defaults: point 0 and both faders 0.
    writeLoopValues(target, {});
    mHost.commit(new TruncateCommand({}, pads, mHost.targetOf(pad), before, TruncateState::capture(target)),
                 "Clear Loop");
    mHost.show(loopMarker);
}

//==============================================================================
// The chop gestures: a secondary press draws a new chop, a press on a chop drags it (begun in
// press()); the edit model gives what each drag and the release write and the release's undo
// step.
void WaveformCanvasGestures::secondaryPress(double x)
{
    const int pad = mHost.selectedPad();
    if (mHost.confirmationOpen() || pad < 0 || mSound.length <= 1 || mHost.selectedBankInMultiMode())
        return;
    auto& params = mHost.pads()->padParameters(pad);
    // Leaves room for the one chop about to be added: if the maximum were 16, a pad with 15 would
    // still pass and one with 16 would not.
    if (params.regionCount() > maxPadRegions - 1)
        return;
    const int64_t anchor = mHost.sampleAt(x);
    mEdit.pressed(pad, false);
    // The chops, and whether the tree has a child for them at all, are noted before addRegion()
    // changes the pad, so that a cancel can restore both.
    const auto existing = params.getRegions();
    mEdit.beginRegionCreation(anchor, existing, params.getTree().getChildWithName(ids::regions).isValid(),
                              PadPointState::capture(params));
    const int index = params.addRegion(WaveformEditModel::newRegionAt(anchor, mSound.length, existing));
    if (index < 0)
        return;
    mEdit.regionAdded(index);
    chooseRegion(index);
}

void WaveformCanvasGestures::secondaryDrag(double x)
{
    const int pad = mEdit.gesturePad();
    const int mode = mEdit.regionDragMode();
    auto* pads = mHost.pads();
    // Dragging an existing chop ends as soon as its pad is no longer the selected one. Drawing a
    // new chop (mode 0) doesn't depend on the selection, only on a valid pad number.
    if (mode != 0 && (pad < 0 || pad != mHost.selectedPad() || mSound.length <= 0))
    {
        mEdit.endRegionGesture();
        return;
    }
    if (mode == 0 && (!mEdit.creatingRegion() || pads == nullptr || !isValidPadNumber(pad)))
        return;
    auto& params = pads->padParameters(pad);
    const auto write = mEdit.dragRegion(mHost.sampleAt(x), params.getRegions(), mSound.length);
    if (write.region < 0)
        return;
    params.setRegion(write.region, write.value);
    mHost.show(regions);
    if (mode == 0)
        return;
    // Mode 3 on the selected chop shows the selection along with the chop. The play range itself
    // is only taken over on release, through takeSelectedRegionsRange().
    if (mode == 3 && write.region == mSelectedRegion)
        mHost.showSelection(write.range.start, write.range.end);
    else
        mHost.show(canvas);
}

// Puts the earlier chops back, then removes the chops' child if it is now empty and wasn't there
// before the press. A child that was already there stays, even when empty, so the tree ends up
// with the structure it had.
void WaveformCanvasGestures::restoreRegionsBefore(PadParameters& params)
{
    params.replaceRegions(mEdit.regionsBefore());
    auto& tree = params.getTree();
    if (const auto held = tree.getChildWithName(ids::regions);
        !mEdit.hadRegionsChild() && held.isValid() && held.getNumChildren() == 0)
        tree.removeChild(held, nullptr);
}

void WaveformCanvasGestures::secondaryRelease(double x)
{
    // Mode 0 stands both for drawing a new chop and for no chop gesture at all, hence the second
    // check.
    const bool creating = mEdit.regionDragMode() == 0;
    if (creating && !mEdit.creatingRegion())
        return;
    const int pad = mEdit.gesturePad();
    auto* pads = mHost.pads();
    if (pads == nullptr || !isValidPadNumber(pad) || (!creating && pad != mHost.selectedPad()))
    {
        mEdit.endRegionGesture();
        return;
    }
    auto& params = pads->padParameters(pad);
    const auto released = mEdit.releaseRegion(mHost.sampleAt(x), params.getRegions(), mSound.length,
                                              mHost.chopSnapAudio(params), mSound.rate);
    const unsigned shown = creating ? regions | chopName : regions;
    if (released.what == WaveformEditModel::RegionRelease::restore)
    {
        restoreRegionsBefore(params);
        // The chop that was being drawn is gone, so its index must not stay selected.
        if (creating)
            mSelectedRegion = -1;
        mHost.show(shown);
        return;
    }
    if (released.write.region >= 0)
        params.setRegion(released.write.region, released.write.value);
    if (creating)
        mSelectedRegion = released.write.region;
    else
        mHost.takeSelectedRegionsRange();
    // Built after the chop and the play range are written, because the points it captures as
    // "after" have to include the range just taken over.
    auto* command = new RegionCommand(pads, pad, mEdit.regionsBefore(), released.after,
                                      mEdit.regionPointsBefore(), PadPointState::capture(params));
    command->setHadRegionsChild(mEdit.hadRegionsChild());
    mHost.commit(command, released.undoName);
    mHost.show(shown);
}

void WaveformCanvasGestures::secondaryCancelled()
{
    const bool creating = mEdit.regionDragMode() == 0;
    if (creating && !mEdit.creatingRegion())
        return;
    const int pad = mEdit.gesturePad();
    auto* pads = mHost.pads();
    // The mode and pad were read above, before this call. The earlier chops and points are read
    // after it, so endRegionGesture() must keep them.
    mEdit.endRegionGesture();
    if (creating)
    {
        if (pads != nullptr && isValidPadNumber(pad))
            restoreRegionsBefore(pads->padParameters(pad));
        mSelectedRegion = -1;
        mHost.show(regions | chopName);
        return;
    }
    if (pad >= 0 && pad == mHost.selectedPad())
    {
        auto& params = pads->padParameters(pad);
        restoreRegionsBefore(params);
        WaveformSampleReplacement::writePoints(params, mEdit.regionPointsBefore());
    }
    // The play range is back to its old values, so the selection is looked up anew from it; -1 if
    // no chop matches.
    mSelectedRegion = mHost.regionMatchingPlayRange();
    mHost.show(playRange | regions);
}

// Restores first and forgets last, since the pad and the captured states are looked up in the edit
// model. No undo step is recorded, and the editor isn't told to show anything again.
void WaveformCanvasGestures::abandon()
{
    if (mEdit.selecting())
        if (auto* params = gestureParameters())
            WaveformSampleReplacement::writePoints(*params, mEdit.pointsBefore());
    if (mEdit.loopDragging())
        if (auto* params = gestureParameters())
            mEdit.loopBefore().applyTo(*params);
    auto* pads = mHost.pads();
    if ((mEdit.creatingRegion() || mEdit.regionDragMode() != 0) && isValidPadNumber(mEdit.gesturePad()) &&
        pads != nullptr)
    {
        auto& params = pads->padParameters(mEdit.gesturePad());
        restoreRegionsBefore(params);
        // Only a chop drag puts the play range back; for a chop being drawn, the chops alone are
        // restored.
        if (mEdit.regionDragMode() != 0)
            WaveformSampleReplacement::writePoints(params, mEdit.regionPointsBefore());
    }
    mEdit.endLoop();
    mEdit.forgetGesture();
}
} // namespace ovra::ui::waveform
