/*
 * Puts a toast and a section title on stages of one flat colour, so that a pixel differing from
 * the ground must have come from the component under test. The toast tests check placement, then
 * call timerCallback by hand to walk the countdown to exact ticks; one leaves the work to the
 * running timer. The title tests sample single pixels and count differing ones in bands of rows to
 * tell the text from the line below it. Tests that look at drawn text or fitted heights load the
 * face assets before building their stage.
 */
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/editor/ToastComponent.h"
#include "ui/kit/SectionTitle.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::ToastComponent;
using ovra::test::ComponentSnapshot;

// A plain parent for a toast, painted dark grey.
class ToastStage : public juce::Component
{
public:
    ToastStage(int width, int height)
    {
        // The stage has its size before the toast joins it. addChildComponent leaves the toast
        // hidden, so a visible toast in a test is the work of show().
        setSize(width, height);
        addChildComponent(toast);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF404040)); }
    ToastComponent toast;
};

TEST(ToastComponent, SitsCentredNearTheBottomAtItsWidthRule)
{
    // The width is the parent's less 20 on each side, held between 160 and 360. A parent of 300
    // gives 260 at x 20; one of 150 would give 110, so 160 applies and x becomes (150 - 160) / 2 =
    // -5. The top is 62 above the parent's bottom, 600 - 62 = 538.
    struct Case
    {
        int parentWidth;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {{800, {220, 538, 360, 34}},
                          {300, {20, 538, 260, 34}},
                          {200, {20, 538, 160, 34}},
                          {150, {-5, 538, 160, 34}}};
    for (const auto& c : cases)
    {
        ToastStage stage(c.parentWidth, 600);
        stage.toast.show("Saved");
        EXPECT_EQ(stage.toast.getBounds(), c.bounds) << c.parentWidth;
        EXPECT_TRUE(stage.toast.isVisible());
        // Both flags start as true, so the check passes only if the toast itself reports false for
        // both; clicks then go to what lies beneath.
        bool clicks = true, childClicks = true;
        stage.toast.getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks || childClicks);
    }
}

TEST(ToastComponent, StandsFadesAndHidesAfterItsTicks)
{
    // Declared before the stage so that the assets outlive the components drawn with them.
    ovra::test::LoadedFaceAssets assets;
    ToastStage stage(800, 600);
    stage.toast.show("Project saved");
    const auto opaque = ComponentSnapshot::renderAndWrite(stage, "toast-opaque");
    // The accent strip along the bottom, the dark fill over the stage.
    const auto strip = ComponentSnapshot::colourAt(opaque, {230, 538 + 33});
    EXPECT_GT(strip.getBlue(), 180);
    // The stage's grey has a brightness of 64 / 255, about 0.25, so a value under 0.2 shows that
    // the fill covers it. The point lies near the corner, away from the text.
    EXPECT_LT(ComponentSnapshot::colourAt(opaque, {225, 540}).getBrightness(), 0.2f);
    // Counts over the top 30 rows only, which keeps the accent strip at the bottom from passing as
    // text.
    EXPECT_GT(ComponentSnapshot::countDiffering(opaque, {220, 538, 360, 30}, juce::Colour(0xFF1D1D1D), 12),
              20)
        << "the text shows";

    // After 95 of 108 ticks 13 are left. Opacity is the ticks left over 18, at most 1, so the fade
    // begins once fewer than 18 remain.
    for (int tick = 0; tick < 95; ++tick)
        stage.toast.timerCallback();
    EXPECT_FLOAT_EQ(stage.toast.opacity(), 13.0f / 18.0f);
    const auto fading = ComponentSnapshot::renderAndWrite(stage, "toast-fading");
    // The fading fill lets the lighter stage through, so the same point gets brighter.
    EXPECT_GT(ComponentSnapshot::colourAt(fading, {225, 540}).getBrightness(),
              ComponentSnapshot::colourAt(opaque, {225, 540}).getBrightness());

    // Twelve more ticks make 107, which leaves one: the toast must still be visible, and the next
    // call hides it.
    for (int tick = 95; tick < 107; ++tick)
        stage.toast.timerCallback();
    EXPECT_TRUE(stage.toast.isVisible());
    stage.toast.timerCallback();
    EXPECT_FALSE(stage.toast.isVisible()) << "gone after 108 ticks";
    EXPECT_EQ(stage.toast.ticksLeft(), 0);
}

