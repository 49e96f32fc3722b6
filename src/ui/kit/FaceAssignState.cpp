/*
 * Ties a control to a controller and an address, and caches the badge's text and state for it.
 * setTarget and refresh update that cache and repaint; the click methods report whether the click
 * was used up.
 */
#include "ui/kit/FaceAssignState.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/AssignBadgeState.h"

namespace ovra::ui
{
void FaceAssignState::setTarget(MidiAssignController::Listener& listener, juce::Component& control,
                                MidiAssignController* controller, ControlAddress address)
{
    // The old controller is left before mController is overwritten, as its pointer is needed to
    // unregister.
    if (mController != nullptr && mController != controller)
        mController->removeListener(&listener);
    mAddress = std::move(address);
    mController = controller;
    if (mController != nullptr)
    {
        installAssignMouseQuery(*mController);
        mController->addListener(&listener);
    }
    refresh(control);
}

void FaceAssignState::detach(MidiAssignController::Listener& listener)
{
    if (mController != nullptr)
        mController->removeListener(&listener);
    // The address and cached badge stay as they were until the next refresh.
    mController = nullptr;
}

void FaceAssignState::refresh(juce::Component& control)
{
    const auto badge = assignBadgeOf(mController, mAddress);
    mBadgeText = badge.label;
    mHighlight = badge.state;
    repaintAssignBadge(control);
}

// Needs a controller to be set, as does takeClick. During macro assignment the click is swallowed
// without further effect.
bool FaceAssignState::takePrimaryClick()
{
    if (mController->isMacroAssigned())
        return true;
    // The address is resolved first, so targetClicked is not called for one the registry doesn't
    // know.
    return mController->registry().resolve(mAddress) != nullptr && mController->targetClicked(mAddress);
}

bool FaceAssignState::takeClick(bool secondaryClick)
{
    if (!secondaryClick)
        return takePrimaryClick();
    // Bindings are cleared only outside macro work; the secondary click is used up either way.
    if (mController->pendingMacro() == 0 && !mController->isMacroAssigned() &&
        mController->registry().resolve(mAddress) != nullptr)
    {
        mController->clearBindingsFor(mAddress);
        mController->cancelArm();
    }
    return true;
}

bool FaceAssignState::isSecondaryClick(const juce::MouseEvent& event)
{
    return event.mods.isRightButtonDown() || (event.mods.isCtrlDown() && event.mods.isLeftButtonDown());
}
} // namespace ovra::ui
