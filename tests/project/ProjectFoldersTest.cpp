#include "project/AtomicReplace.h"
#include "project/ProjectFolders.h"
#include "project/FileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ovra::project;

namespace
{

struct RootReset
{
    ~RootReset() { setDocumentsRootFromSetting(juce::String()); }
};
} // namespace

TEST(ProjectFolders, DocumentsRootFollowsTheSetting)
{
    RootReset reset;
    ovra::test::TempFolder temp;
    const auto home = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    setDocumentsRootFromSetting(temp.path().getFullPathName());
    EXPECT_EQ(projectsFolder(), temp.path().getChildFile("Ovra/Projects"));
    EXPECT_EQ(exportFolderFor(exportKindSp12), temp.path().getChildFile("Ovra/Exports/SP-1200/SP12"));
    EXPECT_EQ(exportFolderFor(exportKindHfe), temp.path().getChildFile("Ovra/Exports/SP-1200/HFE"));
    EXPECT_EQ(exportFolderFor(exportKindPads), temp.path().getChildFile("Ovra/Exports/Pads"));
    EXPECT_EQ(exportFolderFor(9), temp.path().getChildFile("Ovra/Exports"));
    setDocumentsRootFromSetting("~/Somewhere");
    EXPECT_EQ(documentsRoot(), juce::File("~/Somewhere"));
    setDocumentsRootFromSetting("Music/Projects");
    EXPECT_EQ(projectsFolder(), home.getChildFile("Ovra/Projects"));
}

TEST(ProjectFolders, SettingsFoldersSitBesideTheSettingsFile)
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment env("OVRA_SETTINGS_DIR", temp.path().getFullPathName().toRawUTF8());
    EXPECT_EQ(autosaveFolder(), temp.file("autosave"));
    EXPECT_EQ(backgroundsFolder(), temp.file("Backgrounds"));
    EXPECT_EQ(texturesFolder(), temp.file("Textures"));
    EXPECT_EQ(ensureFolder(temp.file("a/b")), temp.file("a/b"));
    EXPECT_TRUE(temp.file("a/b").isDirectory());
    ASSERT_TRUE(temp.file("plain").replaceWithText("x"));
    EXPECT_EQ(ensureFolder(temp.file("plain")), juce::File());
    EXPECT_EQ(ensureFolder(juce::File()), juce::File());
}

TEST(ProjectFolders, SanitisedNames)
{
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
        {"Drum_temp1", "Drum_temp1_"},
        {"Drum_tempab12", "Drum_tempab12_"},
        {"Drum_template", "Drum_template"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(sanitiseFileName(in), out) << in;
}

// Letters of every script stay; only what no file name can hold goes, and a cut never ends
// inside a letter written as several characters.
TEST(ProjectFolders, SanitisedNamesKeepLettersOfEveryScript)
{
    const auto u = [](const char* utf8) { return juce::String(juce::CharPointer_UTF8(utf8)); };
    const auto beat = u("\xe3\x83\x93\xe3\x83\xbc\xe3\x83\x88"); // ビート
    const auto longJapanese = juce::String::repeatedString(beat, 15);  // 45 characters
    const auto eAcute = u("e\xcc\x81");                                // e + combining acute
    const auto family = u("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"); // man, joiner, woman
    const auto flag = u("\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5");              // two regional indicators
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
        EXPECT_LE(clean.getNumBytesAsUTF8(), 160u) << c.label;
        EXPECT_EQ(juce::String::fromUTF8(clean.toRawUTF8()), clean) << c.label << ": whole characters only";
    }
}

