/*
 * Tests the autosave from two sides. AutosaveTest runs a live controller on a fake clock: a test
 * dirties the document, moves the clock past the due time, ticks, and looks at the snapshot, its
 * owner file or the failure callback. The AutosaveSnapshots tests call the controller's static
 * functions on files made by hand, with owner texts and file ages chosen to hit one rule at a
 * time. The last two tests belong together: one starts this same program again as a child that
 * runs the other, kills it and recovers its work, the two talking through environment variables
 * and a ready file.
 */
#include "DocumentTestFixture.h"

#include "project/AutosaveController.h"
#include "project/FileNames.h"
#include "support/FailingFolders.h"
#include "support/FuzzSeeds.h"
#include "support/StagingFiles.h"

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is passed to posix_spawn below so that the
// child sees the variables set for it.
extern char** environ;

using namespace ovra;
using namespace ovra::project;

namespace
{
// Exactly 32 hex digits, the shape of suffix that parseSnapshotName takes off a name. Tests that
// need several names change digits but keep the length.
const juce::String hex32 = "0123456789abcdef0123456789abcdef";

// The assertion returns from this helper only, so after a failed write the test is marked failed
// but goes on with its next line.
void writeOwner(const juce::File& snapshot, const juce::String& text)
{
    ASSERT_TRUE(AutosaveController::ownerFileFor(snapshot).replaceWithText(text));
}

// Fixture with a controller whose time stands still until a test moves it, so intervals pass
// without waiting.
struct AutosaveTest : DocumentTest
{
    AutosaveTest()
    {
        // One minute is also the shortest period the controller accepts, as
        // TimerPeriodFollowsTheInterval shows.
        processor.settings.set(ids::autosaveIntervalMinutes, 1);
        controller = std::make_unique<AutosaveController>(*document, processor.settings);
        // The lambda reads the member at each call, so adding to clock is enough for the next tick
        // to see a later time.
        controller->setClock([this] { return clock; });
    }

    // The controller goes first, while the clock it reads and the document and settings it refers
    // to still exist.
    ~AutosaveTest() override { controller.reset(); }

    // Moves the clock past the next due time and runs one tick; waits for the snapshot write.
    void tickAfterInterval()
    {
        // The interval is 60000 ms, so 61000 passes the due time by one second.
        clock += 61000;
        controller->tick();
        EXPECT_TRUE(waitForSave());
    }

    // The value has to differ at each call: a ValueTree reports no change when a property is set
    // to what it already holds, and the document would then stay clean. The first call sets 1.0,
    // the next 2.0.
    void edit() { processor.model.padTree(0).setProperty(ids::pitch, ++pitch, nullptr); }

    // Starts at the real time because isSnapshotInUse is static and cannot see this clock; the two
    // then stay within minutes of each other.
    juce::int64 clock = juce::Time::currentTimeMillis();
    double pitch = 0.0;
    std::unique_ptr<AutosaveController> controller;
};
} // namespace

// Takes the conditions for a snapshot one by one: not yet due, due but clean, due and dirty. Only
// the last one writes.
TEST_F(AutosaveTest, DirtyUntitledDocumentGetsASnapshotWithAnOwnerFile)
{
    controller->start();
    controller->tick();
    EXPECT_FALSE(autosaveFolder().getChildFile(document->untitledName() + ".ovra").exists())
        << "the first attempt comes one interval after start";
    tickAfterInterval();
    EXPECT_FALSE(controller->currentSnapshot().exists()) << "a clean document gets no snapshot";

    // The due time that passed over a clean document must not use up later ones; the next interval
    // writes as usual.
    edit();
    tickAfterInterval();
    const auto snapshot = autosaveFolder().getChildFile(document->untitledName() + ".ovra");
    ASSERT_TRUE(snapshot.existsAsFile());
    EXPECT_EQ(controller->currentSnapshot(), snapshot);
    const auto owner = AutosaveController::ownerFileFor(snapshot);
    EXPECT_EQ(owner.getFileName(), snapshot.getFileName() + ".owner");
    const auto text = owner.loadFileAsString();
    // The order pid, heartbeat and the CRLF ends are what the controller writes. Reading is looser
    // and takes the lines in any order.
    EXPECT_TRUE(text.startsWith("pid=" + juce::String(::getpid()) + "\r\nheartbeat=")) << text;
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_TRUE(document->isDirty()) << "an autosave leaves the document dirty";
    EXPECT_TRUE(AutosaveController::isSnapshotInUse(snapshot));

    // saving the document removes the snapshot and its owner file
    ASSERT_TRUE(saveNow(temp.file("Beat.ovra")).ok);
    EXPECT_FALSE(snapshot.exists());
    EXPECT_FALSE(owner.exists());
    EXPECT_EQ(controller->currentSnapshot(), juce::File());
}

