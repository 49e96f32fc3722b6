#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::help
{
// What lies under a point of a view in help mode: the help id (empty = nothing here), the area
// to highlight and a flag the face always leaves false.
struct HelpTarget
{
    juce::String helpId;
    juce::Rectangle<int> area;
    int flag = 0;
};

// Implemented by every view that offers help targets.
class HelpTargetProvider
{
public:
    virtual ~HelpTargetProvider() = default;
    // The target under a point in the provider's own coordinates.
    virtual HelpTarget getHelpTargetAt(juce::Point<int> point) const = 0;
};
} // namespace ovra::help
