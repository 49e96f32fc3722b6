// Two running copies of the program holding one project file: the second is told and opens a
// copy (or takes the project over), a save never replaces without a question a file another
// process changed, and the mark of a killed process is taken over. The other process is a child
// of this test program, running one of the child halves below.
#include "DocumentTestFixture.h"

#include "project/ContainerReader.h"
#include "project/ProjectLock.h"
#include "platform/FolderLinks.h"
#include "platform/SettingsFolder.h"
#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a ProjectDocument against a project file that a second holder has open, and checks what
// each side is told. A parent test saves a project, starts this same executable filtered down to
// LockChild, and passes a mode and a path through two environment variables; the child answers
// through its exit status. Between them they share the project on disk, its mark and, in the hold
// mode, a file named "held". Other checks use a second document in the same process, or a mark
// written by hand, in place of a child.
extern char** environ;

using namespace ovra;
using namespace ovra::project;

namespace
{
// Doubles as the sign of being a child: the tests that spawn children skip themselves when it is
// set.
constexpr const char* childModeVariable = "OVRA_LOCK_CHILD_MODE";
constexpr const char* childProjectVariable = "OVRA_LOCK_CHILD_PROJECT";

// Reads the name from the file itself and not through a ProjectDocument, so the answer does not
// depend on what a document remembers. A failed read comes back as text, which makes a failing
// comparison show the reader's error.
juce::String savedName(const juce::File& file)
{
    ProjectBundle bundle;
    LoadResult result;
    readContainerFile(result, file, bundle, nullptr, {});
    return result.ok ? bundle.state.getChildWithName(ids::metadata).getProperty(ids::name).toString()
                     : "unreadable: " + result.error;
}

// The child half `mode` on `project`, started; its pid.
pid_t spawnChild(const char* mode, const juce::File& project)
{
    // Both variables must be set when posix_spawn runs below, because the child receives the
    // contents of environ at that moment.
    const ovra::test::ScopedEnvironment modeVariable(childModeVariable, mode);
    const ovra::test::ScopedEnvironment projectVariable(childProjectVariable,
                                                        project.getFullPathName().toRawUTF8());
    // argv needs writable char pointers, so the program path and the filter are kept in local
    // strings that outlive the spawn call.
    std::string program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string filter = "--gtest_filter=DocumentTest.LockChild";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns an error number instead of setting errno. A failure becomes pid 0, which
    // callers catch with ASSERT_GT(child, 0) before they wait or send a signal.
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    return child;
}

// The child's exit status (-1 when it did not end normally).
int waitForChild(pid_t child)
{
    // Blocks until the child ends and reaps it. A child ended by a signal has no exit status and
    // gives -1, which the killed-holder test expects; a failed check in the child gives a nonzero
    // status.
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The lines keep the order of the file, since callers index them: 2 is the start time and 3 the
// opening time. Trimming drops the final line break, so no empty line follows the last entry.
juce::StringArray lockLines(const juce::File& project)
{
    return juce::StringArray::fromLines(ProjectLock::lockFileFor(project).loadFileAsString().trim());
}
} // namespace

// The child halves: "open" opens the project the parent holds and checks what it is told;
// "change" writes another version over it, as the user of another copy who chose to
// overwrite; "hold" opens and holds it until it is killed.
TEST_F(DocumentTest, LockChild)
{
    // In an ordinary run of the suite neither variable is set and this test skips.
    const char* mode = std::getenv(childModeVariable);
    const char* path = std::getenv(childProjectVariable);
    if (mode == nullptr || path == nullptr)
        GTEST_SKIP() << "runs as the child of the lock tests";
    const juce::File project(juce::String::fromUTF8(path));
    const juce::String what(mode);
    if (what == "open")
    {
        const auto holder = document->otherHolderOf(project);
        ASSERT_TRUE(holder.has_value());
        // The parent spawned this process directly, so the pid in the mark has to be the parent's.
        EXPECT_EQ(holder->pid, static_cast<int>(::getppid()));
        // Opening a held project succeeds. What tells a copy from the real thing is the empty file
        // of the document, checked next.
        ASSERT_TRUE(document->openNow(project).ok);
        EXPECT_EQ(document->getFile(), juce::File()) << "a copy: the parent keeps the project";
        EXPECT_EQ(document->projectName(), "v1");
        // Taking the notice also clears it, so it is kept in a variable for the two checks, and
        // the second take further down must come back empty.
        const auto notice = document->takeOpenNotice();
        EXPECT_TRUE(notice.contains("is open in another copy of Ovra")) << notice;
        EXPECT_TRUE(notice.contains("process " + juce::String(static_cast<int>(::getppid())))) << notice;
        EXPECT_TRUE(document->takeOpenNotice().isEmpty()) << "told once";
        // The conflict is reported for the path asked about, although this document is a copy and
        // has no file of its own.
        const auto conflict = document->saveConflictFor(project);
        EXPECT_EQ(conflict.kind, ProjectDocument::SaveConflict::Kind::openElsewhere);
        EXPECT_FALSE(document->saveAs(project, "v1").ok) << "no silent overwrite";
        return;
    }
    if (what == "change")
    {
        // Opens as a copy on purpose, so the parent's mark stays in place and the parent later
        // sees a changed file, not a foreign holder.
        ASSERT_TRUE(document->openNow(project, ProjectDocument::OpenAccess::copy).ok);
        setName("v2");
        ASSERT_TRUE(document->saveTo(project, ProjectDocument::Overwrite::confirmed).ok);
        // saveTo's result covers just the start of the save. The child must wait for the outcome
        // in listener.lastSave before it exits, or the parent could read the file too early.
        ASSERT_TRUE(waitForSave());
        ASSERT_TRUE(listener.lastSave.ok) << listener.lastSave.error;
        return;
    }
    if (what == "hold")
    {
        ASSERT_TRUE(document->openNow(project).ok);
        ASSERT_EQ(document->getFile(), project);
        // Created after the project has been taken, because the parent reads the existence of this
        // file as proof that the mark is in place.
        ASSERT_TRUE(project.getSiblingFile("held").create());
        // Until the parent kills it; a parent that never does fails here.
        for (int i = 0; i < 12000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Reached after 12000 sleeps of 10 ms, at least 120 seconds, so a child whose parent went
        // away still ends.
        FAIL() << "the parent did not kill the holder";
    }
}

TEST_F(DocumentTest, ASecondProcessOpeningAHeldProjectIsToldAndGetsACopy)
{
    // A child inherits the mode variable, so this guard keeps a child from starting children of
    // its own, even if more than LockChild were selected.
    if (std::getenv(childModeVariable) != nullptr)
        GTEST_SKIP();
    const auto project = temp.file("docs/Ovra/Projects/Beat.ovra");
    setName("v1");
    ASSERT_TRUE(document->saveAs(project, "v1").ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(listener.lastSave.ok);

    // The mark beside the project: a hidden sibling naming this process, the host and times.
    const auto lock = ProjectLock::lockFileFor(project);
    EXPECT_EQ(lock.getFileName(), ".Beat.ovra.lock");
    // Kept for the comparison after the child has ended: equal lines there show that a second
    // opener leaves the holder's mark as it was.
    const auto lines = lockLines(project);
    EXPECT_TRUE(lines.contains("pid=" + juce::String(static_cast<int>(::getpid())))) << lines.joinIntoString("|");
    EXPECT_TRUE(lines.contains("host=" + juce::SystemStats::getComputerName()));
    // "started=" is 8 characters long, so substring(8) leaves the number alone.
    EXPECT_TRUE(lines[2].startsWith("started=") && lines[2].substring(8).getLargeIntValue() > 0);
    EXPECT_TRUE(lines[3].startsWith("opened="));
    // The projects listing, autosave and staging names know nothing of it.
    EXPECT_EQ(listProjectFiles(project.getParentDirectory()), juce::Array<juce::File>{project});

    // The parent's document stays open on the project while the child runs; that is what the child
    // must detect.
    const auto child = spawnChild("open", project);
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitForChild(child), 0) << "the child's checks failed";
    EXPECT_EQ(savedName(project), "v1");
    EXPECT_FALSE(document->saveConflictFor(project)) << "the parent still holds the project";
    EXPECT_EQ(lockLines(project), lines);
}

TEST_F(DocumentTest, ASaveAfterAnotherProcessChangedTheFileAsksInsteadOfOverwriting)
{
    if (std::getenv(childModeVariable) != nullptr)
        GTEST_SKIP();
    const auto project = temp.file("docs/Ovra/Projects/Beat.ovra");
    setName("v1");
    ASSERT_TRUE(document->saveAs(project, "v1").ok);
    ASSERT_TRUE(waitForSave());
    // A SaveConflict converts to false when there is nothing to ask. The document's own save must
    // not count as a foreign change.
    EXPECT_FALSE(document->saveConflictFor(project)) << "what this document wrote itself";

    const auto child = spawnChild("change", project);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitForChild(child), 0) << "the child's checks failed";
    ASSERT_EQ(savedName(project), "v2");

    setName("v1 again");
    const auto conflict = document->saveConflictFor(project);
    // The child opened a copy and has exited, so this document still holds the mark and the
    // changed contents are the one reason to ask.
    EXPECT_EQ(conflict.kind, ProjectDocument::SaveConflict::Kind::changedOnDisk);
    EXPECT_EQ(conflict.text, "\"Beat.ovra\" was changed by another program since it was opened or saved here.");
    // The refusal comes back from the call itself with the text of the conflict. No save is
    // started, and the document stays dirty so the edit is not taken for saved.
    const auto refused = document->saveTo(project);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, conflict.text);
    EXPECT_FALSE(document->isSaving());
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(savedName(project), "v2") << "the other program's work is still there";