// Autosave is switched off only after one snapshot exists, because the owner file that carries the
// heartbeat belongs to a snapshot.
TEST_F(AutosaveTest, DisabledAutosaveOnlyBeatsTheHeart)
{
    edit();
    tickAfterInterval();
    const auto snapshot = controller->currentSnapshot();
    ASSERT_TRUE(snapshot.existsAsFile());
    processor.settings.set(ids::autosaveEnabled, false);
    const auto owner = AutosaveController::ownerFileFor(snapshot);
    // With the file gone, its return after the tick can only come from a new heartbeat.
    ASSERT_TRUE(owner.deleteFile());
    // Makes the document dirty again, so that the setting is what holds back the next snapshot.
    edit();
    // The clock is not moved here: the heartbeat does not wait for the autosave interval.
    controller->tick();
    EXPECT_TRUE(owner.existsAsFile()) << "the heartbeat runs at every tick";
    const auto modified = snapshot.getLastModificationTime();
    tickAfterInterval();
    EXPECT_EQ(snapshot.getLastModificationTime(), modified);
}

TEST_F(AutosaveTest, SavedProjectSnapshotNamesItsProject)
{
    // The project lies in a folder of its own, so its place cannot be told from the snapshot's
    // name and must come from the owner file.
    const auto project = temp.file("elsewhere").getChildFile("Beat.ovra");
    ASSERT_TRUE(document->saveAs(project, "Beat").ok);
    ASSERT_TRUE(waitForSave());
    edit();
    tickAfterInterval();
    const auto snapshot = controller->currentSnapshot();
    // A named project gets the run id after two hyphens, while an untitled document's own name is
    // used as it stands.
    EXPECT_EQ(snapshot.getFileName(), "Beat--" + controller->runId() + ".ovra");
    const auto owner = AutosaveController::readOwnerFile(snapshot);
    EXPECT_EQ(owner.projectPath, project.getFullPathName());
    EXPECT_EQ(owner.pid, static_cast<int>(::getpid()));

    // Renaming the document moves the autosave to a new name.
    ASSERT_TRUE(document->saveAs(temp.file("Other.ovra"), "Other").ok);
    EXPECT_FALSE(snapshot.exists());
    ASSERT_TRUE(waitForSave());
}

TEST_F(AutosaveTest, AnEndedRunLeavesItsSnapshotWithTheProjectItBelongsTo)
{
    const auto project = temp.file("elsewhere").getChildFile("Beat.ovra");
    ASSERT_TRUE(document->saveAs(project, "Beat").ok);
    ASSERT_TRUE(waitForSave());
    edit();
    tickAfterInterval();
    const auto snapshot = controller->currentSnapshot();
    ASSERT_TRUE(snapshot.existsAsFile());
    // Destroying the controller stands for the normal end of a run. The unsaved edit keeps the
    // snapshot alive, and the owner file keeps its project line but gives up the pid.
    controller.reset();
    EXPECT_TRUE(snapshot.existsAsFile());
    const auto owner = AutosaveController::readOwnerFile(snapshot);
    EXPECT_EQ(owner.pid, 0) << "no process holds it any more";
    EXPECT_EQ(owner.projectPath, project.getFullPathName());
    EXPECT_FALSE(AutosaveController::isSnapshotInUse(snapshot));
    // The project was saved moments before the snapshot. Setting it 60 seconds back makes the
    // snapshot clearly the newer one, without which there would be nothing to recover.
    ASSERT_TRUE(project.setLastModificationTime(snapshot.getLastModificationTime() - juce::RelativeTime::seconds(60)));
    const auto offer = AutosaveController::findRecoverableSnapshots(autosaveFolder(), projectsFolder());
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->projectFile, project);
    EXPECT_EQ(offer->displayName, "Beat");
}

