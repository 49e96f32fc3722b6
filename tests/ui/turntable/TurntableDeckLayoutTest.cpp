#include "TurntableDeckRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::TurntableDeckRig;
using ovra::ui::turntable::DeckLayout;

TEST(TurntableDeckLayout, ThreePanelsShareOneHeightAndStandCentredTogether)
{
    TurntableDeckRig rig;
    auto& deck = rig.deck;
    EXPECT_EQ(deck.cueStrip().getBounds(), juce::Rectangle<int>(28, 0, 197, 839));
    EXPECT_EQ(deck.mixer().getBounds(), juce::Rectangle<int>(933, 0, 355, 839));
    EXPECT_EQ(deck.closeButton().getBounds(), juce::Rectangle<int>(1273, 0, 44, 44));
    EXPECT_EQ(deck.closeButton().getComponentID(), "view.close");
    EXPECT_NEAR(deck.layoutScale(), 839.0f / 2098.0f, 1e-6f);
    // The artwork's corner is the deck's, which stands 2 pixels right of the cue strip.
    EXPECT_NEAR(deck.layout().imageOrigin.x, deck.layout().cueX + deck.layout().cueWidth + 2.0f, 0.5f);
    // The help button: at most 44 pixels, centred in the artwork's top-left 116-unit corner.
    const auto help = deck.helpButton().getBounds();
    EXPECT_LE(help.getWidth(), 44);
    EXPECT_NEAR(help.getCentreX(), deck.layout().imageOrigin.x + 58.0f * deck.layoutScale(), 1.0);
    // The arrows stand in the mixer side's top corners.
    EXPECT_EQ(deck.leftArrow().getComponentID(), "turntable.mixer-left");
    EXPECT_TRUE(deck.mixer().getBounds().contains(deck.leftArrow().getBounds()));
    EXPECT_TRUE(deck.mixer().getBounds().contains(deck.rightArrow().getBounds()));
    EXPECT_FALSE(deck.rightArrow().getBounds().intersects(deck.closeButton().getBounds()));
}

TEST(TurntableDeckLayout, TheCloseButtonMovesInByTheCornerInsetAsFarAsTheMarginAllows)
{
    const struct
    {
        int width;
        int inset;
        juce::Rectangle<int> close;
    } cases[] = {{1317, 0, {1273, 0, 44, 44}},   // no inset: the corner
                 {1317, 40, {1273, 40, 44, 44}}, // no free margin: down by the inset
                 {1400, 40, {1330, 14, 44, 44}}, // a margin of 26 absorbs part of it
                 {1600, 40, {1516, 0, 44, 44}}}; // a margin of 126 absorbs all of it
    for (const auto& c : cases)
        EXPECT_EQ(DeckLayout::compute(c.width, 839, false, false, c.inset).close, c.close)
            << c.width << " wide, inset " << c.inset;

    // The inset is read from the nearest ancestor that has it.
    TurntableDeckRig rig;
    rig.window.getProperties().set("ovraCloseCornerInset", 40);
    rig.deck.resized();
    EXPECT_EQ(rig.deck.closeButton().getBounds(), juce::Rectangle<int>(1273, 40, 44, 44));
    rig.window.getProperties().remove("ovraCloseCornerInset");
    rig.deck.resized();
    EXPECT_EQ(rig.deck.closeButton().getBounds(), juce::Rectangle<int>(1273, 0, 44, 44));
}

TEST(TurntableDeckLayout, WithoutRoomNothingIsPlacedHitOrNamed)
{
    TurntableDeckRig rig;
    rig.window.setSize(3, 500);
    EXPECT_EQ(rig.deck.layoutScale(), 0.0f);
    EXPECT_TRUE(rig.deck.cueStrip().getBounds().isEmpty());
    EXPECT_TRUE(rig.deck.mixer().getBounds().isEmpty());
    EXPECT_TRUE(rig.deck.helpButton().getBounds().isEmpty());
    EXPECT_TRUE(rig.deck.helpTargetAt({1, 100}).id.isEmpty());
}

TEST(TurntableDeckLayout, TheMixerSideArrowsSwapTheSidesAndTheCrossfadersDirectionFollows)
{
    TurntableDeckRig rig;
    ovra::test::UiDriver driver(rig.window);
    auto& deck = rig.deck;
    deck.showView();
    EXPECT_EQ(rig.model.calls[rig.model.calls.size() - 1], "hamster off") << "setting off, mixer right";
    EXPECT_TRUE(deck.leftArrow().isEnabled());
    EXPECT_FALSE(deck.rightArrow().isEnabled());
    driver.click(driver.centreOf(deck.rightArrow()));
    EXPECT_FALSE(deck.isMixerOnLeft()) << "the mixer side is already on the right";

    driver.click(driver.centreOf(deck.leftArrow()));
    EXPECT_TRUE(deck.isMixerOnLeft());
    EXPECT_FALSE(deck.leftArrow().isEnabled());
    EXPECT_TRUE(deck.rightArrow().isEnabled());
    EXPECT_EQ(deck.mixer().getX(), 28);
    EXPECT_GT(deck.cueStrip().getX(), deck.mixer().getRight());
    EXPECT_EQ(rig.model.calls[rig.model.calls.size() - 1], "hamster on")
        << "setting off: reversed while left";

    rig.reverseSetting = true;
    driver.click(driver.centreOf(deck.rightArrow()));
    EXPECT_FALSE(deck.isMixerOnLeft());
    EXPECT_TRUE(static_cast<bool>(rig.model.node()[ovra::ids::crossfaderHamster]))
        << "setting on: reversed while right";
    driver.click(driver.centreOf(deck.leftArrow()));
    EXPECT_EQ(rig.model.calls[rig.model.calls.size() - 1], "hamster off");
    deck.close();
}

TEST(TurntableDeckLayout, RotatedTheDeckTurnsAQuarterAndEveryTestFollows)
{
    TurntableDeckRig rig(1317, 1000);
    auto& deck = rig.deck;
    deck.setRotated(true);
    EXPECT_TRUE(deck.isRotated());
    EXPECT_NEAR(deck.layoutScale(), deck.layout().panelHeight / 1760.0f, 1e-6f);
    // The artwork's top edge is the deck's right edge: the start/stop button (bottom right
    // unrotated) stands at the bottom left.
    const auto startStop = rig.atDesign(1625, 1967);
    EXPECT_LT(startStop.x, deck.layout().deckX + deck.layout().deckWidth * 0.25f);
    EXPECT_GT(startStop.y, deck.layout().y0 + deck.layout().panelHeight * 0.75f);
    EXPECT_EQ(deck.helpTargetAt(startStop).id, "turntable.start-stop");
    EXPECT_EQ(deck.helpTargetAt(rig.atDesign(1390, 243)).id, "turntable.quartz");
    EXPECT_EQ(deck.helpTargetAt(rig.atDesign(871, 1223 - 500)).id, "turntable.platter");
    const auto platter = deck.deckToComponent(deck.platterArea());
    EXPECT_NEAR(platter.getCentreX(), rig.atDesign(871, 1223).x, 1);

    ovra::test::UiDriver driver(rig.window);
    driver.click(startStop);
    EXPECT_TRUE(rig.model.model->isRunning());
    deck.setRotated(false);
    EXPECT_EQ(deck.helpTargetAt(startStop).id == "turntable.start-stop", false);
}
} // namespace
