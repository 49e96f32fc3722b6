/*
 * Keeps the help mode state and tells listeners about real changes, storing the new values before
 * each call.
 */
#include "ui/help/HelpModeViewModel.h"

#include "framework/TellListeners.h"

namespace ovra::ui::help
{
void HelpModeViewModel::setHelpMode(bool on)
{
    if (on == mHelpMode)
        return;
    // Set before either notification, so a listener told of the cleared target already reads help
    // mode as off.
    mHelpMode = on;
    if (!on && mCurrentTargetId.isNotEmpty())
    {
        mCurrentTargetId.clear();
        mCurrentTargetArea = {};
        qoru::ui::tellListeners(mListeners, [](Listener& l) { l.currentTargetChanged(); });
    }
    qoru::ui::tellListeners(mListeners, [on](Listener& l) { l.helpModeChanged(on); });
}

void HelpModeViewModel::setCurrentTarget(const juce::String& id, juce::Rectangle<int> area)
{
    // Normalised before the comparison, so clearing an already empty target notifies nobody.
    const auto storedArea = id.isEmpty() ? juce::Rectangle<int>() : area;
    if (id == mCurrentTargetId && storedArea == mCurrentTargetArea)
        return;
    mCurrentTargetId = id;
    mCurrentTargetArea = storedArea;
    qoru::ui::tellListeners(mListeners, [](Listener& l) { l.currentTargetChanged(); });
}
} // namespace ovra::ui::help
