/*
 * Answers the pad press rule by asking the face's live parts at the moment of the press. The
 * object holds nothing but references, so the top, repeat state, grid and pads must outlive it. A
 * false answer from a press method means that mode did not take the press.
 */
#include "ui/mainview/FacePadPressModes.h"

#include "controls/assign/MidiAssignController.h"
#include "controls/assign/PadAssignAddress.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "ui/face/LiveEraseController.h"
#include "ui/face/PadRepeatState.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/pads/PadGridComponent.h"

namespace ovra::ui::mainview
{
FacePadPressModes::FacePadPressModes(FaceTopComponent& top, PadRepeatState& repeat, PadGridComponent& grid,
                                     ovra::PadManager& pads)
    : mTop(top)
    , mRepeat(repeat)
    , mGrid(grid)
    , mPads(pads)
{
}

bool FacePadPressModes::learnPress(int pad)
{
    // The click rule of assign mode, as the pad's own control keeps it.
    auto* assign = mGrid.midiAssignController();
    if (assign == nullptr || !assign->isAssignMode())
        return false;
    // With a macro assigned the press is still taken, but no target is looked up or clicked.
    if (assign->isMacroAssigned())
        return true;
    const auto address = ovra::assignTargets::describeDeskTarget(assign, positionOfPad(pad), pad);
    // A pad whose address the registry cannot resolve is not clicked, and its press counts as not
    // taken.
    return assign->registry().resolve(address) != nullptr && assign->targetClicked(address);
}

bool FacePadPressModes::erasing() const
{
    return mTop.liveErase().isActive();
}

bool FacePadPressModes::erasePress(int pad)
{
    // Live erase gets both the pad's place within its bank and its full number; the release passes
    // just the full number.
    return mTop.liveErase().padPressed(pad % ovra::padsPerBank, pad);
}

void FacePadPressModes::eraseRelease(int pad)
{
    mTop.liveErase().padReleased(pad);
}

void FacePadPressModes::answerPrompt(int pad)
{
    auto& panel = mTop.masterControl();
    if (panel.padPickState() != 0)
        panel.onPadPressedDuringPrompt(pad);
}

bool FacePadPressModes::panelPick(int pad)
{
    return mTop.muteOrSoloPad(pad);
}

bool FacePadPressModes::repeatArmed() const
{
    return mRepeat.armed;
}

bool FacePadPressModes::repeatPress(int pad, float velocity)
{
    // The selection is touched after the repeat has taken the pad, so a refused press leaves it
    // alone.
    if (!mRepeat.pressPad(pad, velocity))
        return false;
    // A repeated pad of the bank on screen is selected, whatever pressed it.
    if (pad / ovra::padsPerBank == mPads.getActiveBank() && mPads.getSelectedPad() != pad)
        mPads.setSelectedPad(pad);
    return true;
}

void FacePadPressModes::repeatRelease(int pad)
{
    mRepeat.releasePad(pad);
}

bool FacePadPressModes::panelPickHeld() const
{
    return mTop.masterControl().isAtRestScreen() && mTop.numpadZeroOrOneHeld();
}
} // namespace ovra::ui::mainview
