/*
 * Checks a character display of four rows with twenty cells each, in which text, bars and a cursor
 * share the cells. Most tests write through the setters and read the cells back. The repaint tests
 * record which areas the display asks for, since an unchanged cell should cost nothing and a
 * changed one only its row. The last tests render the display and judge the colours of single
 * pixels; the hue, inversion and glare come from callbacks.
 */
#include "ui/kit/LCDDisplayComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using ovra::test::ComponentSnapshot;

juce::String row(const ovra::ui::LCDDisplayComponent& lcd, int r)
{
    return lcd.rowText(r);
}

// Checks the page a new display shows before anything is written to it.
TEST(LCDDisplayComponent, StartsOnTheTunePageWithBarsInTheOddColumns)
{
    ovra::ui::LCDDisplayComponent lcd;
    EXPECT_EQ(lcd.getComponentID(), "lcd-display");
    EXPECT_TRUE(row(lcd, 0).startsWith("TUNE"));
    EXPECT_TRUE(row(lcd, 1).startsWith("<  >"));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 20; ++c)
        {
            const auto cell = lcd.cellAt(c, r);
            // These are the Unicode block characters from one eighth to full height, so a bar of
            // height n is 0x2580 + n; 0x2583 below is height 3.
            if (cell >= 0x2581 && cell <= 0x2588)
            {
                EXPECT_TRUE(c % 2 == 1 && c >= 5) << "bar at " << c << "," << r;
            }
        }
    EXPECT_EQ(lcd.cellAt(9, 0), (juce::juce_wchar)0x2583);
    EXPECT_EQ(lcd.cellAt(7, 1), (juce::juce_wchar)0x2584);
    EXPECT_EQ(lcd.cellAt(5, 2), (juce::juce_wchar)0x2581);
    EXPECT_EQ(lcd.cellAt(5, 3), (juce::juce_wchar)0x2588);
    EXPECT_EQ(lcd.cellAt(6, 3), (juce::juce_wchar)' ');
}

// Writes lines of different length and alignment, each over the one before, so leftovers of the
// previous text would show as well.
TEST(LCDDisplayComponent, LinesKeepTwentyCharactersAndAlign)
{
    ovra::ui::LCDDisplayComponent lcd;
    struct Case
    {
        juce::String text;
        int align;
        int start;
        juce::String kept;
    };
    // Twenty-five letters are cut after the twentieth. Three centred characters start at (20 - 3)
    // / 2 = 8 and right-aligned ones at 17, while the unknown alignment 7 counts as left. The last
    // case has three characters in five bytes and must be measured in characters.
    for (const auto& c : {Case{"ABCDEFGHIJKLMNOPQRSTUVWXY", 0, 0, "ABCDEFGHIJKLMNOPQRST"},
                          Case{"abc", 1, 8, "abc"}, Case{"abc", 2, 17, "abc"}, Case{"abc", 7, 0, "abc"},
                          Case{juce::String::fromUTF8("\xc3\xa9t\xc3\xa9"), 0, 0,
                               juce::String::fromUTF8("\xc3\xa9t\xc3\xa9")}})
    {
        lcd.setLine(1, c.text, c.align);
        EXPECT_EQ(row(lcd, 1).substring(c.start, c.start + c.kept.length()), c.kept) << c.text;
        // The substring above proves the position; this proves that nothing else stands in the
        // row.
        EXPECT_EQ(row(lcd, 1).trim(), c.kept) << c.text;
        EXPECT_EQ(row(lcd, 1).length(), 20);
    }
}

TEST(LCDDisplayComponent, OutOfRangeIndexesAreIgnoredAndTheCursorClamps)
{
    ovra::ui::LCDDisplayComponent lcd;
    // Empties the start page, so that any stray write below would be visible.
    lcd.clear();
    // Negative indexes must not write outside the cells.
    lcd.setCell(-1, 0, 'X');
    lcd.setCell(0, -1, 'X');
    lcd.setCell(20, 0, 'X');
    lcd.setCell(0, 4, 'X');
    lcd.setBarCell(-3, 2, 8);
    lcd.setLine(-1, "XXXX", 0);
    lcd.setLine(4, "XXXX", 0);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(row(lcd, r).trim(), "") << r;
    // Unlike the cell writes, a cursor position out of range is not ignored but moved to the
    // nearest cell.
    lcd.setCursor(25, -1);
    EXPECT_EQ(lcd.cursorColumn(), 19);
    EXPECT_EQ(lcd.cursorRow(), 0);
    // A height of 0 or less gives a blank and one above 8 a full bar.
    lcd.setBarCell(3, 1, 0);
    EXPECT_EQ(lcd.cellAt(3, 1), (juce::juce_wchar)' ');
    lcd.setBarCell(3, 1, 12);
    EXPECT_EQ(lcd.cellAt(3, 1), (juce::juce_wchar)0x2588);
    lcd.setBarCell(3, 1, -4);
    EXPECT_EQ(lcd.cellAt(3, 1), (juce::juce_wchar)' ');
}

