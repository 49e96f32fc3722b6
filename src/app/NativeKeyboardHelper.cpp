/*
 * Polls a fixed set of keys and reports presses and releases through one callback. A key is known
 * by its index, which the tables and switches below translate into a Mac key code, a framework key
 * code or a cap label. The monitor's timer asks keyboardKeyIsDown about each index, compares the
 * answer with the last one and posts the differences to the message queue.
 */
#include "app/NativeKeyboardHelper.h"

#include <array>
#include <memory>

namespace
{
// Position is the index: the character rows fill 0 to 41, Space to CapsLock 42 to 47, the arrows
// 48 to 51, the keypad 52 to 62 and the modifiers 63 to 66. Moving an entry means changing the
// character string, the constants and both switches with it.
constexpr std::array<int, NativeKeyboardHelper::keyCount> keyCodes{
    6,  7,  8,  9,  11, 45, 46, 43, 47, 44,           // Z X C V B N M , . /
    12, 13, 14, 15, 17, 16, 32, 34, 31, 35,           // Q W E R T Y U I O P
    0,  1,  2,  3,  5,  4,  38, 40, 37, 41,           // A S D F G H J K L ;
    18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24,   // 1 2 3 4 5 6 7 8 9 0 - =
    49, 36, 53, 48, 51, 57,                           // Space Return Escape Tab Delete CapsLock
    123, 124, 126, 125,                               // arrows
    82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 76,       // keypad 0-9, Enter
    58, 61, 56, 60};                                  // Option L/R, Shift L/R

// The characters of the first 42 keys as the framework reports them.
constexpr const char* characterKeys = "ZXCVBNM,./QWERTYUIOPASDFGHJKL;1234567890-=";

constexpr int optionLeft = 63;
constexpr int shiftLeft = 65;

// Watches the held keys while installed and reports each change on the message thread.
class KeyMonitor : private juce::Timer
{
public:
    explicit KeyMonitor(std::function<void(PhysicalKey, bool)> callback)
        : mCallback(std::make_shared<std::function<void(PhysicalKey, bool)>>(std::move(callback)))
    {
        // A key already held at installation is therefore reported as a press by the first scan.
        mDown.fill(false);
        startTimer(5);
    }

    ~KeyMonitor() override
    {
        stopTimer();
        *mCallback = nullptr; // reports still queued find no callback
    }

private:
    // A press and release that both fall between two scans leave no difference and go unreported.
    void timerCallback() override
    {
        for (PhysicalKey key = 0; key < NativeKeyboardHelper::keyCount; ++key)
        {
            const bool down = ovra::keyboardKeyIsDown(key);
            if (down == mDown[(size_t) key])
                continue;
            mDown[(size_t) key] = down;
            juce::MessageManager::callAsync([callback = mCallback, key, down] {
                if (*callback)
                    (*callback)(key, down);
            });
        }
    }

    // Shared with the queued reports, so it outlives the monitor and they can see that the
    // destructor emptied it.
    std::shared_ptr<std::function<void(PhysicalKey, bool)>> mCallback;
    std::array<bool, NativeKeyboardHelper::keyCount> mDown{};
};

std::unique_ptr<KeyMonitor>& installedMonitor()
{
    static std::unique_ptr<KeyMonitor> monitor;
    return monitor;
}
} // namespace

void NativeKeyboardHelper::installNativeKeyMonitor(std::function<void(PhysicalKey, bool)> callback)
{
    installedMonitor().reset();
    installedMonitor() = std::make_unique<KeyMonitor>(std::move(callback));
}

void NativeKeyboardHelper::removeNativeKeyMonitor()
{
    installedMonitor().reset();
}

namespace ovra
{
int macKeyCodeForKeyIndex(unsigned int key)
{
    return key < keyCodes.size() ? keyCodes[key] : -1;
}

// CapsLock (47), keypad Enter (62) and the modifiers (63 to 66) have no code here and give -1.
int frameworkKeyCodeForKeyIndex(PhysicalKey key)
{
    if (key < 0 || key >= NativeKeyboardHelper::keyCount)
        return -1;
    if (key < 42)
        return characterKeys[key];
    switch (key)
    {
    case 42: return juce::KeyPress::spaceKey;
    case 43: return juce::KeyPress::returnKey;
    case 44: return juce::KeyPress::escapeKey;
    case 45: return juce::KeyPress::tabKey;
    case 46: return juce::KeyPress::backspaceKey;
    case 48: return juce::KeyPress::leftKey;
    case 49: return juce::KeyPress::rightKey;
    case 50: return juce::KeyPress::upKey;
    case 51: return juce::KeyPress::downKey;
    default: break;
    }
    // Index 55 gives numberPad0 + 3, the keypad's 3.
    if (key >= 52 && key <= 61)
        return juce::KeyPress::numberPad0 + (key - 52);
    return -1;
}

bool keyboardKeyIsDown(PhysicalKey key)
{
    if (key < 0 || key >= NativeKeyboardHelper::keyCount)
        return false;
    const auto modifiers = juce::ModifierKeys::getCurrentModifiersRealtime();
    // The modifier state does not tell left from right: either Alt key shows as index 63 and
    // either Shift as 65, while 64 and 66 read as up.
    if (key == optionLeft)
        return modifiers.isAltDown();
    if (key == shiftLeft)
        return modifiers.isShiftDown();
    const int code = frameworkKeyCodeForKeyIndex(key);
    return code >= 0 && juce::KeyPress::isKeyCurrentlyDown(code);
}

// CapsLock, the keypad and the modifiers have no label and give an empty text.
juce::String keyCapLabelForKeyIndex(PhysicalKey key)
{
    if (key < 0 || key >= NativeKeyboardHelper::keyCount)
        return {};
    if (key < 42)
        return juce::String::charToString((juce::juce_wchar) characterKeys[key]);
    switch (key)
    {
    case 42: return "Space";
    case 43: return "Enter";
    case 44: return "Esc";
    case 45: return "Tab";
    case 46: return "Del";
    case 48: return juce::String::fromUTF8("\xe2\x86\x90");
    case 49: return juce::String::fromUTF8("\xe2\x86\x92");
    case 50: return juce::String::fromUTF8("\xe2\x86\x91");
    case 51: return juce::String::fromUTF8("\xe2\x86\x93");
    default: return {};
    }
}
} // namespace ovra
