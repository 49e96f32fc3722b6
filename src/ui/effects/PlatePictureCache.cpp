/*
 * Keeps plate pictures resampled to their size on screen, so that a repaint mostly copies pixels.
 * drawPlatePicture works out the size in device pixels, scaledCopyOf finds or makes the copy for
 * it, and the copy is drawn into the area. Opaque pictures lose their alpha channel on the way,
 * for which isOpaquePlatePicture remembers the result of a full pixel scan. Copies, scan results
 * and a counter share one singleton without locking.
 */
#include "ui/effects/PlatePictureCache.h"

#include "ui/effects/RecentlyUsed.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ovra::ui::effectsview
{
namespace
{
constexpr size_t copiesKept = 8;

// One copy for each picture and size; width and height are device pixels, not plate units.
struct PictureCopy
{
    juce::Image source; // keeps the picture's pixels (and so its identity) alive
    int width = 0;
    int height = 0;
    juce::Image scaled;
    uint64_t lastUse = 0;
};

// Let go of with the framework's other objects at shutdown.
struct PictureCopies : juce::DeletedAtShutdown
{
    ~PictureCopies() override { clearSingletonInstance(); }

    RecentlyUsed<PictureCopy> copies;
    // Pictures looked at for translucent pixels, the last few.
    std::vector<std::pair<juce::Image, bool>> opacities;
    // Only goes up, also when old copies are dropped, so a repaint served from the cache leaves it
    // unchanged.
    int made = 0;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(PictureCopies)
};
} // namespace

JUCE_IMPLEMENT_SINGLETON(PictureCopies)

namespace
{
PictureCopies& pictureCopies()
{
    return *PictureCopies::getInstance();
}

bool hasNoTranslucentPixel(const juce::Image& image)
{
    if (image.getFormat() == juce::Image::RGB)
        return true;
    // Other formats hold no colour of their own and do not count as opaque.
    if (image.getFormat() != juce::Image::ARGB)
        return false;
    // Looks at each pixel until it meets a translucent one, which is too slow for each paint; call
    // it through isOpaquePlatePicture.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0xFF)
                return false;
    return true;
}

// An opaque copy without its alpha channel: drawn, it is copied rather than blended.
juce::Image withoutAlphaIfOpaque(juce::Image image)
{
    if (image.getFormat() != juce::Image::ARGB || !isOpaquePlatePicture(image))
        return image;
    return image.convertedToFormat(juce::Image::RGB);
}

const juce::Image& scaledCopyOf(const juce::Image& picture, int width, int height)
{
    auto& all = pictureCopies();
    // Compares the address of the pixel data, not its content: Image objects sharing their pixels
    // match, and a picture painted into later would still get its old copy.
    const auto matches = [&](const PictureCopy& copy)
    { return copy.width == width && copy.height == height && copy.source.getPixelData() == picture.getPixelData(); };
    const auto make = [&]
    {
        PictureCopy copy;
        copy.source = picture;
        copy.width = width;
        copy.height = height;
        // Resampled from an opaque copy, so that the edges stay opaque too.
        const auto opaque = withoutAlphaIfOpaque(picture);
        // At its natural size the picture needs no resampling and shares its pixels with the
        // cache.
        copy.scaled = width == opaque.getWidth() && height == opaque.getHeight()
                          ? opaque
                          : opaque.rescaled(width, height, juce::Graphics::highResamplingQuality);
        ++all.made;
        return copy;
    };
    return all.copies.find(copiesKept, matches, make).scaled;
}
} // namespace

bool isOpaquePlatePicture(const juce::Image& picture)
{
    if (!picture.isValid())
        return false;
    auto& known = pictureCopies().opacities;
    for (const auto& [image, opaque] : known)
        if (image.getPixelData() == picture.getPixelData())
            return opaque;
    // Holds up to 16 results; a further one pushes out the one added first, however recently it
    // was used. Each entry keeps its image, so its address cannot pass to another picture.
    if (known.size() >= 2 * copiesKept)
        known.erase(known.begin());
    known.emplace_back(picture, hasNoTranslucentPixel(picture));
    return known.back().second;
}

void drawPlatePicture(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area)
{
    if (!picture.isValid() || !(area.getWidth() > 0.0f) || !(area.getHeight() > 0.0f))
        return;
    auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!(scale > 0.0f) || !std::isfinite(scale))
        scale = 1.0f;
    // Capped, so that a huge zoom cannot ask for a huge copy.
    const int width = juce::jlimit(1, 8192, juce::roundToInt(area.getWidth() * scale));
    // An area 300.4 wide at scale 1.5 asks for 450.6, so 451 pixels. The transform below then
    // scales by 300.4 / 451, so the copy fills the area exactly despite the rounding.
    const int height = juce::jlimit(1, 8192, juce::roundToInt(area.getHeight() * scale));
    const auto& scaled = scaledCopyOf(picture, width, height);
    const juce::Graphics::ScopedSaveState state(g);
    // The copy already has about the right size, so costly filtering would gain nothing.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(scaled, juce::AffineTransform::scale(area.getWidth() / static_cast<float>(width),
                                                                area.getHeight() / static_cast<float>(height))
                                       .translated(area.getX(), area.getY()));
}

int platePictureCopiesKept() noexcept
{
    return static_cast<int>(pictureCopies().copies.entries.size());
}

int platePictureCopiesMade() noexcept
{
    return pictureCopies().made;
}
} // namespace ovra::ui::effectsview
