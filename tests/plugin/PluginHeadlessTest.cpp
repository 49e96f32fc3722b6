// A host that renders without a screen (a headless export, a server): the plug-in is made,
// prepared, played, its parameters set and its state saved and restored in a child process of
// this program, and holds no X display meanwhile; only an editor the host opens needs one.
//  - With no DISPLAY at all, where the framework would fall back to display 0 (anyone's), the
//    plug-in names none for it: the child runs through, connects to no X server at all, and its
//    environment still names no display.
//  - With DISPLAY naming this test's own display, the framework's wrapper connects while it makes
//    the instance; the plug-in closes that connection at once, so that once the child has done
//    its work it holds none: the display has no window more than before the child (the framework
//    keeps one window for as long as it is connected).
//  - Either way, loading the plug-in, using it (its editor too, where there is a display) and
//    letting it go leave the host's process as they found it: its environment, signal handlers,
//    X error handlers and locale.
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <locale>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// The connections this process made to an X server (a local socket of the X server's folder, or
// a TCP port from 6000 on), seen as it makes them.
std::atomic<int> xServerConnections{0};

bool isXServerAddress(const sockaddr* address, socklen_t length)
{
    if (address == nullptr)
        return false;
    if (address->sa_family == AF_UNIX && length > static_cast<socklen_t>(offsetof(sockaddr_un, sun_path)))
    {
        const auto* local = reinterpret_cast<const sockaddr_un*>(address);
        const auto pathLength = static_cast<size_t>(length) - offsetof(sockaddr_un, sun_path);
        // An abstract name starts with a zero byte.
        const std::string path(local->sun_path, pathLength);
        return path.find("X11-unix") != std::string::npos;
    }
    const auto isXPort = [](std::uint16_t port) { return port >= 6000 && port < 6100; };
    if (address->sa_family == AF_INET)
        return isXPort(ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port));
    if (address->sa_family == AF_INET6)
        return isXPort(ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port));
    return false;
}
} // namespace

// Every connect of the process, the X library's inside the plug-in among them (the test program
// exports this one: tests/CMakeLists.txt), counted when it is to an X server and then made.
extern "C" int connect(int socket, const sockaddr* address, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    static const auto real = reinterpret_cast<Connect>(::dlsym(RTLD_NEXT, "connect"));
    if (isXServerAddress(address, length))
        xServerConnections.fetch_add(1);
    return real(socket, address, length);
}