// Autosave onto a full disk: the snapshot is not written, so no owner file claims one, and the
// failure is told with its reason, once until a snapshot is written again.
TEST_F(AutosaveTest, ASnapshotThatCannotBeWrittenIsToldOnceAndClaimsNothing)
{
    // The folder has to exist before the full disk can be put in its place.
    ASSERT_TRUE(ensureFolder(autosaveFolder()).isDirectory());
    const ovra::test::ScopedFullDisk full(autosaveFolder(), 8192);
    if (!full.usable())
        GTEST_SKIP() << "no file system could be mounted here";
    processor.giveSound(0, "kick", 20000, 2, 0.5f);
    std::vector<juce::String> told;
    controller->onSnapshotFailed = [&](const juce::String& reason) { told.push_back(reason); };
    controller->start();

    edit();
    tickAfterInterval();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains("the disk is full")) << told[0];
    EXPECT_EQ(full.filesBesideFiller(), 0) << "an owner file claims a snapshot that is not there";
    EXPECT_EQ(controller->currentSnapshot(), juce::File());

    // A second failure in a row with no snapshot written in between, so the list must stay at one
    // entry.
    edit();
    tickAfterInterval();
    EXPECT_EQ(told.size(), 1u) << "told again at every attempt";
    EXPECT_EQ(full.filesBesideFiller(), 0);
}

// Autosave into a folder nothing can be written to (a read-only home): told once with the
// folder, not turned off without a word.
TEST_F(AutosaveTest, AReadOnlyAutosaveFolderIsToldOnceWithTheFolder)
{
    ASSERT_TRUE(ensureFolder(autosaveFolder()).isDirectory());
    const ovra::test::ScopedReadOnlyFolder readOnly(autosaveFolder());
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only folder to try";
    std::vector<juce::String> told;
    controller->onSnapshotFailed = [&](const juce::String& reason) { told.push_back(reason); };
    controller->start();

    edit();
    tickAfterInterval();
    ASSERT_EQ(told.size(), 1u);
    // The text must carry both the folder and the cause, since the same callback also reports a
    // full disk.
    EXPECT_TRUE(told[0].contains(autosaveFolder().getFullPathName())) << told[0];
    EXPECT_TRUE(told[0].contains("read-only")) << told[0];
    edit();
    tickAfterInterval();
    EXPECT_EQ(told.size(), 1u) << "told again at every attempt";
}

// Minutes are held to the range 1 to 60 and then multiplied by 60000: 0 and -5 become 1 and give
// 60000, 90 becomes 60 and gives 3600000.
TEST_F(AutosaveTest, TimerPeriodFollowsTheInterval)
{
    const std::vector<std::pair<int, int>> cases = {{0, 60000}, {-5, 60000}, {1, 60000}, {60, 3600000}, {90, 3600000}};
    for (const auto& [minutes, period] : cases)
    {
        // The same controller is asked each time, so the period must come from the current setting
        // and not from the one it was built with.
        processor.settings.set(ids::autosaveIntervalMinutes, minutes);
        EXPECT_EQ(controller->timerPeriodMs(), period) << minutes;
    }
}