TEST(ToastComponent, ANewNoticeReplacesTheOldOneAndRestartsItsTime)
{
    ToastStage stage(800, 600);
    stage.toast.show("First");
    // 100 ticks leave 8, well into the fade, so the full opacity below proves that show() restarts
    // the time.
    for (int tick = 0; tick < 100; ++tick)
        stage.toast.timerCallback();
    stage.toast.show("Second");
    EXPECT_EQ(stage.toast.text(), "Second");
    EXPECT_EQ(stage.toast.ticksLeft(), ToastComponent::lifeTicks);
    EXPECT_FLOAT_EQ(stage.toast.opacity(), 1.0f);

    // An empty notice paints nothing but still holds its place for its time.
    stage.toast.show({});
    const auto image = ComponentSnapshot::render(stage);
    // Compared with the stage's own grey: not even the fill or the strip may be drawn.
    EXPECT_EQ(ComponentSnapshot::countDiffering(image, stage.toast.getBounds(), juce::Colour(0xFF404040)), 0);
    for (int tick = 0; tick < 108; ++tick)
        stage.toast.timerCallback();
    EXPECT_FALSE(stage.toast.isVisible());
}

TEST(ToastComponent, RealTimerHidesItWithoutHelp)
{
    ToastStage stage(400, 300);
    stage.toast.show("Exported");
    // Asserted first, because the wait below would succeed at once for a toast that was not shown.
    ASSERT_TRUE(stage.toast.isVisible());
    // The framework's own timer hides it (about two seconds on a quiet machine).
    EXPECT_TRUE(ovra::test::waitUntil([&stage] { return !stage.toast.isVisible(); }));
}

// A title strip on a dark ground.
class TitleStage : public juce::Component
{
public:
    TitleStage(const juce::String& text, int width, int height)
        : title(text)
    {
        // The size must be set before getLocalBounds() is read, or the title would get an empty
        // area.
        setSize(width, height);
        title.setBounds(getLocalBounds());
        addAndMakeVisible(title);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    ovra::ui::SectionTitle title;
};

TEST(SectionTitle, DrawsTheBoldInitialTheRestAndTheAccentLine)
{
    ovra::test::LoadedFaceAssets assets;
    TitleStage stage("Performance", 300, 34);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "section-title-performance");
    // The line takes the last three rows of the 34, and row 30 just above it must still be ground.
    for (int y = 31; y <= 33; ++y)
        EXPECT_EQ(ComponentSnapshot::colourAt(image, {150, y}).getARGB(), 0xff2796ddu) << y;
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {150, 30}).getARGB(), 0xff000000u);
    // Text only in the top 23 rows, in light grey, from the left edge on.
    EXPECT_GT(ComponentSnapshot::countDiffering(image, {0, 0, 20, 23}, juce::Colours::black, 30), 10)
        << "the P";
    EXPECT_GT(ComponentSnapshot::countDiffering(image, {20, 0, 120, 23}, juce::Colours::black, 30), 30)
        << "the rest";
    // Rows 23 to 30 are the gap between text and line.
    EXPECT_EQ(ComponentSnapshot::countDiffering(image, {0, 23, 300, 8}, juce::Colours::black, 30), 0);
}

TEST(SectionTitle, EmptyTitleDrawsNothingAndLowStripsKeepTheLine)
{
    ovra::test::LoadedFaceAssets assets;
    TitleStage empty("", 200, 34);
    EXPECT_EQ(ComponentSnapshot::countDiffering(ComponentSnapshot::render(empty), {0, 0, 200, 34},
                                                juce::Colours::black),
              0);
    // At 8 pixels high the line still has the bottom rows, while rows 0 to 4 stay black: the text
    // is dropped, not squeezed in.
    TitleStage low("Disk", 200, 8);
    const auto image = ComponentSnapshot::render(low);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {100, 6}).getARGB(), 0xff2796ddu);
    EXPECT_EQ(ComponentSnapshot::countDiffering(image, {0, 0, 200, 5}, juce::Colours::black), 0);
}

TEST(SectionTitle, EnlargedTitlesShrinkToFitWhileNormalOnesDoNot)
{
    ovra::test::LoadedFaceAssets assets;
    TitleStage stage("Programming Section Title", 120, 40);
    // At the normal scale the height stays at the base even though the title is long for 120
    // pixels; fitting starts only with an enlarged scale.
    EXPECT_FLOAT_EQ(stage.title.fittedFontHeight(120), ovra::ui::SectionTitle::baseFontHeight);
    stage.title.textScale = 1.25f;
    const float fitted = stage.title.fittedFontHeight(120);
    EXPECT_LT(fitted, ovra::ui::SectionTitle::baseFontHeight * 1.25f);
    EXPECT_GT(fitted, 5.0f);
    stage.title.textScale = 1.25f;
    // With 2000 pixels of room the enlarged height is kept whole.
    EXPECT_FLOAT_EQ(stage.title.fittedFontHeight(2000), ovra::ui::SectionTitle::baseFontHeight * 1.25f);
    ComponentSnapshot::renderAndWrite(stage, "section-title-fitted");
}
} // namespace
