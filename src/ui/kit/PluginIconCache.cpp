/*
 * Looks icons up by format and source, asks the installed loader on the first request and
 * remembers the answer. A process-wide holder keeps the loader and only a weak reference to the
 * cache, so the loader outlives the lists that own the cache. paintPluginRows picks a variant that
 * has an icon and leaves the drawing to drawPluginIcon.
 */
#include "ui/kit/PluginIconCache.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
struct SharedIconCache
{
    juce::SpinLock lock;
    PluginIconCache* current = nullptr;
    std::weak_ptr<PluginIconCache> weak;
    PluginIconCache::Loader loader;
};

SharedIconCache& sharedIconCache()
{
    static SharedIconCache shared;
    return shared;
}
} // namespace

std::shared_ptr<PluginIconCache> PluginIconCache::getShared()
{
    auto& shared = sharedIconCache();
    const juce::SpinLock::ScopedLockType lock(shared.lock);
    // Either takes a share in the living cache or fails once its last owner has gone. Testing and
    // creating under one lock keeps two callers from making two caches.
    if (auto existing = shared.weak.lock())
        return existing;
    auto created = std::make_shared<PluginIconCache>();
    shared.current = created.get();
    shared.weak = created;
    return created;
}

// Entries already in the cache stay as they are; a new loader is asked only for variants not
// looked up before.
void PluginIconCache::setLoader(Loader loader)
{
    auto& shared = sharedIconCache();
    const juce::SpinLock::ScopedLockType lock(shared.lock);
    shared.loader = std::move(loader);
}

juce::Image PluginIconCache::getIcon(const juce::String& format, const juce::String& source)
{
    const auto key = format + "|" + source;
    if (const auto found = mIcons.find(key); found != mIcons.end())
        return found->second;
    juce::Image icon;
    if (source.isNotEmpty())
    {
        // The loader is copied under the lock and called after its release: a slow load then
        // blocks nobody, and a loader that calls getShared or setLoader does not spin on a lock
        // its own thread holds.
        Loader loader;
        {
            auto& shared = sharedIconCache();
            const juce::SpinLock::ScopedLockType lock(shared.lock);
            loader = shared.loader;
        }
        ++mLoads;
        if (loader)
            icon = loader(format, source, requestedSize);
    }
    // Null results are stored too, so a variant asked for before a loader was installed stays
    // without an icon for this cache's life.
    mIcons[key] = icon;
    return icon;
}

void drawPluginIcon(PluginIconCache& cache, juce::Graphics& g, const juce::String& format,
                    const juce::String& source, const juce::String& name, juce::Rectangle<float> area,
                    juce::Colour placeholder, juce::Colour letter)
{
    if (const auto icon = cache.getIcon(format, source); icon.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(icon, area, juce::RectanglePlacement::centred);
        return;
    }
    g.setColour(placeholder);
    g.fillRoundedRectangle(area, 0.22f * area.getHeight());
    const auto initial = name.trim().substring(0, 1).toUpperCase();
    if (initial.isEmpty() || initial[0] > 127)
        return;
    g.setColour(letter);
    // An area 20 high gives letters 12.4 high; an area without height still gets 0.1 instead of
    // zero.
    g.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), "Bold",
                         juce::jlimit(0.1f, 10000.0f, 0.62f * area.getHeight())));
    g.drawText(initial, area, juce::Justification::centred, false);
}

void paintPluginRows(PluginIconCache& cache, juce::Graphics& g, const juce::StringArray& formats,
                     const juce::StringArray& sources, int formatIndex, const juce::String& name,
                     juce::Point<float> position, juce::Point<float> size, juce::Colour placeholder,
                     juce::Colour letter)
{
    const juce::Rectangle<float> area(position.x, position.y, size.x, size.y);
    const int n = std::min(formats.size(), sources.size());
    if (n > 0)
    {
        // With three variants an index of 5 becomes 2 and -1 becomes 0.
        const int shown = std::clamp(formatIndex, 0, n - 1);
        auto tryVariant = [&](int i)
        {
            // This check also fills the cache, so drawPluginIcon finds the icon without a second
            // load.
            if (!cache.getIcon(formats[i], sources[i]).isValid())
                return false;
            drawPluginIcon(cache, g, formats[i], sources[i], name, area, placeholder, letter);
            return true;
        };
        if (tryVariant(shown))
            return;
        for (int i = 0; i < n; ++i)
            if (i != shown && tryVariant(i))
                return;
    }
    // An empty source never reaches the loader, so this call ends in the tile.
    drawPluginIcon(cache, g, {}, {}, name, area, placeholder, letter);
}
} // namespace ovra::ui
