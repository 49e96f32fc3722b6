// The song views' play button shows what the transport does: a transport started or stopped by
// another view (the grid's play, a pattern that runs outside song mode, so no song position
// moves) is drawn on the button within a tick, and its click then does what it showed.
#include "ui/RepaintRequests.h"
#include "ui/mainview/MainViewRig.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
namespace
{
struct SongButtonRig
{
    SongButtonRig()
    {
        processor().getSettingsStore().set(ids::loadStockSamplesOnStartup, false);
        processor().prepareToPlay(44100.0, 512);
    }
    ~SongButtonRig() { processor().releaseResources(); }
    PluginProcessor& processor() { return main.rig.processor(); }
    void render(int blocks)
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            processor().processBlock(audio, midi);
        }
    }
    MainViewRig main;
};

TEST(SongPlayButton, ATransportStartedOrStoppedElsewhereIsDrawnOnBothSongViewsButtons)
{
    SongButtonRig rig;
    auto& view = *rig.main.view;
    auto& transport = rig.processor().getEngine().getInternalTransport();
    for (const auto which :
         {ovra::ui::ViewId::songTimeline, ovra::ui::ViewId::songTracker})
    {
        view.openView(which);
        const bool timeline = which == ovra::ui::ViewId::songTimeline;
        juce::Component* shown = timeline ? static_cast<juce::Component*>(view.songTimeline())
                                  : static_cast<juce::Component*>(view.songTracker());
        ASSERT_TRUE(shown != nullptr && shown->isVisible()) << static_cast<int>(which);
        const auto button = timeline ? view.songTimeline()->playButtonArea() : view.songTracker()->playButtonArea();
        const auto tick = [&] { timeline ? view.songTimeline()->tick() : view.songTracker()->tick(); };
        auto* repaints = new RepaintRequests(*shown);
        shown->setCachedComponentImage(repaints);
        // Painted once as the window would, stopped.
        juce::Image canvas(juce::Image::ARGB, shown->getWidth(), shown->getHeight(), true);
        juce::Graphics g(canvas);
        shown->paintEntireComponent(g, false);
        tick();

        for (const bool playing : {true, false})
        {
            repaints->areas.clear();
            // As another view's play and stop do: the pattern runs, no song position moves.
            transport.position.store(0.0);
            transport.playing.store(playing);
            rig.render(4);
            tick();
            EXPECT_TRUE(repaints->asked(button))
                << "view " << static_cast<int>(which) << (playing ? ": started" : ": stopped");
        }
        shown->setCachedComponentImage(nullptr);
    }
}
} // namespace
} // namespace ovra::test
