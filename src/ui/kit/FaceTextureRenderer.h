#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ovra::ui
{
namespace appearance
{
class ImageCatalogue;
}

// Draws a texture of the textures catalogue over an area: cropped or tiled, blurred and darkened
// as its entry says, with the machine's grain over it when asked. The prepared picture lives in
// a cache record of the caller and is rebuilt only when something that shapes it changed, so an
// unchanged frame costs one image draw. Message thread only.
class FaceTextureRenderer
{
public:
    struct Cache
    {
        juce::String textureId;
        const void* source = nullptr;
        int pixelWidth = 0;
        int pixelHeight = 0;
        float pixelScale = 0.0f;
        int fit = 0;
        bool textured = false;
        float brightness = 0.0f;
        float blur = 0.0f;
        juce::Image image;
        int rebuilds = 0;

        void clear();
    };

    // True when it drew the texture, false when the caller must draw its own background.
    static bool render(juce::Graphics& g, juce::Rectangle<int> area, appearance::ImageCatalogue& catalogue,
                       Cache& cache, const juce::String& textureId);

    // What render would draw for the texture, as a key: 0 for the stock texture (render draws
    // nothing), else a mix of the texture, its picture and its look. Cheap enough for every paint.
    static std::uint64_t layerKey(appearance::ImageCatalogue& catalogue, const juce::String& textureId);

    // The picture step by step (public for tests and benchmarks).
    static juce::Image prepare(const juce::Image& source, int pixelWidth, int pixelHeight, float pixelScale,
                               int fit, float brightness, float blur);
    // The rows of a width x height picture that its reduction to reducedHeight rows reads.
    static juce::RectangleList<int> rowsReadByReduction(int width, int height, int reducedHeight);
    // Three passes of a box blur with parameter a over the image, in place.
    static void boxBlur(juce::Image& image, int a);
    // Each colour byte c becomes (c x q) >> 8 with q = round(brightness x 256); brightness at 1
    // or above, or not a number, leaves the pixels alone.
    static void darken(juce::Image& image, float brightness);
};
} // namespace ovra::ui