namespace
{
using ovra::test::HostedOvra;

constexpr const char* headlessChildVariable = "OVRA_HEADLESS_PLUGIN_CHILD";
constexpr const char* headlessReadyVariable = "OVRA_HEADLESS_PLUGIN_READY";

// The windows directly under the root window of this process's display, through the X
// library loaded at run time (its headers' macros stay out of the tests); -1 when there is
// no display.
int rootWindowCount()
{
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultRoot = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
    using Free = int (*)(void*);
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return -1;
    const auto open = reinterpret_cast<OpenDisplay>(::dlsym(library, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(::dlsym(library, "XCloseDisplay"));
    const auto root = reinterpret_cast<DefaultRoot>(::dlsym(library, "XDefaultRootWindow"));
    const auto query = reinterpret_cast<QueryTree>(::dlsym(library, "XQueryTree"));
    const auto release = reinterpret_cast<Free>(::dlsym(library, "XFree"));
    int count = -1;
    if (open != nullptr && close != nullptr && root != nullptr && query != nullptr && release != nullptr)
        if (void* display = open(nullptr))
        {
            unsigned long rootWindow = 0, parent = 0;
            unsigned long* children = nullptr;
            unsigned int number = 0;
            if (query(display, root(display), &rootWindow, &parent, &children, &number) != 0)
                count = static_cast<int>(number);
            if (children != nullptr)
                release(children);
            close(display);
        }
    ::dlclose(library);
    return count;
}

// This program's environment with DISPLAY removed (`keepDisplay` false) and the child's marks.
std::vector<std::string> childEnvironment(bool keepDisplay, const std::string& mode, const std::string& ready)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (keepDisplay || std::strncmp(*entry, "DISPLAY=", 8) != 0)
            variables.emplace_back(*entry);
    variables.emplace_back(std::string(headlessChildVariable) + "=" + mode);
    variables.emplace_back(std::string(headlessReadyVariable) + "=" + ready);
    return variables;
}

// The child test in a process of its own, ended by the destructor when it is still running.
class HeadlessChild
{
public:
    HeadlessChild(bool keepDisplay, const std::string& mode, const juce::File& ready,
                  const std::string& childTest = "MakePreparePlaySetSaveAndRestore")
    {
        const auto program =
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
        std::string programCopy = program;
        std::string filter = "--gtest_filter=OvraPluginHeadlessChild." + childTest;
        char* argv[] = {programCopy.data(), filter.data(), nullptr};
        auto variables = childEnvironment(keepDisplay, mode, ready.getFullPathName().toStdString());
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&mPid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            mPid = 0;
    }
    ~HeadlessChild()
    {
        if (mPid > 0 && !mEnded)
        {
            ::kill(mPid, SIGKILL);
            int status = 0;
            ::waitpid(mPid, &status, 0);
        }
    }
    HeadlessChild(const HeadlessChild&) = delete;
    HeadlessChild& operator=(const HeadlessChild&) = delete;

    bool started() const { return mPid > 0; }
    // True once the child has ended (its exit code then in exitCode).
    bool poll()
    {
        if (mEnded || mPid <= 0)
            return mEnded;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mEnded = true;
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return mEnded;
    }
    int exitCode = -1;

private:
    pid_t mPid = 0;
    bool mEnded = false;
};
} // namespace

TEST(OvraPluginHeadless, WithoutADisplayItRunsAndConnectsToNoDisplay)
{
    if (std::getenv(headlessChildVariable) != nullptr)
        GTEST_SKIP() << "the parent's test";
    const auto ready = juce::File::createTempFile("headless-ready");
    HeadlessChild child(false, "none", ready);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(ovra::test::waitUntil([&] { return child.poll(); }, 120000)) << "the child did not end";
    EXPECT_EQ(child.exitCode, 0) << "the child's own test failed";
    ready.deleteFile();
}

TEST(OvraPluginHeadless, ItHoldsNoDisplayWhileItRendersAndSavesWithoutAnEditor)
{
    if (std::getenv(headlessChildVariable) != nullptr)
        GTEST_SKIP() << "the parent's test";
    const int before = rootWindowCount();
    ASSERT_GE(before, 0) << "this test runs on a display of its own (tests/support/private-display.sh)";
    const auto ready = juce::File::createTempFile("headless-ready");
    ready.deleteFile();
    HeadlessChild child(true, "named", ready);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(ovra::test::waitUntil([&] { return ready.existsAsFile() || child.poll(); }, 120000))
        << "the child did not finish its work";
    ASSERT_TRUE(ready.existsAsFile()) << "the child ended early with " << child.exitCode;
    EXPECT_EQ(rootWindowCount(), before) << "the child still holds a connection to the display";
    ready.deleteFile();
    ASSERT_TRUE(ovra::test::waitUntil([&] { return child.poll(); }, 60000)) << "the child did not end";
    EXPECT_EQ(child.exitCode, 0) << "the child's own test failed";
}

// The child's half: what a headless host does with the plug-in.
TEST(OvraPluginHeadlessChild, MakePreparePlaySetSaveAndRestore)
{
    if (std::getenv(headlessChildVariable) == nullptr)
        GTEST_SKIP() << "runs as the child of OvraPluginHeadless";

    auto ovra = HostedOvra::create();
    ASSERT_NE(ovra, nullptr);
    ovra->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    juce::AudioBuffer<float> buffer(ovra->getTotalNumOutputChannels(), HostedOvra::block);
    float loudest = 0.0f;
    ASSERT_TRUE(ovra::test::waitUntil(
        [&]
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(127)), 0);
            for (int block = 0; block < 16; ++block)
            {
                buffer.clear();
                ovra->processBlock(buffer, midi);
                midi.clear();
                loudest = std::max(loudest, buffer.getMagnitude(0, 0, buffer.getNumSamples()));
            }
            return loudest > 0.01f;
        },
        60000))
        << "the kit plays";

    for (int i = 0; i < 66; ++i)
        ovra->getParameters()[i]->setValueNotifyingHost(0.25f);
    const auto state = HostedOvra::stateOf(*ovra);
    ASSERT_GT(state.getSize(), 0u);

    auto second = HostedOvra::create();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    second->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    juce::MidiBuffer none;
    for (int block = 0; block < 16; ++block)
        second->processBlock(buffer, none);
    second->releaseResources();
    ovra->releaseResources();

    const juce::String mode(std::getenv(headlessChildVariable));
    if (mode == "none")
    {
        EXPECT_EQ(std::getenv("DISPLAY"), nullptr) << "the host's environment names a display now";
        EXPECT_EQ(xServerConnections.load(), 0) << "the plug-in connected to an X server";
        return;
    }
    // Done while both instances live: the parent looks at the display now, then takes the mark
    // away, which ends this.
    const juce::File ready(juce::String(std::getenv(headlessReadyVariable)));
    ASSERT_TRUE(ready.replaceWithText("ready"));
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !ready.existsAsFile(); }, 120000));
}

