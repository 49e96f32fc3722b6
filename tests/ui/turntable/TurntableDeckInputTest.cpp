/*
 * Drives the turntable deck with clicks, drags, touches, keys and file drags, and checks what
 * arrives in the pad, the model's call log and the deck's state. Input takes two routes: UiDriver
 * and TouchPointers act on the rig's window, while other tests call the deck's handlers directly
 * with events built here. Positions are mostly design units of the artwork, which the rig maps to
 * pixels. Tests of timing replace the clock with rig.clockMs, so time moves only when the test
 * moves it. The order of calls matters there: first the clock, then the hand, then the tick that
 * reads both.
 */
#include "TouchPointers.h"
#include "TurntableDeckRig.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace
{
using ovra::test::TurntableDeckRig;
using ovra::test::UiDriver;

constexpr float pi = juce::MathConstants<float>::pi;

// A left-button event of the main mouse at an exact point of the deck.
juce::MouseEvent mouseAt(juce::Component& target, juce::Point<float> at, bool dragged)
{
    // One time and one point serve for both the event and its press, so even a drag event says it
    // began where it is now. The time is the real clock's, not rig.clockMs.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &target, &target, now, at, now, 1, dragged);
}

// A point on the platter at a radius (design units) and an angle (radians) around its centre.
juce::Point<float> onPlatter(const TurntableDeckRig& rig, float radius, float angle)
{
    // (871, 1223) is the platter's centre. With y growing downwards the angle runs clockwise:
    // radius 600 gives (1471, 1223) at 0 and (871, 1823) at a quarter turn.
    return rig.atDesignExact(871.0f + radius * std::cos(angle), 1223.0f + radius * std::sin(angle));
}

// The clicks build on one another: pitch and range carry over from step to step, so their order
// cannot be changed freely.
TEST(TurntableDeck, ButtonsReachTheModelWherePressed)
{
    TurntableDeckRig rig;
    UiDriver driver(rig.window);
    auto& model = *rig.model.model;
    // Window pixels here, not design units. The deck's artwork starts at x = 227 with a scale of
    // about 0.4, so design (1625, 1967) lands on 227 + 650 = 877 and 787.
    driver.click({877, 787});
    EXPECT_TRUE(model.isRunning()) << "(877, 787) is the start/stop button";
    // The whole log is compared: the pad is bound before the motor starts, and nothing else has
    // been sent.
    EXPECT_EQ(rig.model.calls, juce::StringArray({"pad 0", "motor on"}));
    driver.click({877, 787});
    EXPECT_FALSE(model.isRunning());

    driver.click(rig.atDesign(1697, 1660));
    EXPECT_EQ(rig.model.pad(0).getTurntableBaseRpm(), 45);
    driver.click(rig.atDesign(1693, 90));
    EXPECT_EQ(rig.model.pad(0).getTurntableBaseRpm(), 78);
    driver.click(rig.atDesign(1695, 1785));
    EXPECT_EQ(rig.model.pad(0).getTurntableBaseRpm(), 33);

    // The fader runs from about 937 to 1475 with its centre at 1206, so 538 units span 32 %. A
    // pixel is about 2.5 units or 0.15 %, which the tolerance of 0.2 covers; the wide range
    // doubles both.
    driver.click(rig.atDesign(937, 90));
    EXPECT_NEAR(rig.model.pad(0).getTurntablePitch(), -16.0f, 0.2f) << "the far left: -16 %";
    driver.click(rig.atDesign(1475, 90));
    EXPECT_NEAR(rig.model.pad(0).getTurntablePitch(), 16.0f, 0.2f);
    driver.click(rig.atDesign(1390, 243));
    EXPECT_EQ(rig.model.pad(0).getTurntablePitch(), 0.0f) << "quartz";
    driver.click(rig.atDesign(826, 90));
    EXPECT_TRUE(model.isPitchWide());
    driver.click(rig.atDesign(937, 90));
    EXPECT_NEAR(rig.model.pad(0).getTurntablePitch(), -32.0f, 0.4f) << "the wide range";
    // 1200 lies 6 units left of the centre, which would read about -0.7 % in the wide range. An
    // exact 0 therefore comes from the double click, not from the position.
    ovra::test::doubleClickAt(rig.window, rig.atDesign(1200, 90));
    EXPECT_EQ(rig.model.pad(0).getTurntablePitch(), 0.0f) << "a double click snaps it back";
    // Back to the narrow range, on which the 16 % expected of the drag below depends.
    driver.click(rig.atDesign(826, 90));
    EXPECT_FALSE(model.isPitchWide());

    // The fader follows the pointer while it is held.
    driver.press(rig.atDesign(1206, 90));
    driver.dragTo(rig.atDesign(1477, 90));
    EXPECT_NEAR(rig.model.pad(0).getTurntablePitch(), 16.0f, 0.2f);
    driver.dragTo(rig.atDesign(1206, 90));
    EXPECT_NEAR(rig.model.pad(0).getTurntablePitch(), 0.0f, 0.2f);
    driver.release(rig.atDesign(1206, 90));
}

// The hand's speed is the turn since the last tick over the time measured since it (a timer's
// 16 ms are only nominal): a steady quarter turn in 250 ms reads 1.8 whatever the tick.
TEST(TurntableDeck, AQuarterTurnIn250MillisecondsReads18AtAnyTick)
{
    // 25 ms and a sixtieth of a second divide 250 ms evenly, 16 ms does not: its 16th step is only
    // 10 ms long and must still read 1.8.
    for (const double tickMs : {16.0, 25.0, 1000.0 / 60.0})
    {
        TurntableDeckRig rig;
        rig.useManualClock();
        auto& deck = rig.deck;
        // The handlers are called directly with exact points, so no rounding to whole pixels
        // disturbs the speed.
        deck.mouseDown(mouseAt(deck, onPlatter(rig, 600.0f, 0.0f), false));
        ASSERT_EQ(deck.platterSource(), 0);
        // The press itself already sends a touch, at speed 0, before the hand has moved.
        EXPECT_EQ(rig.lastTouch(), "touch on 0.0000");
        const double start = rig.clockMs;
        // The small margin keeps a rounding error in the summed ticks from adding a step of almost
        // no length.
        while (rig.clockMs - start < 250.0 - 1e-9)
        {
            rig.clockMs = std::min(rig.clockMs + tickMs, start + 250.0);
            // A quarter turn in 250 ms is one turn a second, or 60 a minute, and 60 / 33 1/3 =
            // 1.8. Halfway, at 125 ms, the angle is pi / 4.
            const auto angle = static_cast<float>((rig.clockMs - start) / 250.0 * 0.5 * pi);
            deck.mouseDrag(mouseAt(deck, onPlatter(rig, 600.0f, angle), true));
            // The tick must follow the drag: it measures the turn made so far, and ahead of the
            // drag it would find the time moved on but the hand still.
            deck.tick();
            EXPECT_NEAR(rig.lastTouchSpeed(), 1.8f, 0.05f) << "ticks of " << tickMs << " ms";
        }
        deck.mouseUp(mouseAt(deck, onPlatter(rig, 600.0f, 0.5f * pi), true));
        EXPECT_EQ(rig.lastTouch(), "touch off 0.0000");
        EXPECT_EQ(deck.platterSource(), -1);
    }
}

// The real mouse through the window and the deck's own timer: the clock is the test's, moved on
// by uneven steps as a busy message loop grants them, and after each move of the hand the first
// tick of the timer reads its speed.
TEST(TurntableDeck, AQuarterTurnByTheRealMouseReadsAbout18)
{
    TurntableDeckRig rig;
    rig.useManualClock();
    UiDriver driver(rig.window);
    rig.deck.showView();
    // The real pointer stands on whole pixels. At this radius, about 260 pixels, a 9 ms step moves
    // it some 15 pixels, so rounding alone can shift a reading by a few percent.
    const auto at = [&rig](float angle) { return onPlatter(rig, 650.0f, angle).roundToInt(); };
    driver.press(at(0.0f));
    ASSERT_EQ(rig.deck.platterSource(), 0);
    // The speed the first tick after the call at that index sent, if one came yet.
    const auto speedSentAfter = [&rig](int index) -> std::optional<float>
    {
        // The speed is the last word of the entry: "touch on 1.8000" gives 1.8.
        for (int i = index; i < rig.model.calls.size(); ++i)
            if (rig.model.calls[i].startsWith("touch on"))
                return rig.model.calls[i].fromLastOccurrenceOf(" ", false, false).getFloatValue();
        return std::nullopt;
    };
    // One round of steps makes 117 ms, so two rounds reach 234 and a 15th step, cut to 16 ms, ends
    // at 250.
    constexpr double steps[] = {16.0, 11.0, 23.0, 16.0, 9.0, 25.0, 17.0};
    const double start = rig.clockMs;
    std::vector<float> speeds;
    for (size_t step = 0; rig.clockMs - start < 250.0 - 1e-9; ++step)
    {
        // The clock goes first, so a tick that comes as soon as the hand moves already measures
        // this step's time.
        rig.clockMs = std::min(rig.clockMs + steps[step % std::size(steps)], start + 250.0);
        // Counted before the drag, so that a tick during the drag is found too.
        const int calls = rig.model.calls.size();
        driver.dragTo(at(static_cast<float>((rig.clockMs - start) / 250.0 * 0.5 * pi)));
        // Without this wait two moves could fall into one tick and give one reading between them.
        ASSERT_TRUE(ovra::test::waitUntil([&] { return speedSentAfter(calls).has_value(); }))
            << "the deck's timer reads the hand";
        speeds.push_back(*speedSentAfter(calls));
    }
    ASSERT_GE(speeds.size(), 8u);
    juce::String seen;
    for (auto v : speeds)
        seen << juce::String(v, 2) << " ";
    // Sorted only after the message was put together, which so lists the speeds in the order they
    // came. The median keeps a single uneven reading from deciding the test.
    std::sort(speeds.begin(), speeds.end());
    EXPECT_NEAR(speeds[speeds.size() / 2], 1.8f, 0.1f) << seen;
    driver.release(at(0.5f * pi));
    rig.deck.close();
}

// platterSource() is the index of the pointer that holds the platter, or -1 when none does.
TEST(TurntableDeck, OnePointerHoldsThePlatterAndAnotherMayMoveTheFader)
{
    TurntableDeckRig rig;
    UiDriver driver(rig.window);
    ovra::test::TouchPointers fingers(rig.window);
    fingers.down(0, onPlatter(rig, 500.0f, 1.0f).roundToInt());
    EXPECT_EQ(rig.deck.platterSource(), 0);
    // Taken after the first grab, so the loop below sees only what follows it.
    const auto calls = rig.model.calls.size();
    fingers.down(1, onPlatter(rig, 500.0f, 2.0f).roundToInt());
    EXPECT_EQ(rig.deck.platterSource(), 0) << "the second pointer does not take the platter";
    // The hand's own ticks may go on meanwhile; the press lets go of nothing.
    for (int i = static_cast<int>(calls); i < rig.model.calls.size(); ++i)
        EXPECT_FALSE(rig.model.calls[i].startsWith("touch off")) << rig.model.calls[i];
    // The second finger lifts and comes down again on the fader, while the first still holds the
    // platter.
    fingers.up(1, onPlatter(rig, 500.0f, 2.0f).roundToInt());
    fingers.down(1, rig.atDesign(1475, 90));
    EXPECT_NEAR(rig.model.pad(0).getTurntablePitch(), 16.0f, 0.2f) << "the fader moves meanwhile";
    fingers.up(1, rig.atDesign(1475, 90));
    EXPECT_EQ(rig.deck.platterSource(), 0);

    // A press without a release first gives up what the pointer held, then grabs anew.
    rig.deck.mouseDown(mouseAt(rig.deck, onPlatter(rig, 400.0f, 0.0f), false));
    // Guards the index size() - 2 below, which would otherwise reach before the start of the log.
    ASSERT_GE(rig.model.calls.size(), 2);
    EXPECT_EQ(rig.model.calls[rig.model.calls.size() - 2], "touch off 0.0000");
    EXPECT_EQ(rig.model.calls[rig.model.calls.size() - 1], "touch on 0.0000");
    // mouseAt sends the main mouse, whose index is 0 like the first finger's, so lifting that
    // finger ends the new grab too.
    fingers.up(0, onPlatter(rig, 400.0f, 0.0f).roundToInt());
    EXPECT_EQ(rig.deck.platterSource(), -1);
}

TEST(TurntableDeck, ABarePlatterOffersTheLoadMenuAnUnboundOneCanStillBeHeld)
{
    TurntableDeckRig rig;
    UiDriver driver(rig.window);
    // The window has the keyboard, as the program's has when it is clicked: a menu shown while no
    // window of the program has it closes at its next look (every 50 ms), which a slow machine can
    // take before the count below.
    rig.window.toFront(true);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return rig.window.getPeer()->isFocused(); }));
    rig.model.pad(0).resetSampleInfo({});
    // Counted after the window has the focus and just before the click, so that the menu alone can
    // raise the number.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    driver.click(onPlatter(rig, 300.0f, 0.0f).roundToInt());
    EXPECT_GT(juce::Desktop::getInstance().getNumComponents(), windows) << "the load menu is shown";
    EXPECT_EQ(rig.deck.platterSource(), -1) << "nothing is grabbed";
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu closes through the message loop, not within the dismissing call, so the test waits
    // before it looks at the load requests.
    ASSERT_TRUE(
        ovra::test::waitUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ(rig.loadRequests, 0) << "a dismissed menu does nothing";

    // The pad is still bare and the press lands on the same point: only the missing binding turns
    // the menu into a grab.
    rig.model.model->setSelectedPad(-1);
    driver.press(onPlatter(rig, 300.0f, 0.0f).roundToInt());
    EXPECT_EQ(rig.deck.platterSource(), 0) << "no pad bound: the hand moves the platter anyway";
    driver.release(onPlatter(rig, 300.0f, 0.0f).roundToInt());
}

