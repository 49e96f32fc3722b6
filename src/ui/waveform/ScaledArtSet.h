#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ovra::ui::waveform
{
// The images a view draws many times at a few fixed sizes (button faces, icons, the play pad),
// each resampled once to the physical pixels of the area it fills and kept until its source or
// that size changes. Draws as the image is, or as an alpha mask filled with the current colour.
// Used inside paint, on the message thread.
class ScaledArtSet
{
public:
    // scale: physical pixels per logical pixel (0 or less counts as 1).
    void draw(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area, float scale,
              bool asMask = false);

    int entries() const noexcept { return static_cast<int>(mEntries.size()); }
    int rebuilds() const noexcept { return mRebuilds; }

private:
    struct Entry
    {
        juce::Image source;
        int width = 0;
        int height = 0;
        juce::Image scaled;
    };
    std::vector<Entry> mEntries;
    int mRebuilds = 0;
};
} // namespace ovra::ui::waveform
