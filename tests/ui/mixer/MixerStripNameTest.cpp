// A strip's texts at the desk's sizes: its name drawn whole where it fits at a smaller size, else
// shortened in its middle so that the part that tells two names apart stays, and the legends over the
// artwork's own; each tall enough to read and standing out from the ground behind it, whole
// (measured on snapshots), with the knobs and the fader left where the artwork has them.
#include "ui/kit/ColourContrast.h"
#include "ui/mixer/MixerStripComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mixer/MixerDeskLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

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
    const auto layout = ui::MixerDeskLayout::compute(894, 671, 1);
    return {juce::roundToInt(ui::MixerDeskLayout::stripWidth * layout.scale),
            juce::roundToInt(ui::MixerDeskLayout::consoleHeight * layout.scale)};
}

// A legend the strip must show, and the area of its snapshot where its ink is looked for (or
// the areas, when it may stand on either side of its knob); words are written in capitals 9
// pixels tall or taller, numbers at least as tall as in a 9-pixel font.
struct ExpectedLegend
{
    juce::String text;
    juce::Rectangle<int> area;
    juce::Rectangle<int> otherArea;
    bool word = true;
};

// The legends of a strip w x h of a tier, each where the artwork puts its own: left of each knob,
// EQ on its rule, GROUP (between the pad's group buttons, over a group's meter), the master's
// TRIM and COMP under their knobs and RUN / STOP under its button, and every fader mark's number
// right of its tick.
std::vector<ExpectedLegend> expectedLegends(const ui::MixerStripComponent& strip, float w, float h)
{
    using assignTargets::DeskTier;
    const auto tier = strip.tier();
    const bool dark = strip.isDarkMode();
    std::vector<ExpectedLegend> out;
    const auto box = [](float left, float right, float top, float bottom)
    {
        return juce::Rectangle<int>::leftTopRightBottom(juce::roundToInt(left), juce::roundToInt(top),
                                                        juce::roundToInt(right), juce::roundToInt(bottom));
    };
    const auto add = [&](const juce::String& text, float left, float right, float top, float bottom)
    { out.push_back({text, box(left, right, top, bottom), {}}); };
    if (tier == DeskTier::master)
    {
        for (const auto& [field, text] : {std::pair{StripField::gain, "TRIM"}, std::pair{StripField::compressor, "COMP"}})
        {
            const auto place = ui::mixerstrip::knobPlace(tier, field, dark);
            const float top = place.y * h + 1.2f * place.r * w;
            add(text, (place.x - 0.3f) * w, (place.x + 0.3f) * w, top, top + 18.0f);
        }
        const auto button = strip.zoneBounds(ui::MixerStripComponent::Zone::RunStop);
        add("RUN / STOP", 0.05f * w, 0.95f * w, button.getBottom() + 1.0f, button.getBottom() + 19.0f);
    }
    else
    {
        const std::pair<StripField, const char*> knobs[] = {
            {StripField::gain, "GAIN"},     {StripField::compressor, "COMP"}, {StripField::eqHigh, "HI"},
            {StripField::eqHighMid, "HI-MID"}, {StripField::eqLowMid, "LO-MID"}, {StripField::eqLow, "LOW"}};
        for (const auto& [field, text] : knobs)
        {
            // Left of the knob's tick ring, about its centre; but for the gain's (whose right has
            // the effects box) maybe right of it.
            const auto place = ui::mixerstrip::knobPlace(tier, field, dark);
            const float top = place.y * h - 10.0f;
            const float bottom = place.y * h + 10.0f;
            add(text, 0.01f * w, (place.x - 1.3f * place.r) * w, top, bottom);
            if (field != StripField::gain)
                out.back().otherArea = box((place.x + 1.3f * place.r) * w, 0.98f * w, top, bottom);
        }
        // On the rule between the dynamics and the bands, right of the knobs.
        add("EQ", 0.66f * w, 0.92f * w, 0.2135f * h - 9.0f, 0.2135f * h + 9.0f);
        if (tier == DeskTier::pad)
        {
            // Between the group's minus and plus, clear of both.
            const auto down = strip.zoneBounds(ui::MixerStripComponent::Zone::GroupDown);
            const auto up = strip.zoneBounds(ui::MixerStripComponent::Zone::GroupUp);
            add("GROUP", down.getRight() + 2.0f, up.getX() - 2.0f, down.getCentreY() - 9.0f,
                down.getCentreY() + 9.0f);
        }
        else
        {
            add("GROUP", 0.06f * w, 0.94f * w, 0.505f * h - 9.0f, 0.505f * h + 9.0f);
        }
    }
    // The fader's marks, bottom to top: each number between its neighbours' halfway rows.
    const char* marks[] = {"-\xe2\x88\x9e", "-40", "-30", "-20", "-15", "-10", "-5", "0", "+5", "+10"};
    const auto track = ui::mixerstrip::faderTrack(tier, dark);
    const auto& scale = strip.faderScale();
    const auto rowOf = [&](size_t k)
    { return (track.bottom - scale.positions[k] * (track.bottom - track.top)) * h; };
    for (size_t k = 0; k < ui::MixerFaderScale::markCount; ++k)
    {
        const float y = rowOf(k);
        const float below = k == 0 ? y + 9.0f : std::min(y + 9.0f, (y + rowOf(k - 1)) / 2.0f);
        const float above = k + 1 == ui::MixerFaderScale::markCount ? y - 9.0f : std::max(y - 9.0f, (y + rowOf(k + 1)) / 2.0f);
        add(juce::String::fromUTF8(marks[k]), (track.cx + 0.17f) * w, 0.98f * w, above, below);
        out.back().word = false;
    }
    return out;
}

