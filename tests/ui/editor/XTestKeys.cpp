#include "XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace ovra::test::xtest
{
namespace
{
Display* testDisplay()
{
    static std::once_flag once;
    static Display* display = nullptr;
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}
} // namespace

bool available()
{
    auto* display = testDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void sendKey(int x11KeyCode, bool down)
{
    if (auto* display = testDisplay())
    {
        XTestFakeKeyEvent(display, static_cast<unsigned int>(x11KeyCode), down ? True : False, CurrentTime);
        XSync(display, False);
    }
}

void sendButton(int button, bool down)
{
    if (auto* display = testDisplay())
    {
        XTestFakeButtonEvent(display, static_cast<unsigned int>(button), down ? True : False, CurrentTime);
        XSync(display, False);
    }
}

void movePointer(int x, int y)
{
    if (auto* display = testDisplay())
    {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
    }
}

unsigned long focusedWindow()
{
    auto* display = testDisplay();
    if (display == nullptr)
        return 0;
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    return window;
}

KeyboardTurn::KeyboardTurn()
{
    const char* display = std::getenv("DISPLAY");
    std::string name = "/tmp/ovra-keyboard-turn";
    for (const char* c = display != nullptr ? display : ""; *c != 0; ++c)
        name += (*c >= '0' && *c <= '9') ? *c : '_';
    mFile = open(name.c_str(), O_CREAT | O_RDWR, 0666);
    if (mFile >= 0)
        flock(mFile, LOCK_EX);
    // A test holds a key for as long as it says; on a slow build one message can keep the loop
    // busy past the server's repeat delay, and the server then sends repeats nobody pressed (one
    // tap of Up became 29 fader steps). Tests that mean a repeat deliver it themselves.
    if (auto* x = testDisplay())
    {
        XKeyboardState state{};
        XGetKeyboardControl(x, &state);
        mRepeatWasOn = state.global_auto_repeat == AutoRepeatModeOn;
        XAutoRepeatOff(x);
        XSync(x, False);
    }
}

KeyboardTurn::~KeyboardTurn()
{
    if (auto* x = testDisplay(); x != nullptr && mRepeatWasOn)
    {
        XAutoRepeatOn(x);
        XSync(x, False);
    }
    if (mFile >= 0)
    {
        flock(mFile, LOCK_UN);
        close(mFile);
    }
}

void focusWindow(unsigned long window)
{
    if (auto* display = testDisplay())
    {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
}
} // namespace ovra::test::xtest
