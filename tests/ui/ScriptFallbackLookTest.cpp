// Names in any script in the framework's default font: the name field of the program's file
// chooser and the items of the window's menus (Open Recent, the File menu's Save item) draw
// Japanese and Arabic as letters under the program's look, as the machine's fonts do.
#include "support/MessagePump.h"
#include "ui/kit/FileChooserBox.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/ScriptFallbackLook.h"

#include <gtest/gtest.h>

namespace
{
// The field of the program's save chooser with that name typed, as its box shows it.
juce::Image chooserNameField(const juce::String& name)
{
    ovra::ui::FileChooserBox box({"Save Project", juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name),
                                  "*.ovra", true, false, false},
                                 {});
    box.setSize(894, 671);
    auto& field = box.nameField();
    if (field.getText() != name)
        return {};
    return field.createComponentSnapshot(field.getLocalBounds(), false);
}

// A menu item with that text as the look draws it in the window's menus.
juce::Image menuItem(juce::LookAndFeel& look, const juce::String& text)
{
    juce::Image image(juce::Image::ARGB, 300, 30, true);
    juce::Graphics g(image);
    look.drawPopupMenuItem(g, image.getBounds(), false, true, false, false, false, "Save \"" + text + "\"", {},
                           nullptr, nullptr);
    return image;
}

int differingPixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

TEST(ScriptFallbackLook, TheFileChoosersNameFieldDrawsJapaneseAsLetters)
{
    // The program's look as the framework's default for this test only (the program installs
    // it for good when its first chooser opens).
    ovra::ui::ScriptFallbackLookAndFeel installed;
    juce::LookAndFeel::setDefaultLookAndFeel(&installed);
    juce::Typeface::clearTypefaceCache();
    const juce::ScopeGuard restore{[]
                                   {
                                       juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
                                       juce::Typeface::clearTypefaceCache();
                                   }};
    ovra::test::deliverQueuedMessages();
    // The same length of text: two letters, or two characters no typeface has (its boxes).
    const auto japanese = chooserNameField(juce::String::fromUTF8("\xe3\x83\x93\xe3\x83\x88"));
    const auto boxes = chooserNameField(juce::String::charToString(0x10FFFD) + juce::String::charToString(0x10FFFD));
    ASSERT_TRUE(japanese.isValid());
    ASSERT_TRUE(boxes.isValid());
    EXPECT_GT(differingPixels(japanese, boxes), 20) << "Japanese would be drawn as the boxes";
    // Other text draws with the typeface the framework picks.
    ovra::ui::ScriptFallbackLookAndFeel look;
    juce::LookAndFeel_V4 plain;
    const juce::Font font(14.0f);
    EXPECT_EQ(look.getTypefaceForFont(font)->getName(), plain.getTypefaceForFont(font)->getName());
}

TEST(ScriptFallbackLook, TheChooserAndTheMenusDrawArabicAndJapaneseAsLetters)
{
    // The program runs with the machine's typefaces loaded and its look installed.
    ovra::ui::MachineAssets::ensureLoaded();
    ovra::ui::ScriptFallbackLookAndFeel installed;
    juce::LookAndFeel::setDefaultLookAndFeel(&installed);
    juce::Typeface::clearTypefaceCache();
    const juce::ScopeGuard restore{[]
                                   {
                                       juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
                                       juce::Typeface::clearTypefaceCache();
                                       ovra::ui::MachineAssets::releaseAll();
                                   }};
    ovra::test::deliverQueuedMessages();
    const auto missing = juce::String::charToString(0x10FFFD);
    const struct
    {
        const char* script;
        juce::String name;
    } cases[] = {
        {"Arabic", juce::String::fromUTF8("\xd8\xa8\xd8\xaa")}, // two letters
        {"Japanese", juce::String::fromUTF8("\xe3\x83\x93\xe3\x83\x88")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        // The same length of text: two letters, or two characters no typeface has (its boxes).
        const auto field = chooserNameField(c.name);
        const auto boxes = chooserNameField(missing + missing);
        ASSERT_TRUE(field.isValid());
        ASSERT_TRUE(boxes.isValid());
        EXPECT_GT(differingPixels(field, boxes), 20) << "the chooser's name field draws boxes";
        EXPECT_GT(differingPixels(menuItem(installed, c.name), menuItem(installed, missing + missing)), 20)
            << "the menu item draws boxes";
    }
}
} // namespace