TEST(TurntableDeck, EscapeLeavesHelpModeFirstThenCloses)
{
    TurntableDeckRig rig;
    UiDriver driver(rig.window);
    rig.deck.showView();
    rig.window.help.setHelpMode(true);
    // A result of true means the deck used the key. The first Escape is spent on help mode, so the
    // view has to stay open.
    EXPECT_TRUE(rig.deck.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.window.help.isHelpMode());
    EXPECT_TRUE(rig.deck.isVisible());
    EXPECT_EQ(rig.closes, 0);
    EXPECT_TRUE(rig.deck.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.deck.isVisible());
    EXPECT_EQ(rig.closes, 1);
    EXPECT_FALSE(rig.deck.isTicking());
    EXPECT_FALSE(rig.deck.keyPressed(juce::KeyPress('s', juce::ModifierKeys::commandModifier, 's')))
        << "the menus' shortcuts keep working";
    EXPECT_FALSE(rig.model.model->isRunning()) << "closing neither stops nor disengages";
}

// Keys count from 1 and cues from 0, so key 3 is cue 2. The clock is the test's, and the hold is
// noticed in tick().
TEST(TurntableDeck, AHotCueKeyTapsAndAHoldClears)
{
    TurntableDeckRig rig;
    rig.useManualClock();
    rig.model.spinning = true;
    // The cue is stored as a fraction of the sample: position 2500 comes back as 0.25.
    rig.model.position = 2500;
    auto& deck = rig.deck;
    // Key events from elsewhere (no physical key down): the character decides.
    EXPECT_TRUE(deck.keyPressed(juce::KeyPress('3', {}, '3')));
    EXPECT_TRUE(deck.isCueKeyDown(2));
    EXPECT_FALSE(deck.keyPressed(juce::KeyPress('3', {}, '3'))) << "the auto-repeat records nothing";
    // 300 ms is still a tap, 600 ms below is a hold.
    rig.clockMs += 300.0;
    deck.tick();
    // No physical key is down, so this report of a changed key state reads as the release.
    deck.keyStateChanged(false);
    ASSERT_TRUE(rig.model.pad(0).effectiveCuePosition(2).has_value());
    EXPECT_FLOAT_EQ(*rig.model.pad(0).effectiveCuePosition(2), 0.25f);

    EXPECT_TRUE(deck.keyPressed(juce::KeyPress('3', {}, '3')));
    rig.clockMs += 600.0;
    deck.tick();
    // Checked before the release: the tick clears the cue while the key is still held.
    EXPECT_FALSE(rig.model.pad(0).effectiveCuePosition(2).has_value()) << "held 600 ms: cleared";
    // Were this release taken as a tap, it would record the cue again at the position just
    // cleared.
    deck.keyStateChanged(false);
    EXPECT_FALSE(rig.model.pad(0).effectiveCuePosition(2).has_value()) << "its release does nothing";
    EXPECT_FALSE(deck.isCueKeyDown(2));

    // Held on a cue that does not exist: nothing at all.
    const int notices = rig.model.notices;
    EXPECT_TRUE(deck.keyPressed(juce::KeyPress('8', {}, '8')));
    rig.clockMs += 700.0;
    deck.tick();
    deck.keyStateChanged(false);
    EXPECT_EQ(rig.model.notices, notices);
    EXPECT_FALSE(deck.keyPressed(juce::KeyPress('9', {}, '9')));
}

