#pragma once

#include "ui/kit/HelpTargetProvider.h"

namespace ovra::ui::drumgrid
{
struct HeaderAreas;

// The help target of the header's control under a point (an empty id where none lies): each
// control's own area, the segment's and length's arrows as one pair, the view switch with its
// labels beside it. No window.
HelpTarget headerHelpTarget(const HeaderAreas& areas, bool pianoRoll, juce::Point<int> point);
} // namespace ovra::ui::drumgrid
