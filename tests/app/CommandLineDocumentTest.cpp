/*
 * Checks how a command line is turned into the document to open, what is told when a named file is
 * not opened, and which bytes from a second launch are taken as a command line. The answers depend
 * on what is on disk, so each test first makes its files in a temporary folder of its own and then
 * builds command lines from their full paths. The last test passes the decoded message on to
 * documentFromCommandLine, as one chain.
 */
#include "app/CommandLineDocument.h"

#include "app/SecondLaunchChannel.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
TEST(CommandLineDocument, FindsTheFirstAcceptableAbsoluteDocument)
{
    ovra::test::TempFolder temp;
    temp.file("Beat.OVRA").replaceWithText("x");
    temp.file("with blank.sp12").replaceWithText("x");
    temp.file("disk.hfe").replaceWithText("x");
    temp.file("loop.wav").replaceWithText("x");
    // A folder and, below, a named pipe carry an accepted extension, so that the name alone is not
    // enough to pass.
    temp.file("folder.ovra").createDirectory();
    temp.file("noext_ovra").replaceWithText("x");
    ::mkfifo(temp.file("pipe.ovra").getFullPathName().toRawUTF8(), 0600);
    const auto path = [&](const char* name) { return temp.file(name).getFullPathName(); };

    struct Case
    {
        juce::String commandLine;
        juce::String expected;
    };
    // Beat.OVRA shows that the extension's case does not matter, and its bare name fails although
    // the file exists, because the path is relative. The line with two documents is split at the
    // tab and yields the first.
    const Case cases[] = {
        {"--device 3 " + path("Beat.OVRA"), path("Beat.OVRA")},
        {"\"" + path("with blank.sp12") + "\"", path("with blank.sp12")},
        {"'" + path("disk.hfe") + "'", path("disk.hfe")},
        {"Beat.OVRA", ""},
        {path("folder.ovra"), ""},
        {path("missing.ovra"), ""},
        {path("loop.wav"), ""},
        {path("noext_ovra"), ""},
        {path("pipe.ovra"), ""},
        {path("disk.hfe") + "\t" + path("Beat.OVRA"), path("disk.hfe")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::app::documentFromCommandLine(c.commandLine), c.expected) << c.commandLine;
}

// A file that is named but cannot be opened is told, with why; a document or no file at all
// tells nothing.
TEST(CommandLineDocument, ANamedFileThatIsNotOpenedIsToldWithWhy)
{
    ovra::test::TempFolder temp;
    temp.file("Beat.ovra").replaceWithText("x");
    temp.file("loop.wav").replaceWithText("x");
    temp.file("songs").createDirectory();
    const auto path = [&](const char* name) { return temp.file(name).getFullPathName(); };
    struct Case
    {
        juce::String commandLine;
        juce::String told; // what the text says after the file's name; empty: nothing told
    };
    // The sound file followed by a project tells nothing, since a document was found.
    const Case cases[] = {
        {path("missing.ovra"), "there is no such file"},
        {path("songs"), "it is a folder"},
        {path("loop.wav"), "drop it onto a pad"},
        {path("loop.wav") + " " + path("Beat.ovra"), ""},
        {"--device 3", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        const auto told = ovra::app::commandLineRefusal(c.commandLine);
        // Handled apart, because the check of the opening words below would fail on an empty text.
        if (c.told.isEmpty())
        {
            EXPECT_TRUE(told.isEmpty()) << c.commandLine << ": " << told;
            continue;
        }
        // The whole command line can stand for the file's name here because each case that is told
        // something consists of one path.
        EXPECT_TRUE(told.startsWith("\"" + c.commandLine + "\" was not opened")) << told;
        EXPECT_TRUE(told.contains(c.told)) << told;
    }
}

TEST(CommandLineDocument, ATildeStandsForTheHomeFolder)
{
    ovra::test::TempFolder temp;
    const auto home = temp.path().getChildFile("home");
    home.createDirectory();
    home.getChildFile("song.ovra").replaceWithText("x");
    const char* oldHome = std::getenv("HOME");
    // Copied into a string before setenv, which may invalidate the pointer getenv returned. HOME
    // is put back before the result is checked, so the other tests do not see the temporary home.
    const std::string saved = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto found = ovra::app::documentFromCommandLine("~/song.ovra");
    ::setenv("HOME", saved.c_str(), 1);
    EXPECT_EQ(found, home.getChildFile("song.ovra").getFullPathName());
}

// A second launch's message is another process's bytes: only UTF-8 text is taken as a command
// line; anything else is dropped before the framework splits it into words (which reads past
// the end of such bytes).
TEST(CommandLineDocument, ASecondLaunchMessageThatIsNotTextIsDropped)
{
    ovra::test::TempFolder temp;
    const auto project = temp.file("Beat.ovra");
    ASSERT_TRUE(project.replaceWithText("x"));
    // The quotes keep the path one word even if the temporary folder's path holds a blank.
    const auto line = ("--open \"" + project.getFullPathName() + "\"").toStdString();

    const auto sent = ovra::app::SecondLaunchChannel::commandLineOf(line.data(), line.size());
    // Stops the test here when nothing was decoded, as the next line dereferences the result.
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(ovra::app::documentFromCommandLine(*sent), project.getFullPathName());

    // The first bytes cannot occur in UTF-8, the second string ends in a lead byte without its
    // continuation, and the third ends in a null byte, which is refused although it is valid
    // UTF-8. That null is added as a string of length one, because appending a literal would stop
    // at it and add nothing.
    for (const std::string& bytes :
         {std::string("\xfe\xff\xfd\xff"), line + "\xc3", line + std::string(1, '\0')})
        EXPECT_FALSE(ovra::app::SecondLaunchChannel::commandLineOf(bytes.data(), bytes.size()).has_value());
}
} // namespace
