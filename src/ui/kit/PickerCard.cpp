#include "ui/kit/PickerCard.h"

#include "ui/kit/PickerList.h"

namespace ovra::ui
{
void PickerCard::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo(this).getPosition();
    if ((mClose.contains(p) || !mCard.contains(p)) && onDismiss)
        onDismiss();
}

HelpTarget PickerCard::helpTargetAt(juce::Point<int> point) const
{
    return pickerCloseHelpTarget(mClose, point);
}
} // namespace ovra::ui
