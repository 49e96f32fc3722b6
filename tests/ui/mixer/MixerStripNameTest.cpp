// A strip's name at the desk's default size: drawn whole where it fits at a smaller size, else
// shortened in its middle so that the part that tells two names apart stays; its text tall enough
// to read and standing out from the name box (measured on a snapshot).
#include "ui/face/ColourContrast.h"
#include "ui/mixer/MixerStripComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/face/MachineAssets.h"
#include "ui/mixer/MixerDeskLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace ovra::test
{
namespace
{
// The ink drawn in an area of a snapshot: the rows it spans and its darkest and lightest colours
// against the area's most common (background) colour.
struct InkMeasure
{
    int top = -1, bottom = -1;
    int left = -1, right = -1;
    double contrast = 1.0;
};

InkMeasure measureInk(const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB()];
    const auto background = juce::Colour(
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
            ->first);
    InkMeasure m;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            const auto ratio = ui::contrastRatio(c, background);
            if (ratio < 1.5)
                continue;
            m.contrast = std::max(m.contrast, ratio);
            if (m.top < 0)
                m.top = y;
            m.bottom = y + 1;
            m.left = m.left < 0 ? x : std::min(m.left, x);
            m.right = std::max(m.right, x + 1);
        }
    return m;
}

// The size of a pad strip on the desk in a window of the default size.
juce::Rectangle<int> defaultPadStripSize()
{
    const auto layout = MixerDeskLayout::compute(894, 671, 1);
    return {juce::roundToInt(MixerDeskLayout::stripWidth * layout.scale),
            juce::roundToInt(MixerDeskLayout::consoleHeight * layout.scale)};
}

// The size of a pad strip on the desk in a window w x h.
juce::Rectangle<int> padStripSizeIn(int w, int h)
{
    const auto layout = MixerDeskLayout::compute(w, h, 1);
    return {juce::roundToInt(MixerDeskLayout::stripWidth * layout.scale),
            juce::roundToInt(MixerDeskLayout::consoleHeight * layout.scale)};
}
} // namespace

TEST(MixerStripName, KnobLegendsReadAtTheDefaultSizeAndTheKnobsStayPut)
{
    MachineAssets::ensureLoaded();
    struct Legend
    {
        StripField field;
        const char* text;
    };
    const Legend legends[] = {{StripField::gain, "GAIN"},       {StripField::compressor, "COMP"},
                              {StripField::eqHigh, "HI"},        {StripField::eqHighMid, "HI-MID"},
                              {StripField::eqLowMid, "LO-MID"}, {StripField::eqLow, "LOW"}};
    for (const auto& window : {juce::Point<int>(894, 671), juce::Point<int>(1920, 1080)})
        for (const bool dark : {false, true})
        {
            const auto size = padStripSizeIn(window.x, window.y);
            ASSERT_FALSE(size.isEmpty());
            MixerStripComponent strip;
            strip.setStrip(assignTargets::DeskTier::pad, {MixerStripRef::Pad, 0});
            strip.setDarkMode(dark);
            strip.setSize(size.getWidth(), size.getHeight());
            MixerStripComponent::DisplayState state;
            state.shortLabel = "A1";
            state.displayName = "Kick";
            strip.setDisplayState(state);
            const auto w = static_cast<float>(size.getWidth());
            const auto h = static_cast<float>(size.getHeight());
            const auto image = ComponentSnapshot::renderAndWrite(
                strip, "mixer-strip-legends-" + juce::String(window.x) + (dark ? "-dark" : ""));
            for (const auto& legend : legends)
            {
                SCOPED_TRACE(juce::String(legend.text) + " in a strip " + juce::String(size.getWidth()) + " x " +
                             juce::String(size.getHeight()) + (dark ? " dark" : ""));
                // The knob is where the artwork has it.
                auto* knob = strip.knob(legend.field);
                ASSERT_NE(knob, nullptr);
                EXPECT_EQ(knob->getBounds(),
                          mixerstrip::knobBox(assignTargets::DeskTier::pad, legend.field, dark, w, h).bounds);
                // Left of the knob's tick ring, about its centre: the legend's ink.
                const auto place = mixerstrip::knobPlace(assignTargets::DeskTier::pad, legend.field, dark);
                const juce::Rectangle<int> area(juce::roundToInt(0.01f * w), juce::roundToInt(place.y * h) - 9,
                                                juce::roundToInt((place.x - 1.3f * place.r - 0.01f) * w), 18);
                const auto ink = measureInk(image, area);
                ASSERT_GE(ink.top, 0) << "no legend drawn";
                // Capitals of a 9-pixel font.
                EXPECT_GE(ink.bottom - ink.top, 6);
                EXPECT_GE(ink.contrast, 4.5);
                // Whole: as wide as the text at the smallest readable size, narrowed at most to 70 %.
                const float whole = MachineAssets::boldFont(9.0f).getStringWidthFloat(legend.text) * 0.7f;
                EXPECT_GE(static_cast<float>(ink.right - ink.left), whole - 2.0f) << "the legend is cut";
            }
            {
                SCOPED_TRACE(juce::String("GROUP in a strip ") + juce::String(size.getWidth()) + (dark ? " dark" : ""));
                // Between the group's minus and plus, clear of both.
                const auto down = strip.zoneBounds(MixerStripComponent::Zone::GroupDown).toNearestInt();
                const auto up = strip.zoneBounds(MixerStripComponent::Zone::GroupUp).toNearestInt();
                const juce::Rectangle<int> area(down.getRight() + 2, down.getCentreY() - 9,
                                                up.getX() - down.getRight() - 4, 18);
                const auto ink = measureInk(image, area);
                ASSERT_GE(ink.top, 0) << "no legend drawn";
                EXPECT_GE(ink.bottom - ink.top, 6);
                EXPECT_GE(ink.contrast, 4.5);
            }
        }
    MachineAssets::releaseAll();
}

