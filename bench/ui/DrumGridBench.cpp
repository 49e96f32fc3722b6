// The drum grid editor over the largest segment a user makes by hand: 99 bars of sixteenths on
// all 32 pads (50,688 notes). A full repaint while playing (1x and 2x), the repaint after an edit,
// one step of a 1,000-note drag to its painted frame, the 600 s waveform built in one timer tick, and the grid's idle load
// over the main view. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/bench/bench/ovra_benchmarks --benchmark_filter=DrumGrid
#include "ui/RunMessageLoop.h"

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "sequencer/InternalTransportSource.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/editor/PluginEditor.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/MachineView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int bars = 99;
constexpr int sixteenthsPerBar = 16;

// A processor whose active segment holds 99 bars of sixteenths on every pad, with the grid wired
// to it and shown at the default window size.
struct FullSegmentGrid
{
    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner{folder.path(), "DrumGridBench",
                                               juce::AudioProcessor::wrapperType_Standalone};
    ovra::ui::drumgrid::DrumGridEditorComponent grid;
    std::vector<int> firstBarIds;

    FullSegmentGrid()
    {
        auto& p = *owner.processor;
        auto& sequencer = p.getSequencerState();
        const int segment = sequencer.getActiveSegment();
        juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ovra::ids::lengthBars, bars, nullptr);
        juce::ValueTree events = sequencer.segment(segment).getEventsTree();
        for (int bar = 0; bar < bars; ++bar)
            for (int step = 0; step < sixteenthsPerBar; ++step)
                for (int pad = 0; pad < 32; ++pad)
                {
                    ovra::EventRecord e;
                    e.eventPad = pad;
                    e.tick = (bar * sixteenthsPerBar + step) * 240;
                    e.velocity = 0.5f + 0.5f * static_cast<float>(step % 4) / 3.0f;
                    e.eventId = sequencer.takeNextEventId();
                    juce::ValueTree node(ovra::ids::event);
                    ovra::SegmentEvents::writeEvent(node, e);
                    events.appendChild(node, nullptr);
                }
        grid.setPadManager(&p.getPadManager());
        grid.services.sequencerState = &sequencer;
        grid.services.editHistory = &p.getEditHistory();
        grid.services.transport = &p.getEngine().getInternalTransport();
        grid.services.sampleCache = &p.getEngine().getSampleCache();
        grid.setSize(894, 671);
        grid.open();
    }
};

// A full repaint of the grid while the segment plays, the playhead placed by the timer (target:
// under 8 ms at 1x), at zoom 1 (0) and zoomed in eight steps (1), at 1x and 2x.
void BM_DrumGridRepaintPlaying(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        FullSegmentGrid rig;
        auto& transport = rig.owner.processor->getEngine().getInternalTransport();
        transport.playing.store(true);
        if (state.range(0) == 1)
            for (int i = 0; i < 8; ++i)
                rig.grid.stepTimeZoom(1);
        const float scale = static_cast<float>(state.range(1));
        // The pads' waveforms arrive over the first ticks after opening; the frames measured are
        // those of the segment playing on.
        for (int tick = 0; tick < 40; ++tick)
        {
            benchmark::DoNotOptimize(rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, scale));
            rig.grid.timerCallback();
        }
        double position = 0.0;
        for (auto _ : state)
        {
            position += 0.1;
            transport.position.store(position);
            rig.grid.timerCallback();
            benchmark::DoNotOptimize(rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, scale));
        }
        transport.playing.store(false);
        state.counters["notes"] = bars * sixteenthsPerBar * 32;
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_DrumGridRepaintPlaying)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond);

