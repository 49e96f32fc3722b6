#include "ui/kit/ScaledImageCache.h"

#include "ui/kit/BilinearRescale.h"
#include "ui/kit/DirectBlit.h"
#include "ui/kit/RowBands.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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
    // of a single pass. Where the format and the scale allow, the bands weigh the rows straight.
    if (drawBilinearInRowBands(result, source, transform))
        return result;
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

namespace
{
// One resampled copy: the pixels it was made from (not kept: the copy is forgotten when they
// change or go), the size it was made at and when it was last asked for.
struct SharedCopy
{
    juce::ImagePixelData* source = nullptr;
    int width = 0;
    int height = 0;
    juce::Image scaled;
    std::uint64_t lastUse = 0;
};

// Copies dropped while the lock is held are released after it: releasing pixels tells their
// listeners, and this may be one of them.
using ReleasedCopies = std::vector<juce::Image>;

struct SharedCopies : juce::ImagePixelData::Listener
{
    std::mutex lock;
    std::vector<SharedCopy> kept;
    std::size_t bytes = 0;
    std::uint64_t uses = 0;
    int resamples = 0;

    ~SharedCopies() override
    {
        ReleasedCopies released;
        forgetAll(released);
    }

    static std::size_t bytesOf(const SharedCopy& copy)
    {
        const std::size_t pixel = copy.scaled.getFormat() == juce::Image::SingleChannel ? 1u : 4u;
        return (std::size_t)copy.scaled.getWidth() * (std::size_t)copy.scaled.getHeight() * pixel;
    }

    juce::Image find(const juce::Image& source, int width, int height)
    {
        for (auto& copy : kept)
            if (copy.width == width && copy.height == height && copy.source == source.getPixelData())
            {
                copy.lastUse = ++uses;
                return copy.scaled;
            }
        return {};
    }

    std::vector<SharedCopy>::iterator drop(std::vector<SharedCopy>::iterator it, ReleasedCopies& released)
    {
        bytes -= bytesOf(*it);
        released.push_back(std::move(it->scaled));
        return kept.erase(it);
    }

    // Drops a copy, and stops listening to its source when no other copy is of it.
    void dropAndUnlisten(std::vector<SharedCopy>::iterator it, ReleasedCopies& released)
    {
        auto* source = it->source;
        drop(it, released);
        for (const auto& copy : kept)
            if (copy.source == source)
                return;
        source->listeners.remove(this);
    }

    void keep(const juce::Image& source, int width, int height, const juce::Image& scaled,
              ReleasedCopies& released)
    {
        SharedCopy copy{source.getPixelData(), width, height, scaled, ++uses};
        const auto size = bytesOf(copy);
        if (size > SharedScaledImages::maxBytes)
            return;
        while (!kept.empty() &&
               ((int)kept.size() >= SharedScaledImages::maxCopies || bytes + size > SharedScaledImages::maxBytes))
        {
            auto oldest = kept.begin();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            dropAndUnlisten(oldest, released);
        }
        copy.source->listeners.add(this);
        kept.push_back(std::move(copy));
        bytes += size;
    }

    void forgetAll(ReleasedCopies& released)
    {
        while (!kept.empty())
            dropAndUnlisten(kept.end() - 1, released);
    }

    // Pixels drawn into or about to go: their copies can never be asked for again.
    void forget(juce::ImagePixelData* source)
    {
        ReleasedCopies released;
        const std::lock_guard<std::mutex> guard(lock);
        for (auto it = kept.begin(); it != kept.end();)
            it = it->source == source ? drop(it, released) : it + 1;
        source->listeners.remove(this);
    }
    void imageDataChanged(juce::ImagePixelData* source) override { forget(source); }
    void imageDataBeingDeleted(juce::ImagePixelData* source) override { forget(source); }
};

SharedCopies& sharedCopies()
{
    static SharedCopies instance;
    return instance;
}

std::atomic<int> unsharedScaledScopes{0};

// The copy of source at width x height: the source itself at its own size, else the one shared
// when kept, else resampled now (and kept).
juce::Image sharedCopyOf(const juce::Image& source, int width, int height)
{
    if (source.getWidth() == width && source.getHeight() == height)
        return source;
    auto& copies = sharedCopies();
    const bool shared = unsharedScaledScopes.load() == 0;
    if (shared)
    {
        const std::lock_guard<std::mutex> guard(copies.lock);
        if (auto found = copies.find(source, width, height); found.isValid())
            return found;
    }
    auto scaled = rescaledSmoothly(source, width, height);
    ReleasedCopies released;
    const std::lock_guard<std::mutex> guard(copies.lock);
    ++copies.resamples;
    if (shared)
        copies.keep(source, width, height, scaled, released);
    return scaled;
}
} // namespace

void ScaledImageCache::draw(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area,
                            float scale)
{
    if (const auto& scaled = scaledFor(source, area, scale); scaled.isValid())
        g.drawImage(scaled, area, juce::RectanglePlacement::stretchToFit, false);
}

void ScaledImageCache::drawOntoEmpty(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area,
                                     float scale)
{
    if (const auto& scaled = scaledFor(source, area, scale); scaled.isValid())
        drawImageOntoEmpty(g, scaled, area);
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
        mScaled = sharedCopyOf(source, targetWidth, targetHeight);
        ++mRebuilds;
    }
    return mScaled;
}

ScopedUnsharedScaledImages::ScopedUnsharedScaledImages() noexcept
{
    ++unsharedScaledScopes;
}

ScopedUnsharedScaledImages::~ScopedUnsharedScaledImages()
{
    --unsharedScaledScopes;
}

int SharedScaledImages::resampleCount()
{
    const std::lock_guard<std::mutex> guard(sharedCopies().lock);
    return sharedCopies().resamples;
}

int SharedScaledImages::copyCount()
{
    const std::lock_guard<std::mutex> guard(sharedCopies().lock);
    return (int)sharedCopies().kept.size();
}

std::size_t SharedScaledImages::keptBytes()
{
    const std::lock_guard<std::mutex> guard(sharedCopies().lock);
    return sharedCopies().bytes;
}

void SharedScaledImages::clear()
{
    ReleasedCopies released;
    const std::lock_guard<std::mutex> guard(sharedCopies().lock);
    sharedCopies().forgetAll(released);
}
} // namespace ovra::ui
