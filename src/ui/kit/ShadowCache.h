#pragma once

#include "ui/kit/StaticLayer.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace ovra::ui
{
// The rendered soft shadow of one control, kept until the control's size, its shadow geometry or
// the physical scale it shows at changes: it is rendered at the physical pixel size and drawn 1:1
// (a StaticLayer). A plain value member of its control; used inside paint on the message thread.
class ShadowCache
{
public:
    enum Kind : std::uint16_t
    {
        knobShadow = 0,
        buttonImageShadow = 1,
        buttonRoundedShadow = 2,
    };

    static constexpr std::uint64_t emptyKey = 0x8000000000000000ull;

    // The key of a shadow: size, offset (each axis + 128, clamped to 0..255) and kind.
    static std::uint64_t makeKey(int width, int height, int offsetX, int offsetY, Kind kind);

    // Draws the shadow of a control of that size at its origin, rendering it first (through
    // render, in the control's coordinates) when the key, the size or the scale changed. The
    // image is larger than the control by margin on every side (in logical pixels, times the
    // scale in the image's own), so the control must paint unclipped.
    void draw(juce::Graphics& g, int width, int height, int margin, std::uint64_t key,
              const std::function<void(juce::Graphics&)>& render);
    // The same for the shadow of a part of the owner whose origin lies at `origin` in the owner's
    // coordinates (the context draws in those): the shadow lands exactly where its direct paint
    // would, to the fraction of a device pixel.
    void draw(juce::Graphics& g, const juce::Component& owner, juce::Point<int> origin, int width, int height,
              int margin, std::uint64_t key, const std::function<void(juce::Graphics&)>& render);

    // Makes the shadow of a part of the owner ready as that draw would render it, with the render
    // handed on to `pending` (StaticLayer::prepare): the draw that follows the renders only
    // copies it. Nothing when it is current.
    void prepare(const juce::Graphics& g, const juce::Component& owner, juce::Point<int> origin, int width,
                 int height, int margin, std::uint64_t key, std::function<void(juce::Graphics&)> render,
                 std::vector<PendingLayerRender>& pending);

    const juce::Image& image() const noexcept { return mLayer.image(); }
    std::uint64_t key() const noexcept { return mKey; }
    // The physical scale the shadow was rendered at (0 before the first render).
    float scale() const noexcept { return mLayer.scale(); }

private:
    void drawFor(juce::Graphics& g, const juce::Component* owner, juce::Point<int> origin, int width,
                 int height, int margin, std::uint64_t key,
                 const std::function<void(juce::Graphics&)>& render);

    StaticLayer mLayer;
    std::uint64_t mKey = emptyKey;
};
} // namespace ovra::ui
