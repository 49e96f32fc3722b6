/*
 * Checks the text shown after a project load, mostly by filling an outcome by hand and comparing
 * the title and lines built from it. No project file is read: the read report, counts, notes and
 * missing plug-ins are set directly in each test. The successful cases mostly start from
 * loadedOutcome, which points at the caller's read report, while failures and imports build a bare
 * outcome. The cleaning of text from outside is tested both directly and through the finished
 * report. Lines are compared as exact strings, so a change of wording must be made here as well.
 */
#include "ui/mainview/ProjectLoadReport.h"

#include "project/ProjectBundle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The outcome keeps the address of read, not a copy. The caller's report must therefore outlive
// it, so don't pass a temporary; later changes to read show up in the next report built from the
// same outcome.
ovra::ui::mainview::ProjectLoadOutcome loadedOutcome(const ovra::project::ProjectReadReport& read)
{
    ovra::ui::mainview::ProjectLoadOutcome outcome;
    outcome.result = ovra::LoadResult::success();
    outcome.readReport = &read;
    outcome.name = "Beat";
    outcome.counts = ovra::ui::mainview::countLoadedSegmentsAndSongs(0, 0);
    return outcome;
}
} // namespace

// The list of names is capped at 24. With 30 missing, the heading at index at is followed by Sound
// 0 to Sound 23 at at + 1 to at + 24, then by the remaining 30 - 24 = 6 as one line. Counts of
// zero still get their lines.
TEST(ProjectLoadReport, ThirtyMissingSoundsListTwentyFourNamesAndTheRest)
{
    ovra::project::ProjectReadReport read;
    for (int i = 0; i < 30; ++i)
        read.missingPads.add("Sound " + juce::String(i));
    read.padsLoaded = 2;
    const auto report = ovra::ui::mainview::buildProjectLoadReport(loadedOutcome(read));
    EXPECT_EQ(report.title, "Project loaded");
    const auto at = report.lines.indexOf("30 sounds missing (pads silent)");
    ASSERT_GE(at, 0);
    EXPECT_EQ(report.lines[at + 1], "  Sound 0");
    EXPECT_EQ(report.lines[at + 24], "  Sound 23");
    EXPECT_EQ(report.lines[at + 25], "  +6 more");
    EXPECT_TRUE(report.lines.contains("2 sounds loaded"));
    EXPECT_TRUE(report.lines.contains("0 segments loaded"));
    EXPECT_TRUE(report.lines.contains("0 songs loaded"));
}

// The suffix in a missing pad's name decides its group: "A1 (gain base)" is listed as plain A1
// under a heading of its own and isn't counted as a missing sound, because the pad still plays.
TEST(ProjectLoadReport, GainBasesAndTheStoreAreToldApart)
{
    ovra::project::ProjectReadReport read;
    read.missingPads.add("A1 (gain base)");
    read.missingExplained = true;
    read.sanitiserReport.repaired = 2;
    read.sanitiserReport.dropped = 1;
    read.restorableCheckpoints = 1;
    auto outcome = loadedOutcome(read);
    outcome.checkpointCount = 3;
    const auto lines = ovra::ui::mainview::buildProjectLoadReport(outcome).lines;
    EXPECT_FALSE(lines.joinIntoString("|").contains("sounds missing"));
    EXPECT_TRUE(lines.contains("1 gain base missing (pad still plays)"));
    EXPECT_TRUE(lines.contains("  A1"));
    EXPECT_TRUE(lines.contains("The shared sample store was cleaned"));
    // Repaired and dropped values are added up: 2 + 1 = 3.
    EXPECT_TRUE(lines.contains("3 values fixed"));
    // Of 3 checkpoints 1 can be restored, which leaves 2 without audio.
    EXPECT_TRUE(lines.contains("2 checkpoints missing audio"));

    // The outcome sees this through its pointer, so the report is simply built again.
    read.audioOnOtherDevice = true;
    EXPECT_TRUE(
        ovra::ui::mainview::buildProjectLoadReport(outcome).lines.contains("The shared sample store is not here"));
}

