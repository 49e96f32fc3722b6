/*
 * Sends a press on the close button or beside the card through the virtual pressCancel, so a
 * picker that overrides it changes every kind of dismissal at once.
 */
#include "ui/kit/PickerCard.h"

#include "ui/kit/PickerList.h"

namespace ovra::ui
{
PickerCard::PickerCard(BoxKind kind)
    : ModalBox(kind)
{
}

void PickerCard::mouseDown(const juce::MouseEvent& event)
{
    // The bounds are in this component's coordinates, so the press is converted to them first.
    const auto p = event.getEventRelativeTo(this).getPosition();
    if (mClose.contains(p) || !mCard.contains(p))
        pressCancel();
}

HelpTarget PickerCard::helpTargetAt(juce::Point<int> point) const
{
    return pickerCloseHelpTarget(mClose, point);
}

void PickerCard::pressCancel()
{
    if (onDismiss)
        onDismiss();
}
} // namespace ovra::ui
