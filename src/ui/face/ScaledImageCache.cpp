#include "ui/face/ScaledImageCache.h"

#include "ui/face/RowBands.h"

namespace ovra::ui
{
juce::Image rescaledSmoothly(const juce::Image& source, int width, int height)
{
    if (!source.isValid() || (source.getWidth() == width && source.getHeight() == height))
        return source;
    // The framework's high-quality rescale, drawn into a cleared image: the picture's last
    // column and row are only partly covered and blend onto what lies there, so an opaque copy
    // made on uncleared memory would differ from one run to the next.
    juce::Image result(source.getPixelData()->createType()->create(source.getFormat(), width, height, true));
    const auto transform = juce::AffineTransform::scale((float)width / (float)source.getWidth(),
                                                        (float)height / (float)source.getHeight());
    // A large picture is drawn in bands of rows side by side: every pixel gets the arithmetic
    // of a single pass.
    drawInRowBands(result, rowBandsFor(width, height),
                   [&source, transform](juce::Graphics& band)
                   {
                       band.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                       band.drawImageTransformed(source, transform, false);
                   });
    return result;
}

float physicalScaleOf(const juce::Component& component)
{
    float scale = juce::Component::getApproximateScaleFactorForComponent(&component);
    if (const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(component.getScreenBounds()))
        scale *= (float)display->scale;
    return scale > 0.0f ? scale : 1.0f;
}

namespace
{
// The pixel size a copy covering the physical area takes: never larger than the physical area,
// never larger than the source.
juce::Point<int> coverSize(const juce::Image& source, float physicalWidth, float physicalHeight)
{
    const float k = juce::jmin((float)source.getWidth() / juce::jmax(physicalWidth, 1.0f),
                               (float)source.getHeight() / juce::jmax(physicalHeight, 1.0f), 1.0f);
    return {juce::jmax(1, juce::roundToInt(k * physicalWidth)), juce::jmax(1, juce::roundToInt(k * physicalHeight))};
}
} // namespace

juce::Image resampledToCover(const juce::Image& source, float physicalWidth, float physicalHeight)
{
    if (!source.isValid() || !(physicalWidth > 0.0f) || !(physicalHeight > 0.0f))
        return {};
    const auto size = coverSize(source, physicalWidth, physicalHeight);
    return rescaledSmoothly(source, size.x, size.y);
}

void ScaledImageCache::draw(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area,
                            float scale)
{
    if (const auto& scaled = scaledFor(source, area, scale); scaled.isValid())
        g.drawImage(scaled, area, juce::RectanglePlacement::stretchToFit, false);
}

const juce::Image& ScaledImageCache::scaledFor(const juce::Image& source, juce::Rectangle<float> area, float scale)
{
    static const juce::Image none;
    if (!source.isValid() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return none;
    const float s = scale > 0.0f ? scale : 1.0f;
    const float physicalWidth = area.getWidth() * s;
    const float physicalHeight = area.getHeight() * s;
    const auto size = coverSize(source, physicalWidth, physicalHeight);
    const int targetWidth = size.x;
    const int targetHeight = size.y;
    const bool sameSource = mSource.getPixelData() == source.getPixelData();
    if (!mScaled.isValid() || mWidth != targetWidth || mHeight != targetHeight || !sameSource)
    {
        mSource = source;
        mWidth = targetWidth;
        mHeight = targetHeight;
        mScaled = rescaledSmoothly(source, targetWidth, targetHeight);
        ++mRebuilds;
    }
    return mScaled;
}
} // namespace ovra::ui
