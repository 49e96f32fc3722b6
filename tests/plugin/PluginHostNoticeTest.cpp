// An edit made in the plug-in's editor reaches its host as a change to the host's session:
// through the framework's VST3 wrapper as the component handler's setDirty, which the
// framework's VST3 host passes on as a non-parameter state change. The edit here is a fader of
// the performance section dragged with the mouse on the test's display (the X test extension),
// as a user drags it in the host's window.
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

namespace
{
using ovra::test::HostedOvra;

struct SessionChanges final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }
    std::atomic<int> count{0};
};

// The pointer of this process's display, moved and pressed through the X test extension (the X
// libraries are loaded at run time: their headers' macros stay out of the tests).
class TestPointer
{
public:
    TestPointer()
    {
        mX11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        mXtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (mX11 == nullptr || mXtst == nullptr)
            return;
        mOpen = reinterpret_cast<OpenDisplay>(::dlsym(mX11, "XOpenDisplay"));
        mClose = reinterpret_cast<CloseDisplay>(::dlsym(mX11, "XCloseDisplay"));
        mSync = reinterpret_cast<Sync>(::dlsym(mX11, "XSync"));
        mMotion = reinterpret_cast<FakeMotion>(::dlsym(mXtst, "XTestFakeMotionEvent"));
        mButton = reinterpret_cast<FakeButton>(::dlsym(mXtst, "XTestFakeButtonEvent"));
        if (mOpen != nullptr && mClose != nullptr && mSync != nullptr && mMotion != nullptr && mButton != nullptr)
            mDisplay = mOpen(nullptr);
    }
    ~TestPointer()
    {
        if (mDisplay != nullptr)
            mClose(mDisplay);
        if (mXtst != nullptr)
            ::dlclose(mXtst);
        if (mX11 != nullptr)
            ::dlclose(mX11);
    }
    TestPointer(const TestPointer&) = delete;
    TestPointer& operator=(const TestPointer&) = delete;

    bool isAvailable() const { return mDisplay != nullptr; }
    void moveTo(juce::Point<int> screen)
    {
        mMotion(mDisplay, -1, screen.x, screen.y, 0);
        mSync(mDisplay, 0);
    }
    void button(bool down)
    {
        mButton(mDisplay, 1, down ? 1 : 0, 0);
        mSync(mDisplay, 0);
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Sync = int (*)(void*, int);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
    void* mX11 = nullptr;
    void* mXtst = nullptr;
    void* mDisplay = nullptr;
    OpenDisplay mOpen = nullptr;
    CloseDisplay mClose = nullptr;
    Sync mSync = nullptr;
    FakeMotion mMotion = nullptr;
    FakeButton mButton = nullptr;
};
} // namespace

TEST(OvraPluginHostNotice, AnEditInItsEditorMarksTheHostsSessionChanged)
{
    TestPointer pointer;
    ASSERT_TRUE(pointer.isAvailable()) << "this test runs on a display of its own (tests/support/private-display.sh)";
    auto instance = HostedOvra::create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return editor->getPeer() != nullptr && editor->isShowing(); }));
    SessionChanges changes;
    instance->addListener(&changes);

    // The performance section at the editor's default size: its fader mode button, which steps
    // through the modes (none is on at first), and its first fader, dragged up and down. An
    // attempt that finds the view not yet on screen, or a mode whose fader edits nothing, is
    // made again with the next mode.
    ASSERT_EQ(editor->getWidth(), 894);
    const auto origin = editor->getScreenPosition();
    const auto modeButton = origin + juce::Point<int>(197, 425);
    const auto faderCap = origin + juce::Point<int>(275, 425);
    const auto pace = [] { ovra::test::pumpMessagesUntil([] { return false; }, 0.03); };
    const auto click = [&](juce::Point<int> at)
    {
        pointer.moveTo(at);
        pace();
        pointer.button(true);
        pace();
        pointer.button(false);
        pace();
    };
    const auto dragged = ovra::test::waitUntil(
        [&]
        {
            click(modeButton);
            pointer.moveTo(faderCap);
            pace();
            pointer.button(true);
            for (int step = 1; step <= 16; ++step)
            {
                pointer.moveTo(faderCap - juce::Point<int>(0, 6 * (step <= 8 ? step : 16 - step)));
                pace();
            }
            pointer.button(false);
            pace();
            return changes.count.load() > 0;
        },
        30000);
    EXPECT_TRUE(dragged) << "no change to the session reached the host";

    instance->removeListener(&changes);
    editor.reset();
    ovra::test::deliverQueuedMessages();
    instance->releaseResources();
}
