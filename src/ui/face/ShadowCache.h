#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace ovra::ui
{
// The rendered soft shadow of one control, kept until the control's size or shadow geometry
// changes. A plain value member of its control; used inside paint on the message thread.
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
    // render, in the control's coordinates) when the key or the size changed. The image is larger
    // than the control by margin on every side, so the control must paint unclipped.
    void draw(juce::Graphics& g, int width, int height, int margin, std::uint64_t key,
              const std::function<void(juce::Graphics&)>& render);

    const juce::Image& image() const noexcept { return mImage; }
    std::uint64_t key() const noexcept { return mKey; }

private:
    juce::Image mImage;
    std::uint64_t mKey = emptyKey;
};
} // namespace ovra::ui