TEST(ProjectLoadReport, FailuresShowOnlyTheNameAndTheMessage)
{
    struct Case
    {
        juce::String message;
        juce::StringArray expected;
    };
    // The message is split at its line breaks and blank lines are dropped, so the first case gives
    // two lines after the name. A message with nothing but spaces, or none at all, falls back to a
    // fixed text.
    for (const auto& c : {Case{"First\n   \nSecond", {"Beat", "First", "Second"}},
                          Case{"   ", {"Beat", "Unknown error"}}, Case{"", {"Beat", "Unknown error"}}})
    {
        ovra::ui::mainview::ProjectLoadOutcome outcome;
        outcome.result = ovra::LoadResult::failure(c.message);
        outcome.name = "Beat";
        // Must not appear: a failed load leaves out the notes that a successful one lists.
        outcome.notes.add("ignored");
        const auto report = ovra::ui::mainview::buildProjectLoadReport(outcome);
        EXPECT_EQ(report.title, "Load failed");
        EXPECT_EQ(report.lines, c.expected) << c.message;
    }
}

TEST(ProjectLoadReport, TextFromOutsideKeepsItsLettersAndLosesItsControls)
{
    using ovra::ui::mainview::sanitiseBytesForDisplay;
    using ovra::ui::mainview::sanitiseForDisplay;
    const juce::String utf8 = juce::CharPointer_UTF8("Caf\xc3\xa9\tBeat");
    // A tab becomes a space, unlike the other control characters below, which become question
    // marks.
    EXPECT_EQ(sanitiseForDisplay(utf8), juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9 Beat")));
    struct Case
    {
        const char* in;
        const char* shown;
    };
    // Letters of any script here pass unchanged, while invisible or direction-changing characters
    // become one "?" per character, however many bytes they take. Some literals are split before a
    // "b" because it is a hex digit and would otherwise be read as part of the escape.
    const Case names[] = {
        {"\xd0\x91\xd0\xb8\xd1\x82", "\xd0\x91\xd0\xb8\xd1\x82"},                          // Cyrillic
        {"\xce\xa1\xcf\x85\xce\xb8\xce\xbc\xcf\x8c\xcf\x82", "\xce\xa1\xcf\x85\xce\xb8\xce\xbc\xcf\x8c\xcf\x82"}, // Greek
        {"\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88", "\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88"},       // Japanese
        {"\xd8\xa5\xd9\x8a\xd9\x82\xd8\xa7\xd8\xb9", "\xd8\xa5\xd9\x8a\xd9\x82\xd8\xa7\xd8\xb9"}, // Arabic
        {"a\xe2\x80\xae" "b", "a?b"},                   // a right-to-left override
        {"a\xe2\x80\x8b" "b\xc2\xad", "a?b?"},        // a zero-width space, a soft hyphen
        {"a\xc2\x85" "b\x7f", "a?b?"},                  // a C1 control, DEL
        {"a\xef\xbf\xbe", "a?"},                     // a noncharacter
    };
    for (const auto& c : names)
    {
        SCOPED_TRACE(c.in);
        const juce::String shown = juce::CharPointer_UTF8(c.shown);
        EXPECT_EQ(sanitiseForDisplay(juce::CharPointer_UTF8(c.in)), shown);
        // For well-formed UTF-8 the byte version must agree with the string version.
        EXPECT_EQ(sanitiseBytesForDisplay(c.in, std::strlen(c.in)), shown);
    }
    // A stray byte, a cut sequence, an overlong form and an encoded surrogate: one "?" each.
    const char broken[] = {'A', '\xc3', 'B', '\xe2', '\x82', '\xac', '\xff', 0};
    // The length 7 leaves out the closing zero. C3 isn't followed by a continuation byte, so it
    // alone is replaced and B survives; E2 82 AC is a whole euro sign and stays; FF can't occur in
    // UTF-8.
    EXPECT_EQ(sanitiseBytesForDisplay(broken, 7), juce::String(juce::CharPointer_UTF8("A?B\xe2\x82\xac?")));
    // Five bytes give two marks: C0 AF is one overlong form and ED B3 BF one surrogate.
    EXPECT_EQ(sanitiseBytesForDisplay("\xc0\xaf\xed\xb3\xbf", 5), "??");
    // Here the input ends inside a three-byte sequence, and each of the two bytes left gets its
    // own mark.
    EXPECT_EQ(sanitiseBytesForDisplay("\xe2\x82", 2), "??");
    ovra::ui::mainview::ProjectLoadOutcome outcome;
    outcome.result = ovra::LoadResult::success();
    outcome.kind = 1;
    outcome.name = juce::CharPointer_UTF8("K\xc3\xbc\x63he");
    // Notes are trimmed and empty ones skipped, so three entries give two lines. With no read
    // report set, the whole list is the name, the source line for kind 1 and these notes.
    outcome.notes = {"  note one ", "", "note two"};
    const auto report = ovra::ui::mainview::buildProjectLoadReport(outcome);
    EXPECT_EQ(report.title, "Project imported");
    juce::StringArray expected;
    expected.add(juce::CharPointer_UTF8("K\xc3\xbc\x63he"));
    expected.addArray(juce::StringArray{"From an SP-1200 disk", "note one", "note two"});
    EXPECT_EQ(report.lines, expected);
}

TEST(ProjectLoadReport, PlugInsThatCannotBeLoadedAreNamed)
{
    ovra::project::ProjectReadReport read;
    struct Case
    {
        juce::StringArray missing;
        juce::StringArray lines; // expected in a row; empty: no plug-in line at all
    };
    const Case cases[] = {
        {{}, {}},
        {{"ZamVerb"}, {"1 plug-in missing (kept, passes audio through)", "  ZamVerb"}},
        {{"ZamVerb", "Echo\tBox"},
         {"2 plug-ins missing (kept, pass audio through)", "  ZamVerb", "  Echo Box"}},
    };
    for (const auto& c : cases)
    {
        auto outcome = loadedOutcome(read);
        outcome.missingPlugins = c.missing;
        const auto report = ovra::ui::mainview::buildProjectLoadReport(outcome);
        EXPECT_EQ(report.title, "Project loaded");
        int at = -1;
        // Looks for any mention of a plug-in, so the empty case proves that no such line exists in
        // whatever wording. The other cases overwrite at with the exact heading's index.
        for (int i = 0; i < report.lines.size(); ++i)
            if (report.lines[i].contains("plug-in"))
                at = i;
        if (c.lines.isEmpty())
        {
            EXPECT_EQ(at, -1) << report.lines.joinIntoString("|");
            continue;
        }
        at = report.lines.indexOf(c.lines[0]);
        ASSERT_GE(at, 0) << report.lines.joinIntoString("|");
        // Heading and names must stand in a row. Reading past the end of a StringArray gives an
        // empty string, so a list that is too short fails the comparison instead of crashing.
        for (int i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(report.lines[at + i], c.lines[i]);
    }
}

// A newer file's report says what a save does with it, and a file that needs a newer reader
// says which version is here and what to do.
TEST(ProjectLoadReport, NewerFilesSayWhatSavingDoesAndWhatToDo)
{
    ovra::project::ProjectReadReport read;
    read.newerFormat = true;
    read.formatVersion = 7;
    read.appVersion = "9.1.0";
    const auto lines = ovra::ui::mainview::buildProjectLoadReport(loadedOutcome(read)).lines;
    EXPECT_TRUE(lines.contains("Saved by Ovra 9.1.0"));
    EXPECT_TRUE(lines.contains("Newer parts kept, not applied"));
    // The version named is the one this program writes, not the file's 7.
    EXPECT_TRUE(lines.contains("Saving writes v4")) << lines.joinIntoString("|");
    EXPECT_FALSE(lines.contains("Saving keeps them")) << "a save does not keep the newer file's own entries";

    // The refusal reaches the report only as the failure's message, whose lines follow the name
    // like those of any other error.
    ovra::ui::mainview::ProjectLoadOutcome refused;
    refused.result =
        ovra::LoadResult::failure(ovra::project::newerFormatMessage(99) + ovra::project::newerFormatAdvice());
    refused.name = "Beat";
    EXPECT_EQ(ovra::ui::mainview::buildProjectLoadReport(refused).lines,
              (juce::StringArray{"Beat", "Saved by newer Ovra", "needs v99, reads v4", "This is Ovra 3.0.0",
                                 "Update Ovra to open"}));
}