// The height of a text's ink at the smallest readable size, less a pixel of rounding.
float smallestInkHeight(const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(ui::MachineAssets::boldFont(9.0f), text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath(outline);
    return outline.getBounds().getHeight() - 1.0f;
}
} // namespace

TEST(MixerStripName, LegendsReadAtEveryWindowSizeAndTheControlsStayPut)
{
    using assignTargets::DeskTier;
    ui::MachineAssets::ensureLoaded();
    struct Tier
    {
        DeskTier tier;
        ui::MixerStripRef ref;
        float designWidth;
        std::vector<StripField> knobs;
    };
    const Tier tiers[] = {
        {DeskTier::pad, {ui::MixerStripRef::Pad, 0}, ui::MixerDeskLayout::stripWidth,
         {StripField::gain, StripField::compressor, StripField::eqHigh, StripField::eqHighMid,
          StripField::eqLowMid, StripField::eqLow}},
        {DeskTier::group, {ui::MixerStripRef::Group, 1}, ui::MixerDeskLayout::stripWidth,
         {StripField::gain, StripField::compressor, StripField::eqHigh, StripField::eqHighMid,
          StripField::eqLowMid, StripField::eqLow}},
        {DeskTier::master, {ui::MixerStripRef::Master, -1}, ui::MixerDeskLayout::masterWidth,
         {StripField::gain, StripField::compressor}}};
    for (const auto& window : {juce::Point<int>(894, 671), juce::Point<int>(1920, 1080), juce::Point<int>(700, 1000)})
        for (const auto& tier : tiers)
            for (const bool dark : {false, true})
            {
                const auto layout = ui::MixerDeskLayout::compute(window.x, window.y, 1);
                const int width = juce::roundToInt(tier.designWidth * layout.scale);
                const int height = juce::roundToInt(ui::MixerDeskLayout::consoleHeight * layout.scale);
                ASSERT_GT(width, 0);
                ui::MixerStripComponent strip;
                strip.setStrip(tier.tier, tier.ref);
                strip.setDarkMode(dark);
                strip.setSize(width, height);
                ui::MixerStripComponent::DisplayState state;
                state.shortLabel = "A1";
                state.displayName = "Kick";
                strip.setDisplayState(state);
                const auto w = static_cast<float>(width);
                const auto h = static_cast<float>(height);
                const auto where = juce::String(static_cast<int>(tier.tier)) + " strip " + juce::String(width) +
                                   " x " + juce::String(height) + (dark ? " dark" : "");
                const auto image = ComponentSnapshot::renderAndWrite(
                    strip, "mixer-strip-legends-" + juce::String(static_cast<int>(tier.tier)) + "-" +
                               juce::String(window.x) + (dark ? "-dark" : ""));
                // The knobs and the fader are where the artwork has them.
                for (const auto field : tier.knobs)
                {
                    auto* knob = strip.knob(field);
                    ASSERT_NE(knob, nullptr) << where;
                    EXPECT_EQ(knob->getBounds(), ui::mixerstrip::knobBox(tier.tier, field, dark, w, h).bounds) << where;
                }
                EXPECT_EQ(strip.fader().getBounds(), ui::mixerstrip::faderBox(tier.tier, dark, w, h).bounds) << where;
                for (const auto& legend : expectedLegends(strip, w, h))
                {
                    SCOPED_TRACE(legend.text + " in the " + where);
                    ASSERT_TRUE(image.getBounds().contains(legend.area));
                    auto ink = measureInk(image, legend.area);
                    if (!legend.otherArea.isEmpty())
                    {
                        ASSERT_TRUE(image.getBounds().contains(legend.otherArea));
                        if (const auto other = measureInk(image, legend.otherArea); other.contrast > ink.contrast)
                            ink = other;
                    }
                    ASSERT_GE(ink.top, 0) << "no legend drawn";
                    // Capitals 9 pixels tall; numbers at least as tall as in a 9-pixel font.
                    EXPECT_GE(static_cast<float>(ink.bottom - ink.top),
                              legend.word ? 9.0f : smallestInkHeight(legend.text));
                    EXPECT_GE(ink.contrast, 4.5);
                    // Whole: as wide as the text at the smallest readable size, narrowed at most to 70 %.
                    const float whole =
                        ui::MachineAssets::boldFont(9.0f).getStringWidthFloat(legend.text) * 0.7f;
                    EXPECT_GE(static_cast<float>(ink.right - ink.left), whole - 2.0f) << "the legend is cut";
                }
            }
    ui::MachineAssets::releaseAll();
}

