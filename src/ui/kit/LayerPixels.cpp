#include "ui/kit/LayerPixels.h"

#include "ui/kit/RowBands.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace ovra::ui
{
namespace
{
std::atomic<long long> blocksAllocated{0};
std::atomic<long long> bytesCleared{0};
// A new block holds 1 / headroomDivisor more than its first image needs.
constexpr std::size_t headroomDivisor = 4;
// The marker a ScopedStaleMarker set (0 to 255), or -1.
std::atomic<int> staleMarker{-1};

int pixelStrideOf(juce::Image::PixelFormat format) noexcept
{
    return format == juce::Image::RGB ? 3 : format == juce::Image::ARGB ? 4 : 1;
}

// Rows start on four-byte boundaries, as in the framework's own images.
int lineStrideOf(juce::Image::PixelFormat format, int width) noexcept
{
    return (pixelStrideOf(format) * juce::jmax(1, width) + 3) & ~3;
}

std::size_t bytesFor(juce::Image::PixelFormat format, int width, int height) noexcept
{
    return (std::size_t)lineStrideOf(format, width) * (std::size_t)juce::jmax(1, height);
}

// A block of bytes kept from one image of a layer to the next.
struct Block
{
    juce::HeapBlock<juce::uint8> bytes;
    std::size_t capacity = 0;
};

class LayerPixelData : public juce::ImagePixelData
{
public:
    LayerPixelData(juce::Image::PixelFormat format, int w, int h, Block block)
        : juce::ImagePixelData(format, w, h),
          mBlock(std::move(block)),
          mPixelStride(pixelStrideOf(format)),
          mLineStride(lineStrideOf(format, w))
    {
        jassert(mBlock.capacity >= bytesFor(format, w, h));
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // Every drawing, read and copy of the pixels goes through here (the renderer takes bitmap
        // data for each fill): the first one clears what was left to clear.
        clearIfDue();
        const auto offset = (std::size_t)x * (std::size_t)mPixelStride + (std::size_t)y * (std::size_t)mLineStride;
        bitmap.data = mBlock.bytes + offset;
        bitmap.size = (std::size_t)(height * mLineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = mLineStride;
        bitmap.pixelStride = mPixelStride;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        clearIfDue();
        Block copy;
        copy.capacity = bytesFor(pixelFormat, width, height);
        copy.bytes.malloc(copy.capacity);
        std::memcpy(copy.bytes, mBlock.bytes, copy.capacity);
        return *new LayerPixelData(pixelFormat, width, height, std::move(copy));
    }

    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }

    std::size_t capacity() const noexcept { return mBlock.capacity; }
    juce::uint8* bytes() const noexcept { return mBlock.bytes; }
    int lineStride() const noexcept { return mLineStride; }
    Block release() noexcept { return std::exchange(mBlock, {}); }

    // The pixels are cleared when first reached, or not at all when a render covers them all.
    void clearWhenReached() noexcept { mClearDue = true; }
    void coverEveryPixel() noexcept { mClearDue = false; }

private:
    void clearIfDue() noexcept
    {
        if (!mClearDue)
            return;
        mClearDue = false;
        const auto bytes = bytesFor(pixelFormat, width, height);
        // A large layer is cleared in bands of rows side by side.
        const auto line = (std::size_t)mLineStride;
        auto* const start = mBlock.bytes.get();
        inRowBands(height, rowBandsFor(width, height),
                   [start, line](int top, int bottom)
                   { std::memset(start + (std::size_t)top * line, 0, (std::size_t)(bottom - top) * line); });
        bytesCleared += (long long)bytes;
    }

    Block mBlock;
    const int mPixelStride, mLineStride;
    bool mClearDue = false;
};

} // namespace

juce::Image LayerPixels::remake(juce::Image& previous, juce::Image::PixelFormat format, int width, int height)
{
    width = juce::jmax(1, width);
    height = juce::jmax(1, height);
    const auto needed = bytesFor(format, width, height);
    Block block;
    // A snapshot, a copy or a context still drawing into the previous image keeps its own
    // pixels: only a block no one else sees is taken over.
    if (auto* kept = dynamic_cast<LayerPixelData*>(previous.getPixelData());
        kept != nullptr && kept->getReferenceCount() == 1 && kept->capacity() >= needed &&
        kept->capacity() / 4 <= needed)
        block = kept->release();
    // A new block comes cleared, as the framework's own images do (the system hands large ones
    // over as zeroed pages without writing them), with a quarter more than the size needs: a
    // window dragged larger grows its layers by a pixel at a time.
    const bool fresh = block.capacity == 0;
    if (fresh)
    {
        block.capacity = needed + needed / headroomDivisor;
        block.bytes.calloc(block.capacity);
        ++blocksAllocated;
    }
    auto* const pixels = new LayerPixelData(format, width, height, std::move(block));
    juce::Image image{juce::ImagePixelData::Ptr(pixels)};
    previous = {};
    if (fresh)
        return image;
    if (const int marker = staleMarker.load(); marker >= 0)
        std::memset(pixels->bytes(), marker, needed);
    pixels->clearWhenReached();
    return image;
}

void LayerPixels::coverEveryPixel(const juce::Image& image) noexcept
{
    if (auto* pixels = dynamic_cast<LayerPixelData*>(image.getPixelData()))
        pixels->coverEveryPixel();
}

LayerPixels::ScopedStaleMarker::ScopedStaleMarker(juce::uint8 marker) noexcept
{
    staleMarker = marker;
}

LayerPixels::ScopedStaleMarker::~ScopedStaleMarker()
{
    staleMarker = -1;
}

long long LayerPixels::allocations() noexcept
{
    return blocksAllocated.load();
}

long long LayerPixels::clearedBytes() noexcept
{
    return bytesCleared.load();
}

std::size_t LayerPixels::capacityOf(const juce::Image& image) noexcept
{
    const auto* pixels = dynamic_cast<const LayerPixelData*>(image.getPixelData());
    return pixels != nullptr ? pixels->capacity() : 0;
}
} // namespace ovra::ui
