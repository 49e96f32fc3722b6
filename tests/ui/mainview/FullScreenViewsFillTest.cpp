// Every full-screen view takes the whole window it has, landscape and upright: no band of the
// background above, below or beside it, and at the default and upright sizes no scaling.
#include "ui/mainview/MachineViewLayout.h"
#include "ui/mainview/MainViewRig.h"

#include "padedit/UndoableSampleLoader.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/settings/SettingsView.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"
#include "ui/turntable/TurntableComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
// One row of the table both tests walk through. Opening a view and fetching its component are
// separate calls, so a test can deliver queued messages between them and look at the component
// only afterwards. The name goes into failure messages and snapshot file names.
struct FullScreenCase
{
    const char* name;
    std::function<void(ui::mainview::MachineView&)> open;
    std::function<juce::Component*(ui::mainview::MachineView&)> view;
    // Laid out at least this wide: a narrower window shows the view scaled to its width.
    int minWidth = ovra::ui::mainview::fullScreenMinWidth;
};

const std::vector<FullScreenCase>& fullScreenCases()
{
    // Rows without a fourth value (tracker, turntable, settings) keep the default minimum width.
    // Sequencer and piano roll return the same component, so a test must close one before it opens
    // the other, or the second would already be visible. The waveform row opens pad 0 and needs a
    // sample there.
    static const std::vector<FullScreenCase> cases{
        {"sequencer", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::drumGrid); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.drumGridEditor(); },
         ovra::ui::mainview::toolbarViewMinWidth},
        {"pianoroll", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::pianoRoll); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.drumGridEditor(); },
         ovra::ui::mainview::toolbarViewMinWidth},
        {"timeline", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::songTimeline); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.songTimeline(); },
         ovra::ui::mainview::toolbarViewMinWidth},
        {"tracker", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::songTracker); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.songTracker(); }},
        {"rack", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::effectsRack); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.effectsRack(); },
         ovra::ui::mainview::toolbarViewMinWidth},
        {"mixer", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::mixerDesk); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.mixerDesk(); },
         ovra::ui::mainview::mixerDeskMinWidth},
        {"turntable", [](ui::mainview::MachineView& v) { v.openView(ovra::ui::ViewId::turntable); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.turntable(); }},
        {"waveform", [](ui::mainview::MachineView& v) { v.openWaveformEditor(0); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return v.waveformEditor(); },
         ovra::ui::mainview::toolbarViewMinWidth},
        {"settings", [](ui::mainview::MachineView& v) { v.showSettings(); },
         [](ui::mainview::MachineView& v) -> juce::Component* { return &v.settingsView(); }},
    };
    return cases;
}

// Writes a short stereo tone to a file and loads it on pad 0. It returns void because the ASSERT
// macros need that, and a failed one leaves only this function, not the calling test.
void loadToneOnFirstPad(PluginProcessor& processor, const TempFolder& files)
{
    constexpr int samples = 6000;
    juce::AudioBuffer<float> audio(2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            audio.setSample(c, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
    // 6000 samples at 44100 Hz last about 0.14 seconds; a step of 0.05 radians makes a sine of
    // about 351 Hz, and the 0.5 peak stays clear of clipping.
    const auto file = files.file("fill-tone.wav");
    {
        // The writer owns the stream and finishes the file when it is destroyed, so this scope
        // must end before the file is loaded.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 2, 24, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(audio, 0, samples);
    }
    const auto result = processor.getSampleLoader().loadSampleFile(0, file);
    ASSERT_TRUE(result.ok) << result.error;
    deliverQueuedMessages();
}
} // namespace

TEST(FullScreenViewsFill, EachViewCoversTheWholeWindowLandscapeAndUpright)
{
    MainViewRig rig;
    TempFolder files;
    // Loaded before the loop, as the waveform case in every round depends on it.
    loadToneOnFirstPad(rig.rig.processor(), files);
    auto& view = *rig.view;
    view.setVisible(true);
    // Two landscape and two upright windows; the last is the first one turned on its side.
    for (const auto& [w, h] : {std::pair{894, 671}, std::pair{894, 647}, std::pair{700, 1000}, std::pair{671, 894}})
    {
        view.setSize(w, h);
        for (const auto& c : fullScreenCases())
        {
            const auto where = juce::String(c.name) + " at " + juce::String(w) + "x" + juce::String(h);
            c.open(view);
            deliverQueuedMessages();
            auto* shown = c.view(view);
            ASSERT_NE(shown, nullptr) << where;
            // The bounds leave the transform out: a view laid out 1000 wide and scaled by 0.7
            // still reports 1000 but covers 700.
            ASSERT_TRUE(shown->isVisible()) << where;
            // What the view covers in the window: its bounds through its transform.
            const auto covered = shown->getBounds().toFloat().transformedBy(shown->getTransform());
            // Layout sizes are whole pixels, so a scaled view can miss the window's edge by a
            // fraction; the tolerances allow for that.
            EXPECT_NEAR(covered.getX(), 0.0f, 0.5f) << where;
            EXPECT_NEAR(covered.getY(), 0.0f, 0.5f) << where;
            EXPECT_NEAR(covered.getWidth(), static_cast<float>(w), 1.0f) << where;
            EXPECT_NEAR(covered.getHeight(), static_cast<float>(h), 1.0f) << where;
            // A view lays itself out at the window's own size, its text at its design size, unless
            // the window is narrower than the view's toolbar needs.
            if (w >= c.minWidth)
            {
                EXPECT_TRUE(shown->getTransform().isIdentity()) << where;
            }
            else
            {
                // Laid out at exactly its minimum while covering the window's width, the view must
                // be scaled by w / minWidth.
                EXPECT_EQ(shown->getWidth(), c.minWidth) << where;
            }
            // View and size are both in the name, so the nine cases at four sizes write 36
            // separate pictures.
            ComponentSnapshot::renderAndWrite(view, juce::String("fullscreen-") + c.name + "-" + juce::String(w)
                                                        + "x" + juce::String(h));
            view.closeFullScreenViews(nullptr);
            deliverQueuedMessages();
            // A view left open could satisfy the next case's visibility check without having been
            // opened by it, so the test stops here.
            ASSERT_FALSE(view.isFullScreenViewShowing()) << where;
        }
    }
}

TEST(FullScreenViewsFill, AShownViewFollowsTheWindowWhenItIsResized)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    view.setSize(894, 671);
    for (const auto& c : fullScreenCases())
    {
        if (juce::String(c.name) == "waveform")
            continue; // it opens only on a pad with a sample; the first test covers it
        c.open(view);
        deliverQueuedMessages();
        auto* shown = c.view(view);
        ASSERT_TRUE(shown != nullptr && shown->isVisible()) << c.name;
        // The resize comes while the view is open, and nothing is reopened or delivered before
        // measuring, so the new layout has to happen within this call.
        view.setSize(700, 1000);
        const auto covered = shown->getBounds().toFloat().transformedBy(shown->getTransform());
        EXPECT_NEAR(covered.getWidth(), 700.0f, 1.0f) << c.name;
        EXPECT_NEAR(covered.getHeight(), 1000.0f, 1.0f) << c.name;
        view.closeFullScreenViews(nullptr);
        deliverQueuedMessages();
        // Back to landscape with the view closed, so that the next case opens at the same size and
        // its resize is a real change.
        view.setSize(894, 671);
    }
}
} // namespace ovra::test
