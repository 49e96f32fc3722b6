/*
 * Checks a mixer strip from the outside: where its parts sit, the ranges and scales of its
 * controls, what it reports for a press, a drag or a nudge, and what it draws and how seldom. A
 * test points a strip at a pad, a group or the master, sizes it, then feeds it a DisplayState or
 * mouse input through UiDriver. StripCalls logs the callbacks in order, so a test can compare
 * whole sequences or prove that nothing was reported. The drawing tests compare snapshots and read
 * the counters of the cached layers.
 */
#include "ui/mixer/MixerStripComponent.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/TestControlTargets.h"
#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::MixerStripComponent;
using ovra::ui::MixerStripRef;
using ovra::StripField;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using DeskTier = ovra::assignTargets::DeskTier;
using Zone = MixerStripComponent::Zone;

// The machine's art, loaded for the strips' drawing.
struct StripArt : ::testing::Test
{
    // Loading and releasing sit in the fixture because a failed ASSERT returns early from the test
    // body, while the fixture's destructor still runs.
    StripArt() { ovra::ui::MachineAssets::ensureLoaded(); }
    ~StripArt() override { ovra::ui::MachineAssets::releaseAll(); }
};

// Records what a strip reports.
struct StripCalls
{
    // Replaces any callbacks set on the strip before. They hold this object's address, so a
    // recorder in use must not be copied or moved, and the strip must not report once it is gone.
    // Values are logged with three decimals; a smaller change may not show.
    explicit StripCalls(MixerStripComponent& strip)
    {
        strip.onKnobDragStart = [this](StripField f, float v)
        { log.add("knob start " + field(f) + " " + juce::String(v, 3)); };
        strip.onKnobValueChange = [this](StripField f, float v)
        { log.add("knob " + field(f) + " " + juce::String(v, 3)); };
        strip.onKnobDragEnd = [this](StripField f, float v)
        { log.add("knob end " + field(f) + " " + juce::String(v, 3)); };
        strip.onFaderDragStart = [this](float g) { log.add("fader start " + juce::String(g, 3)); };
        strip.onFaderValueChange = [this](float g) { log.add("fader " + juce::String(g, 3)); };
        strip.onFaderDragEnd = [this](float g) { log.add("fader end " + juce::String(g, 3)); };
        strip.onGestureCancelled = [this] { log.add("cancelled"); };
        strip.onFxClicked = [this](juce::Rectangle<int>) { log.add("fx"); };
        strip.onMeterClicked = [this](juce::Rectangle<int>) { log.add("meter"); };
        strip.onRunStopClicked = [this] { log.add("run/stop"); };
        strip.onGroupStep = [this](int d) { log.add("group " + juce::String(d)); };
        strip.onGroupClicked = [this](juce::Rectangle<int>) { log.add("group menu"); };
        strip.onNameClicked = [this] { log.add("name"); };
        strip.onMuteClicked = [this] { log.add("mute"); };
        strip.onSoloClicked = [this] { log.add("solo"); };
    }
    static juce::String field(StripField f) { return juce::String(ovra::stripFieldIndex(f)); }
    // The trailing space in a prefix matters: "fader " takes in start, value and end lines alike,
    // while "knob 1 " takes only the values of field 1, since the other lines begin with "knob
    // start" or "knob end".
    int count(const juce::String& prefix) const
    {
        int n = 0;
        for (const auto& line : log)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    juce::StringArray log;
};

juce::Point<int> centreOfZone(const MixerStripComponent& strip, Zone zone)
{
    return strip.zoneBounds(zone).getCentre().toInt();
}

// Gives back the same strip it was handed. At the default 100 x 1000 a coordinate reads as a share
// of the strip: x 40 is 40 % across, y 585 is 58.5 % down.
MixerStripComponent& padStrip(MixerStripComponent& strip, int pad, int w = 100, int h = 1000)
{
    strip.setStrip(DeskTier::pad, {MixerStripRef::Pad, pad});
    strip.setSize(w, h);
    return strip;
}
} // namespace

using MixerStrip = StripArt;

