#include "app/FramePacer.h"

#include "support/MessageOrder.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// A top-level window that tells the pacer of each paint, as the program's window does.
class PacedWindow final : public juce::Component
{
public:
    PacedWindow()
    {
        addAndMakeVisible(lamp);
        setBounds(40, 40, 320, 200);
        lamp.setBounds(20, 20, 40, 40);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    void paintOverChildren(juce::Graphics&) override
    {
        ++paints;
        if (onPaint)
            onPaint();
        if (pacer != nullptr)
        {
            framesAtLastPaint = pacer->frameCount();
            pacer->framePainted();
        }
    }

    struct Lamp final : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(lit ? juce::Colours::red : juce::Colours::black); }
        bool lit = false;
    };

    Lamp lamp;
    ovra::app::FramePacer* pacer = nullptr;
    std::function<void()> onPaint;
    int paints = 0;
    int framesAtLastPaint = 0;
};

// A paced window on the desktop, painted once and the pacer at rest again; taken off the desktop
// and the pacer detached at the end.
struct PacedWindowOnDesktop
{
    PacedWindowOnDesktop()
    {
        window.pacer = pacer.get();
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        pacer->attach(window);
    }
    ~PacedWindowOnDesktop()
    {
        window.onPaint = nullptr;
        pacer->detach();
        window.pacer = nullptr;
        window.removeFromDesktop();
        pacer.reset();
    }
    PacedWindowOnDesktop(const PacedWindowOnDesktop&) = delete;
    PacedWindowOnDesktop& operator=(const PacedWindowOnDesktop&) = delete;

    bool firstPaintDone()
    {
        return ovra::test::pumpMessagesUntil([&] { return window.paints > 0 && !pacer->isTicking(); }, 60.0);
    }

    std::unique_ptr<ovra::app::FramePacer> pacer = std::make_unique<ovra::app::FramePacer>();
    PacedWindow window;
};

bool displaysRefreshAt(double hz)
{
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.verticalFrequencyHz != std::optional<double>(hz))
            return false;
    return true;
}

// The displays' refresh rates as the framework lists them (plain data it refreshes when the
// displays change), set for a test and given back after it.
class ScopedDisplayRates
{
public:
    explicit ScopedDisplayRates(std::optional<double> hz)
    {
        for (auto& display : list())
        {
            mSaved.push_back(display.verticalFrequencyHz);
            display.verticalFrequencyHz = hz;
        }
    }
    ~ScopedDisplayRates()
    {
        auto& displays = list();
        for (int i = 0; i < displays.size() && i < static_cast<int>(mSaved.size()); ++i)
            displays.getReference(i).verticalFrequencyHz = mSaved[static_cast<size_t>(i)];
    }
    ScopedDisplayRates(const ScopedDisplayRates&) = delete;
    ScopedDisplayRates& operator=(const ScopedDisplayRates&) = delete;

private:
    static juce::Array<juce::Displays::Display>& list()
    {
        return const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()).displays;
    }
    std::vector<std::optional<double>> mSaved;
};

} // namespace

TEST(FramePacer, ARepaintIsPaintedAtOnceAndThePacerStopsWhenNothingMoreIsAsked)
{
    const auto savedRates = [] {
        std::vector<std::optional<double>> rates;
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            rates.push_back(display.verticalFrequencyHz);
        return rates;
    }();
    {
        auto pacer = std::make_unique<ovra::app::FramePacer>();
        EXPECT_TRUE(displaysRefreshAt(ovra::app::FramePacer::restFrameHz))
            << "the framework's own window timers are left slow";

        PacedWindow window;
        window.pacer = pacer.get();
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        pacer->attach(window);
        ASSERT_TRUE(
            ovra::test::pumpMessagesUntil([&] { return window.paints > 0 && !pacer->isTicking(); }, 60.0))
            << "the first paint comes, then the pacer rests";

        // A sleeping pacer's timer would tick as often as this one.
        ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(pacer->frameIntervalMs(), 3));
        const int paintsAtRest = window.paints;
        const int framesAtRest = pacer->frameCount();
        ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(pacer->frameIntervalMs(), 3));
        EXPECT_EQ(pacer->frameCount(), framesAtRest) << "at rest the pacer does not tick";

        window.lamp.lit = true;
        window.lamp.repaint();
        EXPECT_TRUE(pacer->isTicking()) << "a repaint anywhere in the window wakes it";
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return window.paints > paintsAtRest; }, 60.0));
        // Counted in the pacer's frames, which fall due in order with the framework's timers:
        // left to the framework's slow rate, the paint would come about giveUpFrames frames on.
        EXPECT_LT(window.framesAtLastPaint - framesAtRest, ovra::app::FramePacer::giveUpFrames / 2)
            << "painted within a few frames, not at the framework's slow rate ("
            << 1000 / ovra::app::FramePacer::restFrameHz << " ms)";
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !pacer->isTicking(); }, 60.0));
        EXPECT_LE(pacer->frameCount() - framesAtRest, ovra::app::FramePacer::giveUpFrames)
            << "a few frames after the paint, then rest";

        pacer->detach();
        window.pacer = nullptr;
        window.lamp.repaint();
        EXPECT_FALSE(pacer->isTicking()) << "a window no longer paced does not wake it";
        window.removeFromDesktop();
        pacer.reset();
    }
    std::vector<std::optional<double>> restored;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        restored.push_back(display.verticalFrequencyHz);
    EXPECT_EQ(restored, savedRates) << "the displays' rates are given back";
}

