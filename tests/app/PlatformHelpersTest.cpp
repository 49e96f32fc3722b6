#include "app/PlatformProbes.h"
#include "ui/kit/PluginIconCache.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// The program's own icon loader, as the standalone program installs it, for one test.
struct ProgramIconLoader
{
    ProgramIconLoader()
    {
        ovra::ui::PluginIconCache::setLoader(
            [this](const juce::String& format, const juce::String& source, int size)
            {
                ++asked;
                return ovra::app::loadAudioUnitIcon(format, source, size);
            });
    }
    ~ProgramIconLoader() { ovra::ui::PluginIconCache::setLoader({}); }
    int asked = 0;
};

// A plug-in list's icon square: with no icon the platform can give, every plug-in, whatever its
// format, shows the lettered tile in the placeholder colour, and each variant is looked up once.
TEST(PlatformProbes, PluginRowsShowTheLetteredTileForEveryFormat)
{
    ProgramIconLoader loader;
    auto cache = ovra::ui::PluginIconCache::getShared();
    const juce::Colour placeholder(0xFF404040);
    for (const auto& [format, source] : {std::pair{"AudioUnit", "AudioUnit:Effects/aufx,abcd,Manu"},
                                         std::pair{"VST3", "/plugins/Echo.vst3"}})
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            juce::Image image(juce::Image::ARGB, 40, 40, true);
            {
                juce::Graphics g(image);
                g.fillAll(juce::Colours::black);
                ovra::ui::drawPluginIcon(*cache, g, format, source, "echo", {10.0f, 10.0f, 20.0f, 20.0f},
                                     placeholder, juce::Colours::white);
            }
            EXPECT_EQ(image.getPixelAt(20, 11), placeholder) << format << ": the tile";
            int white = 0;
            for (int y = 10; y < 30; ++y)
                for (int x = 10; x < 30; ++x)
                    white += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
            EXPECT_GT(white, 10) << format << ": the initial";
        }
    }
    EXPECT_EQ(loader.asked, 2) << "one look-up per variant";
}

// Four-character codes (plug-in types and makers in identifiers): trimmed, padded with blanks,
// cut to four, each character's low 8 bits.
TEST(PlatformProbes, FourCharCodesAreTrimmedPaddedAndCut)
{
    struct Case
    {
        const char* text;
        juce::uint32 code;
    };
    for (const auto& c : {Case{"aufx", 0x61756678u}, Case{" ab ", 0x61622020u}, Case{"  aufx\t", 0x61756678u},
                          Case{"aufxyz", 0x61756678u}, Case{"", 0x20202020u}, Case{"a", 0x61202020u}})
        EXPECT_EQ(ovra::app::fourCharCodeFromString(c.text), c.code) << "'" << c.text << "'";
    EXPECT_EQ(ovra::app::fourCharCodeFromString(juce::String::fromUTF8("\xc3\xa9")) >> 24, 0xE9u)
        << "a character above 127 keeps its low 8 bits";
}
} // namespace
