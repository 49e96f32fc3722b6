/*
 * Blurs a picture's alpha into a shadow image once and hands that same image to later callers
 * asking for the same pixels, colour and radius. drawPictureShadow looks the shadow up and passes
 * it on to drawPictureShadowImage, which touches no shared state. The lookup works on a static
 * list without a lock, so it must stay on one thread.
 */
#include "ui/kit/PictureShadow.h"

#include "ui/kit/DirectBlit.h"

#include <vector>

namespace ovra::ui
{
namespace
{
struct KeptShadow
{
    juce::Image picture; // held, so that its pixels cannot be freed and their address reused
    juce::Colour colour;
    int radius = 0;
    juce::Image shadow;
};

// The face shows a handful of button pictures; a few more entries cover tints and reloads.
constexpr size_t keptShadows = 8;
} // namespace

juce::Image pictureShadowOf(const juce::Image& picture, juce::Colour colour, int radius)
{
    if (!picture.isValid() || radius <= 0)
        return {};
    static std::vector<KeptShadow> kept;
    // Pixel data is compared by address: copies of one juce::Image share an entry, while an equal
    // picture loaded twice gets two.
    for (const auto& entry : kept)
        if (entry.radius == radius && entry.colour == colour &&
            entry.picture.getPixelData() == picture.getPixelData())
            return entry.shadow;
    juce::Image shadow(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    {
        juce::Graphics g(shadow);
        juce::DropShadow(colour, radius, {}).drawForImage(g, picture);
    }
    // The oldest entry goes first, however recently it was used. Callers still holding its shadow
    // keep it, as images count references.
    if (kept.size() >= keptShadows)
        kept.erase(kept.begin());
    kept.push_back({picture, colour, radius, shadow});
    return shadow;
}

void drawPictureShadow(juce::Graphics& g, const juce::Image& picture, juce::Colour colour, int radius,
                       juce::Point<int> offset, ShadowGround ground)
{
    drawPictureShadowImage(g, pictureShadowOf(picture, colour, radius), offset, ground);
}

void drawPictureShadowImage(juce::Graphics& g, const juce::Image& shadow, juce::Point<int> offset,
                            ShadowGround ground)
{
    if (!shadow.isValid())
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(1.0f);
    if (ground == ShadowGround::empty)
        drawImageOntoEmpty(g, shadow, juce::AffineTransform::translation((float)offset.x, (float)offset.y));
    else
        g.drawImageAt(shadow, offset.x, offset.y);
}
} // namespace ovra::ui
