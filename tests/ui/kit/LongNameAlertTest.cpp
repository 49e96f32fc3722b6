// A box whose text holds a long unbroken name (a file name of 300 characters) stays inside the
// program's window and shows the whole name on lines of its own.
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
    const juce::String name = juce::String::repeatedString("abcdefghij", 30);
    struct Case
    {
        juce::String text;
        bool changes;
    };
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
        EXPECT_EQ(broken.removeCharacters("\n"), c.text.removeCharacters("\n"));
        for (const auto& line : juce::StringArray::fromLines(broken))
            for (const auto& word : juce::StringArray::fromTokens(line, " ", "\""))
                EXPECT_LE(word.length(), 48) << word;
    }
}

TEST(LongNameAlert, TheBoxFitsTheWindowAndWrapsTheName)
{
    LoadedFaceAssets assets;
    FaceStage window(894, 671);
    window.addToDesktop(0);
    window.setVisible(true);
    const juce::String name = juce::String::repeatedString("abcdefghij", 30);
    auto dialogs = ui::ShellDialogs::makeNative();
    dialogs->showMessage(ui::ShellDialogs::Icon::warning, "Save As failed",
                         "Could not save \"" + name + ".ovra\": File name too long", &window, {});
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    const int width = alert->getWidth();
    const int height = alert->getHeight();
    alert->exitModalState(0);
    deliverQueuedMessages();
    EXPECT_LE(width, 894 - 40) << "the box is wider than the window";
    EXPECT_LE(height, 671 - 40);
}
} // namespace
} // namespace ovra::test