TEST_F(MixerStrip, ChildrenSitAtTheArtworksFractions)
{
    MixerStripComponent strip;
    padStrip(strip, 0);
    auto* gain = strip.knob(StripField::gain);
    ASSERT_NE(gain, nullptr);
    // A box of 42 pixels from 19, 58 has its centre at 40, 79. The size scale of 0.5 below means
    // that the pointer takes half of that box, 21 pixels.
    EXPECT_EQ(gain->getBounds(), juce::Rectangle<int>(19, 58, 42, 42));
    EXPECT_NEAR(gain->sizeScale(), 0.5f, 1.0e-4f);
    EXPECT_EQ(strip.fader().getBounds(), juce::Rectangle<int>(50, 585, 26, 265));
    EXPECT_NEAR(strip.fader().capHalfHeight(), 28.46975f, 1.0e-3f);
    EXPECT_EQ(strip.meter().getBounds(), strip.zoneBounds(Zone::Meter).toNearestInt());
    EXPECT_EQ(strip.meter().segmentLayout().segments, 21);
    // The slider's thumb radius is a whole number, so the cap's half height of 28.46975 becomes
    // 28. With a radius far from it, the framework would map a press to another value than the
    // drawn cap shows.
    EXPECT_EQ(strip.fader().getLookAndFeel().getSliderThumbRadius(strip.fader()), 28)
        << "the framework's mapping follows the drawn cap";

    // A very wide, very short strip: the knob boxes shrink to the room between rows and the
    // pointer fills them.
    strip.setSize(1000, 100);
    EXPECT_EQ(strip.knob(StripField::eqHighMid)->sizeScale(), 1.0f);
    EXPECT_LT(strip.knob(StripField::eqHighMid)->getHeight(), 8);

    struct ZoneCase
    {
        DeskTier tier;
        juce::Point<float> p;
        Zone zone;
    };
    // A zone depends on the tier as well as the place: {50, 500} is the group display on a pad and
    // nothing on a group.
    const ZoneCase zones[] = {
        {DeskTier::pad, {80.0f, 80.0f}, Zone::Fx},         {DeskTier::pad, {25.0f, 700.0f}, Zone::Meter},
        {DeskTier::pad, {15.0f, 560.0f}, Zone::GroupDown}, {DeskTier::pad, {85.0f, 560.0f}, Zone::GroupUp},
        {DeskTier::pad, {50.0f, 500.0f}, Zone::GroupLcd},  {DeskTier::pad, {30.0f, 870.0f}, Zone::Mute},
        {DeskTier::pad, {70.0f, 870.0f}, Zone::Solo},      {DeskTier::pad, {50.0f, 930.0f}, Zone::Name},
        {DeskTier::pad, {50.0f, 10.0f}, Zone::None},       {DeskTier::group, {50.0f, 500.0f}, Zone::None},
        {DeskTier::master, {15.0f, 870.0f}, Zone::None},   {DeskTier::master, {50.0f, 890.0f}, Zone::RunStop},
        {DeskTier::master, {50.0f, 370.0f}, Zone::Fx}};
    strip.setSize(100, 1000);
    for (const auto& c : zones)
    {
        strip.setStrip(c.tier, {c.tier == DeskTier::master  ? MixerStripRef::Master
                                : c.tier == DeskTier::group ? MixerStripRef::Group
                                                            : MixerStripRef::Pad,
                                1});
        EXPECT_EQ(strip.zoneAt(c.p), c.zone) << static_cast<int>(c.tier) << " " << c.p.toString();
    }
    // Zones are half open: the left and top edges are inside, the right and bottom ones not.
    strip.setStrip(DeskTier::pad, {MixerStripRef::Pad, 0});
    const auto mute = strip.zoneBounds(Zone::Mute);
    EXPECT_EQ(strip.zoneAt(mute.getTopLeft()), Zone::Mute);
    EXPECT_NE(strip.zoneAt({mute.getRight(), mute.getCentreY()}), Zone::Mute);
}