TEST(MixerStripName, AtTheDefaultSizeNamesReadWholeOrKeepTheirDistinguishingEnd)
{
    const auto size = defaultPadStripSize();
    ASSERT_FALSE(size.isEmpty());
    MachineAssets::ensureLoaded();
    struct Case
    {
        const char* name;
        const char* shown; // empty: the whole name
    };
    for (const auto& c : {Case{"Ghost Kick 01", ""}, Case{"Ghost Kick 02", ""}, Case{"Snare Rim", ""},
                          Case{"Ghost Kick Layered Long 07", "07"}, Case{"Open Hat Long Tail Take", "Take"}})
    {
        MixerStripComponent strip;
        strip.setStrip(assignTargets::DeskTier::pad, {MixerStripRef::Pad, 0});
        strip.setSize(size.getWidth(), size.getHeight());
        MixerStripComponent::DisplayState state;
        state.shortLabel = "A1";
        state.displayName = c.name;
        strip.setDisplayState(state);
        const juce::String name(c.name);
        const auto shown = strip.shownName();
        if (juce::String(c.shown).isEmpty())
        {
            EXPECT_EQ(shown, name) << "in a strip " << size.getWidth() << " wide";
        }
        else
        {
            EXPECT_TRUE(shown.endsWith(c.shown)) << name << " shown as " << shown;
            EXPECT_TRUE(shown.startsWith(name.substring(0, 3))) << name << " shown as " << shown;
        }
        const auto image = ComponentSnapshot::renderAndWrite(
            strip, "mixer-strip-name-" + name.replaceCharacter(' ', '-').toLowerCase());
        const auto box = strip.zoneBounds(MixerStripComponent::Zone::Name).toNearestInt();
        const auto ink = measureInk(image, box);
        ASSERT_GE(ink.top, 0) << name << ": no text drawn";
        // Capitals and ascenders over descenders: at least 9 pixels for a readable size.
        EXPECT_GE(ink.bottom - ink.top, 9) << name;
        EXPECT_GE(ink.contrast, 4.5) << name;
    }
    MachineAssets::releaseAll();
}
} // namespace ovra::test
