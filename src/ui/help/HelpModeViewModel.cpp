#include "ui/help/HelpModeViewModel.h"

namespace ovra::help
{
namespace
{
// Tells every listener that is still attached when its turn comes: a listener may remove
// itself or others while it is told.
template <typename Call>
void tellListeners(juce::ListenerList<HelpModeViewModel::Listener>& listeners, Call call)
{
    const auto snapshot = listeners.getListeners();
    for (auto* listener : snapshot)
        if (listeners.contains(listener))
            call(*listener);
}
} // namespace

void HelpModeViewModel::setHelpMode(bool on)
{
    if (on == mHelpMode)
        return;
    mHelpMode = on;
    if (!on && mCurrentTargetId.isNotEmpty())
    {
        mCurrentTargetId.clear();
        mCurrentTargetArea = {};
        tellListeners(mListeners, [](Listener& l) { l.currentTargetChanged(); });
    }
    tellListeners(mListeners, [on](Listener& l) { l.helpModeChanged(on); });
}

void HelpModeViewModel::setCurrentTarget(const juce::String& id, juce::Rectangle<int> area)
{
    const auto storedArea = id.isEmpty() ? juce::Rectangle<int>() : area;
    if (id == mCurrentTargetId && storedArea == mCurrentTargetArea)
        return;
    mCurrentTargetId = id;
    mCurrentTargetArea = storedArea;
    tellListeners(mListeners, [](Listener& l) { l.currentTargetChanged(); });
}
} // namespace ovra::help
