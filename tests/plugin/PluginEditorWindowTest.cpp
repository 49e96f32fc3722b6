// The plug-in's editor in a host's window, opened and closed again and again, as a user of a host
// does it, while another program on the display takes the keyboard focus with windows of its own
// and destroys them at once (as a window manager's frames come and go). The host keeps one X error
// handler for the whole process, as a host built on a toolkit does, and that toolkit ends the
// host on any error: no error of the plug-in's connections may reach it.
// The test framework comes before the X headers, whose macros (None, Bool) it would meet.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"
#include "support/SanitizerBuild.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using ovra::test::HostedOvra;

// What the host's handler heard: the connections and requests of the errors that were not the
// host's own (the host's framework and the focus taker below are the host's).
struct HostErrors
{
    std::mutex lock;
    std::vector<::Display*> hostConnections;
    std::vector<int> foreignRequests;

    bool isHosts(::Display* display)
    {
        return std::find(hostConnections.begin(), hostConnections.end(), display) != hostConnections.end();
    }
};

HostErrors& hostErrors()
{
    static HostErrors errors;
    return errors;
}

int hostErrorHandler(::Display* display, XErrorEvent* event)
{
    auto& errors = hostErrors();
    const std::scoped_lock guard(errors.lock);
    if (!errors.isHosts(display))
        errors.foreignRequests.push_back(event->request_code);
    return 0;
}

// Another program: on a connection of its own, maps a small window, gives it the keyboard focus
// and destroys it, over and over, as many times as the test allows it, until it is stopped. Each
// time sends the host's windows focus events, which queue up on the host's connection until its
// event loop reads them, and the framework's host drains a closing editor's window of its events
// one search of the whole queue at a time: paced by the host's cycles instead of the clock, the
// queue stays as short on a busy machine as on an idle one.
class FocusTaker
{
public:
    FocusTaker()
        : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay == nullptr)
            return;
        {
            auto& errors = hostErrors();
            const std::scoped_lock guard(errors.lock);
            errors.hostConnections.push_back(mDisplay);
        }
        mThread = std::thread([this] { run(); });
    }
    ~FocusTaker()
    {
        {
            const std::scoped_lock guard(mLock);
            mStop = true;
        }
        mWake.notify_all();
        if (mThread.joinable())
            mThread.join();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    FocusTaker(const FocusTaker&) = delete;
    FocusTaker& operator=(const FocusTaker&) = delete;

    bool started() const { return mDisplay != nullptr; }

    // Lets it take the focus `times` more times.
    void allow(int times)
    {
        {
            const std::scoped_lock guard(mLock);
            mAllowed += times;
        }
        mWake.notify_all();
    }

private:
    void run()
    {
        const auto root = DefaultRootWindow(mDisplay);
        for (;;)
        {
            {
                std::unique_lock<std::mutex> guard(mLock);
                mWake.wait(guard, [this] { return mStop || mAllowed > 0; });
                if (mStop)
                    return;
                --mAllowed;
            }
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            const auto window = XCreateWindow(mDisplay, root, 0, 0, 8, 8, 0, CopyFromParent, InputOutput,
                                              CopyFromParent, CWOverrideRedirect, &attributes);
            XMapWindow(mDisplay, window);
            XSync(mDisplay, False);
            XSetInputFocus(mDisplay, window, RevertToPointerRoot, CurrentTime);
            XSync(mDisplay, False);
            XDestroyWindow(mDisplay, window);
            XSync(mDisplay, False);
        }
    }

    ::Display* mDisplay;
    std::mutex mLock;
    std::condition_variable mWake;
    bool mStop = false;
    int mAllowed = 0;
    std::thread mThread;
};

// The windows under a window, on the host's own connection.
int childWindowCount(::Window window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return -1;
    if (children != nullptr)
        XFree(children);
    return static_cast<int>(count);
}
} // namespace

TEST(OvraPluginEditorInAHost, OpensAndClosesTwoHundredTimesAndNoErrorOfItsReachesTheHost)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr) << "this test runs on a display of its own (tests/support/private-display.sh)";
    {
        auto& errors = hostErrors();
        const std::scoped_lock guard(errors.lock);
        errors.hostConnections = {display};
        errors.foreignRequests.clear();
    }
    // XInitThreads is the host's framework's to call; the focus taker's connection is its own.
    const auto previousHandler = XSetErrorHandler(hostErrorHandler);

    auto instance = HostedOvra::create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(HostedOvra::rate, HostedOvra::block);

    FocusTaker focusTaker;
    ASSERT_TRUE(focusTaker.started());

    // Under the thread checker one editor takes seconds to build (every picture of the face is
    // decoded under its instrumentation) and two hundred cycles outlast the test's time limit:
    // there it opens and closes fewer times. The plain and the address-checked builds run all.
    constexpr int cycles = ovra::test::threadSanitized ? 20 : 200;
    constexpr int focusTakesPerCycle = 100;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        // The other program takes the focus while the editor opens, is open and closes.
        focusTaker.allow(focusTakesPerCycle);
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << "cycle " << cycle;
        editor->setVisible(true);
        editor->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->toFront(true);
        // Open: the plug-in's window lies in the host's (the framework's embedding window holds it).
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [&]
            {
                auto* peer = editor->getPeer();
                if (peer == nullptr)
                    return false;
                const auto hostWindow = reinterpret_cast<::Window>(peer->getNativeHandle());
                ::Window root = 0, parent = 0;
                ::Window* children = nullptr;
                unsigned int count = 0;
                if (XQueryTree(display, hostWindow, &root, &parent, &children, &count) == 0)
                    return false;
                bool embedded = false;
                for (unsigned int i = 0; i < count && !embedded; ++i)
                    embedded = childWindowCount(children[i]) > 0;
                if (children != nullptr)
                    XFree(children);
                return embedded;
            },
            60.0))
            << "the plug-in's window did not come into the host's (cycle " << cycle << ")";
        // A moment with it open, its focus taken and given back.
        editor->grabKeyboardFocus();
        ovra::test::pumpMessagesUntil([] { return false; }, 0.02);
        editor.reset();
        ovra::test::pumpMessagesUntil([] { return false; }, 0.01);
    }
    // The server has answered everything that was sent, and what came back was heard.
    XSync(display, False);
    ovra::test::pumpMessagesUntil([] { return false; }, 0.2);

    instance->releaseResources();
    instance.reset();
    ovra::test::deliverQueuedMessages();
    XSetErrorHandler(previousHandler);

    auto& errors = hostErrors();
    const std::scoped_lock guard(errors.lock);
    EXPECT_TRUE(errors.foreignRequests.empty())
        << errors.foreignRequests.size() << " X errors of the plug-in reached the host's handler, the first for "
        << "request " << errors.foreignRequests.front();
}