    // The user chose to overwrite.
    ASSERT_TRUE(document->saveTo(project, ProjectDocument::Overwrite::confirmed).ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(listener.lastSave.ok) << listener.lastSave.error;
    EXPECT_EQ(savedName(project), "v1 again");
    EXPECT_FALSE(document->isDirty());
    // The confirmed save renews what the document remembers of the file, so the next save does not
    // ask again.
    EXPECT_FALSE(document->saveConflictFor(project));
    const juce::File copy = temp.file("docs/same.ovra");
    ASSERT_TRUE(project.copyFileTo(copy));
    // Moving the copy over the project puts a different file with equal bytes at the path.
    // Reporting no conflict here means that the contents decide, not the identity of the file.
    ASSERT_TRUE(copy.moveFileTo(project)) << "the same bytes put back by another program";
    EXPECT_FALSE(document->saveConflictFor(project)) << "its bytes are what this document wrote";
}

TEST_F(DocumentTest, TheMarkOfAKilledProcessIsTakenOver)
{
    if (std::getenv(childModeVariable) != nullptr)
        GTEST_SKIP();
    const auto project = temp.file("docs/Ovra/Projects/Beat.ovra");
    setName("v1");
    // saveCopyAs writes the file without tying this document to it, which leaves the project free
    // for the child to take.
    ASSERT_TRUE(document->saveCopyAs(project).ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(listener.lastSave.ok);
    EXPECT_FALSE(ProjectLock::lockFileFor(project).exists()) << "a copy is not held";

    const auto held = project.getSiblingFile("held");
    const auto child = spawnChild("hold", project);
    ASSERT_GT(child, 0);
    // Without this wait the holder could be asked for before the child has opened the project.
    ASSERT_TRUE(pumpUntil([&] { return held.exists(); })) << "the child did not take the project";
    const auto holder = document->otherHolderOf(project);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, static_cast<int>(child));
    EXPECT_TRUE(holder->describe().startsWith("process " + juce::String(static_cast<int>(child)) + " on "));
    ASSERT_TRUE(document->openNow(project).ok);
    EXPECT_EQ(document->getFile(), juce::File()) << "held by a live process: a copy";
    // Taking the notice here also empties it, so the isEmpty check after the later open speaks for
    // that open alone.
    EXPECT_TRUE(document->takeOpenNotice().isNotEmpty());

    ::kill(child, SIGKILL);
    // SIGKILL gives the child no chance to remove its mark. Waiting for its end first matters, as
    // the kernel lets go of its file locks when its descriptors are closed.
    EXPECT_EQ(waitForChild(child), -1);
    ASSERT_TRUE(ProjectLock::lockFileFor(project).exists()) << "a killed process leaves its mark";
    // The mark still exists but counts for nothing: the existence of the file alone does not make
    // a project held.
    EXPECT_FALSE(document->otherHolderOf(project).has_value()) << "whose holder is gone";
    ASSERT_TRUE(document->openNow(project).ok);
    EXPECT_EQ(document->getFile(), project);
    EXPECT_TRUE(document->takeOpenNotice().isEmpty());
    // Taking over rewrites the mark with this process's pid in place of the dead child's.
    EXPECT_TRUE(lockLines(project).contains("pid=" + juce::String(static_cast<int>(::getpid()))));
    EXPECT_FALSE(document->saveConflictFor(project));
}

// Two instances of the plug-in in one host are two documents in one process: the same rule.
TEST_F(DocumentTest, TwoDocumentsOfOneProcessAreToldLikeTwoProcesses)
{
    if (std::getenv(childModeVariable) != nullptr)
        GTEST_SKIP();
    const auto project = temp.file("docs/Ovra/Projects/Beat.ovra");
    setName("v1");
    ASSERT_TRUE(document->saveAs(project, "v1").ok);
    ASSERT_TRUE(waitForSave());

    TestProjectProcessor otherProcessor;
    ovra::project::ensureMetadata(otherProcessor.model.root);
    // Declared after its processor, so it is destroyed first, while the processor it refers to is
    // still alive.
    auto other = std::make_unique<ProjectDocument>(otherProcessor);
    otherProcessor.document = other.get();
    ASSERT_TRUE(other->openNow(project).ok);
    EXPECT_EQ(other->getFile(), juce::File());
    // Both documents have the same pid, so comparing pids could not tell a foreign holder from
    // oneself.
    EXPECT_TRUE(other->takeOpenNotice().contains("process " + juce::String(static_cast<int>(::getpid()))));

    // Taken over: the first document's next save asks.
    ASSERT_TRUE(other->openNow(project, ProjectDocument::OpenAccess::takeOver).ok);
    EXPECT_EQ(other->getFile(), project);
    EXPECT_TRUE(other->takeOpenNotice().isEmpty());
    // The first document is not told at the moment of the takeover; it finds out when a save is
    // considered.
    const auto conflict = document->saveConflictFor(project);
    EXPECT_EQ(conflict.kind, ProjectDocument::SaveConflict::Kind::openElsewhere);
    EXPECT_TRUE(conflict.text.startsWith("\"Beat.ovra\" is open in another copy of Ovra (process ")) << conflict.text;
    EXPECT_EQ(document->saveTo(project).error, conflict.text);
    // A copy onto this path is refused for its name, not with the text of the conflict.
    EXPECT_EQ(document->saveCopyAs(project).error, "Choose a new name");

    // The mark goes with the document that held it.
    otherProcessor.document = nullptr;
    // The processor's pointer to the document is cleared before the document is destroyed, so it
    // does not dangle.
    other.reset();
    EXPECT_FALSE(ProjectLock::lockFileFor(project).exists());
    // The other document took the project over but saved nothing, so with its mark gone the bytes
    // still match and there is nothing to ask.
    EXPECT_FALSE(document->saveConflictFor(project));
    ASSERT_TRUE(document->saveTo(project).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(ProjectLock::lockFileFor(project).exists()) << "the save takes the free project again";
    document->newProject(false);
    EXPECT_FALSE(ProjectLock::lockFileFor(project).exists()) << "a new project lets it go";
}

// Every name the program can save under gets a mark, up to the 255 bytes a file name may take,
// in a folder of any name too: a second copy opening the project is told it is open elsewhere.
TEST_F(DocumentTest, AProjectWhoseNameIsNearTheLengthLimitIsMarkedAndToldToASecondCopy)
{
    if (std::getenv(childModeVariable) != nullptr)
        GTEST_SKIP();
    const auto threeByte = juce::String::fromUTF8("\xe3\x83\x93");
    // The plain mark name adds a dot and ".lock" to the file name, and ".ovra" is 5 bytes more: 1
    // + 5 + 5 = 11. A stem of maxLockNameBytes - 11 therefore just fits, and one byte more does
    // not. 250 + 5 reaches the limit of 255 bytes; 83 letters of 3 bytes give 249 + 5 = 254, and
    // one more letter would pass it.
    const struct
    {
        const char* what;
        juce::String stem;
    } cases[] = {
        {"a name whose mark just fits", juce::String::repeatedString("a", static_cast<int>(ProjectLock::maxLockNameBytes) - 11)},
        {"a name one byte longer", juce::String::repeatedString("b", static_cast<int>(ProjectLock::maxLockNameBytes) - 10)},
        {"the longest name a file may take", juce::String::repeatedString("c", 250)},
        {"three-byte letters to the limit", juce::String::repeatedString(threeByte, 83)},
    };
    std::set<juce::String> marks;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto project = temp.file("docs/Ovra/Projects").getChildFile(c.stem + ".ovra");
        ASSERT_LE(project.getFileName().getNumBytesAsUTF8(), 255u);
        setName("v1");
        ASSERT_TRUE(document->saveAs(project, "v1").ok);
        ASSERT_TRUE(waitForSave());
        ASSERT_TRUE(listener.lastSave.ok) << listener.lastSave.error;
        const auto lock = ProjectLock::lockFileFor(project);
        EXPECT_TRUE(lock.existsAsFile()) << lock.getFileName();
        // For a file name of 255 bytes the plain form would take 261, more than a file name may
        // have, so the mark needs a shorter name.
        EXPECT_LE(lock.getFileName().getNumBytesAsUTF8(), ProjectLock::maxLockNameBytes);
        EXPECT_TRUE(lock.getFileName().startsWithChar('.'));
        // insert reports false for a name already seen, so two projects whose marks were shortened
        // to the same name would fail here.
        EXPECT_TRUE(marks.insert(lock.getFileName()).second) << "one mark for each project";

        TestProjectProcessor otherProcessor;
        ovra::project::ensureMetadata(otherProcessor.model.root);
        auto other = std::make_unique<ProjectDocument>(otherProcessor);
        otherProcessor.document = other.get();
        ASSERT_TRUE(other->otherHolderOf(project).has_value());
        ASSERT_TRUE(other->openNow(project).ok);
        EXPECT_EQ(other->getFile(), juce::File()) << "a copy";
        EXPECT_TRUE(other->takeOpenNotice().contains("is open in another copy of Ovra"));
        otherProcessor.document = nullptr;
    }

    // The longest name, in a folder whose name is not text, opened by another process.
    const ovra::test::ScopedEnvironment links(ovra::platform::settingsFolderOverrideVariable,
                                              temp.file("settings").getFullPathName().toRawUTF8());
    ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), "Caf\xe9"));
    // The byte E9 before the end of a name is not UTF-8, so this path cannot be carried as text.
    // The File returned here can, and its path is what the child gets through its environment.
    const auto folder = ovra::platform::usablePathOfBytes(ovra::test::oddPathIn(temp.path(), "Caf\xe9")).file;
    ASSERT_TRUE(folder.isDirectory());
    const auto project = folder.getChildFile(juce::String::repeatedString("d", 250) + ".ovra");
    // The open mode of LockChild expects the project name "v1", whatever the file is called.
    setName("v1");
    ASSERT_TRUE(document->saveAs(project, "v1").ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(ProjectLock::lockFileFor(project).existsAsFile());
    const auto child = spawnChild("open", project);
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitForChild(child), 0) << "the second copy was not told";
}

