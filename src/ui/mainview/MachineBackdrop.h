#pragma once

#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::mainview
{
// The ground of the main view around the machine: the plain ground or the chosen background
// picture over it (cropped to keep its proportions), and the machine's backing and corners. The
// ground and the picture are one layer, made again only when the size, the scale, the picture or
// the machine's place change. Message thread only.
class MachineBackdrop
{
public:
    // What the view shows now.
    struct State
    {
        juce::Rectangle<float> machine;
        // The machine shows (it has a size and no full view covers it).
        bool machineShown = false;
        // The machine's plates cover its bounds but their rounded corners: what lies two pixels
        // inside that outline is painted by them alone.
        bool machineCovers = false;
        // The chosen background (null for none), and the scale of the device pixels.
        const juce::Image* picture = nullptr;
        float pictureScale = 1.0f;
    };

    void paint(juce::Graphics& g, const juce::Component& owner, const State& state);

    const ScaledImageCache& imageCache() const noexcept { return mImageCache; }
    const StaticLayer& layer() const noexcept { return mLayer; }
    // How often the picture was drawn straight into the layer's rows (for tests).
    int rowDraws() const noexcept { return mRowDraws; }

private:
    void paintBackground(juce::Graphics& g, const juce::Component& owner, const State& state);
    void renderLayer(const State& state, juce::Rectangle<int> bounds);

    ScaledImageCache mImageCache;
    StaticLayer mLayer;
    int mRowDraws = 0;
};
} // namespace ovra::ui::mainview
