/*
 * Calls the look's drawing and measuring methods directly and checks the pixels, fonts and sizes
 * they give, without opening a window. Drawing goes into transparent images, where a single pixel
 * tells the fill from the outline. Fonts depend on whether the machine assets are loaded, so the
 * font test reads the fallback before it loads them.
 */
#include "ui/kit/MachineLookAndFeel.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
TEST(MachineLookAndFeel, ButtonsFillByStateWithTheOutlineAndNeverTheButtonColour)
{
    ui::MachineLookAndFeel look;
    juce::TextButton button("b");
    button.setLookAndFeel(&look);
    button.setBounds(0, 0, 60, 30);
    // Yellow is set on the widget and also passed to the drawing call, so any use of either would
    // show in the pixels.
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::yellow);
    struct Case
    {
        bool toggled;
        bool highlighted;
        juce::uint32 fill;
    };
    for (const auto& c :
         {Case{true, false, 0xFF2796DD}, Case{false, true, 0xFF4D4D4D}, Case{false, false, 0xFF333333}})
    {
        button.setToggleState(c.toggled, juce::dontSendNotification);
        // Each case needs a fresh image, because the outline is half transparent and would build
        // up over the previous drawing.
        juce::Image image(juce::Image::ARGB, 60, 30, true);
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, juce::Colours::yellow, c.highlighted, false);
        EXPECT_EQ(image.getPixelAt(30, 15), juce::Colour(c.fill)) << c.toggled << c.highlighted;
        // The half-transparent grey outline over the fill.
        EXPECT_TRUE(test::closeColour(image.getPixelAt(0, 15),
                                      juce::Colour(c.fill).overlaidWith(juce::Colour(0x80888888)), 1));
    }
    // The button does not own its look, so the link is cut while both still exist.
    button.setLookAndFeel(nullptr);
}

TEST(MachineLookAndFeel, FontHeightsFollowTheWidgetsAndTheAssets)
{
    ui::MachineLookAndFeel look;
    juce::TextButton button;
    struct Case
    {
        int buttonHeight;
        float font;
    };
    // The four cases fit half the button height held between 12 and 16: 28 gives 14, while 10 and
    // 20 are raised to 12 and 40 is cut to 16.
    for (const auto& c : {Case{10, 12.0f}, Case{20, 12.0f}, Case{28, 14.0f}, Case{40, 16.0f}})
        EXPECT_FLOAT_EQ(look.getTextButtonFont(button, c.buttonHeight).getHeight(), c.font) << c.buttonHeight;
    EXPECT_FLOAT_EQ(look.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_EQ(ui::MachineLookAndFeel::machineFont(12.0f).getTypefaceName(),
              juce::Font::getDefaultSansSerifFontName());
    test::LoadedFaceAssets assets;
    EXPECT_EQ(ui::MachineLookAndFeel::machineFont(12.0f).getTypefaceName(),
              ui::MachineAssets::regularFont(12.0f).getTypefaceName());
    EXPECT_FALSE(ui::MachineLookAndFeel::machineFont(12.0f).isBold());

    juce::Label label;
    label.setFont(juce::Font(21.0f, juce::Font::bold));
    EXPECT_FLOAT_EQ(look.getLabelFont(label).getHeight(), 21.0f);
    // A label keeps its own font height but loses the bold style, since the look supplies the
    // typeface.
    EXPECT_FALSE(look.getLabelFont(label).isBold());
}

TEST(MachineLookAndFeel, ComboBoxesPlaceTheirTextAndOutlineByFocus)
{
    ui::MachineLookAndFeel look;
    juce::ComboBox box;
    juce::Label label;
    // The text starts at 8 and is 24 narrower than the box: 100 - 24 = 76. At width 10 the result
    // would be -14, so it stops at zero.
    for (const auto& [width, labelWidth] : {std::pair{24, 0}, std::pair{10, 0}, std::pair{100, 76}})
    {
        box.setSize(width, 24);
        look.positionComboBoxText(box, label);
        EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(8, 0, labelWidth, 24)) << width;
    }
    box.setSize(100, 24);
    juce::Image image(juce::Image::ARGB, 100, 24, true);
    juce::Graphics g(image);
    box.setLookAndFeel(&look);
    look.drawComboBox(g, 100, 24, false, 0, 0, 0, 0, box);
    EXPECT_TRUE(test::closeColour(image.getPixelAt(50, 0),
                                  juce::Colour(0xFF333333).overlaidWith(juce::Colour(0x80888888)), 1));
    EXPECT_EQ(image.getPixelAt(50, 1), juce::Colour(0xFF333333)) << "one pixel wide when not focused";
    box.setLookAndFeel(nullptr);

    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize("Item", false, 20, width, height);
    // The height does not follow the standard height of 20 passed in; an item is 34 high, and only
    // separators are lower.
    EXPECT_EQ(height, 34);
    int separatorHeight = 0;
    look.getIdealPopupMenuItemSize({}, true, 20, width, separatorHeight);
    EXPECT_LT(separatorHeight, 34);
}

TEST(MachineLookAndFeel, DisabledTextEditorsDrawNoOutline)
{
    ui::MachineLookAndFeel look;
    juce::TextEditor editor;
    editor.setSize(80, 20);
    editor.setEnabled(false);
    juce::Image image(juce::Image::ARGB, 80, 20, true);
    juce::Graphics g(image);
    look.drawTextEditorOutline(g, 80, 20, editor);
    EXPECT_EQ(image.getPixelAt(0, 10).getAlpha(), 0);
    editor.setEnabled(true);
    editor.setLookAndFeel(&look);
    look.drawTextEditorOutline(g, 80, 20, editor);
    // The disabled pass left this pixel transparent, so the half-transparent outline shows its own
    // colour, not a blend.
    EXPECT_TRUE(test::closeColour(image.getPixelAt(0, 10), juce::Colour(0x80888888), 1));
    editor.setLookAndFeel(nullptr);
}
} // namespace
} // namespace ovra
