#include "ui/face/ScaledImageCache.h"

#include "ui/face/RowBands.h"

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

namespace
{
// One resampled copy: the source it was made from (kept, so that no other picture can take its
// place meanwhile), the size it was made at and when it was last asked for.
struct SharedCopy
{
    juce::Image source;
    int width = 0;
    int height = 0;
    juce::Image scaled;
    std::uint64_t lastUse = 0;
};

struct SharedCopies
{
    std::mutex lock;
    std::vector<SharedCopy> kept;
    std::size_t bytes = 0;
    std::uint64_t uses = 0;
    int resamples = 0;

    static std::size_t bytesOf(const SharedCopy& copy)
    {
        const std::size_t pixel = copy.scaled.getFormat() == juce::Image::SingleChannel ? 1u : 4u;
        return (std::size_t)copy.scaled.getWidth() * (std::size_t)copy.scaled.getHeight() * pixel;
    }

    // Whether nobody but this holds the copy's source: it can never be asked for again.
    static bool orphaned(const SharedCopy& copy)
    {
        return copy.source.getPixelData()->getReferenceCount() <= 1;
    }

    juce::Image find(const juce::Image& source, int width, int height)
    {
        for (auto& copy : kept)
            if (copy.width == width && copy.height == height && copy.source.getPixelData() == source.getPixelData())
            {
                copy.lastUse = ++uses;
                return copy.scaled;
            }
        return {};
    }

    std::vector<SharedCopy>::iterator drop(std::vector<SharedCopy>::iterator it)
    {
        bytes -= bytesOf(*it);
        return kept.erase(it);
    }

    void keep(const juce::Image& source, int width, int height, const juce::Image& scaled)
    {
        SharedCopy copy{source, width, height, scaled, ++uses};
        const auto size = bytesOf(copy);
        if (size > SharedScaledImages::maxBytes)
            return;
        for (auto it = kept.begin(); it != kept.end();)
            it = orphaned(*it) ? drop(it) : it + 1;
        while (!kept.empty() &&
               ((int)kept.size() >= SharedScaledImages::maxCopies || bytes + size > SharedScaledImages::maxBytes))
        {
            auto oldest = kept.begin();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            drop(oldest);
        }
        kept.push_back(std::move(copy));
        bytes += size;
    }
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
    const std::lock_guard<std::mutex> guard(copies.lock);
    ++copies.resamples;
    if (shared)
        copies.keep(source, width, height, scaled);
    return scaled;
}
} // namespace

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
    const std::lock_guard<std::mutex> guard(sharedCopies().lock);
    sharedCopies().kept.clear();
    sharedCopies().bytes = 0;
}
} // namespace ovra::ui
