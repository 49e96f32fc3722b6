#include "ui/kit/ModalWhileShowing.h"

namespace ovra::ui
{
ModalWhileShowing::ModalWhileShowing(juce::Component& box)
    : juce::ComponentMovementWatcher(&box)
    , mBox(box)
{
    follow();
}

void ModalWhileShowing::follow()
{
    const bool modal = mBox.isCurrentlyModal(false);
    if (mBox.isShowing())
    {
        // The box keeps the keyboard where it put it (a field of its own, or itself).
        if (!modal)
            mBox.enterModalState(false);
    }
    else if (modal)
        mBox.exitModalState(0);
}
} // namespace ovra::ui