TEST_F(MixerStrip, KnobsKeepTheirTierAndRangesFollowIt)
{
    MixerStripComponent strip;
    padStrip(strip, 0);
    // Kept to prove that moving to another pad re-uses the knob objects. Between tiers the set can
    // change, from six knobs to two on the master, so fetch the pointer again after such a
    // setStrip.
    const auto* first = strip.knob(StripField::eqLow);
    ASSERT_EQ(strip.knobs().size(), 6u);
    strip.setStrip(DeskTier::pad, {MixerStripRef::Pad, 1});
    EXPECT_EQ(strip.knob(StripField::eqLow), first) << "the same tier keeps its knobs";

    struct RangeCase
    {
        DeskTier tier;
        StripField field;
        double low, high, reset;
    };
    // A pad's gain is a plain factor from 0 to 1 that resets to full, while a group's or the
    // master's runs 24 either way around a reset at 0.
    const RangeCase cases[] = {{DeskTier::pad, StripField::gain, 0.0, 1.0, 1.0},
                               {DeskTier::pad, StripField::eqHigh, -12.0, 12.0, 0.0},
                               {DeskTier::pad, StripField::compressor, 0.0, 1.0, 0.0},
                               {DeskTier::group, StripField::gain, -24.0, 24.0, 0.0},
                               {DeskTier::group, StripField::eqLowMid, -12.0, 12.0, 0.0},
                               {DeskTier::master, StripField::gain, -24.0, 24.0, 0.0},
                               {DeskTier::master, StripField::compressor, 0.0, 1.0, 0.0}};
    for (const auto& c : cases)
    {
        strip.setStrip(c.tier, {c.tier == DeskTier::master  ? MixerStripRef::Master
                                : c.tier == DeskTier::group ? MixerStripRef::Group
                                                            : MixerStripRef::Pad,
                                2});
        const auto* knob = strip.knob(c.field);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->getMinimum(), c.low);
        EXPECT_EQ(knob->getMaximum(), c.high);
        EXPECT_EQ(knob->getDoubleClickReturnValue(), c.reset);
    }
    EXPECT_EQ(strip.knobs().size(), 2u) << "the master has trim and comp";
    // A field that the tier lacks gives a null pointer, so callers have to check. The strip is
    // still on the master from the last case.
    EXPECT_EQ(strip.knob(StripField::eqHigh), nullptr);
}

TEST_F(MixerStrip, FaderPositionsAndGainsFollowEachArtworksScale)
{
    MixerStripComponent strip;
    padStrip(strip, 0);
    struct Case
    {
        float position;
        float gain;
    };
    // -40 dB is a gain of 10^(-40/20) = 0.01 and sits at 0.108108; +10 dB is 3.1622777 at the top,
    // which 1.5 is held to as well. The two lowest positions both read as silence, yet gain 0 goes
    // back to position 0, so the two directions are not exact inverses at the bottom.
    const Case pad[] = {{0.005f, 0.0f},    {0.0113798f, 0.0f}, {0.108108f, 0.01f},
                        {0.756757f, 1.0f}, {1.0f, 3.1622777f}, {1.5f, 3.1622777f}};
    for (const auto& c : pad)
        EXPECT_NEAR(strip.faderPositionToGain(c.position), c.gain, 1.0e-5f) << c.position;
    // Below the -40 dB mark this point lies on a straight line in gain, not in dB: 0.005 is half
    // of 0.01, and 0.054054 is half of 0.108108.
    EXPECT_NEAR(strip.gainToFaderPosition(0.005f), 0.054054f, 1.0e-6f);
    EXPECT_EQ(strip.gainToFaderPosition(3.9810717f), 1.0f) << "above +10 dB is the top";
    EXPECT_EQ(strip.gainToFaderPosition(0.0f), 0.0f);
    EXPECT_NEAR(strip.gainToFaderPosition(1.0f), 0.756757f, 1.0e-6f);
    // The slider holds a position and not a gain, so its double-click value is the place of unity
    // gain.
    EXPECT_NEAR(strip.fader().getDoubleClickReturnValue(), 0.756757, 1.0e-6);

    StripCalls calls(strip);
    strip.setStrip(DeskTier::master, {MixerStripRef::Master, -1});
    strip.setDisplayState({});
    EXPECT_NEAR(strip.fader().getValue(), 0.768293, 1.0e-6);
    // The gain stays and the position moves, because the dark artwork has its marks elsewhere. The
    // slider has to follow without reporting, or a change of theme would look like a move by the
    // user; the empty log checks this.
    strip.setDarkMode(true);
    EXPECT_NEAR(strip.fader().getValue(), 0.771033, 1.0e-6) << "the dark master's own marks";
    EXPECT_NEAR(strip.fader().getDoubleClickReturnValue(), 0.771033, 1.0e-6);
    EXPECT_TRUE(calls.log.isEmpty()) << calls.log.joinIntoString("; ");
}

