#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra
{

// The machine face's shared images, decoded once from the embedded resources and shared by
// everything that draws the machine. The images are empty while the assets are not loaded
// (and when the program carries no such resource).
class MachineAssets
{
public:
    // Loads the shared images once; later calls do nothing until releaseAll.
    static void ensureLoaded();
    // Drops every cached image.
    static void releaseAll();
    static bool isLoaded();

    // The wooden-table background of the machine view.
    static const juce::Image& machineBackground();
    // The texture laid over the machine's faceplate.
    static const juce::Image& backgroundTexture();

    // The machine's sans faces ("Arial" bold and regular) at a height in pixels.
    static juce::Font boldFont(float height);
    static juce::Font regularFont(float height);

    // Decodes an embedded image resource by name; no image when there is none.
    static juce::Image decodeEmbedded(const char* resourceName);
};

} // namespace ovra
