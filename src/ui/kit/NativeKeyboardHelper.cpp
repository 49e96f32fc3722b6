#include "ui/kit/NativeKeyboardHelper.h"

#include "ui/kit/X11KeyState.h"
#include "ui/kit/X11WindowEvents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace ovra::ui
{
namespace
{
// Key positions to X key codes (evdev + 8), in key index order.
constexpr std::array<int, NativeKeyboardHelper::keyCount> x11KeyCodes{
    52,  53,  54,  55,  56, 57, 58, 59, 60, 61,          // Z X C V B N M , . /
    24,  25,  26,  27,  28, 29, 30, 31, 32, 33,          // Q W E R T Y U I O P
    38,  39,  40,  41,  42, 43, 44, 45, 46, 47,          // A S D F G H J K L ;
    10,  11,  12,  13,  14, 15, 16, 17, 18, 19, 20,  21, // 1 2 3 4 5 6 7 8 9 0 - =
    65,  36,  9,   23,  22, 66,                          // Space Return Escape Tab Delete CapsLock
    113, 114, 111, 116,                                  // arrows left right up down
    90,  87,  88,  89,  83, 84, 85, 79, 80, 81, 104,     // keypad 0-9, keypad Enter
    64,  108, 50,  62};                                  // Alt L/R, Shift L/R

// The characters of the first 42 keys as the framework reports them.
constexpr const char* characterKeys = "ZXCVBNM,./QWERTYUIOPASDFGHJKL;1234567890-=";

constexpr int capsLockKey = 47;
// The keys the monitor watches.
constexpr std::array<PhysicalKey, 6> monitoredKeys{43, 47, 63, 64, 65, 66};

struct KeyMonitorEntry
{
    int id = 0;
    juce::Component::SafePointer<juce::Component> owner;
    NativeKeyboardHelper::Callback callback;
};

bool ownerWindowIsActive(const KeyMonitorEntry& entry)
{
    auto* owner = entry.owner.getComponent();
    if (owner == nullptr || !owner->isShowing())
        return false;
    auto* peer = owner->getPeer();
    return peer != nullptr && peer->isFocused();
}

// The registered monitors and what watches the six keys while a window of the program is
// active: each key event and focus change in a monitor's window makes it read the six keys once,
// and while one of them is held it reads them every 10 ms until all are up (so that a release
// made after the focus went is seen too). Without the events (no X display of its own) it reads
// them every 10 ms all the time.
class KeyMonitorRegistry : private juce::Timer, private ovra::ui::x11::WindowEvents::Listener
{
public:
    static KeyMonitorRegistry& instance()
    {
        static KeyMonitorRegistry registry;
        return registry;
    }

    int add(juce::Component& owner, NativeKeyboardHelper::Callback callback)
    {
        const int id = ++mLastId;
        const bool first = mEntries.empty();
        mEntries.push_back({id, &owner, std::move(callback)});
        if (first)
        {
            readState(mDown);
            startWatching();
        }
        refreshWindows();
        return id;
    }

    void remove(int id)
    {
        std::erase_if(mEntries, [id](const KeyMonitorEntry& e) { return e.id == id; });
        if (mEntries.empty())
            stopWatching();
        else
            refreshWindows();
    }

    int count() const { return static_cast<int>(mEntries.size()); }

    bool deliver(PhysicalKey key, bool down)
    {
        // A callback may remove monitors: pick the target first, then call a copy.
        for (const auto& entry : mEntries)
        {
            if (!ownerWindowIsActive(entry) || !entry.callback)
                continue;
            auto callback = entry.callback;
            callback(key, down);
            return true;
        }
        return false;
    }

    // The monitors' windows may have changed (an owner went on screen or into another window).
    void refreshWindows()
    {
        if (mEvents == nullptr)
            return;
        std::vector<std::uintptr_t> windows;
        for (const auto& entry : mEntries)
            if (auto* owner = entry.owner.getComponent())
                if (auto* peer = owner->getPeer())
                    windows.push_back(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle()));
        for (const auto window : mWatched)
            if (std::find(windows.begin(), windows.end(), window) == windows.end())
                mEvents->unwatch(window, watchedInterests);
        for (const auto window : windows)
            if (std::find(mWatched.begin(), mWatched.end(), window) == mWatched.end())
                mEvents->watch(window, watchedInterests);
        mWatched = std::move(windows);
    }

private:
    static constexpr unsigned watchedInterests =
        ovra::ui::x11::WindowEvents::keys | ovra::ui::x11::WindowEvents::focus;

    KeyMonitorRegistry() = default;

    void startWatching()
    {
        mEvents = ovra::ui::x11::WindowEvents::get();
        if (mEvents == nullptr)
        {
            startTimer(NativeKeyboardHelper::pollMs);
            return;
        }
        mEvents->addListener(this);
        mEvents->watchTopLevels();
    }

    void stopWatching()
    {
        stopTimer();
        if (mEvents == nullptr)
            return;
        for (const auto window : mWatched)
            mEvents->unwatch(window, watchedInterests);
        mWatched.clear();
        mEvents->removeListener(this);
        mEvents->unwatchTopLevels();
        mEvents = nullptr;
    }

    static void readState(std::array<bool, monitoredKeys.size()>& state)
    {
        std::array<int, monitoredKeys.size()> codes{};
        for (size_t i = 0; i < monitoredKeys.size(); ++i)
            codes[i] = ovra::ui::x11KeyCodeForKeyIndex(monitoredKeys[i]);
        const unsigned int down = ovra::ui::x11::keyCodesDown(codes.data(), static_cast<int>(codes.size()));
        for (size_t i = 0; i < monitoredKeys.size(); ++i)
            state[i] = (down & (1u << i)) != 0;
    }

    void windowEvent(const ovra::ui::x11::WindowEvent& event) override
    {
        using Kind = ovra::ui::x11::WindowEvent::Kind;
        if (event.onRoot)
        {
            // A window appeared or changed: a monitor's window may be among them.
            if (event.kind == Kind::mapped || event.kind == Kind::changed)
                refreshWindows();
            return;
        }
        if (event.kind != Kind::key && event.kind != Kind::focusIn)
            return;
        if (std::find(mWatched.begin(), mWatched.end(), event.window) == mWatched.end())
            return;
        readKeys();
    }

    void timerCallback() override { readKeys(); }

    // Reports each edge of the six keys since the last look; while one is held, looks again in
    // 10 ms.
    void readKeys()
    {
        // Only while a window of the program has the keyboard: other programs' keys are theirs.
        if (!juce::Process::isForegroundProcess())
        {
            if (mEvents != nullptr)
                stopTimer();
            return;
        }
        std::array<bool, monitoredKeys.size()> now{};
        readState(now);
        for (size_t i = 0; i < monitoredKeys.size(); ++i)
        {
            if (now[i] == mDown[i])
                continue;
            mDown[i] = now[i];
            // Caps Lock counts once per tap, on its press.
            if (monitoredKeys[i] == capsLockKey && !now[i])
                continue;
            deliver(monitoredKeys[i], now[i]);
        }
        if (mEvents == nullptr)
            return;
        const bool anyDown = std::find(mDown.begin(), mDown.end(), true) != mDown.end();
        if (anyDown && !isTimerRunning())
            startTimer(NativeKeyboardHelper::pollMs);
        else if (!anyDown)
            stopTimer();
    }

    std::vector<KeyMonitorEntry> mEntries;
    std::array<bool, monitoredKeys.size()> mDown{};
    int mLastId = 0;
    ovra::ui::x11::WindowEvents* mEvents = nullptr;
    std::vector<std::uintptr_t> mWatched;
};

} // namespace