namespace
{
// Pointer input to a window as the window system delivers it, a press held between calls.
void sendPointer(juce::Component& window, juce::Point<float> at, juce::ModifierKeys buttons)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 50;
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time);
}
} // namespace

TEST(FramePacer, TheFrameworksPointerPollStopsAtRestAndRunsWhileAButtonIsHeldOrAModalComponentShows)
{
    auto pacer = std::make_unique<ovra::app::FramePacer>();
    PacedWindow window;
    window.pacer = pacer.get();
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    // A text field registers a global mouse listener for its lifetime: the framework then polls.
    auto field = std::make_unique<juce::TextEditor>();
    window.addAndMakeVisible(*field);
    field->setBounds(100, 20, 120, 24);
    pacer->attach(window);
    const auto polled = [] { return ovra::app::FramePacer::isPointerPolled(); };

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return window.paints > 0 && !pacer->isTicking(); }, 60.0));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !polled(); }, 60.0))
        << "at rest the framework does not poll the pointer";
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(100, 3));
    EXPECT_FALSE(polled()) << "and it stays stopped";

    // A view that shows a second field restarts the poll; the repaint that shows it stops it.
    auto second = std::make_unique<juce::TextEditor>();
    window.addAndMakeVisible(*second);
    second->setBounds(100, 60, 120, 24);
    EXPECT_TRUE(polled()) << "the framework restarts its poll for the new listener";
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !polled(); }, 60.0));

    // A move over the window stops what a listener started since.
    second.reset();
    ASSERT_TRUE(polled());
    sendPointer(window, {30.0f, 30.0f}, {});
    EXPECT_FALSE(polled()) << "a pointer move settles the poll";

    // While a button is held (a drag) the poll is left to run, and the release stops it.
    sendPointer(window, {30.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier);
    second = std::make_unique<juce::TextEditor>();
    window.addAndMakeVisible(*second);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !pacer->isTicking(); }, 60.0));
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(100, 3));
    EXPECT_TRUE(polled()) << "a held button keeps the poll";
    sendPointer(window, {40.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(polled()) << "a drag keeps the poll";
    sendPointer(window, {40.0f, 30.0f}, {});
    EXPECT_FALSE(polled()) << "the release stops it";

    // While a modal component shows, its blocked moves go to the listeners through the poll.
    juce::Component modal;
    window.addAndMakeVisible(modal);
    modal.setBounds(250, 100, 40, 40);
    modal.enterModalState(false);
    second.reset();
    ASSERT_TRUE(polled());
    sendPointer(window, {30.0f, 40.0f}, {});
    window.repaint();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !pacer->isTicking(); }, 60.0));
    EXPECT_TRUE(polled()) << "a modal component keeps the poll";
    modal.exitModalState(0);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 60.0));
    window.repaint();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !polled(); }, 60.0))
        << "once it is gone the next paint stops the poll";

    field.reset();
    pacer->detach();
    window.pacer = nullptr;
    window.removeFromDesktop();
    pacer.reset();
}