// A snapshot is held when its owner file names a live process and the heartbeat, if there is one,
// is no older than a day. Without a usable pid it is free, whatever else the file says.
TEST(AutosaveSnapshots, OwnerFilesDecideWhetherASnapshotIsHeld)
{
    ovra::test::TempFolder temp;
    const auto snapshot = temp.file("untitled-" + hex32 + ".ovra");
    ASSERT_TRUE(snapshot.replaceWithText("x"));
    const auto now = juce::Time::currentTimeMillis();
    const auto me = juce::String(::getpid());
    struct Case
    {
        const char* what;
        juce::String owner;
        bool inUse;
    };
    // This process's own pid serves as the live one. The stale row is 86400051 ms old when the
    // table is built, just over the 86400000 ms of 24 hours, and time spent in the loop only makes
    // it older. Pid 0 and negative pids need their rows because POSIX kill takes them as process
    // groups, not as one process.
    const std::vector<Case> cases = {
        {"live pid, fresh heartbeat", "pid=" + me + "\r\nheartbeat=" + juce::String(now) + "\r\n", true},
        {"lines in any order", "heartbeat=" + juce::String(now) + "\r\npid=" + me + "\r\n", true},
        {"live pid, no heartbeat", "pid=" + me + "\r\n", true},
        {"live pid, heartbeat 24 h + 1 ms old",
         "pid=" + me + "\r\nheartbeat=" + juce::String(now - 86400001 - 50) + "\r\n", false},
        {"pid 0", "pid=0\r\nheartbeat=" + juce::String(now) + "\r\n", false},
        {"negative pid", "pid=-1\r\n", false},
        {"malformed", "garbage", false},
        {"dead process", "pid=" + juce::String(ovra::test::goneProcessId()) + "\r\nheartbeat=" + juce::String(now) + "\r\n", false},
        {"project line only", "project=/x/Beat.ovra\r\n", false},
    };
    for (const auto& c : cases)
    {
        // Each row replaces the owner file of the same snapshot, so no row depends on the one
        // before.
        writeOwner(snapshot, c.owner);
        ovra::test::writeFuzzSeed("SnapshotOwner", c.owner.toStdString());
        EXPECT_EQ(AutosaveController::isSnapshotInUse(snapshot), c.inUse) << c.what;
    }
    AutosaveController::ownerFileFor(snapshot).deleteFile();
    EXPECT_FALSE(AutosaveController::isSnapshotInUse(snapshot)) << "no owner file";
    // An empty File has no path and so no owner; it must give false as well.
    EXPECT_FALSE(AutosaveController::isSnapshotInUse({}));
}

// Whatever process wrote the owner file last: bytes that are not UTF-8 text name no owner,
// rather than reaching the framework's line splitting (which reads past the end of them).
TEST(AutosaveSnapshots, AnOwnerFileThatIsNotTextNamesNoOwner)
{
    ovra::test::TempFolder temp;
    const auto snapshot = temp.file("untitled-" + hex32 + ".ovra");
    ASSERT_TRUE(snapshot.replaceWithText("x"));
    // The pid line is well formed and names a live process, so the snapshot would count as held if
    // only the bad line were skipped. The bytes 0xfe and 0xff never occur in UTF-8, and they must
    // void the whole file.
    const std::string bytes = "pid=" + std::to_string(::getpid()) + "\r\nproject=/x/\xfe\xff\xfd\xff";
    ASSERT_TRUE(AutosaveController::ownerFileFor(snapshot).replaceWithData(bytes.data(), bytes.size()));

    const auto owner = AutosaveController::readOwnerFile(snapshot);
    EXPECT_EQ(owner.pid, 0);
    EXPECT_TRUE(owner.projectPath.isEmpty());
    EXPECT_FALSE(AutosaveController::isSnapshotInUse(snapshot));
}

