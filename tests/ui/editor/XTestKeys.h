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
// The key symbol the server's layout gives the key without modifiers (0 for none).
unsigned long keysymOfKeyCode(int x11KeyCode);

// The marker key, Scroll Lock: a key the framework notes in its key table and gives no other
// meaning, and that no test presses for real. Its key symbol, and whether the server's layout
// has it.
unsigned long markerKeysym();
bool hasMarkerKey();
// Sends a press (down) or release of the marker key straight to the window's owner (the
// framework): an event the server passes on without touching its key state. The server hands a
// connection its events in order, so the marker comes after every event it had sent the
// framework before.
void sendMarkerKey(unsigned long window, bool down);
// Sends a press or release of a key to which the layout gives no symbol to every connection that
// listens for keys on the window (the program's own key monitor among them; the framework finds
// nothing in it). False when the layout has no such key.
bool sendBlankKey(unsigned long window, bool down);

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