// Repeats the same content and expects no repaint request, then changes one letter to show that
// requests do arrive.
TEST(LCDDisplayComponent, AnUnchangedRowPaintsNothing)
{
    ovra::test::FaceStage stage(520, 180);
    ovra::ui::LCDDisplayComponent lcd;
    lcd.setBounds(10, 10, 500, 160);
    stage.addAndMakeVisible(lcd);
    ovra::test::UiDriver driver(stage);
    lcd.setLine(0, "HELLO", 0);
    // Clears the repaints of the first write, so that only the repeated ones can be seen.
    stage.settle();
    lcd.setLine(0, "HELLO", 0);
    lcd.setCell(0, 0, 'H');
    EXPECT_TRUE(stage.flushChildRepaints().empty());
    lcd.setCell(0, 0, 'J');
    EXPECT_FALSE(stage.flushChildRepaints().empty());
}

// Notes every area a component asks its parent to repaint (the parent's cached image hears of
// each one as it is asked for).
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        everything = true;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.push_back(area);
        return true;
    }
    void releaseResources() override {}
    std::vector<juce::Rectangle<int>> take()
    {
        // A moved-from vector has no guaranteed content, so it is cleared explicitly before the
        // next recording.
        auto taken = std::move(areas);
        areas.clear();
        everything = false;
        return taken;
    }
    std::vector<juce::Rectangle<int>> areas;
    bool everything = false;
};

// Compares the exact areas requested, in order, after each change.
TEST(LCDDisplayComponent, AChangedRowAndAMovedCursorRepaintTheirRowsOnly)
{
    juce::Component parent;
    parent.setSize(520, 180);
    parent.setVisible(true);
    auto* recorder = new RepaintRecorder;
    // The parent takes ownership of the recorder and deletes it; the raw pointer is good only
    // while the parent lives.
    parent.setCachedComponentImage(recorder);
    ovra::ui::LCDDisplayComponent lcd;
    lcd.setBounds(10, 10, 500, 160);
    parent.addAndMakeVisible(lcd);
    lcd.clear();
    lcd.setCursor(0, 0);
    // Throws away the requests from the set-up, which leaves a blank display with the cursor in
    // row 0.
    recorder->take();
    // A row's strip of the glass in the parent, with the characters' margin above and below it.
    const auto strip = [&lcd](int r)
    {
        const auto s = lcd.rowStrip(r);
        // The display sits at (10, 10) in the parent. Two pixels above and below the row make the
        // height 4 larger.
        return juce::Rectangle<int>(10, 10 + s.getY() - 2, 500, s.getHeight() + 4);
    };
    lcd.setLine(2, "ROW TWO", 0);
    EXPECT_FALSE(recorder->everything);
    EXPECT_EQ(recorder->take(), std::vector<juce::Rectangle<int>>{strip(2)});
    lcd.setCursor(4, 3);
    // The cursor leaves row 0 and enters row 3, so both need painting, the old row first.
    EXPECT_EQ(recorder->take(), (std::vector<juce::Rectangle<int>>{strip(0), strip(3)}));
    lcd.setCursor(7, 3);
    EXPECT_EQ(recorder->take(), std::vector<juce::Rectangle<int>>{strip(3)}) << "along its row";
    lcd.clear();
    EXPECT_FALSE(recorder->everything);
    EXPECT_EQ(recorder->take(), std::vector<juce::Rectangle<int>>{strip(2)}) << "only the row that held text";
}

// Follows an input field that is dropped as soon as something is written over its cells.
TEST(LCDDisplayComponent, TheInputFieldGoesWhenItsCellsAreWritten)
{
    ovra::ui::LCDDisplayComponent lcd;
    // The list has 40 entries although only 14 cells remain from column 6 on, so a list longer
    // than the row must be accepted.
    lcd.setInputField(2, 6, std::vector<std::uint8_t>(40, 2));
    EXPECT_EQ(lcd.inputFieldRow(), 2);
    EXPECT_EQ(row(lcd, 2).substring(6).trim(), "");
    lcd.setCell(3, 2, 'a');
    EXPECT_EQ(lcd.inputFieldRow(), 2) << "left of the field it stays";
    lcd.setCell(6, 2, 'b');
    EXPECT_EQ(lcd.inputFieldRow(), -1);
    lcd.setInputField(1, 0, {1, 1, 2});
    // A line fills its whole row, so even one letter covers the field.
    lcd.setLine(1, "x", 0);
    EXPECT_EQ(lcd.inputFieldRow(), -1);
    // An empty list sets no field at all.
    lcd.setInputField(1, 0, {});
    EXPECT_EQ(lcd.inputFieldRow(), -1);
}

