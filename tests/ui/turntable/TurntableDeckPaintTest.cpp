/*
 * Renders the turntable deck into images and watches its repaints, to check that the drawing
 * follows the model and that no more than needed is redrawn. Some tests call tick() themselves and
 * compare snapshots pixel by pixel or at chosen design points. Others let the deck's own timer run
 * and wait on its tick count, since ticks and paints arrive only through the message loop. Those
 * tell two lists apart: the areas asked to be repainted, which are checked against an allowed
 * area, and the paints that really took place. Both are cleared just before the step under test.
 */
#include "TurntableDeckRig.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::TurntableDeckRig;
using ovra::test::UiDriver;

constexpr double twoPi = 6.283185307179586;

// How many pixels differ between two renders, and the box around them.
struct Difference
{
    // While this is 0 the box is empty and says nothing about a place.
    int count = 0;
    juce::Rectangle<int> box;
};

// Both images must have the same size, as the first one's size rules the loops. A pixel differs
// when red, green or blue is off by more than the tolerance; alpha is not compared.
Difference differenceOf(const juce::Image& a, const juce::Image& b, int tolerance = 8)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > tolerance ||
                std::abs(p.getGreen() - q.getGreen()) > tolerance ||
                std::abs(p.getBlue() - q.getBlue()) > tolerance)
            {
                // Differing pixels at (10, 5) and (14, 7) give a box at (10, 5), 5 wide and 3
                // high.
                d.box = d.count == 0 ? juce::Rectangle<int>(x, y, 1, 1) : d.box.getUnion({x, y, 1, 1});
                ++d.count;
            }
        }
    return d;
}

TEST(TurntableDeckPaint, TheRecordTurnsWithThePlayFractionAndTheArmEasesOn)
{
    TurntableDeckRig rig;
    auto& deck = rig.deck;
    rig.model.pad(0).setPadName("Breakbeat");
    rig.model.pad(0).setPadBpm(90.0);
    rig.model.pad(0).setPadKey("Am");
    // The tick takes over the name, tempo and key before the first snapshot, so the read-outs do
    // not count as differences later.
    deck.tick();
    const auto stopped = ComponentSnapshot::renderAndWrite(rig.window, "turntable-deck");

    // Turned and running: the record and the arm move, nothing else does.
    const auto platter = deck.deckToComponent(deck.platterArea());
    const auto armBox = [&deck]
    {
        // The arm's reach at rest and at 20 degrees (its rest box turned about the pivot).
        const auto rest = deck.deckToComponent(deck.tonearmRestBox()).toFloat();
        // The arm turns about design point (412, 248), converted here because the rest box is
        // already in the deck's pixels.
        const auto pivot = deck.layout().toDeckSpace(412.0f, 248.0f);
        const auto turned = rest.transformedBy(
            juce::AffineTransform::rotation(juce::degreesToRadians(20.0f), pivot.x, pivot.y));
        // The arm may stand anywhere on its way in the snapshots, so both ends count; 2 more
        // pixels allow for its soft edges.
        return rest.getUnion(turned).expanded(2.0f).getSmallestIntegerContainer();
    }();
    for (const double degrees : {45.0, 90.0})
    {
        // The fraction is the part of a turn: 90 degrees is 0.25 and must give an angle of about
        // 1.5708.
        rig.model.fraction = static_cast<float>(degrees / 360.0);
        deck.tick();
        EXPECT_NEAR(deck.platterAngle(), degrees * twoPi / 360.0, 1e-5);
        const auto turned =
            ComponentSnapshot::renderAndWrite(rig.window, "turntable-deck-" + juce::String(degrees));
        // Compared with the stopped deck, not with the previous turn, so the box takes in the
        // arm's whole way so far.
        const auto d = differenceOf(stopped, turned);
        EXPECT_GT(d.count, 1000) << "the label and the grooves turn";
        EXPECT_TRUE(platter.getUnion(armBox).contains(d.box)) << d.box.toString();
    }

    rig.model.model->start();
    // The arm eases over many ticks; 60 bring it within 0.01 degrees of its goal.
    for (int i = 0; i < 60; ++i)
        deck.tick();
    EXPECT_NEAR(deck.tonearmAngle(), 20.0f, 0.01f) << "onto the record while running";
    rig.model.model->stop();
    for (int i = 0; i < 60; ++i)
        deck.tick();
    EXPECT_NEAR(deck.tonearmAngle(), 20.0f, 0.01f) << "stopped with a play position: the arm stays";
    // A negative fraction means that there is no play position, which sends the arm home, whereas
    // stopping the motor alone did not.
    rig.model.fraction = -1.0f;
    for (int i = 0; i < 60; ++i)
        deck.tick();
    EXPECT_NEAR(deck.tonearmAngle(), 0.0f, 0.01f) << "nothing plays: back to rest";
    EXPECT_NEAR(deck.platterAngle(), 90.0 * twoPi / 360.0, 1e-5) << "the record keeps its angle";
    ComponentSnapshot::renderAndWrite(rig.window, "turntable-deck-stopped-after-play");
}

