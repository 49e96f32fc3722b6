// A button's face layer made again at a new scale and copied onto the window, as a resize does
// for every button: its picture's shadow resampled into the cleared layer, the picture resampled
// over it, and the layer blended onto the window's pixels. Through the framework's renderer
// (Arg 0) and through the direct routes (Arg 1), into the same pictures.
#include "ui/kit/DirectBlit.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// A round picture with soft edges, premultiplied, as the face's button pictures are.
juce::Image softPicture(int size, unsigned seed)
{
    juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    std::mt19937 random(seed);
    for (int ring = 0; ring < 12; ++ring)
    {
        g.setColour(juce::Colour((juce::uint32)random()).withAlpha(0.2f + 0.06f * (float)ring));
        const float inset = (float)ring * (float)size / 30.0f;
        g.fillEllipse(juce::Rectangle<float>((float)size, (float)size).reduced(inset));
    }
    return image;
}

void BM_ControlFaceLayer(benchmark::State& state)
{
    const bool direct = state.range(0) != 0;
    const auto picture = softPicture(140, 3);
    const auto shadow = softPicture(140, 5);
    // A 70-point button at 2.3 device pixels a point, a fraction of a pixel in, with its margin.
    constexpr float scale = 2.3f;
    const juce::Rectangle<float> area(0.0f, 0.0f, 70.0f, 70.0f);
    juce::Image layer(juce::Image::ARGB, 230, 230, true, juce::SoftwareImageType());
    juce::Image window(juce::Image::RGB, 400, 300, true, juce::SoftwareImageType());
    window.clear(window.getBounds(), juce::Colours::darkgrey);
    const auto toLayer = juce::AffineTransform::translation(15.0f, 15.0f).scaled(scale).translated(0.4f, 0.7f);
    const auto fit = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                         .getTransformToFit(picture.getBounds().toFloat(), area);
    const auto shadowAt = fit.translated(0.0f, 4.0f);
    for (auto _ : state)
    {
        layer.clear(layer.getBounds());
        {
            juce::Graphics g(layer);
            g.addTransform(toLayer);
            if (direct)
            {
                ovra::ui::drawImageOntoEmpty(g, shadow, shadowAt);
                ovra::ui::drawImageStretched(g, picture, area);
            }
            else
            {
                g.drawImageTransformed(shadow, shadowAt);
                g.drawImage(picture, area, juce::RectanglePlacement::stretchToFit);
            }
        }
        juce::Graphics onto(window);
        const auto at = juce::AffineTransform::translation(37.0f, 21.0f);
        if (!direct || !ovra::ui::blitDirectly(onto, layer, layer.getBounds(), at))
        {
            onto.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            onto.drawImageTransformed(layer, at);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ControlFaceLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
