/*
 * Keeps the waveform pictures behind the sample rows and turns stored thumbnail data into them.
 * renderThumbnailImage draws the min and max pairs once, storeImage files the result, and
 * composeThumbnailBand later fits it to a row's size. An id is held either as an image or as
 * missing, which the cache methods maintain together. ThumbnailRequests is a separate queue whose
 * list and index must change in step.
 */
#include "ui/library/LibraryThumbnailCache.h"

#include "ui/library/LibraryBrowserStyle.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::libraryui
{
void ThumbnailCache::markMissing(int64_t id)
{
    // Uses contains, not find, so that asking does not alter the images' recency.
    if (images.contains(id))
        return;
    if (missing.find(id) != nullptr)
        return;
    missing.put(id, true);
}

void ThumbnailCache::dropMissing(int64_t id)
{
    missing.erase(id);
}

void ThumbnailCache::storeImage(int64_t id, juce::Image image)
{
    dropMissing(id);
    images.put(id, {std::move(image), {}});
}

void ThumbnailCache::forget(const std::vector<int64_t>& ids)
{
    for (const auto id : ids)
    {
        images.erase(id);
        missing.erase(id);
    }
}

bool ThumbnailRequests::add(int64_t id)
{
    if (const auto found = mIndex.find(id); found != mIndex.end())
    {
        // Splicing keeps the list iterator valid, so mIndex needs no update.
        mOrder.splice(mOrder.begin(), mOrder, found->second);
        return false;
    }
    mOrder.push_front(id);
    mIndex[id] = mOrder.begin();
    while (mOrder.size() > capacity)
    {
        // The index entry goes first, while back() still holds its id.
        mIndex.erase(mOrder.back());
        mOrder.pop_back();
    }
    return true;
}

std::optional<int64_t> ThumbnailRequests::takeNewest()
{
    if (mOrder.empty())
        return std::nullopt;
    const auto id = mOrder.front();
    mOrder.pop_front();
    mIndex.erase(id);
    return id;
}

juce::Image composeThumbnailBand(const juce::Image& picture, int width, int height)
{
    juce::Image band(juce::Image::RGB, std::max(width, 1), std::max(height, 1), false);
    juce::Graphics g(band);
    g.fillAll(libraryui::background);
    g.setOpacity(0.16f);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImage(picture, band.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    g.setOpacity(1.0f);
    g.setColour(libraryui::withAlphaByte(libraryui::background, 0x47));
    g.fillAll();
    return band;
}

juce::Image renderThumbnailImage(const std::vector<std::pair<float, float>>& bins)
{
    juce::Image image(juce::Image::ARGB, ThumbnailCache::imageWidth, ThumbnailCache::imageHeight, true);
    const size_t n = bins.size();
    if (n == 0)
        return image;
    float peak = 0.0f;
    for (const auto& [low, high] : bins)
        peak = std::max({peak, std::abs(low), std::abs(high)});
    // The floor keeps near silence small: a peak of 0.01 is scaled to 0.33, not to full height.
    const float scale = 1.0f / std::max(peak, 0.03f);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF9A9A9Au));
    const auto heightOf = [scale](float value)
    {
        const float v = juce::jlimit(-1.0f, 1.0f, value * scale);
        // Centre line at 20; values 1 and -1 land at 1 and 39.
        return 20.0f - 19.0f * v;
    };
    for (int x = 0; x < ThumbnailCache::imageWidth; ++x)
    {
        const size_t i = std::min(n - 1, static_cast<size_t>(x) * n / ThumbnailCache::imageWidth);
        const float yLow = heightOf(bins[i].first);
        const float yHigh = heightOf(bins[i].second);
        // At least one pixel high, so silence still shows a line.
        g.fillRect(juce::Rectangle<float>(static_cast<float>(x), std::min(yLow, yHigh), 1.0f,
                                          std::max(std::abs(yLow - yHigh), 1.0f)));
    }
    return image;
}
} // namespace ovra::ui::libraryui
