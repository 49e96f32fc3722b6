/*
 * Plays keys, buttons and pointer moves into the X server over one connection shared by all
 * functions here. The XTest calls act like the real devices, so the server decides which window
 * gets them; the marker and blank keys are events sent straight to a named window. KeyboardTurn
 * keeps test processes on the same display from using the keyboard at once and holds key repeat
 * off meanwhile. Each send ends in XSync, so the server has handled it before the call returns.
 */
#include "XTestKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
    // The query fills four values that go unused; only its yes or no counts.
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void sendKey(int x11KeyCode, bool down)
{
    if (auto* display = testDisplay())
    {
        // The last argument is a delay in milliseconds; CurrentTime is 0, so the event goes out at
        // once.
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
        // Screen -1 means the one the pointer is on; x and y are measured from its root window.
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
    }
}

KeyboardTurn::KeyboardTurn()
{
    const char* display = std::getenv("DISPLAY");
    std::string name = "/tmp/ovra-keyboard-turn";
    // One lock file for each display: ":99.0" becomes "_99_0", so runs on different displays do
    // not wait for each other.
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

// Undoes the constructor in reverse. Repeat must be back on before the lock is released, or the
// next holder would read it as off and leave it off at its end.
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

unsigned long keysymOfKeyCode(int x11KeyCode)
{
    auto* display = testDisplay();
    // X key codes run from 8 to 255. The symbol returned is that of the first group, unshifted; 0
    // means none.
    if (display == nullptr || x11KeyCode < 8 || x11KeyCode > 255)
        return 0;
    return XkbKeycodeToKeysym(display, static_cast<KeyCode>(x11KeyCode), 0, 0);
}

unsigned long markerKeysym()
{
    return XK_Scroll_Lock;
}

bool hasMarkerKey()
{
    auto* display = testDisplay();
    // A key code of 0 means that no key of the layout carries the symbol.
    return display != nullptr && XKeysymToKeycode(display, XK_Scroll_Lock) != 0;
}

namespace
{
void sendKeyEvent(unsigned long window, unsigned int keyCode, bool down, long mask)
{
    auto* display = testDisplay();
    // Window 0 has to be stopped here: XSendEvent takes it as PointerWindow, the window under the
    // pointer.
    if (display == nullptr || window == 0 || keyCode == 0)
        return;
    XEvent event{};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = keyCode;
    XSendEvent(display, window, False, mask, &event);
    XSync(display, False);
}

// The first key code of the layout with no symbol in any place; 0 for none.
unsigned int blankKeyCode()
{
    auto* display = testDisplay();
    if (display == nullptr)
        return 0;
    int lowest = 0, highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    for (int code = lowest; code <= highest; ++code)
    {
        int perCode = 0;
        KeySym* symbols = XGetKeyboardMapping(display, static_cast<KeyCode>(code), 1, &perCode);
        // A code is blank only if none of its places, shifted ones included, holds a symbol.
        bool blank = true;
        for (int i = 0; i < perCode && symbols != nullptr; ++i)
            blank = blank && symbols[i] == NoSymbol;
        if (symbols != nullptr)
            XFree(symbols);
        if (blank)
            return static_cast<unsigned int>(code);
    }
    return 0;
}
} // namespace

void sendMarkerKey(unsigned long window, bool down)
{
    // With an empty mask the event goes to the client that created the window, whatever events it
    // has selected.
    if (auto* display = testDisplay())
        sendKeyEvent(window, XKeysymToKeycode(display, XK_Scroll_Lock), down, NoEventMask);
}

bool sendBlankKey(unsigned long window, bool down)
{
    // Searched on the first call and then kept, so press and release use the same code; a result
    // of 0 is kept too.
    static const unsigned int code = blankKeyCode();
    if (code == 0)
        return false;
    // The mask sends the event to clients that selected key presses or releases on this window.
    sendKeyEvent(window, code, down, down ? KeyPressMask : KeyReleaseMask);
    return true;
}
} // namespace ovra::test::xtest