TEST(FramePacer, FramesComeAtTheDisplaysNamedRateAndAtSixtyWhereNoneIsNamed)
{
    ASSERT_GT(juce::Desktop::getInstance().getDisplays().displays.size(), 0);
    struct Case
    {
        std::optional<double> hz;
        int frameMs;
    };
    const Case cases[] = {{std::nullopt, 17}, {0.0, 17}, {60.0, 17}, {59.94, 17}, {75.0, 13}, {100.0, 10}, {144.0, 7}};
    for (const auto& c : cases)
    {
        const ScopedDisplayRates rates(c.hz);
        const ovra::app::FramePacer pacer;
        EXPECT_EQ(pacer.frameIntervalMs(), c.frameMs) << "a display that names " << c.hz.value_or(-1.0) << " Hz";
    }
}

TEST(FramePacer, TheFrameThatPaintsTheLastRepaintIsTheLast)
{
    PacedWindowOnDesktop paced;
    auto& pacer = paced.pacer;
    auto& window = paced.window;
    ASSERT_TRUE(paced.firstPaintDone());

    // Counted in the pacer's own frames: the one that painted, and any after it.
    for (int repaint = 0; repaint < 5; ++repaint)
    {
        const int paintsBefore = window.paints;
        window.lamp.lit = !window.lamp.lit;
        window.lamp.repaint();
        ASSERT_TRUE(pacer->isTicking());
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return window.paints > paintsBefore && !pacer->isTicking(); }, 60.0));
        EXPECT_EQ(pacer->frameCount() - window.framesAtLastPaint, 0)
            << "frames after the paint with nothing left to paint (repaint " << repaint << ")";
    }

    // A repaint asked for from a paint (an animation) is painted at the next frame, and the
    // frames end with the last.
    int chained = 3;
    window.onPaint = [&] {
        if (chained > 0)
        {
            --chained;
            window.lamp.repaint();
        }
    };
    const int paintsBefore = window.paints;
    const int framesBefore = pacer->frameCount();
    window.lamp.repaint();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return chained == 0 && !pacer->isTicking(); }, 60.0));
    EXPECT_EQ(window.paints - paintsBefore, 4) << "the repaint and the three asked from paints";
    EXPECT_GE(pacer->frameCount() - framesBefore, 4);
    EXPECT_EQ(pacer->frameCount() - window.framesAtLastPaint, 0);
}

// A view's timer on the frame clock repaints a lamp at every tick, as the mixer desk's meters do:
// the pacer paints it at the end of that same tick, so the program wakes once for the poll and
// its paint instead of once for each.
TEST(FramePacer, AViewTimersRepaintIsPaintedInTheTickThatAskedForIt)
{
    PacedWindowOnDesktop paced;
    auto& window = paced.window;
    ASSERT_TRUE(paced.firstPaintDone());

    const ovra::ui::FrameClock::Shared shared;
    auto& clock = shared.clock();
    struct Blinker final : ovra::ui::FrameTimer
    {
        void timerCallback() override
        {
            ++ticks;
            tickOfClock = clock().tickCount();
            window->lamp.lit = !window->lamp.lit;
            window->lamp.repaint();
        }
        PacedWindow* window = nullptr;
        int ticks = 0;
        int tickOfClock = -1;
    } blinker;
    blinker.window = &window;
    int paintsInBlinkTicks = 0;
    window.onPaint = [&]
    {
        if (clock.tickCount() == blinker.tickOfClock)
            ++paintsInBlinkTicks;
    };
    const int clockTicksBefore = clock.tickCount();
    const int paintsBefore = window.paints;
    blinker.startTimer(33);
    constexpr int blinks = 30;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return blinker.ticks >= blinks; }, 60.0));
    blinker.stopTimer();
    const int paints = window.paints - paintsBefore;
    const int clockTicks = clock.tickCount() - clockTicksBefore;
    // The framework skips a paint while the X server has not yet told that the last reached it
    // (the pacer's frames go on until it does): a test that only delivers messages hears of it
    // late, and about every other blink is painted with the next.
    EXPECT_GE(paints, blinks / 3);
    // A paint the framework held that way is made in a frame of the pacer's after the blink's:
    // one or two of them in a run, a few more when a busy machine keeps the server's answers late.
    EXPECT_GE(paintsInBlinkTicks, paints - std::max(3, paints / 4)) << "painted in the blink's own tick";
    // A pacer of its own timer woke once for each blink, after the blink's own wake-up.
    EXPECT_LT(clockTicks, 2 * blinks) << "no wake-up of the pacer's own after each blink";
}