TEST_F(MixerStrip, NudgesAreWholeGesturesAndStopAtTheRange)
{
    MixerStripComponent strip;
    padStrip(strip, 0);
    StripCalls calls(strip);
    MixerStripComponent::DisplayState state;
    state.values[StripField::compressor] = 0.995f;
    strip.setDisplayState(state);
    EXPECT_TRUE(strip.nudgeControl(ovra::stripFieldIndex(StripField::compressor), 1, false));
    // The start carries the old value, the change and the end the new one, the same shape as a
    // drag. The step would pass the top from 0.995, so it stops at 1.
    EXPECT_EQ(calls.log, juce::StringArray({"knob start 5 0.995", "knob 5 1.000", "knob end 5 1.000"}));
    calls.log.clear();
    // True says that the control took the request, not that its value changed. No gesture is
    // opened when there is nothing to move.
    EXPECT_TRUE(strip.nudgeControl(ovra::stripFieldIndex(StripField::compressor), 1, false));
    EXPECT_TRUE(calls.log.isEmpty()) << "at the top nothing moves";
    EXPECT_TRUE(strip.nudgeControl(ovra::stripFieldIndex(StripField::eqHigh), -1, true));
    // With the last argument true the step is a thousandth of the range: a band from -12 to 12
    // spans 24, and 24 x 0.001 = 0.024.
    EXPECT_EQ(calls.count("knob 1 -0.024"), 1) << calls.log.joinIntoString("; ");
    EXPECT_FALSE(strip.nudgeControl(ovra::stripFieldIndex(StripField::eqHigh), 0, false));
    strip.setStrip(DeskTier::master, {MixerStripRef::Master, -1});
    EXPECT_FALSE(strip.nudgeControl(ovra::stripFieldIndex(StripField::eqHigh), 1, false)) << "no such knob";
}

TEST_F(MixerStrip, RealPressesDragTheControlsAndClickTheZones)
{
    MixerStripComponent strip;
    padStrip(strip, 0, 150, 1000);
    UiDriver driver(strip);
    StripCalls calls(strip);

    // The fader dragged: start, values and end; a model refresh meanwhile leaves it under the hand.
    const auto fader = driver.centreOf(strip.fader());
    driver.press(fader);
    driver.dragTo(fader.translated(0, -40));
    const auto held = strip.fader().getValue();
    MixerStripComponent::DisplayState state;
    state.faderGain = 0.001f;
    // Nobody holds this knob, so it must take its new value from the same refresh: the hold
    // protects one control and not the whole strip.
    state.values[StripField::eqLow] = 6.0f;
    strip.setDisplayState(state);
    EXPECT_EQ(strip.fader().getValue(), held) << "the model never moves a held control";
    EXPECT_EQ(strip.knob(StripField::eqLow)->getValue(), 6.0);
    // Re-pointed while held: the gesture is cancelled once.
    strip.setStrip(DeskTier::pad, {MixerStripRef::Pad, 1});
    // The strip already stands for another pad, so this release must not add a second end or a
    // second cancel.
    driver.release(fader.translated(0, -40));
    EXPECT_EQ(calls.count("fader start"), 1);
    EXPECT_GE(calls.count("fader "), 3);
    EXPECT_EQ(calls.count("fader end"), 1);
    // The cancel comes beside the end and does not replace it, so a listener gets both for one
    // gesture.
    EXPECT_EQ(calls.count("cancelled"), 1);

    calls.log.clear();
    struct ClickCase
    {
        Zone zone;
        const char* call;
    };
    const ClickCase clicks[] = {{Zone::Fx, "fx"},
                                {Zone::Meter, "meter"},
                                {Zone::GroupDown, "group -1"},
                                {Zone::GroupUp, "group 1"},
                                {Zone::GroupLcd, "group menu"},
                                {Zone::Name, "name"},
                                {Zone::Mute, "mute"},
                                {Zone::Solo, "solo"}};
    for (const auto& c : clicks)
    {
        driver.click(centreOfZone(strip, c.zone));
        // The whole log is compared, so a click that reports twice or also reaches a neighbouring
        // zone fails.
        EXPECT_EQ(calls.log.joinIntoString("; "), c.call);
        calls.log.clear();
    }
    // A slow click that stayed put is a click. Held at least 450 ms, past the framework's 300 ms
    // after which it calls a press a long press (a busy machine only holds it longer).
    driver.press(centreOfZone(strip, Zone::Mute));
    UiDriver::runFor(450);
    driver.release(centreOfZone(strip, Zone::Mute));
    EXPECT_EQ(calls.log.joinIntoString("; "), "mute");
    calls.log.clear();

    // A press that moved, a right click and a Ctrl+click do nothing.
    const auto mute = centreOfZone(strip, Zone::Mute);
    driver.press(mute);
    driver.dragTo(mute.translated(12, 0));
    driver.release(mute.translated(12, 0));
    driver.rightClick(mute);
    driver.ctrlClick(mute);
    EXPECT_TRUE(calls.log.isEmpty()) << calls.log.joinIntoString("; ");

    // The master has no mute: a click where a pad strip's is does nothing.
    strip.setStrip(DeskTier::master, {MixerStripRef::Master, -1});
    driver.click(mute);
    EXPECT_TRUE(calls.log.isEmpty());
    driver.click(centreOfZone(strip, Zone::RunStop));
    EXPECT_EQ(calls.log.joinIntoString("; "), "run/stop");
}