TEST(ProjectFolders, NameShapes)
{
    const juce::String hex32 = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(isUntitledName("untitled-" + hex32 + ".ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32.toUpperCase() + ".ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32.dropLastCharacters(1) + ".ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32 + "0.ovra"));
    EXPECT_FALSE(isUntitledName("untitled-" + hex32 + ".OVRA"));
    EXPECT_TRUE(isUntitledName(makeUntitledName() + ".ovra"));

    for (const auto* yes : {"Beat_temp1a2b.ovra", "kick_tempff.wav", "Beat--0a1b.ovra_temp3.owner"})
        EXPECT_TRUE(isStagingTempFile(yes)) << yes;
    for (const auto* no : {"_temp12.ovra", "Beat_temp.ovra", "Beat_temp123456789.ovra", "Beat_tempXYZ.ovra",
                           "Beat_temp12.txt", "Beat.ovra", "Beat--0a1b.ovra.owner", "Beat_temp12.ovra.owner"})
        EXPECT_FALSE(isStagingTempFile(no)) << no;
}

TEST(ProjectFolders, StaleStagingSweep)
{
    ovra::test::TempFolder temp;
    const auto kept = temp.file("Beat_temp1.ovra");
    const auto gone = temp.file("Beat_temp2.ovra");
    const auto wav = temp.file("kick_tempff.wav");
    const auto user = temp.file("Beat.ovra");
    const auto template_ = temp.file("Beat_template.ovra");
    const auto userNamed = temp.file(sanitiseFileName("Drum_temp1") + ".ovra");
    // An autosave owner file, and the staging sibling a heartbeat write killed midway leaves.
    const auto owner = temp.file("Beat--0a1b.ovra.owner");
    const auto ownerStaging = temp.file("Beat--0a1b.ovra_temp3.owner");
    // A project's staging file goes when no writer claims it, however young; a claimed one
    // stays, however old. Other staging files go by their age.
    const auto young = temp.file("Beat_temp3.ovra");
    const auto youngWav = temp.file("kick_tempfe.wav");
    for (const auto& f : {kept, gone, wav, user, template_, userNamed, owner, ownerStaging, young, youngWav})
        ASSERT_TRUE(f.replaceWithText("x"));
    const StagingClaim writing(kept);
    ASSERT_TRUE(writing.held());
    for (const auto& f : {kept, gone, wav, user, template_, userNamed, owner, ownerStaging})
        ovra::test::setAge(f, juce::RelativeTime::seconds(600));
    // A minute short of the limit: file times keep whole seconds, so an age one second short can pass it
    // within a millisecond.
    ovra::test::setAge(youngWav, juce::RelativeTime::seconds(540));
    EXPECT_EQ(deleteStaleTempFiles(temp.path(), 600.0), 4);
    EXPECT_TRUE(kept.exists());
    EXPECT_FALSE(young.exists());
    EXPECT_TRUE(youngWav.exists());
    EXPECT_FALSE(gone.exists());
    EXPECT_FALSE(wav.exists());
    EXPECT_FALSE(ownerStaging.exists());
    EXPECT_TRUE(owner.exists());
    EXPECT_TRUE(user.exists());
    EXPECT_TRUE(template_.exists());
    EXPECT_TRUE(userNamed.exists()) << "a user's project named \"Drum_temp1\" survives the sweep";
    EXPECT_EQ(deleteStaleTempFiles(temp.file("missing"), 600.0), 0);

    const auto stems = temp.file("Beat-stems-1");
    ASSERT_TRUE(stems.createDirectory());
    const auto inStems = stems.getChildFile("bass_temp3.wav");
    ASSERT_TRUE(inStems.replaceWithText("x"));
    ovra::test::setAge(inStems, juce::RelativeTime::seconds(700));
    EXPECT_EQ(deleteStaleExportTempFiles(temp.path(), 600.0), 1);
    EXPECT_FALSE(inStems.exists());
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
        ASSERT_TRUE(f.getChildFile("pad.wav").replaceWithText("x"));
    }
    ovra::test::setAge(old, juce::RelativeTime::seconds(601));
    ovra::test::setAge(young, juce::RelativeTime::seconds(10));
    ovra::test::setAge(other, juce::RelativeTime::seconds(6000));
    EXPECT_EQ(deleteStaleSaveFolders(temp.path(), 600.0), 1);
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(young.exists());
    EXPECT_TRUE(other.exists());
}

TEST(ProjectFolders, StartUpSweepCoversProjectsAutosaveAndTemporaryFolders)
{
    RootReset reset;
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", temp.file("settings").getFullPathName().toRawUTF8());
    ovra::test::ScopedEnvironment tmp("TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8());
    setDocumentsRootFromSetting(temp.file("docs").getFullPathName());
    const auto inProjects = projectsFolder().getChildFile("Beat_temp1.ovra");
    const auto inAutosave = autosaveFolder().getChildFile("untitled-0123456789abcdef0123456789abcdef_temp2.ovra");
    const auto saveFolder = temp.file("tmp").getChildFile("ovra-save-1");
    const auto fresh = autosaveFolder().getChildFile("Kit_temp3.ovra");
    ASSERT_TRUE(saveFolder.createDirectory());
    // A project kept elsewhere, among the recent ones.
    const auto elsewhere = temp.file("songs/Beat_temp4.ovra");
    ASSERT_TRUE(temp.file("songs").createDirectory());
    for (const auto& f : {inProjects, inAutosave, fresh, elsewhere})
        ASSERT_TRUE(f.create());
    for (const auto& f : {inProjects, inAutosave, saveFolder})
        ovra::test::setAge(f, juce::RelativeTime::seconds(600));
    const StagingClaim writing(fresh);
    ASSERT_TRUE(writing.held());
    sweepStaleStagingAtStartup({temp.file("songs")});
    EXPECT_FALSE(inProjects.exists());
    EXPECT_FALSE(inAutosave.exists());
    EXPECT_FALSE(saveFolder.exists());
    EXPECT_FALSE(elsewhere.exists());
    EXPECT_TRUE(fresh.exists());
}

TEST(ProjectFolders, ListingIsNewestFirstThenByName)
{
    ovra::test::TempFolder temp;
    EXPECT_TRUE(listProjectFiles(temp.file("missing")).isEmpty());
    const auto b = temp.file("b.ovra");
    const auto a = temp.file("A.ovra");
    const auto newest = temp.file("c.ovra");
    const auto staging = temp.file("c_temp1.ovra");
    for (const auto& f : {a, b, newest, staging})
        ASSERT_TRUE(f.replaceWithText("x"));
    const juce::Time same(juce::Time::currentTimeMillis() - 100000);
    ASSERT_TRUE(a.setLastModificationTime(same));
    ASSERT_TRUE(b.setLastModificationTime(same));
    const auto list = listProjectFiles(temp.path());
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], newest);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
}

TEST(ProjectFolders, AccessDeniedIsJudgedByTheNearestExistingAncestor)
{
    ovra::test::TempFolder temp;
    EXPECT_FALSE(isFolderAccessDenied(juce::File()));
    EXPECT_FALSE(isFolderAccessDenied(juce::File("/")));
    EXPECT_FALSE(isFolderAccessDenied(temp.file("not/yet/there")));
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const auto locked = temp.file("locked");
    ASSERT_TRUE(locked.createDirectory());
    ::chmod(locked.getFullPathName().toRawUTF8(), 0);
    EXPECT_TRUE(isFolderAccessDenied(locked.getChildFile("sub")));
    ::chmod(locked.getFullPathName().toRawUTF8(), 0755);
}
