// The editor's tick and its view navigation: the play cursor, looped playback from the play
// button, a sounding voice that follows range edits, the status line's countdown, zoom around a
// pointer, the wheel and the overview's requests.
#include "ui/waveform/WaveformEditorRig.h"

#include "engine/IEditorPlayback.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
// The engine's side as the editor sees it, scripted: the newest voice's position is what the
// test says it is, and every command is written down.
class ScriptedPlayback : public IEditorPlayback
{
public:
    void playPad(int pad) override
    {
        calls.push_back("play " + juce::String(pad));
        position = startOnPlay;
    }
    void cutPad(int pad) override
    {
        calls.push_back("cut " + juce::String(pad));
        position = -1;
    }
    void updatePlayingRegion(int pad, float, float, float) override
    {
        calls.push_back("update " + juce::String(pad));
    }
    int64_t newestVoicePosition(int) override { return position; }

    int64_t position = -1;
    int64_t startOnPlay = 0;
    std::vector<juce::String> calls;
};

struct Follow : ::testing::Test
{
    WaveformEditorRig rig;
    ScriptedPlayback playback;

    Follow() { rig.editor.services.playback = &playback; }

    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            rig.editor.timerCallback();
    }

    const ui::WaveformDisplayComponent& canvas() { return rig.editor.display(); }
};
} // namespace

TEST_F(Follow, ThePlayCursorFollowsTheNewestVoice)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    tick();
    EXPECT_FALSE(canvas().mPlayVisible);
    playback.position = 2500;
    tick();
    EXPECT_TRUE(canvas().mPlayVisible);
    EXPECT_EQ(canvas().mPlayPosition, 2500);
    EXPECT_TRUE(rig.editor.isPadSounding());
    EXPECT_TRUE(rig.editor.finePitchDialog().isPlaying());
    playback.position = -1;
    tick();
    EXPECT_FALSE(canvas().mPlayVisible);
    EXPECT_FALSE(rig.editor.isPadSounding());
    EXPECT_FALSE(rig.editor.finePitchDialog().isPlaying());

    // Another pad selected: the editor's pad is not watched.
    rig.loadBusy(1, 100);
    rig.pads.processor.getPadManager().setSelectedPad(1);
    playback.position = 30;
    tick();
    EXPECT_FALSE(canvas().mPlayVisible);
}

TEST_F(Follow, LoopedPlaybackFromThePlayButtonStartsAgainAndPlaybackFromElsewhereDoesNot)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    rig.setPlayRange(0, 2000, 7999);

    // Started from a pad or MIDI: not restarted.
    rig.editor.runAssignAction(ui::waveform::WaveformEditorComponent::AssignAction::loop);
    ASSERT_TRUE(rig.editor.isLoopPlayback());
    playback.position = 3000;
    tick();
    playback.position = -1;
    tick(3);
    EXPECT_TRUE(playback.calls.empty());

    // Started with the play button: restarted at the start point as soon as the voice ends.
    rig.editor.togglePlay();
    ASSERT_EQ(playback.calls, std::vector<juce::String>{"play 0"});
    ASSERT_TRUE(rig.editor.isPlaying());
    playback.position = 4000;
    tick();
    playback.position = -1;
    playback.startOnPlay = 2000;
    tick();
    EXPECT_EQ(playback.calls.back(), "play 0");
    EXPECT_EQ(canvas().mPlayPosition, 2000);
    EXPECT_TRUE(canvas().mPlayVisible);

    // Without Loop the voice simply ends.
    rig.editor.runAssignAction(ui::waveform::WaveformEditorComponent::AssignAction::loop);
    playback.calls.clear();
    playback.position = -1;
    tick(2);
    EXPECT_TRUE(playback.calls.empty());
}

TEST_F(Follow, ASoundingLoopFollowsRangeEditsAndRestartsWhenTheEndPassesTheCursor)
{
    rig.pads.processor.getPadManager().setZeroCrossingSnapEnabled(false);
    rig.loadBusy(0, 10000);
    rig.show(0);
    rig.setPlayRange(0, 1000, 8999);
    rig.editor.runAssignAction(ui::waveform::WaveformEditorComponent::AssignAction::loop);
    rig.editor.togglePlay();
    playback.position = 5000;
    tick(2); // the first tick sees the voice, the second remembers the range
    playback.calls.clear();

    // The end moved inward but still after the cursor: the voice is adjusted in place.
    rig.setPlayRange(0, 1000, 7999);
    tick();
    EXPECT_EQ(playback.calls, std::vector<juce::String>{"update 0"});

    // The end moved inward past the cursor: playback starts again at the start point.
    playback.calls.clear();
    playback.startOnPlay = 1000;
    rig.setPlayRange(0, 1000, 4000);
    tick();
    EXPECT_EQ(playback.calls, (std::vector<juce::String>{"cut 0", "play 0"}));
    EXPECT_EQ(canvas().mPlayPosition, 1000);

    // Nothing moved: nothing is sent.
    playback.calls.clear();
    playback.position = 1500;
    tick(3);
    EXPECT_TRUE(playback.calls.empty());
}

