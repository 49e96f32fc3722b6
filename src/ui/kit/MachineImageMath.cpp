// The image arithmetic of MachineAssets: averages, luminance, tinting, crops and the
// placeholder for art that does not decode.
#include "ui/kit/MachineAssets.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// The weights add up to 1, so a grey of level 0.6 gives 0.6. Alpha is ignored here; meanLuminance
// weights by it separately.
float lumaOf(const juce::Colour& c)
{
    return 0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue();
}

// The clamp comes before the scaling, so a sum outside 0 to 1 saturates instead of wrapping in the
// byte: 1.2 gives 255 and -0.1 gives 0.
juce::uint8 channelByte(float value)
{
    return static_cast<juce::uint8>(juce::roundToInt(255.0f * juce::jlimit(0.0f, 1.0f, value)));
}
} // namespace

juce::Colour MachineAssets::averageColour(const juce::Image& image)
{
    if (!image.isValid())
        return juce::Colour(0xFF000000);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            const double alpha = c.getFloatAlpha();
            // Weighting by alpha keeps invisible pixels from pulling the average: one opaque red
            // pixel beside a fully transparent one averages to pure red.
            r += c.getFloatRed() * alpha;
            g += c.getFloatGreen() * alpha;
            b += c.getFloatBlue() * alpha;
            a += alpha;
        }
    // A fully transparent image has no weight to divide by, so it gets the same opaque black as an
    // invalid one.
    if (a <= 0.0)
        return juce::Colour(0xFF000000);
    return juce::Colour(channelByte(float(r / a)), channelByte(float(g / a)), channelByte(float(b / a)),
                        static_cast<juce::uint8>(0xFF));
}

float MachineAssets::meanLuminance(const juce::Image& image)
{
    if (!image.isValid())
        return 0.0f;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    double sum = 0.0, weight = 0.0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            sum += double(lumaOf(c)) * c.getFloatAlpha();
            weight += c.getFloatAlpha();
        }
    return weight > 0.0 ? float(sum / weight) : 0.0f;
}

juce::Image MachineAssets::makeTintedImage(const juce::Image& source, juce::Colour tint, float mean)
{
    if (!source.isValid())
        return {};
    // ARGB whatever the source format, so each pixel's alpha can be carried over; the tint's own
    // alpha is ignored.
    juce::Image result(juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out(result, juce::Image::BitmapData::writeOnly);
    const float tr = tint.getRed() / 255.0f;
    const float tg = tint.getGreen() / 255.0f;
    const float tb = tint.getBlue() / 255.0f;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
        {
            const auto p = in.getPixelColour(x, y);
            // Only the distance from the mean survives, so the source's hue is dropped and a pixel
            // of mean brightness becomes the tint itself. A tint channel of 102 (0.4) with luma
            // 0.7 and mean 0.5 gives 0.6, or 153.
            const float d = lumaOf(p) - mean;
            out.setPixelColour(
                x, y,
                juce::Colour(channelByte(tr + d), channelByte(tg + d), channelByte(tb + d), p.getAlpha()));
        }
    return result;
}

juce::Image MachineAssets::cropRelative(const juce::Image& source, RelativeRegion region)
{
    if (!source.isValid())
        return {};
    const int w = source.getWidth();
    const int h = source.getHeight();
    // Rounding outwards keeps partly covered pixels: 0.25 to 0.5 of a width of 10 gives 2 to 5,
    // three pixels.
    const int left = juce::jmax(0, static_cast<int>(std::floor(region.left * w)));
    const int right = juce::jmin(w, static_cast<int>(std::ceil(region.right * w)));
    const int top = juce::jmax(0, static_cast<int>(std::floor(region.top * h)));
    const int bottom = juce::jmin(h, static_cast<int>(std::ceil(region.bottom * h)));
    // A region that is reversed, or wholly outside the image after clamping, ends here as a null
    // image.
    if (right <= left || bottom <= top)
        return {};
    // The clipped image still refers to the source's pixels; the copy makes the crop independent
    // of them.
    return source.getClippedImage({left, top, right - left, bottom - top}).createCopy();
}

juce::Image MachineAssets::makeMissingImage(juce::Colour fill)
{
    juce::Image image(juce::Image::ARGB, 64, 64, true);
    juce::Graphics g(image);
    g.fillAll(fill);
    g.setColour(juce::Colours::white);
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, 64.0f, 64.0f), 2.0f);
    g.drawLine(0.0f, 0.0f, 64.0f, 64.0f, 2.0f);
    g.drawLine(64.0f, 0.0f, 0.0f, 64.0f, 2.0f);
    return image;
}
} // namespace ovra::ui
