// A box whose text holds a long unbroken name (a file name of 300 characters) or many words stays
// inside the program's window, at its default size and upright, and shows the whole text on lines
// of its own.
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/kit/LongWordBreaks.h"
#include "ui/kit/ShellDialogs.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
TEST(LongWordBreaks, BreaksOnlyRunsLongerThanALineAndLosesNoCharacter)
{
    // Ten letters repeated 30 times: 300 characters without a place to wrap.
    const juce::String name = juce::String::repeatedString("abcdefghij", 30);
    struct Case
    {
        juce::String text;
        bool changes;
    };
    // The limit is on each word, not on the whole text: two words of exactly 48 characters, 97
    // with the space, stay as they are.
    const Case cases[] = {
        {"Your changes are lost if you don't save them.", false},
        {"Could not save \"" + name + ".ovra\": File name too long", true},
        {name, true},
        {juce::String::repeatedString("x", 48) + " " + juce::String::repeatedString("y", 48), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.toStdString());
        const auto broken = ui::breakLongWords(c.text, 48);
        EXPECT_EQ(broken != c.text, c.changes);
        // Breaking may only add newlines, so with those removed both texts must be equal.
        EXPECT_EQ(broken.removeCharacters("\n"), c.text.removeCharacters("\n"));
        for (const auto& line : juce::StringArray::fromLines(broken))
            for (const auto& word : juce::StringArray::fromTokens(line, " ", "\""))
                EXPECT_LE(word.length(), 48) << word;
    }
}

TEST(LongNameAlert, TheBoxFitsTheWindowAndWrapsTheName)
{
    LoadedFaceAssets assets;
    const juce::String name = juce::String::repeatedString("abcdefghij", 30);
    // The bytes are UTF-8 and have to be marked as such, since a plain char string given to
    // juce::String is taken as ASCII.
    const auto arabic = juce::String(juce::CharPointer_UTF8("\xd8\xa5\xd9\x8a\xd9\x82\xd8\xa7\xd8\xb9")); // إيقاع
    const juce::String words = juce::String::repeatedString("Kick Snare Hat Clap ", 20).trim();
    struct Case
    {
        int width;
        int height;
        juce::String title;
        juce::String text;
    };
    const juce::String notSaved = "The project was not saved.\n\n";
    // The cases cover a wide window and an upright one, with text that wraps in different ways: an
    // unbroken run of 300 letters, 200 Arabic characters (5 repeated 40 times), ordinary words
    // that can break at blanks, and a long path followed by many words.
    const Case cases[] = {
        {894, 671, "Save As failed", "Could not save \"" + name + ".ovra\": File name too long"},
        {700, 1000, "Save failed", notSaved + "Could not save \"" + name + ".ovra\": File name too long"},
        {700, 1000, "Save failed", notSaved + "Could not save \"" + juce::String::repeatedString(arabic, 40) + ".ovra\""},
        {894, 671, "Save failed", notSaved + "Could not save \"" + words + ".ovra\""},
        {700, 1000, "Save failed",
         notSaved + "Could not create \"/home/someone/Music/Ovra/Projects/" + juce::String::repeatedString(arabic, 30) +
             "\": the disk is read-only (" + words + ")"},
        {700, 1000, "Save failed", notSaved + juce::String::repeatedString("Could not write the file. ", 12)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height) + ": " + c.text.substring(0, 60));
        FaceStage window(c.width, c.height);
        // The stage must be on the desktop and visible, so that its screen bounds can be compared
        // with those of the box.
        window.addToDesktop(0);
        window.setVisible(true);
        auto dialogs = ui::ShellDialogs::makeNative(window);
        dialogs->showMessage(ui::ShellDialogs::Icon::warning, c.title, c.text, &window, {});
        // showMessage returns while the box is still open, so the box is found as the current
        // modal component.
        auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        ASSERT_NE(alert, nullptr);
        // Bounds and text are copied before the box is closed, because the alert may be deleted
        // once it leaves its modal state. The pointer is not used after that.
        const auto box = alert->getScreenBounds();
        const auto shown = alert->getDescription();
        alert->exitModalState(0);
        // Lets the closing finish, so that the next case finds its own box as the modal one and
        // not this one.
        deliverQueuedMessages();
        // The box has to leave 40 pixels of the window free in each direction: in a window of 894
        // x 671 it may take at most 854 x 631.
        EXPECT_LE(box.getWidth(), c.width - 40) << "the box is wider than the window";
        EXPECT_LE(box.getHeight(), c.height - 40);
        EXPECT_TRUE(window.getScreenBounds().contains(box))
            << "box " << box.toString() << " in window " << window.getScreenBounds().toString();
        // The description joins title and text with ". ". Blanks and newlines are dropped from
        // both sides, since wrapping may change them but must not lose any other character.
        EXPECT_EQ(shown.removeCharacters(" \n"), (c.title + ". " + c.text).removeCharacters(" \n"))
            << "every character of the text is shown";
    }
}
} // namespace
} // namespace ovra::test