// Upright the main view shows the desk laid out 894 wide and scaled down to the window's width:
// the legends keep their size on the screen.
TEST(MixerStripName, LegendsReadOnTheScreenWhereTheDeskIsShownScaledDown)
{
    using assignTargets::DeskTier;
    ui::MachineAssets::ensureLoaded();
    const float k = 700.0f / 894.0f;
    const auto layout = ui::MixerDeskLayout::compute(894, static_cast<int>(976.0f / k), 1);
    for (const auto& [tier, ref, design] :
         {std::tuple{DeskTier::pad, ui::MixerStripRef{ui::MixerStripRef::Pad, 0}, ui::MixerDeskLayout::stripWidth},
          std::tuple{DeskTier::master, ui::MixerStripRef{ui::MixerStripRef::Master, -1}, ui::MixerDeskLayout::masterWidth}})
    {
        const int width = juce::roundToInt(design * layout.scale);
        const int height = juce::roundToInt(ui::MixerDeskLayout::consoleHeight * layout.scale);
        juce::Component screen;
        juce::Component scaled;
        ui::MixerStripComponent strip;
        screen.addAndMakeVisible(scaled);
        scaled.addAndMakeVisible(strip);
        scaled.setBounds(0, 0, width, height);
        scaled.setTransform(juce::AffineTransform::scale(k));
        screen.setSize(static_cast<int>(std::ceil(static_cast<float>(width) * k)),
                       static_cast<int>(std::ceil(static_cast<float>(height) * k)));
        strip.setStrip(tier, ref);
        strip.setBounds(0, 0, width, height);
        const auto image = ComponentSnapshot::renderAndWrite(screen, "mixer-strip-legends-scaled-" +
                                                                         juce::String(static_cast<int>(tier)));
        for (const auto& legend : expectedLegends(strip, static_cast<float>(width), static_cast<float>(height)))
        {
            if (!legend.word)
                continue;
            SCOPED_TRACE(legend.text + " in a strip shown at " + juce::String(width) + " x " + juce::String(height) +
                         " scaled by " + juce::String(k));
            const auto onScreen = [&](juce::Rectangle<int> r) { return (r.toFloat() * k).getSmallestIntegerContainer(); };
            auto ink = measureInk(image, onScreen(legend.area));
            if (!legend.otherArea.isEmpty())
                if (const auto other = measureInk(image, onScreen(legend.otherArea)); other.contrast > ink.contrast)
                    ink = other;
            ASSERT_GE(ink.top, 0) << "no legend drawn";
            EXPECT_GE(ink.bottom - ink.top, 9);
            EXPECT_GE(ink.contrast, 4.5);
        }
    }
    ui::MachineAssets::releaseAll();
}

