#pragma once

#include "ui/face/MachineAssets.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// Keeps the face's shared assets loaded for one test, as a processor does.
class LoadedFaceAssets
{
public:
    LoadedFaceAssets() { MachineAssets::ensureLoaded(); }
    ~LoadedFaceAssets() { MachineAssets::releaseAll(); }
    LoadedFaceAssets(const LoadedFaceAssets&) = delete;
    LoadedFaceAssets& operator=(const LoadedFaceAssets&) = delete;
};

// Every channel within the tolerance.
inline bool closeColour(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace ovra::test

#include "support/ComponentSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::test
{
// A plain dark ground for face controls that remembers the areas it was asked to paint.
class FaceStage : public juce::Component
{
public:
    explicit FaceStage(int width = 240, int height = 200) { setSize(width, height); }
    void paint(juce::Graphics& g) override
    {
        paintedAreas.push_back(g.getClipBounds());
        everPainted = true;
        g.fillAll(juce::Colour(0xFF202020));
    }
    // Lets the window paint what is pending and returns the areas it painted.
    std::vector<juce::Rectangle<int>> flushRepaints()
    {
        paintedAreas.clear();
        UiDriver::runFor(150);
        return paintedAreas;
    }
    // The areas painted for the stage's children: a whole-window paint is the window system
    // exposing the window (it can come late under load), never a child's own repaint.
    std::vector<juce::Rectangle<int>> flushChildRepaints()
    {
        auto areas = flushRepaints();
        std::erase(areas, getLocalBounds());
        return areas;
    }
    // Waits for the window's first paint, then until it has nothing left to paint: under load the
    // window can be mapped later than one quiet spell, and its first paints come in pieces.
    void settle()
    {
        for (int i = 0; i < 40 && !everPainted && isShowing(); ++i)
            UiDriver::runFor(50);
        for (int i = 0; i < 20 && !flushRepaints().empty(); ++i)
        {
        }
    }
    std::vector<juce::Rectangle<int>> paintedAreas;
    bool everPainted = false;
};
} // namespace ovra::test
