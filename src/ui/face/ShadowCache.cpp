/*
 * Keeps one rendered shadow image and renders it again only when its key or pixel size no longer
 * matches.
 */
#include "ui/face/ShadowCache.h"

namespace ovra::ui
{
namespace
{
std::uint64_t packedOffset(int offset)
{
    // An offset of -3 packs as 125; those beyond -128..127 share the key of the nearest limit.
    return static_cast<std::uint64_t>(juce::jlimit(0, 255, offset + 128));
}
} // namespace

std::uint64_t ShadowCache::makeKey(int width, int height, int offsetX, int offsetY, Kind kind)
{
    return (static_cast<std::uint64_t>(width) & 0xFFFFu) |
           ((static_cast<std::uint64_t>(height) & 0xFFFFu) << 16) | (packedOffset(offsetX) << 32) |
           (packedOffset(offsetY) << 40) | (static_cast<std::uint64_t>(kind) << 48);
}

void ShadowCache::draw(juce::Graphics& g, int width, int height, int margin, std::uint64_t key,
                       const std::function<void(juce::Graphics&)>& render)
{
    if (width <= 0 || height <= 0)
        return;
    const int m = juce::jmax(0, margin);
    const int wantedWidth = width + 2 * m;
    const int wantedHeight = height + 2 * m;
    // The margin is not part of the key, so the image size is compared too.
    const bool reusable = mImage.isValid() && mKey == key && mImage.getWidth() == wantedWidth &&
                          mImage.getHeight() == wantedHeight;
    if (!reusable)
    {
        mImage = juce::Image(juce::Image::ARGB, wantedWidth, wantedHeight, true);
        juce::Graphics shadow(mImage);
        // Lets render use the control's coordinates while the blur spills into the margin; drawing
        // at -m undoes the shift.
        shadow.setOrigin(m, m);
        if (render)
            render(shadow);
        mKey = key;
    }
    if (mImage.isValid() && !g.getClipBounds().isEmpty())
        g.drawImageAt(mImage, -m, -m);
}
} // namespace ovra::ui
