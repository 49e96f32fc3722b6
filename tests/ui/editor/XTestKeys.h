#pragma once

// Real key presses on the test display through the X server's test extension: the server
// updates its key state and sends the events to the window with the input focus, exactly as
// for a person at the keyboard. Plain types only (the X headers stay in XTestKeys.cpp).
namespace ovra::test::xtest
{
// Whether the display offers the test extension.
bool available();
// Presses (down) or releases a key by its X key code and waits until the server has done it.
void sendKey(int x11KeyCode, bool down);
// Presses (down) or releases a pointer button (1 left, 3 right) where the pointer is.
void sendButton(int button, bool down);
// Moves the pointer to a point of the screen.
void movePointer(int x, int y);
// The X window that has the input focus (0 without a display).
unsigned long focusedWindow();
// Gives the input focus to the window.
void focusWindow(unsigned long window);

// Held by a test that presses real keys or needs the keyboard focus: the key state and the
// focus belong to the whole display, which the test programs share, so such tests take turns
// (a lock file per display, across processes). The server's key repeat is off during a turn.
class KeyboardTurn
{
public:
    KeyboardTurn();
    ~KeyboardTurn();
    KeyboardTurn(const KeyboardTurn&) = delete;
    KeyboardTurn& operator=(const KeyboardTurn&) = delete;

private:
    int mFile = -1;
    bool mRepeatWasOn = false;
};
} // namespace ovra::test::xtest