// A suffix is cut off only when it is two hyphens and 32 hex digits with a name before it. So
// "Beat--abc" stays whole, and so does a name that is nothing but the suffix. In the other
// direction, an untitled name takes no run id, and an empty run id adds no hyphens.
TEST(AutosaveSnapshots, SnapshotNames)
{
    const juce::File folder("/tmp/x");
    EXPECT_EQ(AutosaveController::parseSnapshotName(folder.getChildFile("Beat--abc.ovra")), "Beat--abc");
    EXPECT_EQ(AutosaveController::parseSnapshotName(folder.getChildFile("Beat--" + hex32 + ".ovra")), "Beat");
    EXPECT_EQ(AutosaveController::parseSnapshotName(folder.getChildFile("--" + hex32 + ".ovra")), "--" + hex32);
    EXPECT_EQ(AutosaveController::snapshotFileFor(folder, "untitled-" + hex32, "r"),
              folder.getChildFile("untitled-" + hex32 + ".ovra"));
    EXPECT_EQ(AutosaveController::snapshotFileFor(folder, "Beat", hex32), folder.getChildFile("Beat--" + hex32 + ".ovra"));
    EXPECT_EQ(AutosaveController::snapshotFileFor(folder, "Beat", ""), folder.getChildFile("Beat.ovra"));
}

TEST(AutosaveSnapshots, RecoveryUsesTheProjectNamedInTheOwnerFile)
{
    ovra::test::TempFolder temp;
    const auto autosave = temp.file("autosave");
    const auto projects = temp.file("Projects");
    ASSERT_TRUE(autosave.createDirectory());
    ASSERT_TRUE(projects.createDirectory());
    const auto snapshot = autosave.getChildFile("Beat--" + hex32 + ".ovra");
    ASSERT_TRUE(snapshot.replaceWithText("x"));
    // The snapshot is 1 second old and the unrelated project below 5 seconds, so the project's
    // time alone would not rule it out.
    ovra::test::setAge(snapshot, juce::RelativeTime::milliseconds(1000));

    // Another project of the same name in the projects folder, older than the snapshot: the
    // name alone would take it, and the recovered document's next save would overwrite it.
    const auto unrelated = projects.getChildFile("Beat.ovra");
    ASSERT_TRUE(unrelated.replaceWithText("someone else's"));
    ovra::test::setAge(unrelated, juce::RelativeTime::milliseconds(5000));
    // This file does not exist yet. The first search must still return its path, so a project that
    // is gone keeps its place.
    const auto own = temp.file("elsewhere").getChildFile("Beat.ovra");
    writeOwner(snapshot, "pid=0\r\nproject=" + own.getFullPathName() + "\r\n");

    auto found = AutosaveController::findRecoverableSnapshots(autosave, projects);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->snapshot, snapshot);
    EXPECT_FALSE(found->untitled);
    EXPECT_EQ(found->displayName, "Beat");
    EXPECT_EQ(found->projectFile, own) << "the project the snapshot was taken from, not a guess by name";

    // Its own project saved after the snapshot: nothing to recover.
    ASSERT_TRUE(own.create());
    // The project was created just now and is newer than the snapshot, which counts as saved
    // since.
    EXPECT_FALSE(AutosaveController::findRecoverableSnapshots(autosave, projects).has_value());

    // Without a usable project line the project stays unknown rather than guessed.
    for (const auto* owner : {"pid=0\r\n", "project=relative/Beat.ovra\r\n", "project=/etc/passwd\r\n"})
    {
        // The three texts have no project line, a relative path, and an absolute path without the
        // .ovra ending. Each leaves the snapshot on offer but with an empty project file, although
        // a Beat.ovra still lies in the projects folder.
        writeOwner(snapshot, owner);
        found = AutosaveController::findRecoverableSnapshots(autosave, projects);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->projectFile, juce::File()) << owner;
    }
}

