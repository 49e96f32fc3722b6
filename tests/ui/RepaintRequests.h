#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::test
{
// Writes down every area a component asks to repaint (its children's requests pass through it),
// in its own coordinates, as it asks: what the window then paints also holds what the display
// server asked for, when it asked. The component paints as it would without it.
struct RepaintRequests : juce::CachedComponentImage
{
    explicit RepaintRequests(juce::Component& component)
        : owner(component)
    {
    }
    void paint(juce::Graphics& g) override { owner.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        areas.push_back(owner.getLocalBounds());
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.push_back(area);
        return true;
    }
    void releaseResources() override {}

    // Whether a request covered the whole of the area.
    bool asked(juce::Rectangle<int> area) const
    {
        for (const auto& requested : areas)
            if (requested.contains(area))
                return true;
        return false;
    }

    juce::Component& owner;
    std::vector<juce::Rectangle<int>> areas;
};
} // namespace ovra::test
