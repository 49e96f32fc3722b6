#pragma once

#include "controls/assign/MidiAssignController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The assign state every face control carries (button, knob, fader): the controller it
// reports to, the address it stands for, its badge text and highlight state, and the click
// rule of assign mode. The control forwards its listener notifications to refresh.
class FaceAssignState
{
public:
    FaceAssignState() = default;
    FaceAssignState(const FaceAssignState&) = delete;
    FaceAssignState& operator=(const FaceAssignState&) = delete;

    // Rebinds: leaves the old controller's listeners when the controller changes, joins the new
    // one's (duplicates are ignored there), then refreshes and repaints the control's badge.
    void setTarget(MidiAssignController::Listener& listener, juce::Component& control,
                   MidiAssignController* controller, ControlAddress address);
    // Leaves the controller's listeners; the control's destructor calls it.
    void detach(MidiAssignController::Listener& listener);
    // Re-reads the badge text and highlight state, then repaints the control's badge.
    void refresh(juce::Component& control);

    bool isAssignMode() const noexcept { return mController != nullptr && mController->isAssignMode(); }
    MidiAssignController* controller() const noexcept { return mController; }
    const ControlAddress& address() const noexcept { return mAddress; }
    const juce::String& badgeText() const noexcept { return mBadgeText; }
    int highlightState() const noexcept { return mHighlight; }

    // The click rule of assign mode (only call while isAssignMode): a secondary click clears the
    // control's bindings when that is allowed and is always taken; another click is taken when
    // the Macro assignment closes or when the controller arms or maps the control. True when the
    // click was taken.
    bool takeClick(bool secondaryClick);
    // Rule 2 alone (double-clicks).
    bool takePrimaryClick();

    // The popup click: the right button, or the control key with the left button.
    static bool isSecondaryClick(const juce::MouseEvent& event);

private:
    MidiAssignController* mController = nullptr;
    ControlAddress mAddress;
    juce::String mBadgeText;
    int mHighlight = 0;
};
} // namespace ovra::ui
