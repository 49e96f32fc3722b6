// A second launch of the program with a project: two real programs on the test's display, each
// with its own settings, runtime and home folders. The running program's windows are found by
// their process on the display and read by their titles, as a user sees them.
#include "app/SecondLaunchChannel.h"

#include "disk/Sp12Image.h"
#include "project/DocumentTestFixture.h"
#include "support/PolledWait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr auto bound = std::chrono::seconds(60);

// A window of a program that is starting or ending may be gone between the listing and the
// look at its properties: that error ends nothing here (Xlib's own handler ends the process).
int ignoreGoneWindows(Display*, XErrorEvent*)
{
    return 0;
}

// The titles of the top-level windows on the display that belong to process `pid`.
std::vector<juce::String> windowTitlesOf(pid_t pid)
{
    std::vector<juce::String> titles;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return titles;
    const auto previousHandler = XSetErrorHandler(ignoreGoneWindows);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (pidAtom != None &&
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            const bool hasPid = XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL,
                                                   &type, &format, &items, &after, &value) == Success &&
                                value != nullptr && items == 1 && format == 32 &&
                                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid;
            if (value != nullptr)
                XFree(value);
            XTextProperty name{};
            if (hasPid && XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
            {
                titles.push_back(juce::String::fromUTF8(reinterpret_cast<const char*>(name.value),
                                                        static_cast<int>(name.nitems)));
                XFree(name.value);
            }
        }
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return titles;
}

bool hasTitle(pid_t pid, const juce::String& title)
{
    const auto titles = windowTitlesOf(pid);
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// One user's set-up: settings, runtime (private, as the system makes it) and home folders.
struct UserFolders
{
    explicit UserFolders(const juce::File& root)
        : settings(root.getChildFile("settings"))
        , runtime(root.getChildFile("runtime"))
        , home(root.getChildFile("home"))
    {
        settings.createDirectory();
        runtime.createDirectory();
        home.createDirectory();
        ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
    }

    // The socket a program of this user listens on.
    juce::File socket() const
    {
        const ovra::test::ScopedEnvironment settingsDir("OVRA_SETTINGS_DIR",
                                                        settings.getFullPathName().toRawUTF8());
        const ovra::test::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR",
                                                       runtime.getFullPathName().toRawUTF8());
        return ovra::app::SecondLaunchChannel::socketPath();
    }

    juce::File settings, runtime, home;
};

// The program, started with this process's environment but the user's own folders; its output
// goes to a file. Ended at the end of the test if it is still running.
class Program
{
public:
    Program(const UserFolders& user, const juce::File& log, const juce::StringArray& arguments)
        : mLog(log)
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text(*entry);
            const auto equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        variables["OVRA_SETTINGS_DIR"] = user.settings.getFullPathName().toStdString();
        variables["XDG_RUNTIME_DIR"] = user.runtime.getFullPathName().toStdString();
        variables["HOME"] = user.home.getFullPathName().toStdString();
        variables["XDG_DATA_HOME"] = user.home.getChildFile("data").getFullPathName().toStdString();
        variables["XDG_CONFIG_HOME"] = user.home.getChildFile("config").getFullPathName().toStdString();
        std::vector<std::string> environment;
        for (const auto& [name, value] : variables)
            environment.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        std::vector<std::string> args{OVRA_PROGRAM};
        for (const auto& argument : arguments)
            args.push_back(argument.toStdString());
        std::vector<char*> argv;
        for (auto& text : args)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const auto logPath = log.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Program()
    {
        if (!running())
            return;
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }

    pid_t pid() const { return mPid; }

    bool running()
    {
        if (mPid <= 0 || mStatus.has_value())
            return false;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mStatus = status;
            return false;
        }
        return true;
    }

    // Waits for the program to end; its exit status, or -1 when it did not end in time or was
    // killed.
    int waitForExit()
    {
        ovra::test::waitWithoutMessages([this] { return !running(); }, bound, std::chrono::milliseconds(20));
        if (!mStatus.has_value() || !WIFEXITED(*mStatus))
            return -1;
        return WEXITSTATUS(*mStatus);
    }

    juce::String output() const { return mLog.loadFileAsString(); }

private:
    juce::File mLog;
    pid_t mPid = -1;
    std::optional<int> mStatus;
};

// Asks the display or another process each time: every 50 ms is enough.
template <typename Condition>
bool waitFor(Condition condition)
{
    return ovra::test::waitWithoutMessages(condition, bound, std::chrono::milliseconds(50));
}

struct SecondLaunchTest : DocumentTest
{
    SecondLaunchTest()
    {
        project = temp.file("Good.ovra");
        EXPECT_TRUE(document->saveAs(project, "Good").ok);
        EXPECT_TRUE(waitForSave());
        // The file is the launched programs' to open: this process lets go of it.
        EXPECT_TRUE(document->newProject(false).ok);
    }

