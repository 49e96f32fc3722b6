#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// What lies under a point of a view in help mode: the help id (a help table key, possibly with
// a number, see HelpLookup.h; empty = nothing here) and the area the bubble points at, in the
// provider's coordinates.
struct HelpTarget
{
    juce::String id;
    juce::Rectangle<int> area;
};

// Implemented by every view that offers help for what it draws itself (lamps, painted buttons,
// rows); child components with a component id need no provider.
class HelpTargetProvider
{
public:
    virtual ~HelpTargetProvider() = default;
    // The target under a point in the provider's own coordinates.
    virtual HelpTarget helpTargetAt(juce::Point<int> point) const = 0;
};
} // namespace ovra::ui