TEST(AutosaveSnapshots, RecoveryOffersTheNewestUnheldSnapshot)
{
    ovra::test::TempFolder temp;
    // A folder that does not exist gives no offer and no failure.
    EXPECT_FALSE(AutosaveController::findRecoverableSnapshots(temp.file("none"), temp.path()).has_value());
    // Replacing one digit by another gives further names that still end in 32 hex digits.
    const auto a = temp.file("untitled-" + hex32 + ".ovra");
    const auto b = temp.file("untitled-" + hex32.replace("0", "1") + ".ovra");
    const auto held = temp.file("untitled-" + hex32.replace("0", "2") + ".ovra");
    // What a killed autosave of an earlier version and of this one left: the newest files.
    const auto staging = temp.file("untitled-" + hex32 + "_temp1.ovra");
    const auto ownStaging = temp.file(stagingFileName(a.getFileName(), ovra::test::goneProcessId(), 1));
    for (const auto& f : {a, b, held, staging, ownStaging})
        ASSERT_TRUE(f.replaceWithText("x"));
    // Setting both back 10 seconds leaves the held snapshot and the two staging files as the
    // newest, so they would win if time alone decided.
    const juce::Time same(juce::Time::currentTimeMillis() - 10000);
    ASSERT_TRUE(a.setLastModificationTime(same));
    ASSERT_TRUE(b.setLastModificationTime(same));
    // A live pid without a heartbeat is enough to hold a snapshot; a and b have no owner file and
    // are free.
    writeOwner(held, "pid=" + juce::String(::getpid()) + "\r\n");
    const auto found = AutosaveController::findRecoverableSnapshots(temp.path(), temp.path());
    ASSERT_TRUE(found.has_value());
    // The smaller path wins a tie. The digits of a begin with 01 and those of b with 11, so a is
    // expected here.
    EXPECT_EQ(found->snapshot, b < a ? b : a) << "equal times are examined in name order";
    EXPECT_TRUE(found->untitled);
    EXPECT_EQ(found->displayName, "Untitled");
}

TEST(AutosaveSnapshots, PruningKeepsTheNewestUntitledAndAllNamedOnes)
{
    ovra::test::TempFolder temp;
    // Seven days in milliseconds, for the file ages; pruneStaleSnapshots takes the same span in
    // seconds, 604800.0.
    const juce::int64 week = 604800000;
    juce::Array<juce::File> untitled;
    for (int i = 0; i < 5; ++i)
    {
        auto name = hex32;
        // Keeps 31 digits and puts the index in place of the last, so the names differ and stay 32
        // digits long.
        name = name.substring(0, 31) + juce::String::toHexString(i);
        const auto f = temp.file("untitled-" + name + ".ovra");
        ASSERT_TRUE(f.replaceWithText("x"));
        writeOwner(f, "pid=0\r\n");
        // Ages run from one week and 1 second to one week and 5 seconds. All five are past the
        // limit and index 0 is the youngest, so 4 are removed and only the rule for the newest
        // saves the first.
        ovra::test::setAge(f, juce::RelativeTime::milliseconds(week + 1000 * (i + 1)));
        untitled.add(f);
    }
    const auto named = temp.file("Beat--" + hex32 + ".ovra");
    ASSERT_TRUE(named.replaceWithText("x"));
    // At two weeks this is the oldest file of all, yet age does not count for a snapshot of a
    // named project.
    ovra::test::setAge(named, juce::RelativeTime::milliseconds(2 * week));
    EXPECT_EQ(AutosaveController::pruneStaleSnapshots(temp.path(), 604800.0), 4);
    EXPECT_TRUE(untitled[0].exists()) << "the newest is always kept";
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_FALSE(untitled[i].exists());
        EXPECT_FALSE(AutosaveController::ownerFileFor(untitled[i]).exists());
    }
    EXPECT_TRUE(named.exists());
}

