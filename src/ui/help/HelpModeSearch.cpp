/*
 * Walks up the component tree, beginning with the given component itself, to find and switch off
 * help mode.
 */
#include "ui/help/HelpModeSearch.h"

namespace ovra::ui::help
{
HelpModeViewModel* nearestHelpMode(juce::Component* from)
{
    for (auto* c = from; c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<HelpModeHost*>(c))
            return &host->getHelpModeViewModel();
    return nullptr;
}

bool leaveHelpMode(juce::Component* from)
{
    auto* helpMode = nearestHelpMode(from);
    // False tells the caller that nothing changed here.
    if (helpMode == nullptr || !helpMode->isHelpMode())
        return false;
    helpMode->setHelpMode(false);
    return true;
}
} // namespace ovra::ui::help