TEST(MixerStripName, AtTheDefaultSizeNamesReadWholeOrKeepTheirDistinguishingEnd)
{
    const auto size = defaultPadStripSize();
    ASSERT_FALSE(size.isEmpty());
    ui::MachineAssets::ensureLoaded();
    struct Case
    {
        const char* name;
        const char* shown; // empty: the whole name
    };
    for (const auto& c : {Case{"Ghost Kick 01", ""}, Case{"Ghost Kick 02", ""}, Case{"Snare Rim", ""},
                          Case{"Ghost Kick Layered Long 07", "07"}, Case{"Open Hat Long Tail Take", "Take"}})
    {
        ui::MixerStripComponent strip;
        strip.setStrip(assignTargets::DeskTier::pad, {ui::MixerStripRef::Pad, 0});
        strip.setSize(size.getWidth(), size.getHeight());
        ui::MixerStripComponent::DisplayState state;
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
        const auto box = strip.zoneBounds(ui::MixerStripComponent::Zone::Name).toNearestInt();
        const auto ink = measureInk(image, box);
        ASSERT_GE(ink.top, 0) << name << ": no text drawn";
        // Capitals and ascenders over descenders: at least 9 pixels for a readable size.
        EXPECT_GE(ink.bottom - ink.top, 9) << name;
        EXPECT_GE(ink.contrast, 4.5) << name;
    }
    ui::MachineAssets::releaseAll();
}

// The number a read-out gives, in dB or percent, and its unit; -1000 dB for minus infinity.
std::pair<double, juce::String> readoutValue(const juce::String& text)
{
    if (text.endsWith("%"))
        return {text.dropLastCharacters(1).getDoubleValue(), "%"};
    if (text.startsWith(juce::String::fromUTF8("-\xe2\x88\x9e")) && text.endsWith(" dB"))
        return {-1000.0, "dB"};
    if (text.endsWith(" dB"))
        return {text.dropLastCharacters(3).getDoubleValue(), "dB"};
    return {0.0, "?"};
}

