#pragma once

#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// Keeps the face's shared assets loaded for one test, as a processor does.
class LoadedFaceAssets
{
public:
    LoadedFaceAssets() { ui::MachineAssets::ensureLoaded(); }
    ~LoadedFaceAssets() { ui::MachineAssets::releaseAll(); }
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
#include "support/MessagePump.h"
#include "support/QueuedMessages.h"
#include "ui/UiWaits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::test
{
// A plain dark ground for face controls that remembers the areas it was asked to paint.
class FaceStage : public juce::Component
{
public:
    explicit FaceStage(int width = 240, int height = 200)
    {
        mMarker.setInterceptsMouseClicks(false, false);
        setSize(width, height);
    }
    void paint(juce::Graphics& g) override
    {
        {
            // The marker's pixel is the stage's own request, no area a test asked about.
            juce::Graphics::ScopedSaveState state(g);
            if (mMarker.isVisible() && g.clipRegionIntersects(mMarker.getBounds()))
                g.excludeClipRegion(mMarker.getBounds());
            if (!g.isClipEmpty())
                paintedAreas.push_back(g.getClipBounds());
        }
        everPainted = true;
        g.fillAll(juce::Colour(0xFF202020));
    }

    // Paints what is pending and returns the areas painted. The stage asks for a repaint of a
    // pixel of its own after the pending ones and waits until that pixel is painted: the window
    // paints every area asked for in one go, so whatever was asked for before is painted by then.
    // (The window paints again once the display has told it the last paint is done; a window
    // that waits long for that is made to read what the display sent.)
    std::vector<juce::Rectangle<int>> flushRepaints()
    {
        paintedAreas.clear();
        deliverQueuedMessages();
        if (getPeer() == nullptr || !isShowing())
            return paintedAreas;
        if (mMarker.getParentComponent() != this)
            addAndMakeVisible(mMarker);
        mMarker.setBounds(getWidth() - 1, getHeight() - 1, 1, 1);
        if (getIndexOfChildComponent(&mMarker) != getNumChildComponents() - 1)
            mMarker.toFront(false);
        const int before = mMarker.paints;
        const auto painted = [this, before] { return mMarker.paints > before; };
        mMarker.repaint();
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + uiWaitLimitMs;
        while (!waitUntil(painted, 250) && juce::Time::getMillisecondCounterHiRes() < deadline)
            waitForWindowSystem(5000);
        if (!painted())
            ADD_FAILURE() << "the stage's window never painted";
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
    // Waits for the window system's events of the new window (its mapping and exposure) and for
    // its first paint, then until it has nothing left to paint. The first paint is told by the
    // marker, which lies above the children: a stage that an opaque child covers whole is never
    // painted itself.
    void settle()
    {
        if (!waitForWindowSystem())
            ADD_FAILURE() << "the window system's events did not come through";
        for (int i = 0; i < 20 && !flushRepaints().empty(); ++i)
        {
        }
    }
    std::vector<juce::Rectangle<int>> paintedAreas;
    bool everPainted = false;

private:
    // A pixel in the stage's bottom-right corner, above the children, that paints nothing.
    struct Marker final : juce::Component
    {
        void paint(juce::Graphics&) override { ++paints; }
        int paints = 0;
    };
    Marker mMarker;
};
} // namespace ovra::test
