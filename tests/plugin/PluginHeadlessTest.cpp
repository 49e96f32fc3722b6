// A host that renders without a screen (a headless export, a server): the plug-in is made,
// prepared, played, its parameters set and its state saved and restored in a child process of
// this program, and holds no X display meanwhile; only an editor the host opens needs one.
//  - With no DISPLAY at all, where the framework would fall back to display 0 (anyone's), the
//    plug-in names none for it: the child runs through and its DISPLAY says no display.
//  - With DISPLAY naming this test's own display, the framework's wrapper connects while it makes
//    the instance; the plug-in closes that connection at once, so that once the child has done
//    its work it holds none: the display has no window more than before the child (the framework
//    keeps one window for as long as it is connected).
#include "plugin/HostedOvra.h"
#include "plugin/PluginDisplay.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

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
    HeadlessChild(bool keepDisplay, const std::string& mode, const juce::File& ready)
    {
        const auto program =
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
        std::string programCopy = program;
        std::string filter = "--gtest_filter=OvraPluginHeadlessChild.*";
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

TEST(OvraPluginHeadless, WithoutADisplayItRunsAndNamesNoneForTheFramework)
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
        const char* display = std::getenv("DISPLAY");
        ASSERT_NE(display, nullptr) << "the plug-in names no display for the framework";
        EXPECT_STREQ(display, ovra::plugin::noDisplayName);
        return;
    }
    // Done while both instances live: the parent looks at the display now, then takes the mark
    // away, which ends this.
    const juce::File ready(juce::String(std::getenv(headlessReadyVariable)));
    ASSERT_TRUE(ready.replaceWithText("ready"));
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !ready.existsAsFile(); }, 120000));
}