    // A running program of `user`, listening for second launches.
    std::unique_ptr<Program> startRunning(const UserFolders& user, const juce::String& name,
                                          const juce::StringArray& arguments = {})
    {
        auto program = std::make_unique<Program>(user, temp.file(name + ".log"), arguments);
        EXPECT_TRUE(waitFor([&] { return user.socket().exists() || !program->running(); }))
            << program->output();
        EXPECT_TRUE(program->running()) << program->output();
        return program;
    }

    juce::File project;
    UserFolders user{temp.file("user")};
};

TEST_F(SecondLaunchTest, TheRunningProgramOpensTheProjectAndTheSecondLaunchEnds)
{
    auto running = startRunning(user, "running");
    ASSERT_TRUE(waitFor([&] { return hasTitle(running->pid(), "Untitled - Ovra"); })) << running->output();

    Program second(user, temp.file("second.log"), {project.getFullPathName()});
    EXPECT_EQ(second.waitForExit(), 0) << second.output();
    EXPECT_TRUE(second.output().contains("handed the command line to the running instance"))
        << second.output();
    EXPECT_TRUE(windowTitlesOf(second.pid()).empty());

    EXPECT_TRUE(waitFor([&] { return hasTitle(running->pid(), "Good - Ovra"); })) << running->output();
    EXPECT_TRUE(running->running());
}

TEST_F(SecondLaunchTest, WithUnsavedChangesTheRunningProgramAsksFirst)
{
    // An imported disk is a project with unsaved changes.
    const auto disk = temp.file("Disk.sp12");
    juce::MemoryBlock zeros(ovra::disk::sp12PayloadSize, true);
    ASSERT_TRUE(disk.replaceWithData(zeros.getData(), zeros.getSize()));
    auto running = startRunning(user, "running", {disk.getFullPathName()});
    ASSERT_TRUE(waitFor(
        [&]
        {
            const auto titles = windowTitlesOf(running->pid());
            return std::any_of(titles.begin(), titles.end(),
                               [](const juce::String& t) { return t.endsWith("* - Ovra"); });
        }))
        << running->output();

    Program second(user, temp.file("second.log"), {project.getFullPathName()});
    EXPECT_EQ(second.waitForExit(), 0) << second.output();

    // The question comes up inside the running program's window, which says so in its log.
    EXPECT_TRUE(waitFor([&] { return running->output().contains("[Ovra:Box] asks: Unsaved changes"); }))
        << running->output();
    EXPECT_TRUE(running->output().contains("unsaved changes: asking before opening a project"));
    EXPECT_FALSE(hasTitle(running->pid(), "Good - Ovra"));
}

// Another user's program (other settings, runtime and home folders) is no running program for
// this user: the launch starts a program of its own, which opens the project.
TEST_F(SecondLaunchTest, AProgramOfAnotherUserNeverTakesTheLaunch)
{
    const UserFolders other(temp.file("other"));
    auto running = startRunning(other, "other");
    ASSERT_TRUE(waitFor([&] { return hasTitle(running->pid(), "Untitled - Ovra"); })) << running->output();

    Program own(user, temp.file("own.log"), {project.getFullPathName()});
    EXPECT_TRUE(waitFor([&] { return hasTitle(own.pid(), "Good - Ovra") || !own.running(); }))
        << own.output();
    EXPECT_TRUE(hasTitle(own.pid(), "Good - Ovra")) << own.output();
    EXPECT_TRUE(user.socket().exists());
    EXPECT_FALSE(hasTitle(running->pid(), "Good - Ovra"));
}

// The socket lies only in a folder that no other user can write into.
TEST(SecondLaunchChannel, UsesOnlyAPrivateFolderForItsSocket)
{
    ovra::test::TempFolder temp;
    struct Case
    {
        const char* what;
        mode_t mode;
        bool otherOwner;
        bool used;
    };
    const Case cases[] = {
        {"private", 0700, false, true},
        {"readable by others", 0755, false, true},
        {"writable by everyone", 0777, false, false},
        {"writable by the group", 0770, false, false},
        {"another user's", 0700, true, false},
    };
    for (const auto& c : cases)
    {
        if (c.otherOwner && ::geteuid() != 0)
            continue;
        const auto runtime = temp.file(juce::String(c.what).replace(" ", "-"));
        ASSERT_TRUE(runtime.createDirectory());
        ASSERT_EQ(::chmod(runtime.getFullPathName().toRawUTF8(), c.mode), 0);
        if (c.otherOwner)
        {
            ASSERT_EQ(::chown(runtime.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        }
        const ovra::test::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR",
                                                       runtime.getFullPathName().toRawUTF8());
        const auto folder = ovra::app::SecondLaunchChannel::socketPath().getParentDirectory();
        EXPECT_EQ(folder == runtime, c.used) << c.what;
        struct stat info
        {
        };
        ASSERT_EQ(::lstat(folder.getFullPathName().toRawUTF8(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0)
            << c.what;
    }
}
} // namespace