TEST(MixerStripName, ADraggedKnobOrFaderReadsItsValueAboveItUntilReleased)
{
    using assignTargets::DeskTier;
    ui::MachineAssets::ensureLoaded();
    struct Case
    {
        DeskTier tier;
        ui::MixerStripRef ref;
        int window; // 0: the default window, 1: upright
        int control; // a StripField index; -1 the fader
        int dy;
    };
    const Case cases[] = {
        {DeskTier::pad, {ui::MixerStripRef::Pad, 0}, 0, -1, -40},
        {DeskTier::pad, {ui::MixerStripRef::Pad, 0}, 1, -1, 300},
        {DeskTier::pad, {ui::MixerStripRef::Pad, 0}, 0, stripFieldIndex(StripField::gain), 40},
        {DeskTier::pad, {ui::MixerStripRef::Pad, 0}, 1, stripFieldIndex(StripField::compressor), -45},
        {DeskTier::pad, {ui::MixerStripRef::Pad, 0}, 0, stripFieldIndex(StripField::eqLowMid), -30},
        {DeskTier::group, {ui::MixerStripRef::Group, 1}, 0, stripFieldIndex(StripField::gain), -20},
        {DeskTier::master, {ui::MixerStripRef::Master, -1}, 1, stripFieldIndex(StripField::gain), 25},
        {DeskTier::master, {ui::MixerStripRef::Master, -1}, 0, -1, -10},
    };
    for (const auto& c : cases)
    {
        const auto layout = c.window == 0 ? ui::MixerDeskLayout::compute(894, 671, 1)
                                          : ui::MixerDeskLayout::compute(700, 1000, 1);
        const float design = c.tier == DeskTier::master ? ui::MixerDeskLayout::masterWidth : ui::MixerDeskLayout::stripWidth;
        ui::MixerStripComponent strip;
        strip.setStrip(c.tier, c.ref);
        strip.setSize(juce::roundToInt(design * layout.scale),
                      juce::roundToInt(ui::MixerDeskLayout::consoleHeight * layout.scale));
        ui::MixerStripComponent::DisplayState state;
        state.padVolume = 0.5f;
        // The fader's cap in the middle, where the press lands (the cap jumps to the pointer).
        state.faderGain = strip.faderPositionToGain(0.5f);
        strip.setDisplayState(state);
        juce::Slider* control = &strip.fader();
        if (c.control >= 0)
            control = strip.knob(static_cast<StripField>(c.control));
        ASSERT_NE(control, nullptr);
        const auto where = juce::String(static_cast<int>(c.tier)) + " strip " + juce::String(strip.getWidth()) +
                           " x " + juce::String(strip.getHeight()) + ", control " + juce::String(c.control);
        SCOPED_TRACE(where);
        UiDriver driver(strip);
        const auto before = ComponentSnapshot::render(strip);
        EXPECT_TRUE(strip.readoutText().isEmpty());

        const auto from = driver.centreOf(*control);
        driver.press(from);
        driver.dragTo(from.translated(0, c.dy / 2));
        driver.dragTo(from.translated(0, c.dy));
        const auto text = strip.readoutText();
        const auto [number, unit] = readoutValue(text);
        const double value = control->getValue();
        if (c.control < 0 || (c.control == stripFieldIndex(StripField::gain) && c.tier == DeskTier::pad))
        {
            const double gain = c.control < 0 ? strip.faderPositionToGain(static_cast<float>(value)) : value;
            EXPECT_EQ(unit, "dB") << text;
            EXPECT_NEAR(number, gain > 0.0 ? 20.0 * std::log10(gain) : -1000.0, 0.051) << text;
        }
        else if (c.control == stripFieldIndex(StripField::compressor))
        {
            EXPECT_EQ(unit, "%") << text;
            EXPECT_NEAR(number, value * 100.0, 0.51) << text;
        }
        else
        {
            EXPECT_EQ(unit, "dB") << text;
            EXPECT_NEAR(number, value, 0.051) << text;
        }
        // Drawn readable and whole in the strip, above the control, the control itself left clear.
        const auto area = strip.readoutArea().getSmallestIntegerContainer();
        ASSERT_FALSE(area.isEmpty()) << text;
        EXPECT_TRUE(strip.getLocalBounds().contains(area)) << area.toString();
        const auto during = ComponentSnapshot::renderAndWrite(
            strip, "mixer-strip-readout-" + juce::String(static_cast<int>(c.tier)) + "-" + juce::String(c.control) + "-" +
                       juce::String(c.window));
        const auto ink = measureInk(during, area.reduced(1));
        ASSERT_GE(ink.top, 0) << "no read-out drawn";
        EXPECT_GE(ink.bottom - ink.top, 9) << text;
        EXPECT_GE(ink.contrast, 4.5) << text;
        EXPECT_GE(static_cast<float>(ink.right - ink.left),
                  ui::MachineAssets::boldFont(14.0f).getStringWidthFloat(text) - 3.0f) << "cut: " << text;
        const auto held = control->getBounds();
        if (c.control >= 0)
        {
            EXPECT_LE(area.getBottom(), held.getCentreY() - held.getHeight() / 4) << "over the knob";
        }

        driver.release(from.translated(0, c.dy));
        EXPECT_TRUE(strip.readoutText().isEmpty());
        EXPECT_TRUE(strip.readoutArea().isEmpty());
        const auto after = ComponentSnapshot::render(strip);
        int left = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                left += after.getPixelAt(x, y) != before.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(left, 0) << "the read-out stays after the release";
    }
    ui::MachineAssets::releaseAll();
}
} // namespace ovra::test