TEST(TurntableDeck, DropsAreTakenOnlyOntoAnEmptyBoundPad)
{
    TurntableDeckRig rig;
    // The first name is of an unsupported kind, and the second shows that the extension's case
    // does not matter.
    const juce::StringArray wav{"/tmp/notes.txt", "/tmp/beat.WAV"};
    EXPECT_FALSE(rig.deck.isInterestedInFileDrag(wav)) << "the pad already holds a sample";
    rig.model.pad(0).resetSampleInfo({});
    EXPECT_TRUE(rig.deck.isInterestedInFileDrag(wav)) << "one supported file is enough";
    EXPECT_FALSE(rig.deck.isInterestedInFileDrag({"/tmp/notes.txt"}));
    rig.deck.filesDropped(wav, 10, 10);
    EXPECT_EQ(rig.dropped, wav) << "the whole list goes to the owner";
    rig.model.model->setSelectedPad(-1);
    EXPECT_FALSE(rig.deck.isInterestedInFileDrag(wav)) << "no pad bound";
    // A deck on its own, without the rig's model, must refuse files rather than rely on a pad.
    ovra::ui::turntable::TurntableComponent bare;
    EXPECT_FALSE(bare.isInterestedInFileDrag(wav)) << "no model";
}

// Probes one point per control. The label lies on top of the platter, so the point (871, 1223)
// changes its answer with the pad's content.
TEST(TurntableDeck, HelpTargetsNameEachControlTheLabelOnlyOfALoadedPad)
{
    TurntableDeckRig rig;
    const struct
    {
        float x;
        float y;
        // The help id expected at the point; empty where no control lies, as at (60, 2000).
        const char* id;
    } cases[] = {{1625, 1967, "turntable.start-stop"},
                 {1695, 1785, "turntable.speed-33"},
                 {1697, 1660, "turntable.speed-45"},
                 {1693, 90, "turntable.speed-78"},
                 {826, 90, "turntable.pitch-range"},
                 {1390, 243, "turntable.quartz"},
                 {1200, 90, "turntable.pitch"},
                 {871, 1223, "turntable.label"},
                 {871, 700, "turntable.platter"},
                 {200, 250, "turntable.tonearm"},
                 {60, 2000, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(rig.deck.helpTargetAt(rig.atDesign(c.x, c.y)).id, c.id) << c.x << ", " << c.y;
    // The target's area is the control's own area in the deck's pixels, not just the point asked
    // about.
    EXPECT_EQ(rig.deck.helpTargetAt(rig.atDesign(1625, 1967)).area, rig.deck.startStopArea());
    rig.model.pad(0).resetSampleInfo({});
    EXPECT_EQ(rig.deck.helpTargetAt(rig.atDesign(871, 1223)).id, "turntable.platter") << "a bare platter";
}
} // namespace
