/*
 * Answers questions about the keyboard over one X connection, opened on first use and shared by
 * the queries for the rest of the process. Key codes are limited to 8..255, which keeps the index
 * into the 32-byte key map in bounds; without a display the answers are false or 0.
 */
#include "ui/kit/X11KeyState.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <mutex>

namespace ovra::ui::x11
{
namespace
{
Display* keyStateDisplay()
{
    static std::once_flag once;
    static Display* display = nullptr;
    // A failed open is not tried again: call_once has run and display stays null.
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}

bool validKeyCode(int keyCode)
{
    return keyCode >= 8 && keyCode <= 255;
}
} // namespace

bool isKeyCodeDown(int keyCode)
{
    auto* display = keyStateDisplay();
    if (display == nullptr || !validKeyCode(keyCode))
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // Key code 38 is bit 6 of byte 4.
    return (keys[keyCode / 8] & (1 << (keyCode % 8))) != 0;
}

unsigned int keyCodesDown(const int* keyCodes, int count)
{
    auto* display = keyStateDisplay();
    if (display == nullptr)
        return 0;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    unsigned int down = 0;
    for (int i = 0; i < count && i < 32; ++i)
        if (validKeyCode(keyCodes[i]) && (keys[keyCodes[i] / 8] & (1 << (keyCodes[i] % 8))) != 0)
            down |= 1u << i;
    return down;
}

int layoutCharacterOfKeyCode(int keyCode)
{
    auto* display = keyStateDisplay();
    if (display == nullptr || !validKeyCode(keyCode))
        return 0;
    const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keyCode), 0, 0);
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<int>(keysym);
    // Keysym 0x010020ac gives code point 0x20ac.
    if ((keysym & 0xff000000) == 0x01000000)
        return static_cast<int>(keysym & 0x00ffffff);
    return 0;
}
} // namespace ovra::ui::x11
