// The song views at the main view's full size (1317 x 839) over a song of 99 steps through
// eight segments with mixed overrides. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/bench/bench/ovra_benchmarks --benchmark_filter=Song
#include "sequencer/SongTimelineViewModel.h"
#include "sequencer/SongTrackerViewModel.h"
#include "support/SequencerProject.h"
#include "ui/CpuTime.h"
#include "ui/RunMessageLoop.h"
#include "ui/kit/MachineAssets.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
template <typename Model>
void wireSongModel(Model& model, ovra::test::SequencerProject& project)
{
    model.songState = &project.songs;
    model.sequencerState = &project.sequencer;
    model.mixPool = &project.mixes;
    model.setEditHistory(&project.history);
    model.projectTempo = [] { return 90.0; };
}

struct SongScene
{
    SongScene()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        for (int s = 0; s < 8; ++s)
            project.addEvent(s, 0, 0);
        for (int i = 0; i < 99; ++i)
            project.addStep(1, i % 8, 1 + i % 3, i % 4 == 0 ? std::optional<double>(100.0 + i) : std::nullopt);
        wireSongModel(timelineModel, project);
        wireSongModel(trackerModel, project);
        timeline.setViewModel(&timelineModel);
        timeline.setSize(1317, 839);
        timeline.setVisible(true);
        tracker.setViewModel(&trackerModel);
        tracker.setSize(1317, 839);
        tracker.setVisible(true);
    }
    ~SongScene() { ovra::ui::MachineAssets::releaseAll(); }

    ovra::test::SequencerProject project;
    ovra::SongTimelineViewModel timelineModel;
    ovra::SongTrackerViewModel trackerModel;
    ovra::ui::SongTimelineComponent timeline;
    ovra::ui::SongTrackerComponent tracker;
};

// A full repaint of the timeline while the song plays (the playhead moves every frame), at 1x
// and 2x (target: under 8 ms at 1x).
void BM_SongTimelinePlayingRepaint(benchmark::State& state)
{
    SongScene scene;
    const float scale = static_cast<float>(state.range(0));
    long long position = 0;
    scene.timeline.songPositionProvider = [&position] { return position; };
    scene.timelineModel.selectStep(scene.timelineModel.buildRows()[40].stepId);
    auto& view = scene.timeline;
    benchmark::DoNotOptimize(view.createComponentSnapshot(view.getLocalBounds(), true, scale));
    for (auto _ : state)
    {
        position += 480;
        view.tick();
        benchmark::DoNotOptimize(view.createComponentSnapshot(view.getLocalBounds(), true, scale));
    }
}
BENCHMARK(BM_SongTimelinePlayingRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A full repaint of the tracker with the cursor in the table and a playing row (target: under
// 8 ms at 1x).
void BM_SongTrackerRepaint(benchmark::State& state)
{
    SongScene scene;
    const float scale = static_cast<float>(state.range(0));
    int playing = 0;
    scene.tracker.playingStepProvider = [&playing] { return playing; };
    scene.trackerModel.setCursor(scene.trackerModel.buildRows()[5].stepId, 2);
    auto& view = scene.tracker;
    for (auto _ : state)
    {
        playing = (playing + 1) % 12;
        view.tick();
        benchmark::DoNotOptimize(view.createComponentSnapshot(view.getLocalBounds(), true, scale));
    }
}
BENCHMARK(BM_SongTrackerRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each song view open in a window with the song stopped, for 10 seconds: CPU of the whole
// process (target: under 2 % of a core).
template <typename View>
void measureOpenIdle(benchmark::State& state, View& view)
{
    view.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    view.showView();
    ovra::bench::runMessageLoopFor(1000);
    for (auto _ : state)
    {
        const double before = ovra::bench::cpuSecondsOf();
        ovra::bench::runMessageLoopFor(10000);
        state.counters["cpu_percent"] = 100.0 * (ovra::bench::cpuSecondsOf() - before) / 10.0;
    }
    view.close();
    view.removeFromDesktop();
}

void BM_SongTimelineOpenAndStoppedIdle(benchmark::State& state)
{
    SongScene scene;
    scene.timeline.songPositionProvider = [] { return -1LL; };
    measureOpenIdle(state, scene.timeline);
}
BENCHMARK(BM_SongTimelineOpenAndStoppedIdle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SongTrackerOpenAndStoppedIdle(benchmark::State& state)
{
    SongScene scene;
    scene.tracker.playingStepProvider = [] { return -1; };
    measureOpenIdle(state, scene.tracker);
}
BENCHMARK(BM_SongTrackerOpenAndStoppedIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
