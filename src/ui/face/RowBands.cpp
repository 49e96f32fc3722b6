/*
 * Splits rows into bands and runs a callback on them side by side, joining its threads before it
 * returns. For drawing, the image's pixels are mapped once and each band gets a clipped context
 * over that same memory, after which the band numbers are spread over the threads. A process-wide
 * counter, raised by the scope object, forces a single band while it is above zero.
 */
#include "ui/face/RowBands.h"

#include <atomic>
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
// workers would walk at the same time. Its coordinates are the whole image's.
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
        // The clone owns its memory and its line stride may differ from the mapped one, so rows
        // are copied one at a time.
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
        // Points into the mapped rows without copying, so writes land in the real image. With a
        // pixel stride of 4 and a line stride of 400, pixel (10, 2) lies 840 bytes in.
        const auto offset = (size_t)x * (size_t)mRows.pixelStride + (size_t)y * (size_t)mRows.lineStride;
        bitmap.data = mRows.data + offset;
        bitmap.size = (size_t)(height * mRows.lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = mRows.lineStride;
        bitmap.pixelStride = mRows.pixelStride;
    }

private:
    // A reference: the mapping must outlive each context drawn through it, so drawInRowBands frees
    // its contexts while rows is still in scope.
    const juce::Image::BitmapData& mRows;
};

// A count rather than a flag, so nested scopes end correctly.
std::atomic<int> singleBandScopes{0};
} // namespace

ScopedSingleRowBand::ScopedSingleRowBand() noexcept
{
    ++singleBandScopes;
}

ScopedSingleRowBand::~ScopedSingleRowBand()
{
    --singleBandScopes;
}

int rowBandsFor(int width, int height) noexcept
{
    // 512 x 512 reaches the limit and takes four bands; 511 x 512 takes one. The product is 64-bit
    // so that large sizes do not overflow.
    return (std::int64_t)width * height < 256 * 1024 || height < 16 ? 1 : 4;
}

int inRowBands(int height, int bands, const std::function<void(int top, int bottom)>& work)
{
    if (height <= 0)
        return 0;
    const int count = singleBandScopes.load() > 0 ? 1 : juce::jlimit(1, height, bands);
    // Neighbours share a boundary, so no row is missed or done twice: 10 rows in 4 bands give 0-2,
    // 2-5, 5-7 and 7-10.
    const auto band = [height, count, &work](int index) { work(height * index / count, height * (index + 1) / count); };
    std::vector<std::thread> workers;
    for (int index = 1; index < count; ++index)
        workers.emplace_back(band, index);
    band(0);
    for (auto& worker : workers)
        worker.join();
    return count;
}

int drawInRowBands(juce::Image& image, int bands, const std::function<void(juce::Graphics&)>& draw)
{
    if (!image.isValid())
        return 0;
    const int width = image.getWidth();
    const int height = image.getHeight();
    const int count = singleBandScopes.load() > 0 ? 1 : juce::jlimit(1, juce::jmax(1, height), bands);
    const juce::Image::BitmapData rows(image, juce::Image::BitmapData::readWrite);
    std::vector<std::unique_ptr<juce::Graphics>> contexts;
    for (int band = 0; band < count; ++band)
    {
        const int top = height * band / count;
        const int bottom = height * (band + 1) / count;
        auto g = std::make_unique<juce::Graphics>(
            juce::Image(juce::ImagePixelData::Ptr(new SharedRowsPixelData(rows, image.getFormat()))));
        g->reduceClipRegion(0, top, width, bottom - top);
        contexts.push_back(std::move(g));
    }
    // The bands are the contexts' clips: band i draws through context i.
    inRowBands(count, count, [&draw, &contexts](int band, int) { draw(*contexts[(size_t)band]); });
    contexts.clear();
    return count;
}
} // namespace ovra::ui
