#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovra::ui::libraryui
{
// A table keyed by sample id with its own recency order (most recently used first) and a
// capacity: inserting beyond it drops entries from the back of the order.
template <typename Value>
class RecencyTable
{
public:
    explicit RecencyTable(size_t capacity)
        : mCapacity(capacity)
    {
    }

    // The entry, moved to the front; null when absent.
    Value* find(int64_t id)
    {
        const auto found = mIndex.find(id);
        if (found == mIndex.end())
            return nullptr;
        mOrder.splice(mOrder.begin(), mOrder, found->second);
        return &found->second->second;
    }

    bool contains(int64_t id) const { return mIndex.count(id) != 0; }

    // Replaces an existing entry (and moves it to the front) or inserts at the front, then
    // trims to the capacity.
    void put(int64_t id, Value value)
    {
        if (auto* existing = find(id))
        {
            *existing = std::move(value);
            return;
        }
        mOrder.emplace_front(id, std::move(value));
        mIndex[id] = mOrder.begin();
        while (mOrder.size() > mCapacity)
        {
            mIndex.erase(mOrder.back().first);
            mOrder.pop_back();
        }
    }

    void erase(int64_t id)
    {
        const auto found = mIndex.find(id);
        if (found == mIndex.end())
            return;
        mOrder.erase(found->second);
        mIndex.erase(found);
    }

    void clear()
    {
        mOrder.clear();
        mIndex.clear();
    }

    size_t size() const noexcept { return mOrder.size(); }
    size_t capacity() const noexcept { return mCapacity; }
    // Ids from the most to the least recently used.
    std::vector<int64_t> idsByRecency() const
    {
        std::vector<int64_t> ids;
        ids.reserve(mOrder.size());
        for (const auto& entry : mOrder)
            ids.push_back(entry.first);
        return ids;
    }

private:
    size_t mCapacity;
    std::list<std::pair<int64_t, Value>> mOrder;
    std::unordered_map<int64_t, typename std::list<std::pair<int64_t, Value>>::iterator> mIndex;
};

// One sample's waveform: the 256 x 40 picture of its stored thumbnail, and the picture as its
// row shows it (stretched over the row's band at 0.16 over the list's background, washed with the
// background at 0x47), made for the band's size in device pixels at its first paint and kept
// while the size holds, so that scrolling repaints copy it instead of stretching and blending.
struct ThumbnailImage
{
    juce::Image picture;
    juce::Image band;
};

// The browser's waveform pictures: images made from stored thumbnails, and the samples known to
// have none (so that their rows do not ask again on every repaint).
class ThumbnailCache
{
public:
    static constexpr size_t imageCapacity = 128;
    static constexpr size_t missingCapacity = 8192;
    static constexpr int imageWidth = 256;
    static constexpr int imageHeight = 40;

    RecencyTable<ThumbnailImage> images{imageCapacity};
    RecencyTable<bool> missing{missingCapacity};

    // Nothing when an image is held; else the id goes (or moves) to the front of missing.
    void markMissing(int64_t id);
    void dropMissing(int64_t id);
    // An image for the id; its missing mark goes.
    void storeImage(int64_t id, juce::Image image);
    // The thumbnails of these samples changed: their images and marks go.
    void forget(const std::vector<int64_t>& ids);
};

// The ids that painted rows asked a picture for: no duplicates, at most `capacity`, the newest
// taken first (the rows on screen now); beyond the capacity the oldest request goes.
class ThumbnailRequests
{
public:
    static constexpr size_t capacity = 256;

    // True when the id was not queued yet.
    bool add(int64_t id);
    std::optional<int64_t> takeNewest();
    bool contains(int64_t id) const { return mIndex.count(id) != 0; }
    bool empty() const noexcept { return mOrder.empty(); }
    size_t size() const noexcept { return mOrder.size(); }

private:
    std::list<int64_t> mOrder; // newest first
    std::unordered_map<int64_t, std::list<int64_t>::iterator> mIndex;
};

// A row's band in device pixels: the picture stretched over it (low resampling quality) at
// opacity 0.16 over the list's background, then the background at alpha 0x47 over that. Opaque.
juce::Image composeThumbnailBand(const juce::Image& picture, int width, int height);

// The 256 x 40 picture of a stored thumbnail's (min, max) pairs: each column one pair's span,
// scaled so that the loudest pair fills the height (no more than 1 / 0.03), in 0xFF9A9A9A on
// a cleared image.
juce::Image renderThumbnailImage(const std::vector<std::pair<float, float>>& bins);
} // namespace ovra::ui::libraryui
