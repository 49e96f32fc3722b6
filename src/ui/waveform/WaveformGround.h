#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::waveform
{
// The ground of the waveform editor: the veil, the machine's texture (a flat grey without the
// face's art), the header band and the two screws. Kept as drawn at the physical pixels of the
// last paint and made again when the size, that scale or the art changes. Message thread.
class WaveformGround
{
public:
    // Draws it over an editor of width by height at the scale of the painting's pixels.
    void draw(juce::Graphics& g, int width, int height, float scale, bool assets);

private:
    juce::Image mImage;
    float mScale = 0.0f;
    bool mAssets = false;
};
} // namespace ovra::ui::waveform