TEST_F(MixerStrip, TheStripDrawsItsArtworkTextsLedsAndVeil)
{
    MixerStripComponent strip;
    padStrip(strip, 0, 298, 1686);
    MixerStripComponent::DisplayState state;
    state.shortLabel = "A1";
    state.displayName = "A name far too long for the little box below the strip";
    state.groupLabel = "3 - Drums";
    state.groupColour = 0xFFD82A2A;
    strip.setDisplayState(state);
    const auto plain = ComponentSnapshot::renderAndWrite(strip, "mixer-strip-pad");
    // The row is (0.893238 + 0.007) x 1686 = 1517.8, rounded to 1518, in the middle column of the
    // mute zone.
    const auto ledPoint = strip.zoneBounds(Zone::Mute)
                              .getCentre()
                              .toInt()
                              .withY(juce::roundToInt((0.893238f + 0.007f) * 1686.0f));
    const auto unlit = ComponentSnapshot::colourAt(plain, ledPoint);

    state.muted = true;
    strip.setDisplayState(state);
    const auto lit = ComponentSnapshot::render(strip);
    EXPECT_NE(ComponentSnapshot::colourAt(lit, ledPoint), unlit) << "the mute LED lights";
    // Being muted lights the LED and leaves this corner as it was. The veil hangs on the separate
    // silenced flag set next.
    EXPECT_EQ(ComponentSnapshot::colourAt(lit, {20, 20}), ComponentSnapshot::colourAt(plain, {20, 20}));
    state.silenced = true;
    strip.setDisplayState(state);
    const auto veiled = ComponentSnapshot::renderAndWrite(strip, "mixer-strip-pad-muted");
    // The veil darkens everything by black at 0x40, the controls too.
    for (const auto p : {juce::Point<int>(20, 20), strip.fader().getBounds().getCentre()})
    {
        // Compared with lit and not with plain, because muted stays set and the veil must be the
        // one difference. The second point lies on the fader, so the veil has to cover child
        // components too.
        const auto before = ComponentSnapshot::colourAt(lit, p);
        const auto after = ComponentSnapshot::colourAt(veiled, p);
        // Black at alpha 64 of 255 leaves 74.9 % of a channel, so 200 becomes about 150. The
        // margin of 2 covers rounding.
        EXPECT_NEAR(after.getRed(), before.getRed() * (1.0f - 0x40 / 255.0f), 2.0f) << p.toString();
        EXPECT_NEAR(after.getGreen(), before.getGreen() * (1.0f - 0x40 / 255.0f), 2.0f) << p.toString();
    }

    // The master's effects box reads ADD FX: ink appears in it.
    strip.setStrip(DeskTier::master, {MixerStripRef::Master, -1});
    strip.setSize(308, 1686);
    strip.setDisplayState({});
    const auto master = ComponentSnapshot::renderAndWrite(strip, "mixer-strip-master");
    const auto box =
        juce::Rectangle<float>(0.159091f * 308, 0.362989f * 1686, 0.704545f * 308, 0.02965599f * 1686)
            .toNearestInt();
    // The box is 217 x 50 = 10850 pixels. Taking away those that differ from the ink colour leaves
    // the ink itself, and more than 20 such pixels show that there is text and not just an empty
    // box.
    EXPECT_GT(box.getWidth() * box.getHeight() -
                  ComponentSnapshot::countDiffering(master, box, juce::Colour(0xFF1A3A35), 60),
              20);

    // Without the machine's art the strip draws nothing of its own.
    ovra::ui::MachineAssets::releaseAll();
    strip.setStrip(DeskTier::pad, {MixerStripRef::Pad, 0});
    const auto bare = ComponentSnapshot::render(strip);
    EXPECT_EQ(ComponentSnapshot::colourAt(bare, {20, 20}).getAlpha(), 0);
    // Puts back what the fixture's constructor set up, so that its destructor finds the art
    // loaded.
    ovra::ui::MachineAssets::ensureLoaded();
}