namespace
{
// What a plug-in could change for the whole process it is loaded into.
struct ProcessState
{
    std::vector<std::string> environment;
    // Each signal's handler and flags.
    std::vector<std::string> signalHandlers;
    std::string cLocale;
    std::string globalLocale;
    // The X library's error and fatal-error handlers.
    std::uintptr_t xErrorHandler = 0;
    std::uintptr_t xFatalErrorHandler = 0;

    static ProcessState now()
    {
        ProcessState state;
        for (char** entry = environ; *entry != nullptr; ++entry)
            state.environment.emplace_back(*entry);
        std::sort(state.environment.begin(), state.environment.end());
        for (int number = 1; number <= SIGRTMAX; ++number)
        {
            struct sigaction action = {};
            if (::sigaction(number, nullptr, &action) == 0)
                state.signalHandlers.push_back(
                    std::to_string(number) + ": " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(action.sa_handler)) + " flags " +
                    std::to_string(action.sa_flags));
        }
        state.cLocale = std::setlocale(LC_ALL, nullptr);
        state.globalLocale = std::locale().name();
        // Each handler is read by setting the default one and putting it back at once.
        using Handler = void* (*)(void*);
        if (void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
        {
            const auto setError = reinterpret_cast<Handler>(::dlsym(library, "XSetErrorHandler"));
            const auto setFatal = reinterpret_cast<Handler>(::dlsym(library, "XSetIOErrorHandler"));
            if (setError != nullptr && setFatal != nullptr)
            {
                void* error = setError(nullptr);
                setError(error);
                void* fatal = setFatal(nullptr);
                setFatal(fatal);
                state.xErrorHandler = reinterpret_cast<std::uintptr_t>(error);
                state.xFatalErrorHandler = reinterpret_cast<std::uintptr_t>(fatal);
            }
            ::dlclose(library);
        }
        return state;
    }
};
} // namespace

TEST(OvraPluginHeadless, LoadingUsingAndUnloadingItLeavesTheHostsProcessAsItFoundIt)
{
    if (std::getenv(headlessChildVariable) != nullptr)
        GTEST_SKIP() << "the parent's test";
    // Without a display (the headless host) and with one, where the editor opens and closes too.
    for (const bool withDisplay : {false, true})
    {
        const auto ready = juce::File::createTempFile("process-ready");
        HeadlessChild child(withDisplay, withDisplay ? "state-display" : "state-none", ready,
                            "LeavesTheProcessAsItFoundIt");
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(ovra::test::waitUntil([&] { return child.poll(); }, 180000)) << "the child did not end";
        EXPECT_EQ(child.exitCode, 0) << "the child's own test failed (" << (withDisplay ? "with" : "without")
                                     << " a display)";
        ready.deleteFile();
    }
}

// The child's half: the process's state before the plug-in is loaded and after it is let go.
TEST(OvraPluginHeadlessChild, LeavesTheProcessAsItFoundIt)
{
    if (std::getenv(headlessChildVariable) == nullptr)
        GTEST_SKIP() << "runs as the child of OvraPluginHeadless";
    const bool withDisplay = juce::String(std::getenv(headlessChildVariable)) == "state-display";
    // The host's own framework takes its display first: what it changes is the host's.
    if (withDisplay)
    {
        ASSERT_GT(juce::Desktop::getInstance().getDisplays().displays.size(), 0);
    }
    const auto before = ProcessState::now();

    {
        auto ovra = HostedOvra::create();
        ASSERT_NE(ovra, nullptr);
        ovra->prepareToPlay(HostedOvra::rate, HostedOvra::block);
        juce::AudioBuffer<float> buffer(ovra->getTotalNumOutputChannels(), HostedOvra::block);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(127)), 0);
        for (int block = 0; block < 8; ++block)
        {
            ovra->processBlock(buffer, midi);
            midi.clear();
        }
        const auto state = HostedOvra::stateOf(*ovra);
        ovra->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        if (withDisplay)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(ovra->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            editor->setVisible(true);
            editor->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
            ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return editor->getPeer() != nullptr; }, 60.0));
            ovra::test::pumpMessagesUntil([] { return false; }, 0.5);
            editor.reset();
            ovra::test::deliverQueuedMessages();
        }
        ovra->releaseResources();
    }
    ovra::test::deliverQueuedMessages();

    const auto after = ProcessState::now();
    EXPECT_EQ(after.environment, before.environment);
    EXPECT_EQ(after.signalHandlers, before.signalHandlers);
    EXPECT_EQ(after.cLocale, before.cLocale);
    EXPECT_EQ(after.globalLocale, before.globalLocale);
    EXPECT_EQ(after.xErrorHandler, before.xErrorHandler);
    EXPECT_EQ(after.xFatalErrorHandler, before.xFatalErrorHandler);
}