// The child half of the kill test below: runs only when the parent sets the variable.
TEST_F(AutosaveTest, ChildEditsAndAutosavesThenWaitsToBeKilled)
{
    const char* ready = std::getenv("OVRA_AUTOSAVE_CHILD_READY");
    if (ready == nullptr)
        GTEST_SKIP() << "runs as the child of the kill test";
    // Points this process at the parent's settings folder. It must be in place before the tick, so
    // that the snapshot lands where the parent will search.
    ovra::test::ScopedEnvironment parentSettings("OVRA_SETTINGS_DIR", std::getenv("OVRA_AUTOSAVE_CHILD_SETTINGS"));
    // The name is part of the unsaved state; the parent looks for it after recovery.
    setName("Unsaved edit");
    edit();
    tickAfterInterval();
    // Written last, since the parent takes this file as the sign that the snapshot is complete,
    // and reads the snapshot's path from it.
    juce::File(juce::String::fromUTF8(ready)).replaceWithText(controller->currentSnapshot().getFullPathName());
    ::alarm(60); // ends itself should the parent never kill it
    // pause returns after a handled signal, so it is called again. Leaving the test would run the
    // fixture's destructor and end the run in the normal way instead of by a kill.
    for (;;)
        ::pause();
}

TEST_F(DocumentTest, UnsavedWorkSurvivesAKilledProcess)
{
    // The child inherits the variable, so this keeps it from starting a child of its own.
    if (std::getenv("OVRA_AUTOSAVE_CHILD_READY") != nullptr)
        GTEST_SKIP();
    const auto ready = temp.file("child-ready");
    // Both variables must be set before the spawn, which hands over the environment as it is at
    // that moment.
    ovra::test::ScopedEnvironment readyEnv("OVRA_AUTOSAVE_CHILD_READY", ready.getFullPathName().toRawUTF8());
    ovra::test::ScopedEnvironment settingsEnv("OVRA_AUTOSAVE_CHILD_SETTINGS",
                                              temp.file("settings").getFullPathName().toRawUTF8());
    const auto exe = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    std::string program = exe.toStdString();
    std::string filter = "--gtest_filter=AutosaveTest.ChildEditsAndAutosavesThenWaitsToBeKilled";
    // posix_spawn wants writable char pointers and a null at the end, hence the two named strings,
    // which outlive the call.
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // Ends the child when an assertion leaves the test early. With WNOHANG, waitpid returns 0
    // while the child still runs; only then is it killed and waited for.
    struct Reaper
    {
        pid_t pid;
        ~Reaper()
        {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
    } reaper{child};

    pumpUntil([&] { return ready.existsAsFile() && ready.getSize() > 0; });
    ASSERT_TRUE(ready.existsAsFile());
    const juce::File snapshot(ready.loadFileAsString().trim());
    ASSERT_TRUE(snapshot.existsAsFile());
    EXPECT_TRUE(isUntitledName(snapshot.getFileName()));
    // The holder is the child, not this process, so the checks that follow test a snapshot held by
    // someone else.
    EXPECT_EQ(AutosaveController::readOwnerFile(snapshot).pid, static_cast<int>(child));

    // While the child lives, nobody else offers or prunes its snapshot.
    EXPECT_FALSE(AutosaveController::findRecoverableSnapshots(autosaveFolder(), projectsFolder()).has_value());
    // Eight days is 691200 seconds, past the limit of 604800 given to the pruning.
    ASSERT_TRUE(snapshot.setLastModificationTime(juce::Time(juce::Time::currentTimeMillis() - 8 * 86400000LL)));
    EXPECT_EQ(AutosaveController::pruneStaleSnapshots(autosaveFolder(), 604800.0), 0);
    EXPECT_TRUE(snapshot.existsAsFile());

    ::kill(child, SIGKILL);
    // The wait must come before the search: a killed child that nobody has waited for remains as a
    // zombie, and its pid can still look alive.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child is already collected and its pid may be given to another process, so the reaper
    // must leave it alone.
    reaper.pid = -1;

    const auto offer = AutosaveController::findRecoverableSnapshots(autosaveFolder(), projectsFolder());
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->snapshot, snapshot);
    EXPECT_EQ(offer->displayName, "Untitled");
    ASSERT_TRUE(document->recoverSnapshot(offer->snapshot, offer->projectFile).ok);
    // The name comes from inside the snapshot, while the offer could only say "Untitled" from the
    // file name.
    EXPECT_EQ(document->projectName(), "Unsaved edit");
    EXPECT_TRUE(document->isDirty());
}
