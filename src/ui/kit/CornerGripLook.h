#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The look of a window's resize corner: its grip lines in pairs of a dark and a light stroke, so
// that they stand out from whatever the corner lies on (the wood, the plate, a view).
class CornerGripLook : public juce::LookAndFeel_V4
{
public:
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
} // namespace ovra::ui