TEST_F(Follow, TimedMessagesLast120TicksAndProgressTextsStay)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    rig.setPlayRange(0, 100, 199);
    rig.editor.copySelection();
    ASSERT_EQ(rig.editor.statusText(), "Copied 100 samples");
    tick(119);
    EXPECT_EQ(rig.editor.statusTicksLeft(), 1);
    tick();
    EXPECT_TRUE(rig.editor.statusText().isEmpty());

    rig.editor.requestBpmDetection(); // no tempo and no analysis: says so for 120 ticks
    EXPECT_EQ(rig.editor.statusText(), "No BPM detected");
    tick(120);
    EXPECT_TRUE(rig.editor.statusText().isEmpty());

    rig.editor.setAnalysisController(&rig.analysis);
    rig.editor.requestBpmDetection();
    EXPECT_EQ(rig.editor.statusText(), "Analyzing...");
    tick(300);
    EXPECT_EQ(rig.editor.statusText(), "Analyzing...");
}

TEST_F(Follow, APitchChangeRepaintsTheReadOutsOnce)
{
    rig.loadBusy(0, 10000);
    rig.pad(0).setPadBpm(100.0);
    rig.show(0);
    tick(3);
    const int before = rig.editor.readoutRefreshes();
    rig.pad(0).getTree().setProperty(ids::pitch, 7.0, nullptr);
    tick(5);
    EXPECT_EQ(rig.editor.readoutRefreshes(), before + 1);
    EXPECT_FLOAT_EQ(rig.editor.shownPitch(), 7.0f);
    rig.pad(0).getTree().setProperty(ids::turntableCleanPitch, -2.0, nullptr);
    tick(5);
    EXPECT_EQ(rig.editor.readoutRefreshes(), before + 2);
    EXPECT_FLOAT_EQ(rig.editor.shownPitch(), 5.0f);
}

TEST_F(Follow, ZoomAroundAPixelKeepsTheSampleUnderIt)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    auto& editor = rig.editor;
    const int width = editor.display().getWidth();
    // 500 samples around the sample's middle.
    const auto middleView = [&]
    {
        editor.showWholeSample();
        editor.zoomAround(width, width / 2.0, 0.2);
        ASSERT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 4000, 6000}));
        editor.zoomAround(width, width / 2.0, 0.25);
        ASSERT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 4750, 5250}));
    };
    middleView();

    // Factors are held to 0.2..5; none at or below 0.
    const struct
    {
        double factor;
        int64_t span;
    } cases[] = {{0.05, 100}, {10.0, 2500}, {0.0, 500}, {-1.0, 500}, {2.0, 1000}};
    for (const auto& c : cases)
    {
        middleView();
        editor.zoomAround(width, width / 2.0, c.factor);
        EXPECT_EQ(editor.view().end - editor.view().start, c.span) << c.factor;
        EXPECT_EQ((editor.view().start + editor.view().end) / 2, 5000) << c.factor;
    }

    // At the left edge the first sample stays first.
    middleView();
    editor.zoomAround(width, 0.0, 0.5);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 4750, 5000}));

    // Never under 16 samples, never more than the whole sample, always inside it.
    for (int i = 0; i < 20; ++i)
        editor.zoomAround(width, 0.0, 0.2);
    EXPECT_EQ(editor.view().end - editor.view().start, 16);
    for (int i = 0; i < 20; ++i)
        editor.zoomAround(width, width, 5.0);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));
}

TEST_F(Follow, TheWheelZoomsVerticallyAndScrollsSideways)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    auto& editor = rig.editor;
    const float width = static_cast<float>(editor.display().getWidth());
    editor.zoomAround(static_cast<int>(width), 0.0, 0.2);
    editor.zoomAround(static_cast<int>(width), 0.0, 0.5);
    ASSERT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 0, 1000}));

    // A horizontal turn of 1.0 scrolls by a quarter of the view the other way: at the start
    // it stays there.
    juce::MouseWheelDetails sideways{1.0f, 0.0f, false, false, false};
    editor.wheelMoved(100.0f, sideways);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 0, 1000}));
    sideways.deltaX = -1.0f;
    editor.wheelMoved(100.0f, sideways);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 250, 1250}));
    sideways.isReversed = true;
    editor.wheelMoved(100.0f, sideways);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 0, 1000}));
    for (int i = 0; i < 50; ++i)
        editor.wheelMoved(100.0f, {-1.0f, 0.0f, false, false, false});
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 9000, 10000}));

    // A vertical turn zooms around the pointer by e^-dy.
    editor.wheelMoved(width, {0.0f, 1.0f, false, false, false});
    EXPECT_EQ(editor.view().end - editor.view().start, std::llround(1000.0 * std::exp(-1.0)));
    EXPECT_EQ(editor.view().end, 10000);
}

TEST_F(Follow, TheOverviewCentresTheViewOnItsRequest)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    auto& editor = rig.editor;
    editor.zoomAround(editor.display().getWidth(), 0.0, 0.2);
    editor.zoomAround(editor.display().getWidth(), 0.0, 0.5);
    editor.overviewRequested(6000, 7000);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 6000, 7000}));
    EXPECT_EQ(editor.overview().getViewStart(), 6000);
    EXPECT_EQ(editor.overview().getViewEnd(), 7000);
    editor.overviewRequested(0, 100); // centre 50: the view starts at the sample's start
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 0, 1000}));
    editor.overviewRequested(9900, 10000);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 9000, 10000}));

    // The view is remembered for the pad.
    rig.loadBusy(1, 500);
    rig.show(1);
    rig.show(0);
    EXPECT_EQ(editor.view(), (ui::waveform::ViewRange{10000, 9000, 10000}));
}
} // namespace ovra::test
