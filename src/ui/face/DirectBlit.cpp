#include "ui/face/DirectBlit.h"

#include <cstring>

namespace ovra::ui
{
namespace
{
using SoftwareState = juce::RenderingHelpers::SoftwareRendererSavedState;
using StackContext = juce::RenderingHelpers::StackBasedLowLevelGraphicsContext<SoftwareState>;
using RectangleClip = juce::RenderingHelpers::ClipRegions<SoftwareState>::RectangleListRegion;

// The state the software renderer draws with now: its stack is kept for its subclasses, and a
// pointer to that member reaches it on the renderer itself.
struct RendererState : StackContext
{
    static SoftwareState* of(juce::LowLevelGraphicsContext& context) noexcept
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&context);
        if (renderer == nullptr)
            return nullptr;
        constexpr auto stackOf = &RendererState::stack;
        return (static_cast<StackContext&>(*renderer).*stackOf).operator->();
    }
};

// The renderer's blend of a premultiplied pixel onto one without alpha leaves the target as it
// is under an empty pixel and puts the pixel's colour there under an opaque one.
void blendRow(juce::uint8* to, const juce::uint8* from, int width) noexcept
{
    auto* target = reinterpret_cast<juce::PixelRGB*>(to);
    const auto* source = reinterpret_cast<const juce::PixelARGB*>(from);
    for (int x = 0; x < width; ++x, ++target, ++source)
    {
        const auto argb = source->getNativeARGB();
        if (argb == 0)
            continue;
        if ((argb >> 24) == 0xFFu)
            target->set(*source);
        else
            target->blend(*source);
    }
}
} // namespace

bool blitDirectly(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part,
                  const juce::AffineTransform& transform)
{
    auto* state = RendererState::of(g.getInternalContext());
    if (state == nullptr || state->clip == nullptr)
        return false;
    const auto* clip = dynamic_cast<const RectangleClip*>(state->clip.get());
    if (clip == nullptr || state->fillType.colour.getAlpha() != 0xFF || state->image.getFormat() != juce::Image::RGB)
        return false;
    const auto format = image.getFormat();
    if (format != juce::Image::RGB && format != juce::Image::ARGB)
        return false;
    // Where the renderer puts an image drawn through a translation at the lowest quality, to
    // the nearest whole pixel as it rounds.
    const auto t = state->transform.getTransformWith(transform);
    if (!SoftwareState::isOnlyTranslationAllowingError(t, 0.002f))
        return false;
    const int tx = ((int)(t.getTranslationX() * 256.0f) + 128) >> 8;
    const int ty = ((int)(t.getTranslationY() * 256.0f) + 128) >> 8;
    const auto area = juce::Rectangle<int>(tx, ty, part.getWidth(), part.getHeight())
                          .getIntersection(state->image.getBounds());
    if (area.isEmpty())
        return true;
    const juce::Image::BitmapData to(state->image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
    const int dx = part.getX() - tx, dy = part.getY() - ty;
    for (const auto& rectangle : clip->clip)
    {
        const auto r = rectangle.getIntersection(area);
        if (r.isEmpty())
            continue;
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            auto* target = to.getPixelPointer(r.getX(), y);
            const auto* source = from.getPixelPointer(r.getX() + dx, y + dy);
            if (format == juce::Image::RGB)
                std::memcpy(target, source, (size_t)(r.getWidth() * from.pixelStride));
            else
                blendRow(target, source, r.getWidth());
        }
    }
    return true;
}
} // namespace ovra::ui