// Checks that turning the blinking on shows the cursor without waiting for the first blink.
TEST(LCDDisplayComponent, BlinkingShowsAndHidesTheCursorAtOnce)
{
    ovra::ui::LCDDisplayComponent lcd;
    lcd.setBlinking(true);
    EXPECT_TRUE(lcd.isCursorShowing());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !lcd.isCursorShowing(); }, ovra::test::uiWaitLimitMs))
        << "one blink later";
    lcd.setBlinking(false);
    EXPECT_FALSE(lcd.isCursorShowing());
}

// Counts how often the background picture is recoloured while the look changes between renders.
TEST(LCDDisplayComponent, TheDefaultHueDrawsThePictureUntouchedOthersRecolourOnce)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage(520, 180);
    ovra::ui::LCDDisplayComponent lcd;
    lcd.setBounds(10, 10, 500, 165);
    stage.addAndMakeVisible(lcd);
    float hue = 0.33805f;
    bool invert = false;
    // Captured by reference, so changing the variables below changes the look at the next render
    // without another call to the display.
    lcd.setBackgroundHueProvider([&] { return hue; });
    lcd.setInvertProvider([&] { return invert; });
    ComponentSnapshot::renderAndWrite(stage, "lcd-startup");
    EXPECT_EQ(lcd.recolourCount(), 0);

    hue = 0.6f;
    ComponentSnapshot::renderAndWrite(stage, "lcd-hue-blue");
    ComponentSnapshot::render(stage);
    EXPECT_EQ(lcd.recolourCount(), 1) << "cached for the same look";
    const auto blue = ComponentSnapshot::render(stage);
    const auto glass = ComponentSnapshot::colourAt(blue, stage, "lcd-display", {60, 130});
    EXPECT_GT(glass.getBlue(), glass.getGreen());

    hue = 0.338f;
    invert = true;
    const auto inverted = ComponentSnapshot::renderAndWrite(stage, "lcd-inverted");
    // One recolouring for the blue look and one for the inverted one; the renders in between
    // reused the stored picture.
    EXPECT_EQ(lcd.recolourCount(), 2);
    // The inverted picture is stored inverted and inverted again: the glass is green again,
    // the characters light.
    const auto invertedGlass = ComponentSnapshot::colourAt(inverted, stage, "lcd-display", {60, 130});
    EXPECT_GT(invertedGlass.getGreen(), invertedGlass.getRed());
}

// Fills a whole row with full bars and counts them along one line of pixels.
TEST(LCDDisplayComponent, BarsInNeighbouringColumnsNeverTouch)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage(520, 180);
    ovra::ui::LCDDisplayComponent lcd;
    lcd.setBounds(10, 10, 500, 165);
    // The glare would lighten some pixels and disturb the brightness test below.
    lcd.setGlareProvider([] { return false; });
    stage.addAndMakeVisible(lcd);
    lcd.clear();
    for (int c = 0; c < 20; ++c)
        lcd.setBarCell(c, 3, 8);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "lcd-full-bars");
    // Along the middle of the bottom row, dark bar pixels alternate with gaps of glass.
    const auto glass = lcd.glassArea();
    // The glass keeps 6 pixels free above and below the four rows. Adding 3.5 row heights to the
    // upper 6 reaches the middle of the last row.
    const float rowH = (glass.getHeight() - 12.0f) / 4.0f;
    const int y = juce::roundToInt(10 + glass.getY() + 6.0f + 3.5f * rowH);
    int bars = 0;
    bool inBar = false;
    // Stays 4 pixels away from both edges, so that the rim of the glass is not taken for a bar.
    for (int x = 10 + (int)glass.getX() + 4; x < 10 + (int)glass.getRight() - 4; ++x)
    {
        const bool dark = image.getPixelAt(x, y).getBrightness() < 0.35f;
        // Counts only the step from light to dark, so two bars that touched would count as one and
        // the total would fall below 20.
        if (dark && !inBar)
            ++bars;
        inBar = dark;
    }
    EXPECT_EQ(bars, 20) << "twenty separate bars, none touching its neighbour";
}
} // namespace
