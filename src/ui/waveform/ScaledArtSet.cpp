/*
 * Draws images through a cache of copies scaled down to the size in device pixels, so that a
 * repaint at the same size does not resample again.
 */
#include "ui/waveform/ScaledArtSet.h"

#include <algorithm>

namespace ovra::ui::waveform
{
namespace
{
constexpr size_t maxArtEntries = 96;
}

void ScaledArtSet::draw(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area,
                        float scale, bool asMask)
{
    if (!source.isValid() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    const float s = scale > 0.0f ? scale : 1.0f;
    const int width = std::max(1, juce::roundToInt(area.getWidth() * s));
    const int height = std::max(1, juce::roundToInt(area.getHeight() * s));
    auto found = std::find_if(mEntries.begin(), mEntries.end(),
                              [&](const Entry& e) {
                                  // Compares the shared pixel data by address, not by content.
                                  // Each entry holds its source image, which keeps that address
                                  // from being reused while the entry lives.
                                  return e.width == width && e.height == height &&
                                         e.source.getPixelData() == source.getPixelData();
                              });
    if (found == mEntries.end())
    {
        // A full set is emptied as a whole; images still in use are scaled again at their next
        // draw.
        if (mEntries.size() >= maxArtEntries)
            mEntries.clear();
        Entry entry{source, width, height, {}};
        // A source that would shrink in neither direction is kept as it is, and drawImage()
        // stretches it.
        entry.scaled = width >= source.getWidth() && height >= source.getHeight()
                           ? source
                           : source.rescaled(width, height, juce::Graphics::highResamplingQuality);
        ++mRebuilds;
        mEntries.push_back(std::move(entry));
        found = std::prev(mEntries.end());
    }
    g.drawImage(found->scaled, area, juce::RectanglePlacement::stretchToFit, asMask);
}
} // namespace ovra::ui::waveform
