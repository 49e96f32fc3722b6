// Two running copies of the program holding one project file: the second is told and opens a
// copy (or takes the project over), a save never replaces without a question a file another
// process changed, and the mark of a killed process is taken over. The other process is a child
// of this test program, running one of the child halves below.
#include "DocumentTestFixture.h"

#include "project/ContainerReader.h"
#include "project/ProjectLock.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace ovra;
using namespace ovra::project;

namespace
{
constexpr const char* childModeVariable = "OVRA_LOCK_CHILD_MODE";
constexpr const char* childProjectVariable = "OVRA_LOCK_CHILD_PROJECT";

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
    const ovra::test::ScopedEnvironment modeVariable(childModeVariable, mode);
    const ovra::test::ScopedEnvironment projectVariable(childProjectVariable,
                                                        project.getFullPathName().toRawUTF8());
    std::string program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string filter = "--gtest_filter=DocumentTest.LockChild";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    return child;
}

// The child's exit status (-1 when it did not end normally).
int waitForChild(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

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
        EXPECT_EQ(holder->pid, static_cast<int>(::getppid()));
        ASSERT_TRUE(document->openNow(project).ok);
        EXPECT_EQ(document->getFile(), juce::File()) << "a copy: the parent keeps the project";
        EXPECT_EQ(document->projectName(), "v1");
        const auto notice = document->takeOpenNotice();
        EXPECT_TRUE(notice.contains("is open in another copy of Ovra")) << notice;
        EXPECT_TRUE(notice.contains("process " + juce::String(static_cast<int>(::getppid())))) << notice;
        EXPECT_TRUE(document->takeOpenNotice().isEmpty()) << "told once";
        const auto conflict = document->saveConflictFor(project);
        EXPECT_EQ(conflict.kind, ProjectDocument::SaveConflict::Kind::openElsewhere);
        EXPECT_FALSE(document->saveAs(project, "v1").ok) << "no silent overwrite";
        return;
    }
    if (what == "change")
    {
        ASSERT_TRUE(document->openNow(project, ProjectDocument::OpenAccess::copy).ok);
        setName("v2");
        ASSERT_TRUE(document->saveTo(project, ProjectDocument::Overwrite::confirmed).ok);
        ASSERT_TRUE(waitForSave());
        ASSERT_TRUE(listener.lastSave.ok) << listener.lastSave.error;
        return;
    }
    if (what == "hold")
    {
        ASSERT_TRUE(document->openNow(project).ok);
        ASSERT_EQ(document->getFile(), project);
        ASSERT_TRUE(project.getSiblingFile("held").create());
        // Until the parent kills it; a parent that never does fails here.
        for (int i = 0; i < 12000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FAIL() << "the parent did not kill the holder";
    }
}

TEST_F(DocumentTest, ASecondProcessOpeningAHeldProjectIsToldAndGetsACopy)
{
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
    const auto lines = lockLines(project);
    EXPECT_TRUE(lines.contains("pid=" + juce::String(static_cast<int>(::getpid())))) << lines.joinIntoString("|");
    EXPECT_TRUE(lines.contains("host=" + juce::SystemStats::getComputerName()));
    EXPECT_TRUE(lines[2].startsWith("started=") && lines[2].substring(8).getLargeIntValue() > 0);
    EXPECT_TRUE(lines[3].startsWith("opened="));
    // The projects listing, autosave and staging names know nothing of it.
    EXPECT_EQ(listProjectFiles(project.getParentDirectory()), juce::Array<juce::File>{project});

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
    EXPECT_FALSE(document->saveConflictFor(project)) << "what this document wrote itself";

    const auto child = spawnChild("change", project);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitForChild(child), 0) << "the child's checks failed";
    ASSERT_EQ(savedName(project), "v2");

    setName("v1 again");
    const auto conflict = document->saveConflictFor(project);
    EXPECT_EQ(conflict.kind, ProjectDocument::SaveConflict::Kind::changedOnDisk);
    EXPECT_EQ(conflict.text, "\"Beat.ovra\" was changed by another program since it was opened or saved here.");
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
    EXPECT_FALSE(document->saveConflictFor(project));
    const juce::File copy = temp.file("docs/same.ovra");
    ASSERT_TRUE(project.copyFileTo(copy));
    ASSERT_TRUE(copy.moveFileTo(project)) << "the same bytes put back by another program";
    EXPECT_FALSE(document->saveConflictFor(project)) << "its bytes are what this document wrote";
}

