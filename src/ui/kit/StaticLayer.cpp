#include "ui/kit/StaticLayer.h"

#include "ui/kit/DirectBlit.h"
#include "ui/kit/LayerPixels.h"
#include "ui/kit/RowBands.h"

#include <cmath>
#include <cstring>

namespace ovra::ui
{
namespace
{
// Whole device pixels that hold `length` logical pixels starting `phase` into the first one; a
// rounding error of the scale never adds one.
int devicePixels(int length, float scale, float phase)
{
    return juce::jmax(1, (int)std::ceil((float)length * scale + phase - 0.01f));
}

// The fraction of a device coordinate, with what is a rounding error away from a whole pixel
// counted as none.
float fractionOf(float value)
{
    const float fraction = value - std::floor(value);
    return fraction < 0.001f || fraction > 0.999f ? 0.0f : fraction;
}
} // namespace

float physicalScaleOf(const juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

std::uint64_t layerKeyBits(float value) noexcept
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

std::uint64_t layerKeyOf(const juce::Image& image) noexcept
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(image.getPixelData()));
}

StaticLayer::Placement StaticLayer::placementOf(const juce::Graphics& g, const juce::Component* owner,
                                                juce::Point<float> origin)
{
    Placement place;
    place.scale = physicalScaleOf(g);
    if (owner == nullptr)
        return place;
    // The window's own scale (the display's, or a snapshot's) is what the context's scale holds
    // beyond the transforms between the owner and its window; the window's pixels start at its
    // origin.
    juce::AffineTransform transforms;
    for (auto* c = owner; c != nullptr; c = c->getParentComponent())
        transforms = transforms.followedBy(c->getTransform());
    const float within = std::sqrt(std::abs(transforms.getDeterminant()));
    if (!(within > 0.0f) || !std::isfinite(within))
        return place;
    const auto* window = owner->getTopLevelComponent();
    auto point = window->getLocalPoint(owner, origin);
    if (window->isTransformed())
        point = point.transformedBy(window->getTransform());
    const float windowScale = place.scale / within;
    place.phase = {fractionOf(point.x * windowScale), fractionOf(point.y * windowScale)};
    return place;
}

int StaticLayer::drawInBands(const std::function<void(juce::Graphics&)>& draw)
{
    jassert(mRendering);
    if (!mRendering || !mImage.isValid() || !draw)
        return 0;
    const auto transform = mRenderTransform;
    mLastBands = drawInRowBands(mImage, rowBandsFor(mImage.getWidth(), mImage.getHeight()),
                                [&draw, transform](juce::Graphics& band)
                                {
                                    band.addTransform(transform);
                                    draw(band);
                                });
    return mLastBands;
}

int StaticLayer::fillRowsInBands(
    const std::function<void(const juce::Image::BitmapData& rows, int top, int bottom)>& fill)
{
    jassert(mRendering);
    if (!mRendering || !mImage.isValid() || !fill)
        return 0;
    const juce::Image::BitmapData rows(mImage, juce::Image::BitmapData::readWrite);
    mLastBands = inRowBands(mImage.getHeight(), weighingRowBandsFor(mImage.getWidth(), mImage.getHeight()),
                            [&rows, &fill](int top, int bottom) { fill(rows, top, bottom); });
    return mLastBands;
}

int StaticLayer::fillEveryRowInBands(
    const std::function<void(const juce::Image::BitmapData& rows, int top, int bottom)>& fill)
{
    jassert(mRendering);
    if (!mRendering || !mImage.isValid() || !fill)
        return 0;
    LayerPixels::coverEveryPixel(mImage);
    return fillRowsInBands(fill);
}

void renderLayersTogether(std::vector<PendingLayerRender>& pending)
{
    const int count = (int)pending.size();
    if (count > 0)
        inRowBands(count, count,
                   [&pending](int first, int end)
                   {
                       for (int index = first; index < end; ++index)
                       {
                           auto& job = pending[(size_t)index];
                           if (job.render)
                               job.render(*job.context);
                       }
                   });
    pending.clear();
}

void StaticLayer::invalidate() noexcept
{
    mImage = {};
    mArea = {};
    mPlace = {};
    mKey = 0;
}

bool StaticLayer::isCurrent(juce::Rectangle<int> area, Placement place, std::uint64_t key,
                            bool opaque) const noexcept
{
    return mImage.isValid() && mArea == area && mPlace == place && mKey == key && mOpaque == opaque;
}

juce::Image& StaticLayer::begin(juce::Rectangle<int> area, Placement place, std::uint64_t key, bool opaque)
{
    mArea = area;
    mPlace = place;
    mKey = key;
    mOpaque = opaque;
    // The pixels of the last image are drawn again when no one else holds them, cleared first
    // (as the render first reaches them).
    mImage = LayerPixels::remake(mImage, opaque ? juce::Image::RGB : juce::Image::ARGB,
                                 devicePixels(area.getWidth(), place.scale, place.phase.x),
                                 devicePixels(area.getHeight(), place.scale, place.phase.y));
    ++mRenders;
    return mImage;
}

void StaticLayer::blitAt(juce::Graphics& g, juce::Point<float> origin) const
{
    mCopiedPixels = 0;
    if (!mImage.isValid() || g.isClipEmpty())
        return;
    // Only the part of the image under the context's clip is handed on, with a pixel to spare on
    // each side: the framework builds its edge table from the whole image it is given, so a meter
    // painting the strip behind it, or a small repaint of a large layer, would otherwise go over
    // every line of the layer to copy a few.
    const auto clip = g.getClipBounds().toFloat();
    const auto toImage = [&](float logical, float start, float phase) { return (logical - start) * mPlace.scale + phase; };
    const juce::Rectangle<int> part =
        juce::Rectangle<int>::leftTopRightBottom((int)std::floor(toImage(clip.getX(), origin.x, mPlace.phase.x)) - 1,
                                                 (int)std::floor(toImage(clip.getY(), origin.y, mPlace.phase.y)) - 1,
                                                 (int)std::ceil(toImage(clip.getRight(), origin.x, mPlace.phase.x)) + 1,
                                                 (int)std::ceil(toImage(clip.getBottom(), origin.y, mPlace.phase.y)) + 1)
            .getIntersection(mImage.getBounds());
    if (part.isEmpty())
        return;
    // Through the inverse of the context's scale the image's pixels meet the device's one to
    // one, the image's first pixel on the device pixel the layer's origin falls in; the lowest
    // resampling quality makes the framework copy them (to the nearest whole pixel when the
    // place was not known) instead of interpolating. The part's first pixel lands where it lies
    // in the whole image.
    const auto transform = juce::AffineTransform::translation((float)part.getX() - mPlace.phase.x,
                                                              (float)part.getY() - mPlace.phase.y)
                               .scaled(1.0f / mPlace.scale)
                               .translated(origin.x, origin.y);
    mCopiedPixels = part.getWidth() * part.getHeight();
    if (blitDirectly(g, mImage, part, transform))
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(part == mImage.getBounds() ? mImage : mImage.getClippedImage(part), transform);
}
} // namespace ovra::ui
