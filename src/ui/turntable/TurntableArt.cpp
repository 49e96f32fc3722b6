#include "ui/turntable/TurntableArt.h"

#include "ui/face/MachineAssets.h"

#include <BinaryData.h>

namespace ovra::turntable
{
juce::Image embeddedArt(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory(data, size);
}

juce::Font machineBoldFont(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::boldFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Bold", height);
}
} // namespace ovra::turntable
