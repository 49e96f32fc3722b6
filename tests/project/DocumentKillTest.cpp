/*
 * Runs real saves in child processes of this same test program, cuts them short with SIGKILL or a
 * file size limit, and inspects what is left on disk. A parent test starts the executable with a
 * filter for one child test and hands over the target path in an environment variable. That
 * variable also decides the role: the child tests skip without it, and the parent tests skip when
 * it is set. A file named "started" beside the target tells the parent that the child has reached
 * its save.
 */
#include "DocumentTestFixture.h"

#include "project/ContainerReader.h"
#include "project/FileNames.h"
#include "project/ProjectLock.h"

#include <csignal>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Handing it to posix_spawn is how the scoped
// variables reach a child, so they must still be in scope at the spawn.
extern char** environ;

using namespace ovra;
using namespace ovra::project;

namespace
{
// Version `version` of the test project: its name and the value of every pad's sound differ.
void makeVersion(TestProjectProcessor& processor, int version)
{
    // Version 1 uses the values 0.100 to 0.131 and version 2 uses 0.200 to 0.231, so no pad sounds
    // the same in both.
    for (int pad = 0; pad < 32; ++pad)
        processor.giveSound(pad, "v" + juce::String(version) + "pad" + juce::String(pad), 6000, 2,
                            0.1f * static_cast<float>(version) + 0.001f * static_cast<float>(pad));
    processor.model.root.getChildWithName(ids::metadata).setProperty(ids::name, "v" + juce::String(version), nullptr);
}

// The name comes from the project state and the checksum from the audio. Comparing both exposes a
// file that mixes the state of one version with the sound of the other.
struct SavedVersion
{
    juce::String name;
    uint32_t padCrc = 0;
};

std::optional<SavedVersion> readVersion(const juce::File& file, juce::String& error)
{
    ProjectBundle bundle;
    LoadResult result;
    // `error` is written on failure alone; after a success it still holds whatever the caller had
    // in it.
    readContainerFile(result, file, bundle, nullptr, {});
    if (!result.ok)
    {
        error = result.error;
        return std::nullopt;
    }
    SavedVersion v;
    v.name = bundle.state.getChildWithName(ids::metadata).getProperty(ids::name).toString();
    // One pad stands for all the audio. If the bundle lacks it, the checksum stays 0.
    for (const auto& pad : bundle.pads)
        if (pad.bank == 0 && pad.pad == 0)
            v.padCrc = pad.crc32;
    return v;
}
// Starts the child half, waits until it has begun its save (it made `started`) and kills it
// at a random point of the next 0.4 s. False when the child ended before it began.
bool killChildMidSave(const std::string& program, char** argv, const juce::File& started, std::mt19937& random)
{
    // The caller must delete an old `started` file first, or the wait ends at once and the kill
    // lands before the save.
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    while (!started.exists())
    {
        // Without this check a child that dies early would leave the loop waiting for ever. A
        // returned pid also means the child is already reaped, so no further wait is due.
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The seed fixes the delays, but where in the save they land still depends on the machine's
    // speed.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400000)(random)));
    ::kill(child, SIGKILL);
    // Waiting again reaps the child and makes sure it is gone before the caller reads its files.
    // If the save had already finished, the kill does nothing and the result is still true.
    int status = 0;
    ::waitpid(child, &status, 0);
    return true;
}
} // namespace

// The child half: saves version 2 over the target named by the parent, and is killed
// somewhere in the middle.
TEST_F(DocumentTest, ChildSavesVersionTwo)
{
    const char* target = std::getenv("OVRA_KILL_SAVE_TARGET");
    if (target == nullptr)
        GTEST_SKIP() << "runs as the child of the kill test";
    // The settings folder of the program that runs again after the kill, when the parent names it.
    const char* settingsOfNextRun = std::getenv("OVRA_KILL_SAVE_SETTINGS");
    ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR",
                                           settingsOfNextRun != nullptr ? settingsOfNextRun
                                                                        : std::getenv("OVRA_SETTINGS_DIR"));
    makeVersion(processor, 2);
    const juce::File file(juce::String::fromUTF8(target));
    // Created after the sounds are built and just before the save, so that the random delay is
    // spent on the save and not on the setup.
    file.getSiblingFile("started").create();
    // The parent holds the project open between the rounds: this save is the one its user
    // chose to write over it.
    ASSERT_TRUE(document->saveTo(file, ProjectDocument::Overwrite::confirmed).ok);
    // saveTo returning ok means just that the save was accepted; its outcome reaches the listener
    // later.
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(listener.lastSave.ok);
}