TEST_F(DocumentTest, TheMarkOfAKilledProcessIsTakenOver)
{
    if (std::getenv(childModeVariable) != nullptr)
        GTEST_SKIP();
    const auto project = temp.file("docs/Ovra/Projects/Beat.ovra");
    setName("v1");
    ASSERT_TRUE(document->saveCopyAs(project).ok);
    ASSERT_TRUE(waitForSave());
    ASSERT_TRUE(listener.lastSave.ok);
    EXPECT_FALSE(ProjectLock::lockFileFor(project).exists()) << "a copy is not held";

    const auto held = project.getSiblingFile("held");
    const auto child = spawnChild("hold", project);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(pumpUntil([&] { return held.exists(); })) << "the child did not take the project";
    const auto holder = document->otherHolderOf(project);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, static_cast<int>(child));
    EXPECT_TRUE(holder->describe().startsWith("process " + juce::String(static_cast<int>(child)) + " on "));
    ASSERT_TRUE(document->openNow(project).ok);
    EXPECT_EQ(document->getFile(), juce::File()) << "held by a live process: a copy";
    EXPECT_TRUE(document->takeOpenNotice().isNotEmpty());

    ::kill(child, SIGKILL);
    EXPECT_EQ(waitForChild(child), -1);
    ASSERT_TRUE(ProjectLock::lockFileFor(project).exists()) << "a killed process leaves its mark";
    EXPECT_FALSE(document->otherHolderOf(project).has_value()) << "whose holder is gone";
    ASSERT_TRUE(document->openNow(project).ok);
    EXPECT_EQ(document->getFile(), project);
    EXPECT_TRUE(document->takeOpenNotice().isEmpty());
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
    auto other = std::make_unique<ProjectDocument>(otherProcessor);
    otherProcessor.document = other.get();
    ASSERT_TRUE(other->openNow(project).ok);
    EXPECT_EQ(other->getFile(), juce::File());
    EXPECT_TRUE(other->takeOpenNotice().contains("process " + juce::String(static_cast<int>(::getpid()))));

    // Taken over: the first document's next save asks.
    ASSERT_TRUE(other->openNow(project, ProjectDocument::OpenAccess::takeOver).ok);
    EXPECT_EQ(other->getFile(), project);
    EXPECT_TRUE(other->takeOpenNotice().isEmpty());
    const auto conflict = document->saveConflictFor(project);
    EXPECT_EQ(conflict.kind, ProjectDocument::SaveConflict::Kind::openElsewhere);
    EXPECT_TRUE(conflict.text.startsWith("\"Beat.ovra\" is open in another copy of Ovra (process ")) << conflict.text;
    EXPECT_EQ(document->saveTo(project).error, conflict.text);
    EXPECT_EQ(document->saveCopyAs(project).error, "Choose a new name");

    // The mark goes with the document that held it.
    otherProcessor.document = nullptr;
    other.reset();
    EXPECT_FALSE(ProjectLock::lockFileFor(project).exists());
    EXPECT_FALSE(document->saveConflictFor(project));
    ASSERT_TRUE(document->saveTo(project).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(ProjectLock::lockFileFor(project).exists()) << "the save takes the free project again";
    document->newProject(false);
    EXPECT_FALSE(ProjectLock::lockFileFor(project).exists()) << "a new project lets it go";
}
