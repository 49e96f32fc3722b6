#pragma once

// The X server's keyboard, asked through a connection of our own: plain types only, so that the
// X headers stay inside X11KeyState.cpp (their macros clash with the framework's names).
namespace ovra::ui::x11
{
// Whether the key with that X key code is held now; false without a display.
bool isKeyCodeDown(int keyCode);
// The same for several keys with one question to the server: bit i of the result is set when
// keyCodes[i] is held (at most 32 keys).
unsigned int keyCodesDown(const int* keyCodes, int count);
// The character (a Unicode code point) the current layout types for that key without
// modifiers; 0 when it types none or there is no display.
int layoutCharacterOfKeyCode(int keyCode);
} // namespace ovra::ui::x11