TEST_F(DocumentTest, KilledSavesLeaveTheOldOrTheNewProjectNeverABrokenOne)
{
    if (std::getenv("OVRA_KILL_SAVE_TARGET") != nullptr)
        GTEST_SKIP();
    const auto folder = temp.file("kill");
    const auto childTemp = temp.file("child-tmp");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(childTemp.createDirectory());

    // Reference saves of both versions.
    juce::String error;
    makeVersion(processor, 2);
    ASSERT_TRUE(saveNow(temp.file("v2.ovra")).ok);
    const auto v2 = readVersion(temp.file("v2.ovra"), error);
    makeVersion(processor, 1);
    ASSERT_TRUE(saveNow(temp.file("v1.ovra")).ok);
    const auto v1 = readVersion(temp.file("v1.ovra"), error);
    ASSERT_TRUE(v1 && v2);
    // With equal checksums the rounds below couldn't tell old audio from new.
    ASSERT_NE(v1->padCrc, v2->padCrc);

    const auto exe = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string program = exe;
    std::string filter = "--gtest_filter=DocumentTest.ChildSavesVersionTwo";
    // posix_spawn wants writable strings and a null at the end, hence the two std::string objects,
    // which must outlive each spawn.
    char* argv[] = {program.data(), filter.data(), nullptr};
    // Puts the children's temporary save folders where the sweep at the end can find them.
    ovra::test::ScopedEnvironment tmp("TMPDIR", childTemp.getFullPathName().toRawUTF8());
    std::mt19937 random(1234);

    constexpr int rounds = 12;
    int sawOld = 0, sawNew = 0, sawNone = 0;
    // Rounds 0 to 11 save over an existing "Beat.ovra"; rounds 12 to 23 save to new names,
    // "New12.ovra" to "New23.ovra".
    for (int round = 0; round < 2 * rounds; ++round)
    {
        const bool existing = round < rounds;
        const auto target = folder.getChildFile(existing ? "Beat.ovra" : "New" + juce::String(round) + ".ovra");
        if (existing)
        {
            // Puts version 1 back each round, because a save that finished in the round before
            // left version 2 there.
            ASSERT_TRUE(temp.file("v1.ovra").copyFileTo(target));
        }
        const auto started = folder.getChildFile("started");
        started.deleteFile();
        ovra::test::ScopedEnvironment env("OVRA_KILL_SAVE_TARGET", target.getFullPathName().toRawUTF8());
        // Only where the kill lands: whichever it is, the project is one whole version.
        ASSERT_TRUE(killChildMidSave(program, argv, started, random)) << "the child ended before saving";

        // No file at all is a fair result for a new name, as the kill may come before the save
        // puts it in place. Over an existing project it would mean lost work.
        if (!target.exists())
        {
            EXPECT_FALSE(existing) << "the old project was lost in round " << round;
            ++sawNone;
            continue;
        }
        const auto saved = readVersion(target, error);
        ASSERT_TRUE(saved.has_value()) << "round " << round << ": " << error;
        const bool isOld = saved->name == "v1" && saved->padCrc == v1->padCrc;
        const bool isNew = saved->name == "v2" && saved->padCrc == v2->padCrc;
        // The old version is acceptable just where there was one. Everything else has to be the
        // complete new version, so a mixed file fails here.
        EXPECT_TRUE(isOld ? existing : isNew) << "round " << round << ": " << saved->name;
        isOld ? ++sawOld : ++sawNew;
        EXPECT_TRUE(document->openNow(target).ok);
    }
    std::cerr << "[kill test] old " << sawOld << ", new " << sawNew << ", none " << sawNone << "\n";

    // What killed saves leave behind is swept once it is old enough.
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, stagingFilePattern()))
        ASSERT_TRUE(f.setLastModificationTime(juce::Time(juce::Time::currentTimeMillis() - 601000)));
    for (const auto& f : childTemp.findChildFiles(juce::File::findDirectories, false, "ovra-save-*"))
        ASSERT_TRUE(f.setLastModificationTime(juce::Time(juce::Time::currentTimeMillis() - 601000)));
    // The files were set back by 601 seconds, just past the 600 given here, so the test needn't
    // wait ten minutes for them to age.
    deleteStaleTempFiles(folder, 600.0);
    deleteStaleSaveFolders(childTemp, 600.0);
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFiles, false, stagingFilePattern()).isEmpty());
    EXPECT_TRUE(childTemp.findChildFiles(juce::File::findDirectories, false, "ovra-save-*").isEmpty());
}

