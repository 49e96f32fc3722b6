// Pictures from outside decoded with the libraries' errors handled: a damaged PNG or JPEG gives
// no picture instead of a crash, a good one its pixels.
#include "ui/kit/PictureDecoding.h"

#include "support/ProgressiveJpeg.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::appearance::decodePngOrJpeg;

juce::MemoryBlock encoded(juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::Image checkerboard(int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, ((x + y) % 2) != 0 ? juce::Colour(0x80ff0000) : juce::Colour(0xff0000ff));
    return image;
}

// A PNG whose IEND checksum is wrong (found by the fuzzer) made libpng report an error, which the
// framework's reader answered by jumping into a frame that had returned. Its pixels are whole:
// it decodes. A damaged header or a cut-off file gives no picture.
TEST(PictureDecoding, APngTheLibraryComplainsAboutDecodesOrGivesNoPictureButNeverCrashes)
{
    juce::PNGImageFormat png;
    auto bytes = encoded(png, checkerboard(2, 2));
    auto* raw = static_cast<unsigned char*>(bytes.getData());
    raw[bytes.getSize() - 4] ^= 0xff; // the IEND chunk's CRC
    const auto image = decodePngOrJpeg(bytes.getData(), bytes.getSize(), 1 << 20);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0xff0000ff));

    auto header = encoded(png, checkerboard(2, 2));
    static_cast<unsigned char*>(header.getData())[29] ^= 0xff; // the IHDR chunk's CRC
    EXPECT_FALSE(decodePngOrJpeg(header.getData(), header.getSize(), 1 << 20).isValid());
    for (size_t cut : {size_t(8), size_t(30), bytes.getSize() / 2})
        EXPECT_FALSE(decodePngOrJpeg(bytes.getData(), cut, 1 << 20).isValid()) << cut;
}

TEST(PictureDecoding, APngKeepsItsPixelsPremultiplied)
{
    juce::PNGImageFormat png;
    const auto bytes = encoded(png, checkerboard(3, 2));
    const auto image = decodePngOrJpeg(bytes.getData(), bytes.getSize(), 1 << 20);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0xff0000ff));
    const auto half = image.getPixelAt(1, 0);
    EXPECT_EQ(half.getAlpha(), 0x80);
    EXPECT_NEAR(half.getRed(), 0xff, 2);
    EXPECT_FALSE(decodePngOrJpeg(bytes.getData(), bytes.getSize(), 5).isValid()) << "more pixels than allowed";
}

TEST(PictureDecoding, AJpegDecodesOpaqueAndACutOneGivesNoPicture)
{
    juce::JPEGImageFormat jpeg;
    juce::Image source(juce::Image::RGB, 40, 24, true);
    source.clear(source.getBounds(), juce::Colours::green);
    const auto bytes = encoded(jpeg, source);
    const auto image = decodePngOrJpeg(bytes.getData(), bytes.getSize(), 1 << 20);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 40);
    EXPECT_EQ(image.getHeight(), 24);
    const auto pixel = image.getPixelAt(20, 12);
    EXPECT_EQ(pixel.getAlpha(), 255);
    EXPECT_GT(pixel.getGreen(), 100);
    EXPECT_LT(pixel.getRed(), 40);
    for (size_t cut : {size_t(3), size_t(40), bytes.getSize() / 2})
        EXPECT_FALSE(decodePngOrJpeg(bytes.getData(), cut, 1 << 20).isValid()) << cut;
    auto damaged = bytes;
    static_cast<unsigned char*>(damaged.getData())[bytes.getSize() / 2] ^= 0x55;
    // A damaged scan may still decode into wrong pixels; it must not crash.
    (void) decodePngOrJpeg(damaged.getData(), damaged.getSize(), 1 << 20);
}

TEST(PictureDecoding, OtherBytesGiveNoPicture)
{
    const char text[] = "GIF89a not a png";
    ovra::ui::appearance::PictureProblem problem = ovra::ui::appearance::PictureProblem::none;
    EXPECT_FALSE(decodePngOrJpeg(text, sizeof(text), 1 << 20, &problem).isValid());
    EXPECT_EQ(problem, ovra::ui::appearance::PictureProblem::unreadable);
    EXPECT_FALSE(decodePngOrJpeg(nullptr, 0, 1 << 20).isValid());
}

// Each scan of a progressive picture passes over all its blocks, so a small file of thousands
// of tiny scans took minutes: a picture of up to maxJpegScans scans decodes, one of more is
// refused for its scans when the decoder reaches the next one.
TEST(PictureDecoding, AProgressivePictureOfMoreScansThanAllowedIsRefusedForThem)
{
    using ovra::ui::appearance::maxJpegScans;
    using ovra::ui::appearance::PictureProblem;
    const int ownScans = ovra::test::progressiveJpegWithExtraScans(64, 0).scans;
    ASSERT_GT(ownScans, 1) << "the encoder wrote a progressive picture";
    const struct
    {
        int scans;
        PictureProblem problem;
    } cases[] = {
        {ownScans, PictureProblem::none},
        {maxJpegScans, PictureProblem::none},
        {maxJpegScans + 1, PictureProblem::tooManyScans},
        {4000, PictureProblem::tooManyScans},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scans);
        const auto picture = ovra::test::progressiveJpegWithExtraScans(64, c.scans - ownScans);
        ASSERT_EQ(picture.scans, c.scans);
        auto problem = PictureProblem::unreadable;
        const auto image = decodePngOrJpeg(picture.bytes.getData(), picture.bytes.getSize(), 1 << 20, &problem);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(image.isValid(), c.problem == PictureProblem::none);
        if (image.isValid())
        {
            EXPECT_NEAR(image.getPixelAt(32, 32).getBrightness(), 128.0f / 255.0f, 0.02f);
        }
    }
}
} // namespace
