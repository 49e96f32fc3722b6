/*
 * Exercises the store of decoded artwork, the image helpers around it, the lamp glow and the
 * embedded resource table. The store is static and counts its users, so each test that loads must
 * give its load back, either by releaseAll or by the scope of a LoadedFaceAssets. Several tests
 * look at the unloaded state first, and a load left behind by another test would break them.
 * Colour and crop helpers are checked on tiny images made in place, where each expected value can
 * be computed by hand.
 */
#include "ui/kit/LampGlow.h"
#include "ui/kit/MachineAssets.h"

#include "ui/FaceTestSupport.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstring>

namespace ovra
{
namespace
{
TEST(MachineAssets, TwoLoadsAndOneReleaseKeepTheArtTheSecondReleaseEmptiesIt)
{
    EXPECT_FALSE(ui::MachineAssets::isLoaded());
    ui::MachineAssets::releaseAll(); // a release without a load changes nothing
    EXPECT_EQ(ui::MachineAssets::userCount(), 0);

    // Two users now hold the art, as when two processors live in one process. Only the release
    // that brings the count back to zero may drop the images.
    ui::MachineAssets::ensureLoaded();
    ui::MachineAssets::ensureLoaded();
    ASSERT_TRUE(ui::MachineAssets::isLoaded());
    // The enum's count entry serves as the end of the loop, so a newly added slot is covered
    // without a change here, and a slot whose art fails to load is named by its number.
    for (int slot = 0; slot < static_cast<int>(ui::MachineImage::count); ++slot)
        EXPECT_TRUE(ui::MachineAssets::image(static_cast<ui::MachineImage>(slot)).isValid())
            << "slot " << slot;
    for (int icon = 0; icon < static_cast<int>(ui::MachineAssets::WaveIcon::count); ++icon)
        EXPECT_TRUE(ui::MachineAssets::waveIcon(static_cast<ui::MachineAssets::WaveIcon>(icon)).isValid());
    EXPECT_TRUE(ui::MachineAssets::padIcon(ui::MachineAssets::PadIcon::Rename).isValid());
    EXPECT_TRUE(ui::MachineAssets::delayFaceplates(2).second.isValid());
    // A variant without faceplates gives invalid images instead of failing, so callers can test
    // the result with isValid.
    EXPECT_FALSE(ui::MachineAssets::delayFaceplates(3).first.isValid());
    EXPECT_TRUE(ui::MachineAssets::stripLeftBlank().isValid());
    EXPECT_TRUE(ui::MachineAssets::stripRightHybrid().isValid());

    ui::MachineAssets::releaseAll();
    EXPECT_TRUE(ui::MachineAssets::isLoaded());
    EXPECT_TRUE(ui::MachineAssets::image(ui::MachineImage::knob_png).isValid());
    ui::MachineAssets::releaseAll();
    EXPECT_FALSE(ui::MachineAssets::isLoaded());
    // Asking for a slot after the last release is allowed; it gives an invalid image and does not
    // load the art again.
    EXPECT_FALSE(ui::MachineAssets::image(ui::MachineImage::knob_png).isValid());
    EXPECT_FALSE(ui::MachineAssets::stripFootCrop().isValid());
}

// The effect plates' table and the views keep a reference to the slots they were given and read
// it without asking again: after the last processor goes and a new one comes, those slots hold
// their art at once.
TEST(MachineAssets, ASlotHandedOutBeforeAReleaseHoldsItsArtAfterTheNextLoad)
{
    ui::MachineAssets::ensureLoaded();
    // This has to stay a reference. A juce::Image copy shares and keeps alive the pixel data, so a
    // copy would still be valid after the release and the test would say nothing about the slot
    // itself.
    const juce::Image& plate = ui::MachineAssets::image(ui::MachineImage::fpdelaytapeactive_jpg);
    ASSERT_TRUE(plate.isValid());
    const int width = plate.getWidth();
    ui::MachineAssets::releaseAll();
    ASSERT_FALSE(ui::MachineAssets::isLoaded());
    EXPECT_FALSE(plate.isValid());

    ui::MachineAssets::ensureLoaded();
    EXPECT_TRUE(plate.isValid()) << "the held reference shows the plate without a second request";
    EXPECT_EQ(plate.getWidth(), width);
    ui::MachineAssets::releaseAll();
}

TEST(MachineAssets, TheGeneratedArtKeepsTheGeometryTheFaceReads)
{
    test::LoadedFaceAssets assets;
    struct Case
    {
        ui::MachineImage slot;
        bool alpha;
    };
    // Code that draws these slots depends on the alpha channel: the buttons, the knob and the lamp
    // have transparent parts, while the pad is stored opaque.
    for (const auto& c :
         {Case{ui::MachineImage::buttonnew_png, true}, Case{ui::MachineImage::buttonrednew_png, true},
          Case{ui::MachineImage::pad_jpg, false}, Case{ui::MachineImage::knob_png, true},
          Case{ui::MachineImage::ledon_png, true}})
        EXPECT_EQ(ui::MachineAssets::image(c.slot).hasAlphaChannel(), c.alpha) << static_cast<int>(c.slot);
    const auto sidebar = ui::MachineAssets::decodeEmbedded("sidebar_png");
    EXPECT_EQ(sidebar.getWidth(), 770);
    EXPECT_EQ(sidebar.getHeight(), 3436);
    // The mixer's strips and side panels at twice their design units (the desk's artwork rescale
    // and the strips' fractions rely on the proportions).
    struct Strip
    {
        ui::MachineImage slot;
        int designWidth;
    };
    // A strip of design width 298 must be 596 by 3372 pixels. All eight share the design height
    // 1686, so only the width is listed.
    for (const auto& s : {Strip{ui::MachineImage::mixerstrip_jpg, 298}, Strip{ui::MachineImage::mixerstripdark_jpg, 298},
                          Strip{ui::MachineImage::mixerstripgroup_jpg, 298},
                          Strip{ui::MachineImage::mixerstripgroupdark_jpg, 298},
                          Strip{ui::MachineImage::mixermasterstrip_jpg, 308},
                          Strip{ui::MachineImage::mixermasterstripdark_jpg, 308}, Strip{ui::MachineImage::mixerleft_jpg, 67},
                          Strip{ui::MachineImage::mixerright_jpg, 68}})
        EXPECT_EQ(ui::MachineAssets::image(s.slot).getBounds(), juce::Rectangle<int>(0, 0, 2 * s.designWidth, 2 * 1686))
            << static_cast<int>(s.slot);
    // The stored inverted LCD picture is the plain one inverted.
    const auto& plain = ui::MachineAssets::image(ui::MachineImage::realisticlcd_png);
    const auto& inverted = ui::MachineAssets::image(ui::MachineImage::realisticlcdinverted_png);
    // One pixel stands for the whole picture: in an inverted pair each channel and its counterpart
    // add up to 255.
    const auto p = plain.getPixelAt(500, 160);
    const auto q = inverted.getPixelAt(500, 160);
    EXPECT_EQ(p.getRed() + q.getRed(), 255);
    EXPECT_EQ(p.getGreen() + q.getGreen(), 255);
}

TEST(MachineAssets, APixelAtTheMeanLuminanceTakesTheTintExactly)
{
    juce::Image source(juce::Image::RGB, 4, 1, true);
    source.setPixelAt(0, 0, juce::Colour(0xFF606060));
    source.setPixelAt(1, 0, juce::Colour(0xFF606060));
    source.setPixelAt(2, 0, juce::Colour(0xFF202020));
    source.setPixelAt(3, 0, juce::Colour(0xFFA0A0A0)); // mean of the four: 0x60
    // In numbers: (0x60 + 0x60 + 0x20 + 0xA0) / 4 = 0x60, given as a fraction of 255, about 0.376.
    const float mean = ui::MachineAssets::meanLuminance(source);
    EXPECT_NEAR(mean, 0x60 / 255.0f, 1e-5f);
    const juce::Colour tint(0xFF3080C0);
    // Each pixel becomes the tint shifted by its distance from the mean, so a pixel at the mean
    // shows the tint unchanged.
    const auto tinted = ui::MachineAssets::makeTintedImage(source, tint, mean);
    EXPECT_EQ(tinted.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(tinted.getPixelAt(0, 0), tint);
    // Brighter by 0x40 in every channel, clamped at full.
    EXPECT_EQ(tinted.getPixelAt(3, 0), juce::Colour(0xFF70C0FF));
    // Darker by 0x40: red 0x30 would fall below zero and stops at 0, green goes from 0x80 to 0x40
    // and blue from 0xC0 to 0x80.
    EXPECT_EQ(tinted.getPixelAt(2, 0), juce::Colour(0xFF004080));
    EXPECT_EQ(ui::MachineAssets::averageColour(source), juce::Colour(0xFF606060));
    // An image without pixels averages to opaque black, and a fully transparent one has a mean of
    // zero.
    EXPECT_EQ(ui::MachineAssets::averageColour({}), juce::Colour(0xFF000000));
    EXPECT_EQ(ui::MachineAssets::meanLuminance(juce::Image(juce::Image::ARGB, 2, 2, true)), 0.0f);
}

TEST(MachineAssets, TintsRebuildOnChangeOnlyAndDoNotOutliveARelease)
{
    test::LoadedFaceAssets assets;
    using Kind = ui::MachineAssets::TintKind;
    // Without a tint colour there is no tinted image; tintableImage gives the untinted art to
    // start from.
    EXPECT_FALSE(ui::MachineAssets::tintedImage(Kind::Button, false).isValid());
    const auto base = ui::MachineAssets::tintableImage(Kind::Button, false);
    // Equal pixel data pointers show that the base shares the slot's pixels and is not a copy.
    EXPECT_EQ(base.getPixelData(), ui::MachineAssets::image(ui::MachineImage::buttonnew_png).getPixelData());
    const auto swatch = ui::MachineAssets::swatchColour(Kind::Button);
    EXPECT_EQ(swatch, ui::MachineAssets::averageColour(base));

    // The alpha of 0x80 is there on purpose: the swatch read back below is 0xFF3366CC, so a tint
    // is taken as opaque.
    ui::MachineAssets::setTintColour(Kind::Button, juce::Colour(0x803366CC));
    const auto first = ui::MachineAssets::tintedImage(Kind::Button, true);
    ASSERT_TRUE(first.isValid());
    ui::MachineAssets::setTintColour(Kind::Button, juce::Colour(0x803366CC));
    // Comparing pointers tells a kept image from an equal rebuilt one. Because first still holds
    // its pixel data, a rebuilt image could not land at the same address by chance.
    EXPECT_EQ(ui::MachineAssets::tintedImage(Kind::Button, true).getPixelData(), first.getPixelData())
        << "the same tint again rebuilds nothing";
    EXPECT_EQ(ui::MachineAssets::swatchColour(Kind::Button), juce::Colour(0xFF3366CC));
    // Kinds are tinted separately, so a button tint leaves the pads without one.
    EXPECT_FALSE(ui::MachineAssets::tintedImage(Kind::Pad, false).isValid());
    // An empty optional removes the tint, and the tinted image goes with it.
    ui::MachineAssets::setTintColour(Kind::Button, std::nullopt);
    EXPECT_FALSE(ui::MachineAssets::tintedImage(Kind::Button, false).isValid());
}

TEST(MachineAssets, CropsAreIndependentCopiesClampedToTheImage)
{
    juce::Image source(juce::Image::ARGB, 10, 10, true);
    source.clear(source.getBounds(), juce::Colours::red);
    auto whole = ui::MachineAssets::cropRelative(source, {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(whole.getBounds(), source.getBounds());
    // Painting over the crop must not reach the source. Plain juce::Image copies share pixels, so
    // the crop needs pixel data of its own.
    whole.clear(whole.getBounds(), juce::Colours::blue);
    EXPECT_EQ(source.getPixelAt(5, 5), juce::Colours::red);
    // The four numbers are left, top, right and bottom edges, not a size. Here left equals right,
    // so the crop is empty and the result invalid.
    EXPECT_FALSE(ui::MachineAssets::cropRelative(source, {0.5f, 0.0f, 0.5f, 1.0f}).isValid());
    // Left -1 is clamped to 0 and bottom 2 to 1. Top 2.5 rounds down to 2 and right 3.1 rounds up
    // to 4, which leaves 4 by 8 pixels.
    EXPECT_EQ(ui::MachineAssets::cropRelative(source, {-1.0f, 0.25f, 0.31f, 2.0f}).getBounds(),
              juce::Rectangle<int>(0, 0, 4, 8));
}

TEST(MachineAssets, BytesThatDoNotDecodeGiveTheMagentaCross)
{
    const char garbage[] = "not an image at all";
    const auto image = ui::MachineAssets::decodeImageOrMissing(garbage, (int)sizeof(garbage));
    ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 64, 64));
    // This point lies on neither the cross nor the frame, so it shows the plain magenta ground.
    EXPECT_EQ(image.getPixelAt(20, 40), juce::Colour(0xFFFF00FF));
    EXPECT_GT(image.getPixelAt(32, 32).getGreen(), 200) << "the white cross";
    EXPECT_GT(image.getPixelAt(63, 20).getGreen(), 200) << "the white frame";
    EXPECT_EQ(ui::MachineAssets::decodeImageOrMissing(nullptr, 0).getPixelAt(20, 40),
              juce::Colour(0xFFFF00FF));
}

TEST(MachineAssets, EffectIconsComeByKeyAndMissesAreRemembered)
{
    EXPECT_FALSE(ui::MachineAssets::effectIcon("").isValid());
    const auto reverb = ui::MachineAssets::effectIcon("reverb");
    ASSERT_TRUE(reverb.isValid());
    // The second request returns the same pixel data, so an icon is decoded once and then shared.
    EXPECT_EQ(ui::MachineAssets::effectIcon("reverb").getPixelData(), reverb.getPixelData());
    EXPECT_FALSE(ui::MachineAssets::effectIcon("nosuchfx").isValid());
}

TEST(MachineAssets, FontsComeFromTheEmbeddedTypefacesOnceLoaded)
{
    // The order matters here: the fallback font must be read before the LoadedFaceAssets below
    // loads the embedded typefaces.
    const auto before = ui::MachineAssets::regularFont(14.0f);
    EXPECT_EQ(before.getTypefaceName(), "Arial") << "the fallback family before the load";
    test::LoadedFaceAssets assets;
    const auto regular = ui::MachineAssets::regularFont(14.0f);
    EXPECT_TRUE(regular.getTypefaceName().startsWith("DejaVu Sans")) << regular.getTypefaceName();
    EXPECT_FLOAT_EQ(regular.getHeight(), 14.0f);
    EXPECT_TRUE(ui::MachineAssets::boldFont(10.0f).getTypefaceStyle().contains("Bold"));
    EXPECT_EQ(ui::MachineAssets::monoFont(10.0f).getTypefaceName(), "DejaVu Sans Mono");

    // The LCD's face draws the eight bar heights and the note glyph itself.
    const auto mono = ui::MachineAssets::monoFont(40.0f);
    const auto shape = [&mono](juce::juce_wchar c)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(mono, juce::String::charToString(c), 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath(path);
        return path.getBounds();
    };
    // U+E000 is a private use code point, taken here as one the font lacks. Its outline is the
    // shape that every real glyph must differ from.
    const auto missing = shape(0xE000);
    for (juce::juce_wchar c = 0x2581; c <= 0x2588; ++c)
        EXPECT_NE(shape(c), missing) << std::hex << (int)c;
    EXPECT_NE(shape(0x266A), missing);
    // U+2581 is the lowest bar and U+2588 the full block, so their outlines must differ in height.
    EXPECT_LT(shape(0x2581).getHeight(), shape(0x2588).getHeight());
}

TEST(MachineAssets, TheLampGlowsOnlyWhenLitAndLoaded)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        ui::drawLampGlow(g, true, {10.0f, 10.0f, 20.0f, 20.0f});
    }
    EXPECT_EQ(image.getPixelAt(20, 20).getAlpha(), 0) << "nothing while the assets are not loaded";
    test::LoadedFaceAssets assets;
    {
        // The same image is drawn on again. That works only because the unloaded pass left it
        // fully transparent.
        juce::Graphics g(image);
        ui::drawLampGlow(g, true, {10.0f, 10.0f, 20.0f, 20.0f});
    }
    // The centre is x = 20 and the reach 0.8 * 20 = 16, so the glow starts near x = 4. Pixel 6 is
    // outside the lamp, whose left edge is at 10, but inside the glow.
    EXPECT_GT(image.getPixelAt(6, 20).getAlpha(), 0) << "the glow reaches 0.8 of the side from the centre";
    EXPECT_GT(image.getPixelAt(20, 20).getRed(), 200);
}

// The resource table: every name finds its own bytes, only the exact name finds them.
TEST(BinaryDataLookup, EveryNameResolvesToItselfAndNothingElseDoes)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // Starting from -1 shows that the lookup itself writes the size.
        int size = -1;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        ASSERT_NE(data, nullptr) << BinaryData::namedResourceList[i];
        EXPECT_GT(size, 0);
    }
    int size = -1;
    const char* click = BinaryData::getNamedResource("metronome_wav", size);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(size, 5336);
    EXPECT_EQ(std::memcmp(click, "RIFF", 4), 0);

    // "metronome_wav" with one byte one higher and the next 31 lower hashes the same.
    const char twin[] = {'m', 'e', 't', 'r', 'o', 'n', 'o', 'm', 'e', '_', 'w', 'a' + 1, 'v' - 31, 0};
    // Raising a character by one adds 31 to a hash that multiplies by 31 at each step, and
    // lowering the next by 31 cancels it. The twin is therefore told apart only by comparing the
    // names themselves.
    for (const char* name : {"metronome.wav", "", static_cast<const char*>(nullptr), twin})
    {
        size = -1;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr) << (name != nullptr ? name : "null");
        // A miss also sets the size to zero, so a caller never reads a stale length next to a null
        // pointer.
        EXPECT_EQ(size, 0);
    }
}
} // namespace
} // namespace ovra
