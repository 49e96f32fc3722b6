#pragma once

#include <juce_core/juce_core.h>

namespace qoru::ui
{
// Tells every listener of the list that is still attached when its turn comes: a listener may
// remove itself or others while it is told.
template <typename Listener, typename Call>
void tellListeners(juce::ListenerList<Listener>& listeners, Call call)
{
    const auto snapshot = listeners.getListeners();
    for (auto* listener : snapshot)
        if (listeners.contains(listener))
            call(*listener);
}
} // namespace qoru::ui