// The child half of the full-disk test: files may not grow past 200 kB in this process.
TEST_F(DocumentTest, ChildSavesOntoAFullDisk)
{
    const char* target = std::getenv("OVRA_FULL_DISK_TARGET");
    if (target == nullptr)
        GTEST_SKIP() << "runs as the child of the full-disk test";
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process, so the save can report it. The limit holds for this child, not for the parent.
    const rlimit limit{200000, 200000};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    makeVersion(processor, 2);
    ASSERT_TRUE(document->isDirty());
    const juce::File file(juce::String::fromUTF8(target));
    // The start is accepted even though the save can't succeed; the failure arrives through the
    // listener, and the project must stay dirty.
    ASSERT_TRUE(document->saveTo(file).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_FALSE(listener.lastSave.ok);
    EXPECT_FALSE(listener.lastSave.error.isEmpty());
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(listener.count("saveFailed"), 1);
}

TEST_F(DocumentTest, SaveOntoAFullDiskKeepsTheOldFile)
{
    if (std::getenv("OVRA_FULL_DISK_TARGET") != nullptr)
        GTEST_SKIP();
    makeVersion(processor, 1);
    const auto folder = temp.file("full");
    const auto target = folder.getChildFile("Beat.ovra");
    ASSERT_TRUE(saveNow(target).ok);
    juce::MemoryBlock before;
    ASSERT_TRUE(target.loadFileAsData(before));
    // The old file is already larger than the child's limit, and version 2 has sounds of the same
    // length, so the child's save can't fit under it.
    ASSERT_GT(before.getSize(), 200000u);

    const auto childTemp = temp.file("child-tmp");
    ASSERT_TRUE(childTemp.createDirectory());
    ovra::test::ScopedEnvironment tmp("TMPDIR", childTemp.getFullPathName().toRawUTF8());
    ovra::test::ScopedEnvironment env("OVRA_FULL_DISK_TARGET", target.getFullPathName().toRawUTF8());
    std::string program = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string filter = "--gtest_filter=DocumentTest.ChildSavesOntoAFullDisk";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // GoogleTest exits with 0 when no check failed, which carries the child's verdict over to this
    // process.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";

    juce::MemoryBlock after;
    ASSERT_TRUE(target.loadFileAsData(after));
    EXPECT_EQ(after, before) << "the old project is byte-identical";
    // This child wasn't killed, so it had the chance to tidy up: the failed save must remove its
    // own staging file, with no sweep to help.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "no staging file left";
    EXPECT_TRUE(childTemp.findChildFiles(juce::File::findDirectories, false, "ovra-save-*").isEmpty());
}

// Saves of a project kept outside the projects folder, killed at random points: once the
// program opens the project again, nothing is left beside it but the project, whatever the
// staging files' age.
TEST_F(DocumentTest, KilledSavesOutsideTheProjectsFolderLeaveNothingAfterTheNextStart)
{
    if (std::getenv("OVRA_KILL_SAVE_TARGET") != nullptr)
        GTEST_SKIP();
    const auto folder = temp.file("elsewhere/songs");
    const auto childTemp = temp.file("child-tmp");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(childTemp.createDirectory());
    const auto target = folder.getChildFile("Beat.ovra");
    makeVersion(processor, 1);
    ASSERT_TRUE(saveNow(target).ok);

    std::string program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string filter = "--gtest_filter=DocumentTest.ChildSavesVersionTwo";
    char* argv[] = {program.data(), filter.data(), nullptr};
    ovra::test::ScopedEnvironment tmp("TMPDIR", childTemp.getFullPathName().toRawUTF8());
    // One target serves all the rounds, so the variable is set once. The target isn't reset
    // either: after the first finished save it holds version 2.
    ovra::test::ScopedEnvironment env("OVRA_KILL_SAVE_TARGET", target.getFullPathName().toRawUTF8());
    std::mt19937 random(95);
    const auto started = target.getSiblingFile("started");
    int leftBehind = 0;
    for (int round = 0; round < 20; ++round)
    {
        started.deleteFile();
        ASSERT_TRUE(killChildMidSave(program, argv, started, random)) << "the child ended before saving";
        // Kept for the log line and not asserted, since every kill may happen to miss the time
        // when a staging file exists.
        leftBehind = juce::jmax(leftBehind, folder.findChildFiles(juce::File::findFiles, false, stagingFilePattern()).size());
    }
    // The marker belongs to the test and would otherwise be listed as a leftover.
    started.deleteFile();
    std::cerr << "[kill test] staging files beside the project before the next start: up to " << leftBehind << "\n";

    // Opening has to do the cleaning. The staging files keep their real, recent times here, so a
    // sweep by age would pass them over.
    ASSERT_TRUE(document->openNow(target).ok);
    juce::StringArray left;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        if (f != ProjectLock::lockFileFor(target)) // the mark of the open project
            left.add(f.getFileName());
    EXPECT_EQ(left, juce::StringArray({"Beat.ovra"}));
}

// Save As into new folders, each killed at a random point: no recent project names those
// folders, and the next start still leaves nothing in them but what the saves finished.
TEST_F(DocumentTest, KilledSaveAsIntoANewFolderLeavesNothingAfterTheNextStart)
{
    if (std::getenv("OVRA_KILL_SAVE_TARGET") != nullptr)
        GTEST_SKIP();
    const auto childTemp = temp.file("child-tmp");
    ASSERT_TRUE(childTemp.createDirectory());
    std::string program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string filter = "--gtest_filter=DocumentTest.ChildSavesVersionTwo";
    char* argv[] = {program.data(), filter.data(), nullptr};
    ovra::test::ScopedEnvironment tmp("TMPDIR", childTemp.getFullPathName().toRawUTF8());
    // The sweep at the end is told no folders, so the child has to share its settings folder with
    // this run for them to be found.
    ovra::test::ScopedEnvironment nextRun("OVRA_KILL_SAVE_SETTINGS", temp.file("settings").getFullPathName().toRawUTF8());
    juce::Array<juce::File> folders;
    int leftBehind = 0;
    for (int round = 0; round < 12; ++round)
    {
        const auto folder = temp.file("chosen/new" + juce::String(round));
        ASSERT_TRUE(folder.createDirectory());
        folders.add(folder);
        const auto target = folder.getChildFile("Beat.ovra");
        ovra::test::ScopedEnvironment env("OVRA_KILL_SAVE_TARGET", target.getFullPathName().toRawUTF8());
        // Killed as soon as its staging file is there: half-way through the write.
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        bool ended = false;
        // Polls without a pause to catch the staging file early. The waitpid call ends the loop if
        // the child finishes before one is seen.
        while (folder.findChildFiles(juce::File::findFiles, false, stagingFilePattern()).isEmpty())
            if (::waitpid(child, &status, WNOHANG) == child)
            {
                ended = true;
                break;
            }
        // A child that ended has been reaped in the loop. Its pid may already belong to another
        // process, so it must not be signalled.
        if (!ended)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        target.getSiblingFile("started").deleteFile();
        leftBehind += folder.findChildFiles(juce::File::findFiles, false, stagingFilePattern()).size();
    }
    // With nothing left behind, the checks below would pass without the sweep having done
    // anything.
    ASSERT_GT(leftBehind, 0) << "no save was killed half-way";

    const auto unfinished = sweepStaleStagingAtStartup();
    for (const auto& folder : folders)
    {
        juce::StringArray left;
        // The project itself may be there, because a save can still finish between the last poll
        // and the kill.
        for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            if (f.getFileName() != "Beat.ovra")
                left.add(f.getFileName());
        EXPECT_TRUE(left.isEmpty()) << folder.getFileName() << ": " << left.joinIntoString(", ");
    }
    // One save went into each of the 12 folders, so the sweep may report 12 unfinished ones at the
    // most.
    EXPECT_LE(static_cast<int>(unfinished.size()), folders.size());
}