TEST(TurntableDeckPaint, TheLampsShowTheSpeedAndTheRangeAndTheCapThePitch)
{
    TurntableDeckRig rig;
    auto& model = *rig.model.model;
    // Takes a lamp's left, top, right and bottom in design units: 1674 and 1720 give x = 1697.
    const auto lampCentre = [&rig](float l, float t, float r, float b)
    { return rig.atDesign((l + r) * 0.5f, (t + b) * 0.5f); };
    const juce::Colour body(0xFFFF3B2E);
    auto image = ComponentSnapshot::render(rig.window);
    // A lit lamp must match the colour within 3 or so, while an unlit one must miss it by more
    // than 30, so a faint glow would fail as well.
    EXPECT_FALSE(ovra::test::closeColour(
        ComponentSnapshot::colourAt(image, lampCentre(1674, 1617, 1720, 1646)), body, 30));
    // The lamp's body at its edge (its middle carries the highlight).
    const auto edgeOf45 = rig.atDesign(1678, 1631);
    // The 45 lamp was checked dark above, so the light found below comes from this change.
    model.setBaseRpm(45);
    image = ComponentSnapshot::renderAndWrite(rig.window, "turntable-deck-45");
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, edgeOf45), body, 3));
    EXPECT_FALSE(
        ovra::test::closeColour(ComponentSnapshot::colourAt(image, rig.atDesign(1677, 1814)), body, 30))
        << "the 33 lamp is out";

    // The wide range comes first, because 32 % lies beyond the narrow range's 16 %.
    model.setPitchWide(true);
    model.setPitch(32.0f);
    image = ComponentSnapshot::render(rig.window);
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, rig.atDesign(807, 61)), body, 3));
    model.setPitchWide(false);
    // A stored pitch beyond the range puts the cap at the end of its travel, not beyond it.
    const auto narrowed = ComponentSnapshot::render(rig.window);
    // The cap's centre stops at 1477. A point 40 units further is still on the cap, one 70 units
    // further is past it.
    const auto capRight = rig.atDesign(1477 + 40, 90);
    const auto capBeyond = rig.atDesign(1477 + 70, 90);
    // With 32 % in the wide range the cap stands at the far right, so (1206, 90) in that image
    // shows the fader without its cap.
    EXPECT_FALSE(ovra::test::closeColour(ComponentSnapshot::colourAt(narrowed, capRight),
                                         ComponentSnapshot::colourAt(image, rig.atDesign(1206, 90)), 4));
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(narrowed, capBeyond),
                                        ComponentSnapshot::colourAt(image, capBeyond), 4));

    // Another speed: no speed lamp at all.
    rig.model.pad(0).getTree().setProperty(ovra::ids::turntableBaseRpm, 40, nullptr);
    // The speed was written straight into the pad's tree, so the listeners are told by hand.
    rig.model.model->notifyListeners();
    image = ComponentSnapshot::render(rig.window);
    // One point at the edge of the 33, the 45 and the 78 lamp, clear of their highlights.
    for (const auto lamp : {rig.atDesign(1677, 1814), edgeOf45, rig.atDesign(1674, 63)})
        EXPECT_FALSE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, lamp), body, 30));
}

TEST(TurntableDeckPaint, WithoutAModelTheBarePlatterThe33LampAndACentredCap)
{
    // The rig is not used, as it would bring a model. The deck is declared last and so is
    // destroyed first, while its window and the assets still exist.
    ovra::test::LoadedFaceAssets assets;
    ovra::test::DeckWindow window;
    ovra::ui::turntable::TurntableComponent deck;
    window.addAndMakeVisible(deck);
    window.setSize(1317, 839);
    const auto image = ComponentSnapshot::renderAndWrite(window, "turntable-deck-without-model");
    // Without the rig's atDesign the deck's own layout converts the point, which lies on the 33
    // lamp.
    const auto p = deck.layout().toDeckSpace(1678.0f, 1814.0f).roundToInt();
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, p), juce::Colour(0xFFFF3B2E), 3));
    EXPECT_TRUE(deck.helpTargetAt(p).id.isNotEmpty()) << "help targets without a model too";
}

