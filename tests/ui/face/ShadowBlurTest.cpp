#include "ui/kit/ShadowBlur.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct BlurCase
{
    int width;
    int height;
    int repetitions;
};

// A picture whose alpha is noise over every level, with runs of full and empty pixels, so that
// every sum a pass can take is met.
juce::Image noisePicture(int width, int height, juce::int64 seed)
{
    juce::Image picture(juce::Image::ARGB, width, height, true);
    juce::Random random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int kind = random.nextInt(4);
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.nextInt(256);
            picture.setPixelAt(x, y, juce::Colour::fromRGBA(0, 0, 0, (juce::uint8)alpha));
        }
    return picture;
}

// The framework's drop shadow's blur as it walks it: each pass along a row or column keeps the
// pixel before as it was and reads the one after still unchanged.
void blurRunOneByOne(juce::uint8* d, int count, int step)
{
    juce::uint32 last = d[0];
    d[0] = (juce::uint8)((d[0] + d[step] + 1) / 3);
    d += step;
    for (int n = count - 2; n > 0; --n)
    {
        const juce::uint32 current = d[0];
        d[0] = (juce::uint8)((last + d[0] + d[step] + 1) / 3);
        d += step;
        last = current;
    }
    d[0] = (juce::uint8)((last + d[0] + 1) / 3);
}

juce::Image blurredOneByOne(const juce::Image& shape, int repetitions)
{
    auto blurred = shape.createCopy();
    const juce::Image::BitmapData bitmap(blurred, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < bitmap.height; ++y)
        for (int i = 0; i < repetitions; ++i)
            blurRunOneByOne(bitmap.getLinePointer(y), bitmap.width, 1);
    for (int x = 0; x < bitmap.width; ++x)
        for (int i = 0; i < repetitions; ++i)
            blurRunOneByOne(bitmap.data + x, bitmap.height, bitmap.lineStride);
    return blurred;
}

int alphasDiffering(const juce::Image& blurred, const juce::Image& expected)
{
    int differing = 0;
    for (int y = 0; y < blurred.getHeight(); ++y)
        for (int x = 0; x < blurred.getWidth(); ++x)
            differing += blurred.getPixelAt(x, y).getAlpha() != expected.getPixelAt(x, y).getAlpha() ? 1 : 0;
    return differing;
}
} // namespace

// The blur is the framework's drop shadow's blur pixel for pixel (the shared shadow's tests hold
// the whole shadow against the framework's): the smallest shape, rows and
// columns shorter and longer than the sixteen pixels worked out at once, and radii of one and more.
TEST(ShadowBlur, BlursAsTheFrameworksDropShadowDoesPixelForPixel)
{
    const std::array<BlurCase, 8> cases{{
        {3, 3, 2},
        {5, 17, 2},
        {16, 16, 4},
        {17, 3, 6},
        {31, 33, 10},
        {48, 20, 16},
        {133, 97, 18},
        {70, 260, 28},
    }};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height) + " x" + juce::String(c.repetitions));
        const auto picture = noisePicture(c.width, c.height, c.width * 1000 + c.height);
        auto shape = picture.convertedToFormat(juce::Image::SingleChannel);
        shape.duplicateIfShared();
        const auto expected = blurredOneByOne(shape, c.repetitions);
        ovra::ui::blurShadowShape(juce::Image::BitmapData(shape, juce::Image::BitmapData::readWrite), c.repetitions);
        EXPECT_EQ(alphasDiffering(shape, expected), 0);
    }
}
