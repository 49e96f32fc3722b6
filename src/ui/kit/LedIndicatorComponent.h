#pragma once

#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ovra::ui
{
// A small round status lamp of the machine face. A lit lamp glows beyond its bounds, so its
// owner lets it paint unclipped or leaves room around it.
class LedIndicatorComponent : public juce::Component
{
public:
    LedIndicatorComponent();

    // Repaints (with the glow's margin) only on a change.
    void setLit(bool lit);
    bool isLit() const noexcept { return mLit; }

    // The first visible lamp among the panel's direct children that has a component ID and whose
    // bounds grown by 5 pixels contain the point.
    static ovra::ui::HelpTarget findLedAt(const juce::Component& panel, juce::Point<int> point);

    void paint(juce::Graphics& g) override;

private:
    bool mLit = false;
    // The dark [0] and the lit [1] lamp with its glow.
    std::array<ovra::ui::StaticLayer, 2> mLookLayers;
};
} // namespace ovra::ui
