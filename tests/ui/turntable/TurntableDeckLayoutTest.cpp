#include "TurntableDeckRig.h"

#include "ui/turntable/CueStripComponent.h"
#include "ui/turntable/PrintedLabels.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace
{
using ovra::test::TurntableDeckRig;
using ovra::ui::turntable::DeckLayout;

// The heights of every word the three panels show at a layout, in component pixels: the printed
// words of the deck, the mixer side and the cue strip as drawn (written anew where too small),
// then the pad's name, the read-outs' captions and values on the record, and MIDI LEARN.
std::vector<float> wordHeights(const DeckLayout& layout)
{
    namespace tt = ovra::ui::turntable;
    using Cue = ovra::ui::turntable::CueStripComponent;
    std::vector<float> heights;
    const auto add = [&heights](std::span<const tt::PrintedLabel> labels, float scale)
    {
        for (size_t i = 0; i < labels.size(); ++i)
            heights.push_back(tt::labelTextArea(labels, i, scale).getHeight());
    };
    const float cueScale = std::min(static_cast<float>(layout.cueStrip.getWidth()) / Cue::designWidth,
                                    static_cast<float>(layout.cueStrip.getHeight()) / Cue::designHeight);
    add(tt::deckLabels(), layout.scale);
    add(tt::mixerLabels(), layout.mixerScale);
    add(tt::cueStripLabels(), cueScale);
    const float k = tt::deckDesign::platterRadius * layout.scale / 740.0f;
    for (const float units : {46.0f, 24.0f, 42.0f})
        heights.push_back(units * k);
    heights.push_back(0.42f * 64.0f * cueScale);
    return heights;
}

// Each panel's picture and the small children, in component pixels.
struct Placed
{
    const char* what;
    juce::Rectangle<float> area;
};

std::vector<Placed> placedParts(const DeckLayout& layout)
{
    namespace design = ovra::ui::turntable::deckDesign;
    const auto deck = layout.toComponent({layout.imageOrigin.x, layout.imageOrigin.y, design::width * layout.scale,
                                          design::height * layout.scale});
    return {{"cue strip", layout.cueStrip.toFloat()},      {"deck", deck.toFloat()},
            {"mixer", layout.mixerUpper},                    {"mixer's lower part", layout.mixerLower},
            {"close button", layout.close.toFloat()}};
}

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
TEST(TurntableDeckLayout, UprightTheMixerFoldsAboveTheDeckAndNoWordComesOutSmallerThanAtTheDefaultSize)
{
    // The main view's size in the default and the upright window, with and without the menu bar.
    const struct
    {
        juce::Point<int> standard;
        juce::Point<int> upright;
    } cases[] = {{{894, 671}, {700, 1000}}, {{894, 647}, {700, 976}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.upright.toString());
        const auto standard = DeckLayout::compute(c.standard.x, c.standard.y, false, false, 0);
        const auto upright = DeckLayout::compute(c.upright.x, c.upright.y, false, false, 0);
        EXPECT_FALSE(standard.stacked) << "the default window keeps its row";
        EXPECT_TRUE(upright.stacked);

        const auto before = wordHeights(standard);
        const auto after = wordHeights(upright);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_GE(after[i], before[i] - 1e-3f) << "word " << i;
        EXPECT_GE(upright.scale, standard.scale);
        EXPECT_GE(upright.mixerScale, standard.mixerScale);
        EXPECT_GE(upright.cueStrip.getHeight(), standard.cueStrip.getHeight());

        // Every part lies in the view and none over another; the arrows stand on the mixer side's
        // upper part and the help button on the deck.
        const auto view = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(c.upright.x),
                                                 static_cast<float>(c.upright.y));
        const auto parts = placedParts(upright);
        for (size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_FALSE(parts[i].area.isEmpty()) << parts[i].what;
            EXPECT_TRUE(view.contains(parts[i].area)) << parts[i].what << " " << parts[i].area.toString();
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].area.intersects(parts[j].area)) << parts[i].what << " on " << parts[j].what;
        }
        EXPECT_TRUE(upright.mixer.toFloat().contains(upright.mixerUpper));
        EXPECT_TRUE(upright.mixer.toFloat().contains(upright.mixerLower));
        for (const auto& arrow : {upright.leftArrow, upright.rightArrow})
        {
            EXPECT_TRUE(upright.mixerUpper.contains(arrow.toFloat())) << arrow.toString();
            EXPECT_FALSE(arrow.intersects(upright.close));
        }
        EXPECT_LT(upright.leftArrow.getRight(), upright.rightArrow.getX());
        EXPECT_TRUE(parts[1].area.contains(upright.helpButton.toFloat()));
        // Above the deck: the mixer side's row ends where the cue strip's and the deck's begins.
        EXPECT_LE(upright.mixer.getBottom(), upright.cueStrip.getY());
        // The mixer side sent left puts the cue strip right of the deck, as beside it.
        const auto left = DeckLayout::compute(c.upright.x, c.upright.y, false, true, 0);
        EXPECT_TRUE(left.stacked);
        EXPECT_GT(left.cueStrip.getX(), left.deckX + left.deckWidth);
        EXPECT_EQ(left.scale, upright.scale);
    }
}
} // namespace
