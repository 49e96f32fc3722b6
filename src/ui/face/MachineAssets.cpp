/*
 * Keeps two decoded images in one process-wide store and makes the face's fonts. ensureLoaded
 * fills the store and releaseAll empties it, both under its mutex, while the image getters hand
 * out references without taking the lock or loading anything.
 */
#include "ui/face/MachineAssets.h"

#include <BinaryData.h>

#include <mutex>

namespace ovra
{

namespace
{
struct SharedAssets
{
    std::mutex mutex;
    bool loaded = false;
    juce::Image machineBackground;
    juce::Image backgroundTexture;
};

SharedAssets& assets()
{
    // Built on the first call, which C++ makes safe between threads.
    static SharedAssets shared;
    return shared;
}
} // namespace

juce::Image MachineAssets::decodeEmbedded(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

void MachineAssets::ensureLoaded()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.mutex);
    if (shared.loaded)
        return;
    shared.machineBackground = decodeEmbedded("machineviewbackground_jpg");
    shared.backgroundTexture = decodeEmbedded("bgtexture_png");
    // Set even when a decode gave no image, so a missing resource is not tried again until
    // releaseAll.
    shared.loaded = true;
}

void MachineAssets::releaseAll()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.mutex);
    // References handed out earlier stay valid but now see an empty image.
    shared.machineBackground = {};
    shared.backgroundTexture = {};
    shared.loaded = false;
}

bool MachineAssets::isLoaded()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.mutex);
    return shared.loaded;
}

namespace
{
// The framework keeps each typeface in its own cache once it has been made, and falls back to
// its default sans-serif face where the machine's face is not installed.
juce::Font sansFont(const char* style, float height)
{
    // The height is kept within 0.1 to 10000, so a collapsed layout asking for 0 gets 0.1.
    return juce::Font("Arial", style, juce::jlimit(0.1f, 10000.0f, height));
}
} // namespace

juce::Font MachineAssets::boldFont(float height)
{
    return sansFont("Bold", height);
}

juce::Font MachineAssets::regularFont(float height)
{
    return sansFont("Regular", height);
}

const juce::Image& MachineAssets::machineBackground()
{
    return assets().machineBackground;
}

const juce::Image& MachineAssets::backgroundTexture()
{
    return assets().backgroundTexture;
}

} // namespace ovra