// Another program's mark, or one cut short, may end inside a character: only its lines that are
// text are read, never past its end.
TEST(ProjectLockMark, AMarkThatIsNotTextIsReadOnlyAsFarAsItIsText)
{
    ovra::test::TempFolder temp;
    const auto project = temp.file("Beat.ovra");
    // The project need not be a readable container, since asking for the holder is about the mark
    // beside it.
    ASSERT_TRUE(project.replaceWithText("x"));
    const auto mark = ProjectLock::lockFileFor(project);
    const struct
    {
        const char* what;
        // A line that is not text is dropped whole, so "host=studio" cut after C3 gives an empty
        // host while the pid line before it counts. In the last case 6 + 9 + 4079 bytes come
        // before the three-byte letter, so a read of 4096 bytes ends after two of its three.
        std::string bytes;
        int pid;
        const char* host;
    } cases[] = {
        {"cut inside a character", "pid=4242\r\nhost=studio\xc3", 4242, ""},
        {"a lone lead byte last", "pid=17\nhost=h\nopened=1\xe9", 17, "h"},
        {"Latin-1 host", "host=Caf\xe9\r\npid=99\r\n", 99, ""},
        {"nothing but bytes", "\xff\xfe\xfd", 0, ""},
        {"a mark past the size read, cut in a character",
         "pid=5\nhost=far\n" + std::string(4096 - 17, 'x') + "\xe3\x83\x93", 5, "far"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written through a raw descriptor because the bytes are not text. It stays open until the
        // end of the case, since closing it gives up the lock.
        const int written = ::open(mark.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(written, 0);
        ASSERT_EQ(::write(written, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        // Held by someone: the mark is read.
        ASSERT_EQ(::flock(written, LOCK_EX | LOCK_NB), 0);
        // flock belongs to an open file and not to a process, so the lock taken through `written`
        // can stand for a foreign holder within this one process.
        ProjectLock lock;
        const auto holder = lock.otherHolder(project);
        // Expected even for a mark without a readable line: the project is then held by someone
        // unknown, with pid 0 and no host.
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, c.pid);
        EXPECT_EQ(holder->host, juce::String(c.host));
        ::close(written);
    }
}