// The first full repaint after an edit of one note (its velocity), when the notes are drawn
// again: what an edit, an undo or a zoom costs to show, at zoom 1 (0) and zoomed in eight steps (1).
void BM_DrumGridRepaintAfterEdit(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        FullSegmentGrid rig;
        if (state.range(0) == 1)
            for (int i = 0; i < 8; ++i)
                rig.grid.stepTimeZoom(1);
        for (int tick = 0; tick < 40; ++tick)
        {
            benchmark::DoNotOptimize(rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f));
            rig.grid.timerCallback();
        }
        auto& sequencer = *rig.grid.services.sequencerState;
        juce::ValueTree note = sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getChild(0);
        bool loud = false;
        for (auto _ : state)
        {
            loud = !loud;
            note.setProperty(ovra::ids::velocity, loud ? 1.0 : 0.5, nullptr);
            benchmark::DoNotOptimize(rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f));
        }
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_DrumGridRepaintAfterEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What one playhead step costs while playing: the timer places the line and only the strips of
// the old and the new line are painted again (target: under 8 ms).
void BM_DrumGridPlayheadStep(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        FullSegmentGrid rig;
        auto& grid = rig.grid;
        auto& transport = rig.owner.processor->getEngine().getInternalTransport();
        transport.playing.store(true);
        double position = 0.0;
        for (auto _ : state)
        {
            const int before = grid.playhead().x;
            position += 0.1;
            transport.position.store(position);
            grid.timerCallback();
            const int after = grid.playhead().x;
            const auto area = grid.gridArea();
            for (const int x : {before, after})
                if (x >= 0)
                    benchmark::DoNotOptimize(grid.createComponentSnapshot({x - 2, area.getY(), 4, area.getHeight()}));
        }
        transport.playing.store(false);
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_DrumGridPlayheadStep)->Unit(benchmark::kMillisecond);

// One move of a drag of 1,000 selected notes, written live and painted (target: under 16 ms);
// the release commits one "Move Hit".
void BM_DrumGridThousandNoteDrag(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        FullSegmentGrid rig;
        auto& grid = rig.grid;
        auto& sequencer = *grid.services.sequencerState;
        const auto& events = sequencer.segment(sequencer.getActiveSegment()).getEventsTree();
        std::vector<int> ids;
        for (int i = 0; i < 1000; ++i)
            ids.push_back(static_cast<int>(events.getChild(i).getProperty(ovra::ids::eventId)));
        grid.setSelection(ids, ids.front());
        const auto first = ovra::SegmentEvents::readEvent(events.getChild(0));
        const auto bounds = grid.rowBounds(grid.rowOfEvent(first));
        const juce::Point<float> press(static_cast<float>(grid.xOf(first.tick)) + 2.0f,
                                       static_cast<float>(bounds.getCentreY()));
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&](juce::Point<float> at, bool dragged)
        {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, &grid, &grid, now, press, now, 1, dragged);
        };
        grid.mouseDown(event(press, false));
        float dx = 0.0f;
        for (auto _ : state)
        {
            dx = dx > 200.0f ? 6.0f : dx + 7.0f;
            grid.mouseDrag(event(press + juce::Point<float>(dx, 0.0f), true));
            benchmark::DoNotOptimize(grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f));
        }
        grid.mouseUp(event(press + juce::Point<float>(dx, 0.0f), true));
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_DrumGridThousandNoteDrag)->Unit(benchmark::kMillisecond);

// The waveform of a 600 s sample built in the timer tick after a paint asked for it.
void BM_DrumGridSixHundredSecondWaveform(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        FullSegmentGrid rig;
        auto& p = *rig.owner.processor;
        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, 26040 * 600);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < sound->getNumSamples(); ++i)
                sound->setSample(c, i, 0.5f * std::sin(0.01f * static_cast<float>(i)));
        p.getEngine().getSampleCache().insertProcessed("bench:grid-long", sound, 26040.0);
        p.getPadManager().padParameters(0).resetSampleInfo("bench:grid-long");
        for (auto _ : state)
        {
            state.PauseTiming();
            rig.grid.close();
            rig.grid.open();
            rig.grid.setRowScroll(0);
            benchmark::DoNotOptimize(rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f));
            state.ResumeTiming();
            rig.grid.timerCallback();
        }
        state.counters["built"] = rig.grid.hasWaveformFor("bench:grid-long") ? 1.0 : 0.0;
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_DrumGridSixHundredSecondWaveform)->Unit(benchmark::kMillisecond)->Iterations(3);

// The share of one core the program's window takes over 10 s with the grid shown and nothing
// playing, its 16 ms tick running (target: under 2 %); with the grid closed for comparison (1).
void BM_DrumGridIdleLoad(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::TempFolder folder;
        ovra::test::ProcessorWithOwnSettings owner(folder.path(), "DrumGridIdle",
                                                   juce::AudioProcessor::wrapperType_Standalone);
        ovra::ui::PluginEditor window(*owner.processor);
        window.addToDesktop(0);
        window.setVisible(true);
        if (state.range(0) == 0)
            window.machineView()->openView(ovra::ui::ViewId::drumGrid);
        ovra::bench::runMessageLoopFor(1000);
        for (auto _ : state)
            state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
        window.removeFromDesktop();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_DrumGridIdleLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
