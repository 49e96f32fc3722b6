/*
 * Ties one control to an address in the MIDI assign controller and caches the badge text and
 * highlight that follow from it. The cached values change only in refresh, so it has to run again
 * whenever bindings or the registry change. Both click methods use mController unchecked and need
 * a controller to be set first.
 */
#include "ui/face/FaceAssignState.h"

#include "ui/assign/AssignBadge.h"
#include "ui/face/MidiAssignHighlight.h"

namespace ovra
{
void FaceAssignState::setTarget(MidiAssignController::Listener& listener, juce::Component& control,
                                MidiAssignController* controller, ControlAddress address)
{
    // Leaves the old controller before mController is overwritten, since afterwards nothing here
    // could reach it to unregister the listener.
    if (mController != nullptr && mController != controller)
        mController->removeListener(&listener);
    mAddress = std::move(address);
    mController = controller;
    if (mController != nullptr)
        mController->addListener(&listener);
    refresh(control);
}

void FaceAssignState::detach(MidiAssignController::Listener& listener)
{
    if (mController != nullptr)
        mController->removeListener(&listener);
    mController = nullptr;
}

void FaceAssignState::refresh(juce::Component& control)
{
    if (mController == nullptr)
        mBadgeText = {};
    else if (mController->registry().resolve(mAddress) != nullptr)
        mBadgeText = mController->bindingSummary(mAddress);
    else
        mBadgeText = "no target yet";
    mHighlight = MidiAssignHighlight::stateOf(mController, mAddress);
    repaintAssignBadge(control);
}

bool FaceAssignState::takePrimaryClick()
{
    // While a macro is closing the click is swallowed without assigning anything.
    if (mController->isMacroClosing())
        return true;
    return mController->registry().resolve(mAddress) != nullptr && mController->assignMacroTarget(mAddress);
}

bool FaceAssignState::takeClick(bool secondaryClick)
{
    if (!secondaryClick)
        return takePrimaryClick();
    // Bindings are cleared only with no macro slot pending or closing and a resolvable address;
    // otherwise the secondary click still returns true but changes nothing.
    if (mController->pendingMacroSlot() <= 0 && !mController->isMacroClosing() &&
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
} // namespace ovra
