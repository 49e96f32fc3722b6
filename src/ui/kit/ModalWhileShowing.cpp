/*
 * Enters or leaves the modal state only when it disagrees with whether the box shows, so repeated
 * notifications do nothing.
 */
#include "ui/kit/ModalWhileShowing.h"

namespace ovra::ui
{
ModalWhileShowing::ModalWhileShowing(juce::Component& box, std::function<void()> cameOnScreen)
    : juce::ComponentMovementWatcher(&box)
    , mBox(box)
    , mCameOnScreen(std::move(cameOnScreen))
{
    // Covers a box already on screen when the watcher is built.
    follow();
}

void ModalWhileShowing::follow()
{
    const bool modal = mBox.isCurrentlyModal(false);
    if (mBox.isShowing())
    {
        if (!modal)
        {
            mBox.enterModalState(false);
            if (mCameOnScreen)
                mCameOnScreen();
        }
    }
    else if (modal)
        mBox.exitModalState(0);
}
} // namespace ovra::ui
