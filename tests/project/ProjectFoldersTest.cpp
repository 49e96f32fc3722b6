/*
 * Checks where projects, exports and settings data live, how a typed name becomes a usable file
 * name, how staging files are named and recognised, and which leftovers the sweeps delete. The
 * documents root is state of the whole process, so tests that set it hold a RootReset, and folders
 * found through the environment are pointed into a temp folder. The sweep tests put the user's
 * files, abandoned staging files and claimed ones side by side, set their ages, sweep, and check
 * file by file what is left. Notes of writes in flight lead the start-up sweep to folders it is
 * not told about.
 */
#include "platform/FolderLinks.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"
#include "project/AtomicReplace.h"
#include "project/ProjectFolders.h"
#include "project/FileNames.h"
#include "project/WritesInFlight.h"
#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using namespace ovra::project;

namespace
{

// Puts the documents root back to an empty setting when a test ends, also when an ASSERT leaves it
// early. Without it, later tests would work in a temp folder that belongs to this one.
struct RootReset
{
    ~RootReset() { setDocumentsRootFromSetting(juce::String()); }
};
} // namespace

TEST(ProjectFolders, DocumentsRootFollowsTheSetting)
{
    RootReset reset;
    ovra::test::TempFolder temp;
    // Despite its name this is the user's documents folder, the place the root falls back to.
    const auto home = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    setDocumentsRootFromSetting(temp.path().getFullPathName());
    EXPECT_EQ(projectsFolder(), temp.path().getChildFile("Ovra/Projects"));
    EXPECT_EQ(exportFolderFor(exportKindSp12), temp.path().getChildFile("Ovra/Exports/SP-1200/SP12"));
    EXPECT_EQ(exportFolderFor(exportKindHfe), temp.path().getChildFile("Ovra/Exports/SP-1200/HFE"));
    EXPECT_EQ(exportFolderFor(exportKindPads), temp.path().getChildFile("Ovra/Exports/Pads"));
    // A kind without a folder of its own gets the exports folder itself.
    EXPECT_EQ(exportFolderFor(9), temp.path().getChildFile("Ovra/Exports"));
    setDocumentsRootFromSetting("~/Somewhere");
    EXPECT_EQ(documentsRoot(), juce::File("~/Somewhere"));
    // A relative path is not taken as a root: the default documents folder is used, not something
    // below the working directory.
    setDocumentsRootFromSetting("Music/Projects");
    EXPECT_EQ(projectsFolder(), home.getChildFile("Ovra/Projects"));
}

// The Ovra folder's place in a folder whose name is not text: the setting keeps the system's
// path, and the projects and exports folders are reached through the folder's link.
TEST(ProjectFolders, TheOvraFolderInAFolderOfAnyNameIsKeptAsTheSystemsPath)
{
    RootReset reset;
    ovra::test::TempFolder temp;
    const ovra::test::ScopedEnvironment settings(ovra::platform::settingsFolderOverrideVariable,
                                                 temp.file("settings").getFullPathName().toRawUTF8());
    // The byte 0xfc is "ü" in Latin-1 but no valid UTF-8, so this folder's name cannot be held as
    // text.
    ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), "M\xfcsik"));
    const auto real = ovra::test::oddPathIn(temp.path(), "M\xfcsik");
    // The text form of a path given as bytes; it must survive being set and read back unchanged.
    const auto stored = ovra::platform::storedPathTextOfBytes(real);
    setDocumentsRootFromSetting(stored);
    EXPECT_TRUE(documentsRoot().isDirectory());
    // The root is a path that text can hold, yet it resolves to the real folder's bytes.
    EXPECT_EQ(ovra::platform::pathBytesOf(documentsRoot()), real);
    EXPECT_EQ(documentsRootSetting(), stored);
    EXPECT_EQ(ovra::platform::pathBytesOf(projectsFolder()), real + "/Ovra/Projects");
    setDocumentsRootFromSetting(temp.path().getFullPathName());
    EXPECT_EQ(documentsRootSetting(), temp.path().getFullPathName()) << "a plain path stays plain";
}