int NativeKeyboardHelper::installNativeKeyMonitor(juce::Component& owner, Callback callback)
{
    return KeyMonitorRegistry::instance().add(owner, std::move(callback));
}

void NativeKeyboardHelper::removeNativeKeyMonitor(int monitorId)
{
    KeyMonitorRegistry::instance().remove(monitorId);
}

int NativeKeyboardHelper::monitorCount()
{
    return KeyMonitorRegistry::instance().count();
}

bool NativeKeyboardHelper::deliverKeyEdge(PhysicalKey key, bool down)
{
    return KeyMonitorRegistry::instance().deliver(key, down);
}

void NativeKeyboardHelper::monitorWindowsChanged()
{
    KeyMonitorRegistry::instance().refreshWindows();
}
} // namespace ovra::ui

namespace ovra::ui
{
int x11KeyCodeForKeyIndex(PhysicalKey key)
{
    return key >= 0 && key < NativeKeyboardHelper::keyCount ? x11KeyCodes[static_cast<size_t>(key)] : -1;
}

int frameworkKeyCodeForKeyIndex(PhysicalKey key)
{
    if (key < 0 || key >= NativeKeyboardHelper::keyCount)
        return -1;
    if (key < 42)
        return characterKeys[key];
    switch (key)
    {
        case 42:
            return juce::KeyPress::spaceKey;
        case 43:
            return juce::KeyPress::returnKey;
        case 44:
            return juce::KeyPress::escapeKey;
        case 45:
            return juce::KeyPress::tabKey;
        case 46:
            return juce::KeyPress::backspaceKey;
        case 48:
            return juce::KeyPress::leftKey;
        case 49:
            return juce::KeyPress::rightKey;
        case 50:
            return juce::KeyPress::upKey;
        case 51:
            return juce::KeyPress::downKey;
        default:
            break;
    }
    if (key >= 52 && key <= 61)
        return juce::KeyPress::numberPad0 + (key - 52);
    return -1;
}

bool keyboardKeyIsDown(PhysicalKey key)
{
    const int code = x11KeyCodeForKeyIndex(key);
    return code >= 0 && x11::isKeyCodeDown(code);
}

juce::String keyCapLabelForKeyIndex(PhysicalKey key)
{
    const int code = x11KeyCodeForKeyIndex(key);
    if (code < 0)
        return {};
    if (const int character = x11::layoutCharacterOfKeyCode(code); character != 0)
        return juce::String::charToString(static_cast<juce::juce_wchar>(character));
    switch (key)
    {
        case 42:
            return "Space";
        case 43:
            return "Enter";
        case 44:
            return "Esc";
        case 45:
            return "Tab";
        case 46:
            return "Del";
        case 48:
            return juce::String::fromUTF8("\xe2\x86\x90");
        case 49:
            return juce::String::fromUTF8("\xe2\x86\x92");
        case 50:
            return juce::String::fromUTF8("\xe2\x86\x91");
        case 51:
            return juce::String::fromUTF8("\xe2\x86\x93");
        default:
            return {};
    }
}
} // namespace ovra::ui