// The meter copies the strip's picture behind it as its backdrop: only the part of the picture
// behind the meter is handed on (not the whole strip's, line by line), and the meter shows the
// pixels the whole strip shows there, in a snapshot and in its window.
TEST_F(MixerStrip, AMeterRepaintCopiesOnlyThePartOfTheStripsPictureBehindIt)
{
    MixerStripComponent strip;
    padStrip(strip, 0, 110, 625);
    const auto& layer = strip.staticLayer();
    const auto meterArea = strip.meter().getBounds();
    const int stripPixels = 4 * strip.getWidth() * strip.getHeight();
    const int meterPixelsAndMargin = (2 * meterArea.getWidth() + 4) * (2 * meterArea.getHeight() + 4);
    // Drawn first, so that the strip's picture exists before the meter needs its part of it. The
    // check above 0 shows that the counter works; otherwise the upper bound below would pass with
    // nothing counted.
    const auto whole = ComponentSnapshot::render(strip, 2.0f);
    ASSERT_GT(layer.copiedPixels(), 0);
    const auto meterAlone = ComponentSnapshot::render(strip.meter(), 2.0f);
    EXPECT_LE(layer.copiedPixels(), meterPixelsAndMargin);
    // Checks the bound itself: at scale 2 the strip has 4 x 110 x 625 = 275000 pixels, and the
    // meter's allowance must stay under a quarter, 68750, to tell a partial copy from a whole one.
    EXPECT_LT(meterPixelsAndMargin, stripPixels / 4);
    const auto behind = whole.getClippedImage(meterArea * 2);
    ASSERT_EQ(meterAlone.getBounds(), behind.getBounds());
    int differing = 0;
    for (int y = 0; y < behind.getHeight(); ++y)
        for (int x = 0; x < behind.getWidth(); ++x)
            differing += meterAlone.getPixelAt(x, y) != behind.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    UiDriver driver(strip);
    // The first paints have to be over, or the paint waited for below could be one of them and not
    // the meter's own repaint.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return strip.meter().paintCount() > 0 && strip.paintCount() > 0; }));
    const int painted = strip.meter().paintCount();
    // repaint only marks the area and the painting comes with a later message, hence the wait on
    // the counter before the copied pixels are read.
    strip.meter().repaint();
    ASSERT_TRUE(ovra::test::waitUntil([&] { return strip.meter().paintCount() > painted; }));
    EXPECT_LE(layer.copiedPixels(), (meterArea.getWidth() + 2) * (meterArea.getHeight() + 2))
        << "the window's repaint of the meter";
}

