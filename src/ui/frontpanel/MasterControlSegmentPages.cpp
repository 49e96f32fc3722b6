// The live erase's hint, which stands over every page from the erase's start to its end.
#include "ui/frontpanel/MasterControlComponent.h"

#include "frontpanel/SegmentPrompts.h"

namespace ovra::ui
{
void MasterControlComponent::showLiveEraseHint()
{
    if (isPageOpen(Page::liveEraseHint))
        return;
    openPage(Page::liveEraseHint);
    mLcdWriter.writePrompt(ovra::frontpanel::liveEraseHintRows());
}

void MasterControlComponent::hideLiveEraseHint()
{
    if (!isPageOpen(Page::liveEraseHint))
        return;
    closePage(Page::liveEraseHint);
    refreshLcd();
}
} // namespace ovra::ui