// The caches are images sized in real pixels: design size times layout scale times the screen's
// pixel scale.
TEST(TurntableDeckPaint, TheCachesMatchTheScreenAndARotatedDeckLooksTheSameTurned)
{
    TurntableDeckRig rig;
    auto& deck = rig.deck;
    deck.followPixelScale(1.0f);
    // The scale is 839 / 2098, about 0.3999, so 1760 units become 704 pixels, and 1408 at a pixel
    // scale of 2.
    EXPECT_EQ(deck.baseCache().getWidth(), juce::roundToInt(1760.0f * deck.layoutScale()));
    const int builds = deck.cacheRebuilds();
    deck.followPixelScale(1.005f);
    EXPECT_EQ(deck.cacheRebuilds(), builds) << "a change of 0.005 keeps the caches";
    deck.followPixelScale(2.0f);
    // One rebuild renews both the base and the record, as the two widths below show.
    EXPECT_EQ(deck.cacheRebuilds(), builds + 1);
    EXPECT_EQ(deck.baseCache().getWidth(), juce::roundToInt(1760.0f * deck.layoutScale() * 2.0f));
    EXPECT_EQ(deck.recordCache().getWidth(), juce::roundToInt(1460.0f * deck.layoutScale() * 2.0f));
    const auto at2x = ComponentSnapshot::renderAndWrite(rig.window, "turntable-deck-2x", 2.0f);
    EXPECT_EQ(at2x.getWidth(), 2 * 1317);

    TurntableDeckRig upright(1317, 1100);
    upright.deck.setRotated(true);
    upright.deck.followPixelScale(1.0f);
    // Turned by a quarter, the base swaps its sides: 2098 units are now the width and 1760 the
    // height.
    EXPECT_EQ(upright.deck.baseCache().getWidth(), juce::roundToInt(2098.0f * upright.deck.layoutScale()));
    EXPECT_EQ(upright.deck.baseCache().getHeight(), juce::roundToInt(1760.0f * upright.deck.layoutScale()));
    const auto image = ComponentSnapshot::renderAndWrite(upright.window, "turntable-deck-rotated");
    // The start/stop button's face (unrotated bottom right) is found at the bottom left.
    const auto face = ComponentSnapshot::colourAt(image, upright.atDesign(1560, 1890));
    const auto plinth = ComponentSnapshot::colourAt(image, upright.atDesign(1400, 2050));
    // Equal colours would mean that the button was not drawn where the turned layout puts it, only
    // bare plinth.
    EXPECT_FALSE(ovra::test::closeColour(face, plinth, 6));
}

TEST(TurntableDeckPaint, GrabAndReleaseRepaintThePlatterOnly)
{
    TurntableDeckRig rig;
    UiDriver driver(rig.window);
    auto& repaints = rig.recordRepaints();
    rig.deck.showView();
    // Waiting for rest lets the repaints of opening the view pass, so they cannot mix with those
    // of the grab.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !rig.deck.isTicking(); })) << "at rest";
    const auto platter = rig.deck.platterRepaintArea();
    // 500 units right of the centre.
    const auto at = rig.atDesign(871 + 500, 1223);
    repaints.clear();
    rig.deck.painted.clear();
    driver.press(at);
    EXPECT_FALSE(repaints.empty()) << "the grab repaints";
    // The hand's ticks run meanwhile, and the grab is painted.
    const int ticks = rig.deck.tickCount();
    ASSERT_TRUE(ovra::test::waitUntil(
        [&] { return rig.deck.tickCount() >= ticks + 3 && !rig.deck.painted.empty(); }));
    const auto held = repaints.size();
    const auto paints = rig.deck.painted.size();
    driver.release(at);
    EXPECT_GT(repaints.size(), held) << "the release repaints";
    ASSERT_TRUE(ovra::test::waitUntil([&] { return rig.deck.painted.size() > paints; })) << "and is painted";
    // The list was last cleared before the press, so this covers the grab, the ticks while held
    // and the release.
    for (const auto& area : repaints)
        EXPECT_TRUE(platter.contains(area)) << area.toString();
}