TEST(ProjectFolders, SettingsFoldersSitBesideTheSettingsFile)
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment env("OVRA_SETTINGS_DIR", temp.path().getFullPathName().toRawUTF8());
    EXPECT_EQ(autosaveFolder(), temp.file("autosave"));
    EXPECT_EQ(backgroundsFolder(), temp.file("Backgrounds"));
    EXPECT_EQ(texturesFolder(), temp.file("Textures"));
    // Creates the parent "a" as well and returns the folder it was given.
    EXPECT_EQ(ensureFolder(temp.file("a/b")), temp.file("a/b"));
    EXPECT_TRUE(temp.file("a/b").isDirectory());
    ASSERT_TRUE(temp.file("plain").replaceWithText("x"));
    // Failure is reported as an empty File: a plain file stands where the folder should go. An
    // empty path gives the same answer.
    EXPECT_EQ(ensureFolder(temp.file("plain")), juce::File());
    EXPECT_EQ(ensureFolder(juce::File()), juce::File());
}

TEST(ProjectFolders, SanitisedNames)
{
    // "  My//Beat..  " loses its slashes, then the blanks and dots at both ends. "nul.mix" gets an
    // underscore because the part before its first dot is a Windows device name; "COM10" is none,
    // as those take one digit. "AUX." with 36 letters already fills the 40 characters, so one
    // letter makes room for the underscore: 4 + 35 + 1 = 40. Names with "_temp" in them pass
    // unchanged.
    const std::vector<std::pair<juce::String, juce::String>> cases = {
        {"  My//Beat..  ", "MyBeat"},
        {"nul.mix", "nul.mix_"},
        {juce::CharPointer_UTF8("Caf\xc3\xa9 B\xc3\xb6se"), juce::CharPointer_UTF8("Caf\xc3\xa9 B\xc3\xb6se")},
        {" . .. ?*", ""},
        {"lpt1", "lpt1_"},
        {"COM10", "COM10"},
        {"a  b   c", "a b c"},
        {juce::String::repeatedString("x", 45), juce::String::repeatedString("x", 40)},
        {"AUX." + juce::String::repeatedString("y", 36), "AUX." + juce::String::repeatedString("y", 35) + "_"},
        {"Drum_temp1", "Drum_temp1"},
        {"Drum_tempab12", "Drum_tempab12"},
        {"Drum_template", "Drum_template"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(sanitiseFileName(in), out) << in;
}

// Letters of every script stay; only what no file name can hold goes, and a cut never ends
// inside a letter written as several characters.
TEST(ProjectFolders, SanitisedNamesKeepLettersOfEveryScript)
{
    // Reads a literal as UTF-8, which juce::String's plain char constructor does not. Some
    // literals below are split because a hex escape swallows every hex digit after it: "\x85d"
    // would be one escape.
    const auto u = [](const char* utf8) { return juce::String(juce::CharPointer_UTF8(utf8)); };
    const auto beat = u("\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88"); // ビート
    const auto longJapanese = juce::String::repeatedString(beat, 15);  // 45 characters
    const auto eAcute = u("e\xcc\x81");                                // e + combining acute
    const auto family = u("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"); // man, joiner, woman
    // One sign on screen but two characters to length(), which is what the limit of 40 counts.
    const auto flag = u("\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5");              // two regional indicators
    // The cut cases, counted in characters: 39 + e + accent is 41, and keeping the bare "e" would
    // change the letter, so both go and 39 stay. 38 + the three of the joined emoji is 41, so 38
    // stay. 39 + the two of the flag is 41, so 39 stay, while 38 + 2 = 40 just fits. After a cut
    // nothing further is taken: the "yz" behind the accent does not move up.
    const struct
    {
        const char* label;
        juce::String in;
        juce::String out;
    } cases[] = {
        {"Japanese", beat, beat},
        {"mixed", u("Caf\xc3\xa9 ") + beat + u(" \xc3\xb1" "and\xc3\xba"), u("Caf\xc3\xa9 ") + beat + u(" \xc3\xb1" "and\xc3\xba")},
        {"emoji", u("Kick \xf0\x9f\xa5\x81"), u("Kick \xf0\x9f\xa5\x81")},
        {"reserved characters", u("\xe3\x83\x93/\xe3\x83\xbc:\xe3\x83\x88?*<>|\"\\"), beat},
        {"controls and separators", u("a\tb\nc\xc2\x85" "d\xe2\x80\xa8" "e\x7f"), "abcde"},
        {"dots and blanks around", u(" ..") + beat + u(". "), beat},
        {"reserved device name", u("con.\xe3\x83\x93"), u("con.\xe3\x83\x93_")},
        {"very long", longJapanese, longJapanese.substring(0, 40)},
        {"a mark at the cut", juce::String::repeatedString("x", 39) + eAcute + "yz", juce::String::repeatedString("x", 39)},
        {"a joined emoji at the cut", juce::String::repeatedString("x", 38) + family, juce::String::repeatedString("x", 38)},
        {"a flag at the cut", juce::String::repeatedString("x", 39) + flag, juce::String::repeatedString("x", 39)},
        {"a flag within", juce::String::repeatedString("x", 38) + flag, juce::String::repeatedString("x", 38) + flag},
        {"nothing but what no name holds", u(" . ? \xe2\x80\xa8 *"), ""},
    };
    for (const auto& c : cases)
    {
        const auto clean = sanitiseFileName(c.in);
        EXPECT_EQ(clean, c.out) << c.label;
        EXPECT_LE(clean.length(), 40) << c.label;
        // 40 characters of at most four UTF-8 bytes each.
        EXPECT_LE(clean.getNumBytesAsUTF8(), 160u) << c.label;
        // Text cut in the middle of a character would not come back the same from its own bytes.
        EXPECT_EQ(juce::String::fromUTF8(clean.toRawUTF8()), clean) << c.label << ": whole characters only";
    }
}

// A name that came in as bytes (a plug-in's UTF-16 name with half of a surrogate pair, a code
// point past U+10FFFF, bytes that are no UTF-8) gives a file name that is text: what is no text
// is dropped, the letters around it stay.
TEST(ProjectFolders, SanitisedNamesAreAlwaysText)
{
    // 0xdcff is the second half of a surrogate pair with no first half before it. The closing 0 is
    // needed because the pointer reads up to a terminator.
    const juce::CharPointer_UTF16::CharType loneLow[] = {'S', 'y', 'n', 't', 'h', ' ',
                                                         static_cast<juce::CharPointer_UTF16::CharType>(0xdcff), 'X', 'Y', 0};
    // As the framework makes a string of bytes it did not check: copied whole.
    const auto unchecked = [](const char* bytes)
    { return juce::String(juce::CharPointer_UTF8(bytes), juce::CharPointer_UTF8(bytes + std::strlen(bytes))); };
    // The bytes ed b3 bf spell the same surrogate half, U+DCFF; dropping them leaves two blanks,
    // which become one. A lone e9 announces two more bytes that do not follow, so it goes and the
    // blank after it stays. c0 af is an overlong "/". Of the Shift-JIS bytes 83 54 83 93 only 54,
    // the letter "T", is text.
    const struct
    {
        const char* label;
        juce::String in;
        juce::String out;
    } cases[] = {
        {"a low surrogate from UTF-16", juce::String(juce::CharPointer_UTF16(loneLow)), "Synth XY"},
        {"a surrogate half as bytes", unchecked("Pad \xed\xb3\xbf One"), "Pad One"},
        {"past U+10FFFF", "Verb " + juce::String::charToString(0x110000) + "2", "Verb 2"},
        {"Latin-1", unchecked("Caf\xe9" " Noir"), "Caf Noir"},
        {"a lead byte at the end", unchecked("Kick\xe9"), "Kick"},
        {"an overlong form", unchecked("a\xc0\xaf" "b"), "ab"},
        {"Shift-JIS", unchecked("\x83\x54\x83\x93" " x"), "T x"},
    };
    for (const auto& c : cases)
    {
        const auto clean = sanitiseFileName(c.in);
        const auto bytes = std::string(clean.toRawUTF8());
        // Judged on the raw bytes by the program's own strict reader, since a juce::String can
        // hold bytes that are no text.
        EXPECT_TRUE(ovra::platform::utf8TextFromBytes(bytes.data(), bytes.size()).has_value()) << c.label;
        EXPECT_EQ(clean, c.out) << c.label;
    }
}

TEST(ProjectFolders, NameShapes)
{
    // The shape is exact: "untitled-", 32 lower-case hex digits, ".ovra". Upper-case digits, 31 or
    // 33 of them, or ".OVRA" make it a user's name.
    const juce::String hex32 = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(isUntitledName("untitled-" + hex32 + ".ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32.toUpperCase() + ".ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32.dropLastCharacters(1) + ".ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32 + "0.ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32 + ".OVRA"));
    // The generator returns the bare stem, so the extension is added before the check.
    EXPECT_TRUE(isUntitledName(makeUntitledName() + ".ovra"));

    // The names earlier versions gave their staging files: recognised, never taken for that.
    for (const auto* yes : {"Beat_temp1a2b.ovra", "kick_tempff.wav", "Beat--0a1b.ovra_temp3.owner"})
    {
        EXPECT_TRUE(isLegacyStagingName(yes)) << yes;
        // Recognising the old shape must not make a file fair game for the sweeps, as users choose
        // such names too.
        EXPECT_FALSE(isStagingTempFile(yes)) << yes;
    }
    // The shape needs something before "_temp", then hex digits, of which nine are too many, then
    // directly one of the expected extensions. That is why ".ovra.owner" after the digits fails
    // while "_temp3.owner" passes.
    for (const auto* no : {"_temp12.ovra", "Beat_temp.ovra", "Beat_temp123456789.ovra", "Beat_tempXYZ.ovra",
                           "Beat_temp12.txt", "Beat.ovra", "Beat--0a1b.ovra.owner", "Beat_temp12.ovra.owner"})
        EXPECT_FALSE(isLegacyStagingName(no)) << no;
}

// A staging name carries its writer's process number and 16 hex digits in front of the target's
// name. stagingWriterOf reads it strictly and answers 0 for anything else, so 0 cannot be a
// writer: a number written 042, one too large for an int, upper-case hex, 15 digits or no target
// name all give 0.
TEST(ProjectFolders, StagingNamesAreTheProgramsOwn)
{
    const auto name = stagingFileName("Beat.ovra", 4242, 0x0123456789abcdefULL);
    // The hex part is padded to 16 digits, so the leading zero stays.
    EXPECT_EQ(name, ".ovra-staging-4242-0123456789abcdef-Beat.ovra");
    EXPECT_EQ(stagingWriterOf(name), 4242);
    EXPECT_TRUE(isStagingTempFile(name));
    EXPECT_TRUE(isStagingTempFile(stagingFileName("stems.zip", 7, 1)));
    EXPECT_TRUE(isStagingTempFile(stagingFileName("no extension", 7, 1)));
    // The sweeps can only find names that the wildcard matches, so both must change together.
    EXPECT_TRUE(name.matchesWildcard(stagingFilePattern(), false));

    // A target whose name takes all 255 bytes still has a staging name within them, with the
    // writer and the extension whole.
    const auto longName = juce::String::repeatedString(juce::CharPointer_UTF8("Ã©"), 125) + ".ovra";
    // The largest int and sixteen f digits make the longest prefix: 14 + 10 + 1 + 16 + 1 = 42
    // bytes, leaving 213 of the 255 for the target's name, which has to give way.
    const auto longStaging = stagingFileName(longName, 2147483647, ~0ULL);
    EXPECT_LE(longStaging.getNumBytesAsUTF8(), 255u);
    EXPECT_EQ(stagingWriterOf(longStaging), 2147483647);
    EXPECT_TRUE(longStaging.endsWith(".ovra"));
    EXPECT_EQ(juce::String::fromUTF8(longStaging.toRawUTF8()), longStaging) << "whole characters only";

    // Any name a user gives a file is none of the program's.
    for (const auto* no : {"vocal_temp1.wav", "song_temp2.ovra", "snare_temp2a.wav", "Beat--0a1b.ovra_temp3.owner",
                           "ovra-staging-42-0123456789abcdef-Beat.ovra", ".ovra-staging-0-0123456789abcdef-Beat.ovra",
                           ".ovra-staging-042-0123456789abcdef-Beat.ovra", ".ovra-staging--0123456789abcdef-Beat.ovra",
                           ".ovra-staging-42-0123456789ABCDEF-Beat.ovra", ".ovra-staging-42-0123456789abcde-Beat.ovra",
                           ".ovra-staging-42-0123456789abcdef.ovra", ".ovra-staging-99999999999-0123456789abcdef-B.ovra",
                           ".ovra-staging-42"})
        EXPECT_EQ(stagingWriterOf(no), 0) << no;
}

// The user's own files, whatever they are called, stay; of the program's staging files the
// sweep takes those whose writer is gone, and those nobody claims once they are old.
TEST(ProjectFolders, StaleStagingSweep)
{
    ovra::test::TempFolder temp;
    juce::Array<juce::File> users;
    for (const auto* name : {"vocal_temp1.wav", "song_temp2.ovra", "kick_temp1.wav", "snare_temp2a.wav", "Beat.ovra",
                             "Beat_template.ovra", "Beat--0a1b.ovra.owner", "Beat--0a1b.ovra_temp3.owner",
                             "Beat_tempff.ovra", ".hidden_temp1.wav"})
    {
        users.add(temp.file(name));
        ASSERT_TRUE(users.getLast().replaceWithText("mine"));
        // Three days is far beyond the limit of 600 seconds used below, so it is the name and not
        // the age that spares these files.
        ovra::test::setAge(users.getLast(), juce::RelativeTime::days(3));
    }
    const auto abandoned = ovra::test::abandonedStagingFor(temp.file("Beat.ovra"));
    const auto abandonedWav = ovra::test::abandonedStagingFor(temp.file("kick.wav"));
    // This process writes these: a young one it made a moment ago, an old one it claims.
    const auto live = stagingSiblingFor(temp.file("Beat.ovra"));
    const auto claimed = stagingSiblingFor(temp.file("Kit.ovra"));
    const auto forgotten = stagingSiblingFor(temp.file("Song.ovra"));
    for (const auto& f : {live, claimed, forgotten})
        ASSERT_TRUE(f.replaceWithText("x"));
    // Held to the end of the test; if it were let go before the sweep, the file would be judged by
    // its age alone.
    const StagingClaim writing(claimed);
    ASSERT_TRUE(writing.held());
    // Ages are set after the files are written, because writing renews the modification time.
    ovra::test::setAge(claimed, juce::RelativeTime::seconds(6000));
    ovra::test::setAge(forgotten, juce::RelativeTime::seconds(600));
    // A minute short of the limit: file times keep whole seconds, so an age one second short can pass it
    // within a millisecond.
    ovra::test::setAge(live, juce::RelativeTime::seconds(540));

    // The three are abandoned, abandonedWav and forgotten. At 540 seconds live is under the limit;
    // claimed is 6000 seconds old, but its claim outweighs that.
    EXPECT_EQ(deleteStaleTempFiles(temp.path(), 600.0), 3);
    EXPECT_FALSE(abandoned.exists()) << "its writer is gone";
    EXPECT_FALSE(abandonedWav.exists()) << "its writer is gone";
    EXPECT_FALSE(forgotten.exists()) << "nobody claims it and it is old";
    EXPECT_TRUE(live.exists()) << "its writer runs and it is young";
    EXPECT_TRUE(claimed.exists()) << "it is being written";
    for (const auto& f : users)
        EXPECT_TRUE(f.existsAsFile()) << f.getFileName() << " is the user's";
    // A folder that does not exist is no error, just nothing to delete.
    EXPECT_EQ(deleteStaleTempFiles(temp.file("missing"), 600.0), 0);

    const auto stems = temp.file("Beat-stems-1");
    ASSERT_TRUE(stems.createDirectory());
    const auto inStems = ovra::test::abandonedStagingFor(stems.getChildFile("bass.wav"));
    const auto userStem = stems.getChildFile("bass_temp3.wav");
    ASSERT_TRUE(userStem.replaceWithText("x"));
    ovra::test::setAge(userStem, juce::RelativeTime::seconds(700));
    // The export sweep also looks into the folders below the one it is given, here the stems
    // folder. The one file counted is the staging file of bass.wav; bass_temp3.wav is over the
    // limit at 700 seconds, but its name is a user's.
    EXPECT_EQ(deleteStaleExportTempFiles(temp.path(), 600.0), 1);
    EXPECT_FALSE(inStems.exists());
    EXPECT_TRUE(userStem.exists());
}

TEST(ProjectFolders, StaleSaveFoldersOfKilledSaves)
{
    ovra::test::TempFolder temp;
    const auto old = temp.file("ovra-save-old");
    const auto young = temp.file("ovra-save-young");
    const auto other = temp.file("other-save");
    for (const auto& f : {old, young, other})
    {
        ASSERT_TRUE(f.createDirectory());
        // With a file inside, a folder can only go if its content is deleted with it. Writing that
        // file also renews the folder's time, so the ages are set after this loop.
        ASSERT_TRUE(f.getChildFile("pad.wav").replaceWithText("x"));
    }
    ovra::test::setAge(old, juce::RelativeTime::seconds(601));
    ovra::test::setAge(young, juce::RelativeTime::seconds(10));
    // Ten times over the limit, but without the "ovra-save-" prefix it is not the program's to
    // delete.
    ovra::test::setAge(other, juce::RelativeTime::seconds(6000));
    EXPECT_EQ(deleteStaleSaveFolders(temp.path(), 600.0), 1);
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(young.exists());
    EXPECT_TRUE(other.exists());
}

TEST(ProjectFolders, StartUpSweepCoversProjectsAutosaveExportsAndTemporaryFolders)
{
    RootReset reset;
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", temp.file("settings").getFullPathName().toRawUTF8());
    // Points the search for temporary folders into the test's own folder, away from the machine's
    // real one.
    ovra::test::ScopedEnvironment tmp("TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8());
    // Has to come before the calls of projectsFolder() and exportsFolder() below, which build on
    // this root.
    setDocumentsRootFromSetting(temp.file("docs").getFullPathName());
    // A project kept elsewhere, among the recent ones.
    const auto songs = temp.file("songs");
    for (const auto& folder : {projectsFolder(), autosaveFolder(), songs, exportsFolder(), exportFolderFor(exportKindBeats),
                               exportFolderFor(exportKindStems).getChildFile("Beat-stems")})
        ASSERT_TRUE(folder.createDirectory());
    // One abandoned staging file for each place the sweep must reach, including a folder one level
    // below the stems exports.
    juce::Array<juce::File> left;
    for (const auto& target : {projectsFolder().getChildFile("Beat.ovra"),
                               autosaveFolder().getChildFile("untitled-0123456789abcdef0123456789abcdef.ovra"),
                               songs.getChildFile("Beat.ovra"), exportsFolder().getChildFile("Beat.wav"),
                               exportFolderFor(exportKindBeats).getChildFile("Beat.wav"),
                               exportFolderFor(exportKindStems).getChildFile("Beat-stems").getChildFile("bass.wav")})
        left.add(ovra::test::abandonedStagingFor(target));
    const auto saveFolder = temp.file("tmp").getChildFile("ovra-save-1");
    ASSERT_TRUE(saveFolder.createDirectory());
    ovra::test::setAge(saveFolder, juce::RelativeTime::seconds(600));
    const auto fresh = stagingSiblingFor(autosaveFolder().getChildFile("Kit.ovra"));
    ASSERT_TRUE(fresh.create());
    // Old enough to go by age, so only the claim below keeps it.
    ovra::test::setAge(fresh, juce::RelativeTime::seconds(6000));
    const StagingClaim writing(fresh);
    ASSERT_TRUE(writing.held());
    // Files the user has just copied in, named like the staging files of earlier versions.
    juce::Array<juce::File> users;
    for (const auto& f : {projectsFolder().getChildFile("friend_temp3.ovra"), projectsFolder().getChildFile("idea_temp4.wav"),
                          songs.getChildFile("Beat_temp4.ovra"), exportFolderFor(exportKindBeats).getChildFile("take_temp1.wav")})
    {
        users.add(f);
        ASSERT_TRUE(f.replaceWithText("mine"));
        ovra::test::setAge(f, juce::RelativeTime::days(1));
    }

    // The songs folder lies outside both the documents root and the settings folder, so it is
    // swept only because it is passed in.
    sweepStaleStagingAtStartup({songs});
    for (const auto& f : left)
        EXPECT_FALSE(f.exists()) << f.getFullPathName();
    EXPECT_FALSE(saveFolder.exists());
    EXPECT_TRUE(fresh.exists());
    for (const auto& f : users)
        EXPECT_TRUE(f.existsAsFile()) << f.getFileName() << " is the user's";
}

TEST(ProjectFolders, ListingIsNewestFirstThenByName)
{
    ovra::test::TempFolder temp;
    EXPECT_TRUE(listProjectFiles(temp.file("missing")).isEmpty());
    const auto b = temp.file("b.ovra");
    const auto a = temp.file("A.ovra");
    const auto newest = temp.file("c.ovra");
    // Must not show up in the list, though it ends in ".ovra" too.
    const auto staging = stagingSiblingFor(temp.file("c.ovra"));
    const auto userNamed = temp.file("c_temp1.ovra"); // the user's project, named so
    for (const auto& f : {a, b, newest, staging, userNamed})
        ASSERT_TRUE(f.replaceWithText("x"));
    // The same time for A and b, so that their names have to decide. c.ovra keeps the moment it
    // was written, about 100 seconds later, and c_temp1.ovra gets a time 100 seconds earlier.
    const juce::Time same(juce::Time::currentTimeMillis() - 100000);
    ASSERT_TRUE(a.setLastModificationTime(same));
    ASSERT_TRUE(b.setLastModificationTime(same));
    ASSERT_TRUE(userNamed.setLastModificationTime(juce::Time(same.toMilliseconds() - 100000)));
    const auto list = listProjectFiles(temp.path());
    // Five files were written; the staging file is left out.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], newest);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(list[3], userNamed);
}

TEST(ProjectFolders, AccessDeniedIsJudgedByTheNearestExistingAncestor)
{
    ovra::test::TempFolder temp;
    EXPECT_FALSE(isFolderAccessDenied(juce::File()));
    EXPECT_FALSE(isFolderAccessDenied(juce::File("/")));
    // None of these folders exist yet, so the temp folder above them is asked, and it can be used.
    EXPECT_FALSE(isFolderAccessDenied(temp.file("not/yet/there")));
    // Mode 0 does not stop root, so the check below would fail there for no fault of the function.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const auto locked = temp.file("locked");
    ASSERT_TRUE(locked.createDirectory());
    ::chmod(locked.getFullPathName().toRawUTF8(), 0);
    // "sub" does not exist, so the answer comes from "locked", which has mode 0 at this point. The
    // mode is put back right after.
    EXPECT_TRUE(isFolderAccessDenied(locked.getChildFile("sub")));
    ::chmod(locked.getFullPathName().toRawUTF8(), 0755);
}

// The save chooser joins a typed name to its folder: a name with a slash must not make folders.
TEST(ProjectFolders, ANameTypedWithSlashesStaysAFileInTheChosenFolder)
{
    ovra::test::TempFolder temp;
    const auto songs = temp.file("songs");
    ASSERT_TRUE(songs.createDirectory());
    // "AC/DC beat.ovra" arrives as a file in a folder "AC" that does not exist. The nearest folder
    // that does is songs, and the parts below it are joined without the slash: "AC" + "DC
    // beat.ovra". With two slashes, "AC", "DC" and "x.wav" become "ACDCx.wav". A path whose folder
    // exists comes back as it is, and so does an empty one.
    const struct
    {
        juce::File chosen;
        juce::File kept;
    } cases[] = {
        {songs.getChildFile("AC/DC beat.ovra"), songs.getChildFile("ACDC beat.ovra")},
        {songs.getChildFile("AC/DC/x.wav"), songs.getChildFile("ACDCx.wav")},
        {songs.getChildFile("Beat.ovra"), songs.getChildFile("Beat.ovra")},
        {temp.file("Beat.ovra"), temp.file("Beat.ovra")},
        {juce::File(), juce::File()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedNameInExistingFolder(c.chosen), c.kept) << c.chosen.getFullPathName();
    // Working out the name must leave the disk alone.
    EXPECT_FALSE(songs.getChildFile("AC").exists());
}

// A Save As into a folder no recent project names, killed half-way: its note tells the next
// start which folder holds the staging file it left. The start takes only the program's own
// staging files there and tells each unfinished write once.
TEST(ProjectFolders, StartupSweepClearsWhatAKilledSaveAsLeftInAFolderNothingElseNames)
{
    RootReset reset;
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings(platform::settingsFolderOverrideVariable,
                                           temp.file("settings").getFullPathName().toRawUTF8());
    ovra::test::ScopedEnvironment tmp("TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8());
    setDocumentsRootFromSetting(temp.file("docs").getFullPathName());
    const auto chosen = temp.file("elsewhere/new");
    ASSERT_TRUE(chosen.createDirectory());
    const auto target = chosen.getChildFile("Beat.ovra");
    // The note carries the number of a process that no longer runs, which marks the write as
    // unfinished and not as going on.
    ASSERT_TRUE(noteWriteInFlight(writesInFlightFolder(), target, WriteKind::project, ovra::test::goneProcessId())
                    .existsAsFile());
    const auto left = ovra::test::abandonedStagingFor(target);
    // The user's own files there, named as staging files of earlier versions or almost as ours,
    // and a staging file another running copy writes now.
    juce::Array<juce::File> users;
    // The second name has no process number and the third an "x" in its place, so neither parses
    // as a staging name although both start like one.
    for (const auto& name : {"Beat_temp1.ovra", ".ovra-staging-Beat.ovra", ".ovra-staging-x-0123456789abcdef-Beat.ovra"})
    {
        users.add(chosen.getChildFile(name));
        ASSERT_TRUE(users.getLast().replaceWithText("mine"));
        ovra::test::setAge(users.getLast(), juce::RelativeTime::days(1));
    }
    const auto writing = stagingSiblingFor(chosen.getChildFile("Other.ovra"));
    ASSERT_TRUE(writing.create());
    // Must be held while the sweep runs, since the sweep now visits this folder because of the
    // note.
    const StagingClaim claim(writing);
    ASSERT_TRUE(claim.held());
    // A write this process runs now keeps its note.
    const WriteInFlight running(chosen.getChildFile("Other.ovra"), WriteKind::project);
    ASSERT_TRUE(running.note().existsAsFile());

    // No folder is passed in, so only the note can lead the sweep to the chosen one.
    const auto unfinished = sweepStaleStagingAtStartup();
    EXPECT_FALSE(left.exists()) << "the killed Save As's staging file stays";
    for (const auto& f : users)
        EXPECT_TRUE(f.existsAsFile()) << f.getFileName() << " is the user's";
    EXPECT_TRUE(writing.existsAsFile());
    // Two writes have notes, but only the one whose process is gone is reported.
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].target, target);
    EXPECT_EQ(unfinished[0].kind, WriteKind::project);
    EXPECT_TRUE(running.note().existsAsFile());
    // The first sweep used up the dead writer's note; if it stayed, the same write would be
    // reported at each start.
    EXPECT_TRUE(sweepStaleStagingAtStartup().empty()) << "an unfinished write is told once";
}

TEST(ProjectFolders, WriteNotesReadBackAndNothingElseReadsAsOne)
{
    ovra::test::TempFolder temp;
    for (const auto kind : {WriteKind::project, WriteKind::audioExport})
    {
        // Letters of two scripts and a blank in the folder's name show that the path survives
        // being written to the note and read back.
        const auto target = temp.file(juce::CharPointer_UTF8("Caf\xc3\xa9 \xd8\xb9/Beat.ovra"));
        const auto note = noteWriteInFlight(temp.file("notes"), target, kind, 7);
        const auto back = parseWriteNote(note.loadFileAsString());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->target, target);
        EXPECT_EQ(back->kind, kind);
    }
    // A note needs a known kind and exactly one absolute path. Refused are a kind with no path, as
    // in a note cut short, an unknown kind, a relative path, a second path, and a file URL whose
    // "%ZZ" is no valid escape.
    for (const auto* text : {"", "project", "project\n", "save\n/tmp/a.ovra\n", "project\nrelative/a.ovra\n",
                             "project\n/tmp/a.ovra\n/tmp/b.ovra\n", "export\nfile:///tmp/%ZZ\n"})
        EXPECT_FALSE(parseWriteNote(text).has_value()) << text;
}