TEST_F(MixerStrip, AnUnchangedStripRepaintsFromItsPictureAtTheScaleItShowsAt)
{
    MixerStripComponent strip;
    padStrip(strip, 0, 110, 625);
    MixerStripComponent::DisplayState state;
    state.shortLabel = "A1";
    state.displayName = "Kick";
    state.groupLabel = "1 - Drums";
    strip.setDisplayState(state);
    const auto& layer = strip.staticLayer();
    const auto first = ComponentSnapshot::render(strip, 2.0f);
    EXPECT_EQ(layer.renderCount(), 1);
    EXPECT_EQ(layer.image().getWidth(), 220);
    // Painted again, and its meter alone: the picture is copied, not drawn again, and the
    // pixels are the same.
    const auto again = ComponentSnapshot::render(strip, 2.0f);
    ComponentSnapshot::render(strip.meter(), 2.0f);
    EXPECT_EQ(layer.renderCount(), 1);
    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            differing += first.getPixelAt(x, y) != again.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The fader's cap moved by whole pixels is copied where it lands, not drawn again.
    const auto& cap = strip.fader().capLayer();
    const int capRenders = cap.renderCount();
    EXPECT_GE(capRenders, 1);
    // The cap's centre can travel the fader's height less half a cap at each end, so a step of 10
    // / travel moves it 10 pixels, or 20 at scale 2. For a fader 265 high with a half height of
    // 28.46975, the travel is 208.06 and the step 0.048.
    const auto travel = static_cast<double>(strip.fader().getHeight()) - 2.0 * strip.fader().capHalfHeight();
    strip.fader().setValue(strip.fader().getValue() + 10.0 / travel, juce::dontSendNotification);
    ComponentSnapshot::render(strip, 2.0f);
    EXPECT_EQ(cap.renderCount(), capRenders);
    // The fader's position is not part of the strip's own picture, so moving the cap leaves that
    // picture valid.
    EXPECT_EQ(layer.renderCount(), 1);
    // What it shows, its size, its theme or the scale it shows at: drawn once more each.
    int renders = 1;
    // Draws twice after each change: the first has to make the picture anew and the second has to
    // copy it, so a picture made on every drawing would count 2 and fail. The count runs on from
    // change to change, so make one change per call.
    const auto expectOneMore = [&](const char* what)
    {
        ComponentSnapshot::render(strip, 2.0f);
        ComponentSnapshot::render(strip, 2.0f);
        EXPECT_EQ(layer.renderCount(), ++renders) << what;
    };
    state.displayName = "Snare";
    strip.setDisplayState(state);
    expectOneMore("a new name");
    state.muted = true;
    strip.setDisplayState(state);
    expectOneMore("muted");
    state.groupColour = 0xFFD82A2A;
    strip.setDisplayState(state);
    expectOneMore("a group colour");
    strip.setSize(120, 680);
    expectOneMore("a new size");
    strip.setDarkMode(true);
    expectOneMore("the dark theme");
    ComponentSnapshot::render(strip, 1.0f);
    // The seventh rendering: the first one, five changes through expectOneMore, and this change of
    // scale.
    EXPECT_EQ(layer.renderCount(), ++renders) << "another scale";
    EXPECT_EQ(layer.image().getWidth(), 120);
}

// The master's chain box at the desk's size in the default window: a chain too long for it shows
// its first effect and how many follow, or their count, never names cut in the middle, and the
// whole chain is the box's tooltip.
TEST_F(StripArt, TheMastersChainBoxShortensToWholeWordsAndGivesTheChainAsTooltip)
{
    MixerStripComponent strip;
    strip.setStrip(DeskTier::master, {MixerStripRef::Master, -1});
    const juce::String chain = "Delay's > ZamDelay > ZamCompX2";
    for (const auto& [width, height] : {std::pair{110, 600}, std::pair{154, 843}, std::pair{308, 1686}})
    {
        SCOPED_TRACE(juce::String(width) + "x" + juce::String(height));
        strip.setSize(width, height);
        MixerStripComponent::DisplayState state;
        strip.setDisplayState(state);
        EXPECT_EQ(strip.shownFxSummary(), "ADD FX");
        state.fxSummary = chain;
        strip.setDisplayState(state);
        const auto shown = strip.shownFxSummary();
        EXPECT_FALSE(shown.contains("...")) << shown;
        // Which form appears depends on the width, so each is accepted: the whole chain, the first
        // name with the 2 that follow it, or the count of all 3.
        EXPECT_TRUE(shown == chain || shown == "Delay's +2" || shown == "3 FX") << shown;
        const auto box = ovra::ui::mixerstrip::masterFxBox(false, static_cast<float>(width), static_cast<float>(height));
        // A chain shown whole needs no tooltip and gives an empty one; either short form gives the
        // full chain.
        EXPECT_EQ(strip.tooltipAt(box.getCentre()), shown == chain ? juce::String() : chain);
        ComponentSnapshot::renderAndWrite(strip, "mixer-strip-master-chain-" + juce::String(width));
    }
}