// The deck's own timer runs throughout; each turn of the record waits for the timer's next tick.
TEST(TurntableDeckPaint, TheTimerRepaintsOnlyWhatMovedAndAStoppedDeckRests)
{
    TurntableDeckRig rig;
    UiDriver driver(rig.window);
    auto& repaints = rig.recordRepaints();
    rig.deck.showView();
    // The first tick shows the read-outs; the idle ticks after it change nothing.
    ASSERT_TRUE(ovra::test::waitUntil([&] { return rig.deck.tickCount() > 0; }));
    // The first tick's repaints are dropped here; from now until the timer stops the list has to
    // stay empty.
    repaints.clear();
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !rig.deck.isTicking(); }))
        << "a deck at rest stops its timer";
    // The timer may stop only after this many idle ticks, so fewer would mean that it gave up
    // early.
    EXPECT_GE(rig.deck.tickCount(), ovra::ui::turntable::TurntableComponent::restAfterIdleTicks);
    EXPECT_TRUE(repaints.empty()) << "nothing moves: nothing is repainted";

    rig.model.model->start();
    EXPECT_TRUE(rig.deck.isTicking()) << "the model's change wakes it";
    // A spinning record at 33 1/3 turns a minute, a turn of the timer's 16 ms at a time: each
    // tick that turns the record repaints the record and the arm alone, and is painted.
    rig.model.spinning = true;
    const auto motion = rig.deck.motionArea();
    const int ticksBefore = rig.deck.tickCount();
    rig.deck.painted.clear();
    constexpr int turns = 60;
    for (int turn = 1; turn <= turns; ++turn)
    {
        // 33 1/3 turns a minute is 0.5555556 a second, so 16 ms turn the record by about 0.0089,
        // or 3.2 degrees. Turn 60 ends at 0.533, short of a full turn.
        rig.model.fraction = static_cast<float>(std::fmod(turn * 0.016 * 0.5555556, 1.0));
        repaints.clear();
        // Read after the new fraction is set, so the tick waited for is sure to have seen it.
        const int ticked = rig.deck.tickCount();
        const auto paints = rig.deck.painted.size();
        ASSERT_TRUE(ovra::test::waitUntil(
            [&] { return rig.deck.tickCount() > ticked && rig.deck.painted.size() > paints; }))
            << "turn " << turn << " is painted";
        ASSERT_FALSE(repaints.empty()) << "turn " << turn;
        for (const auto& area : repaints)
            EXPECT_TRUE(motion.contains(area)) << "turn " << turn << ": " << area.toString();
        EXPECT_NEAR(rig.deck.platterAngle(), twoPi * rig.model.fraction, 1e-4);
    }
    const int ticks = rig.deck.tickCount() - ticksBefore;
    EXPECT_GE(ticks, turns);
    // The paints, unlike the repaint requests, are not cleared inside the loop and add up over all
    // turns.
    EXPECT_GE(static_cast<int>(rig.deck.painted.size()), turns) << "each turn is painted";
    rig.model.model->stop();
    rig.model.spinning = false;
    // Stopping alone would leave the arm on the record; without a play position it returns to
    // rest, and the timer can stop after that.
    rig.model.fraction = -1.0f;
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !rig.deck.isTicking(); }))
        << "stopped, the arm parked: it rests again";
    EXPECT_NEAR(rig.deck.tonearmAngle(), 0.0f, 0.01f);
    rig.deck.close();
}

TEST(TurntableDeckPaint, AnalysisIsAskedForEveryThirtiethTickAndTheReadOutsAreShown)
{
    TurntableDeckRig rig;
    std::vector<int> asked;
    // The first hook notes the pad asked for, the second answers true for whichever pad it is
    // given.
    rig.model.model->setAnalysisHooks(
        {[&asked](int pad) { asked.push_back(pad); }, [](int) { return true; }});
    // 61 ticks, numbered from 0, so that tick 60 is included; 60 ticks would bring only two
    // requests.
    for (int i = 0; i < 61; ++i)
        rig.deck.tick();
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 0})) << "ticks 0, 30 and 60";
    EXPECT_EQ(rig.deck.shownBpm(), "...");
    // Once the pad has a tempo, the next tick replaces the dots with the value, shown to one
    // decimal.
    rig.model.pad(0).setPadBpm(100.0);
    rig.deck.tick();
    EXPECT_EQ(rig.deck.shownBpm(), "100.0");
}
} // namespace
