#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace ovra::ui
{
// The icons of scanned plug-ins, loaded once per variant (format and icon source) and kept in
// one cache that every list alive shares: the cache lives while some list holds it, and the next
// list after the last one has gone starts an empty one. A plug-in without an icon is asked once.
//
// The icons come from the platform's loader, which the application installs (setLoader); none
// is installed in plug-in builds and tests may install their own.
//
// Message thread only; getShared takes a spin lock around the shared holder alone.
class PluginIconCache
{
public:
    static constexpr int requestedSize = 64;

    using Loader = std::function<juce::Image(const juce::String& format, const juce::String& source, int size)>;

    static std::shared_ptr<PluginIconCache> getShared();
    // The process's icon loader (empty: no plug-in has an icon).
    static void setLoader(Loader loader);

    // The cached icon of a variant; the loader is asked only the first time, and never for an
    // empty source. A null image when it has none.
    juce::Image getIcon(const juce::String& format, const juce::String& source);
    // How many times the loader was asked (tests).
    int loadCount() const noexcept { return mLoads; }

private:
    std::map<juce::String, juce::Image> mIcons;
    int mLoads = 0;
};

// One icon square: the icon of the variant fitted and centred in the area, else a rounded tile
// (corner 0.22 x its height) in the placeholder colour with the name's upper-case initial in the
// letter colour (none for a name that begins with a character above 127).
void drawPluginIcon(PluginIconCache& cache, juce::Graphics& g, const juce::String& format,
                    const juce::String& source, const juce::String& name, juce::Rectangle<float> area,
                    juce::Colour placeholder, juce::Colour letter);

// The icon of one plug-in row: the shown variant's icon, else the first other variant's that has
// one, else the lettered tile.
void paintPluginRows(PluginIconCache& cache, juce::Graphics& g, const juce::StringArray& formats,
                     const juce::StringArray& sources, int formatIndex, const juce::String& name,
                     juce::Point<float> position, juce::Point<float> size, juce::Colour placeholder,
                     juce::Colour letter);
} // namespace ovra::ui
