/*
 * Sends the repaint through the parent, since a component's own repaint is clipped to its bounds
 * and would leave stale pixels around it.
 */
#include "ui/kit/RepaintAround.h"

namespace ovra::ui
{
void repaintAround(juce::Component& control, int margin)
{
    auto* parent = control.getParentComponent();
    if (parent == nullptr)
    {
        control.repaint();
        return;
    }
    const auto area = control.getBoundsInParent().expanded(margin).getIntersection(parent->getLocalBounds());
    if (!area.isEmpty())
        parent->repaint(area);
}
} // namespace ovra::ui
