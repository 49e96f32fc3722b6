#include "ui/face/ScaledImageCache.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace ovra::ui
{
namespace
{
// The rows of one image seen through a pixel object of its own: a worker drawing into its band
// of rows then sends no change message through the image's listener list, which the other
// workers would walk at the same time. Its coordinates are the whole image's, so each band is
// drawn with exactly the arithmetic a drawing of the whole image uses.
class SharedRowsPixelData : public juce::ImagePixelData
{
public:
    SharedRowsPixelData(const juce::Image::BitmapData& rows, juce::Image::PixelFormat format)
        : juce::ImagePixelData(format, rows.width, rows.height),
          mRows(rows)
    {
    }
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(juce::ImagePixelData::Ptr(this)));
    }
    juce::ImagePixelData::Ptr clone() override
    {
        juce::Image copy(pixelFormat, width, height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData to(copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy(to.getLinePointer(y), mRows.getLinePointer(y), (size_t)(width * mRows.pixelStride));
        return copy.getPixelData();
    }
    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode) override
    {
        const auto offset = (size_t)x * (size_t)mRows.pixelStride + (size_t)y * (size_t)mRows.lineStride;
        bitmap.data = mRows.data + offset;
        bitmap.size = (size_t)(height * mRows.lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = mRows.lineStride;
        bitmap.pixelStride = mRows.pixelStride;
    }

private:
    const juce::Image::BitmapData& mRows;
};
} // namespace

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
    // A large picture is drawn in bands of rows side by side, each band through a context of
    // the whole image clipped to its rows: every pixel gets the arithmetic of a single pass.
    // A small picture is not worth the workers.
    const int bandCount = (std::int64_t)width * height < 256 * 1024 || height < 16 ? 1 : 4;
    const juce::Image::BitmapData rows(result, juce::Image::BitmapData::readWrite);
    // The contexts are made (and later freed) here; the workers only draw.
    std::vector<std::unique_ptr<juce::Graphics>> bands;
    for (int band = 0; band < bandCount; ++band)
    {
        const int top = height * band / bandCount;
        const int bottom = height * (band + 1) / bandCount;
        auto g = std::make_unique<juce::Graphics>(juce::Image(juce::ImagePixelData::Ptr(new SharedRowsPixelData(rows, source.getFormat()))));
        g->reduceClipRegion(0, top, width, bottom - top);
        g->setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        bands.push_back(std::move(g));
    }
    {
        std::vector<std::thread> workers;
        for (int band = 1; band < bandCount; ++band)
            workers.emplace_back([&, band] { bands[(size_t)band]->drawImageTransformed(source, transform, false); });
        bands.front()->drawImageTransformed(source, transform, false);
        for (auto& worker : workers)
            worker.join();
    }
    bands.clear();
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
    if (!source.isValid() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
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
    g.drawImage(mScaled, area, juce::RectanglePlacement::stretchToFit, false);
}
} // namespace ovra::ui
