// The main view's services on the message thread: one step of a strip drag (the live write and
// the mix state handed to the engine), one tick of the view's timer with nothing changed, and the
// tick that polls the MIDI controllers when none came or went.
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=MainViewServices
#include "midi/MidiRouter.h"
#include "processor/PluginProcessor.h"
#include "support/ScriptedMidiDevices.h"
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceRig.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/MachineView.h"

#include <benchmark/benchmark.h>

namespace
{
// Target: under 50 us a step.
void BM_MainViewServicesStripDragStep(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::FaceRig rig;
        ovra::ui::PluginEditor editor(rig.processor());
        auto& edits = editor.machineView()->stripEdits();
        const ovra::ui::MixerStripRef group{1, 2};
        edits.beginStripGesture(group, ovra::StripField::eqHigh, 0.0f);
        float value = 0.0f;
        for (auto _ : state)
        {
            value = value > 11.0f ? 0.0f : value + 0.25f;
            edits.updateStripGesture(group, ovra::StripField::eqHigh, value);
        }
        edits.endStripGesture(group, ovra::StripField::eqHigh, value);
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_MainViewServicesStripDragStep)->Unit(benchmark::kMicrosecond);

// Target: under 0.2 ms a tick.
void BM_MainViewServicesQuietTick(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::FaceRig rig;
        ovra::ui::PluginEditor editor(rig.processor());
        auto& view = *editor.machineView();
        for (auto _ : state)
            view.runTimerDuties();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_MainViewServicesQuietTick)->Unit(benchmark::kMicrosecond);

// The one tick in twelve that polls the controllers, with three connected and none changed.
// Target: under 0.2 ms a tick.
void BM_MainViewServicesTickWithUnchangedMidiPoll(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::FaceRig rig;
        ovra::test::ScriptedControllers controllers(rig.processor().getMidiRouter().getDeviceManager());
        controllers.plug("Pad Unit", "20-0");
        controllers.plug("Desk Controller", "24-0");
        controllers.plug("Keys", "28-0");
        ovra::ui::PluginEditor editor(rig.processor());
        auto& view = *editor.machineView();
        view.runTimerDuties(); // the first poll sets the baseline
        for (auto _ : state)
        {
            state.PauseTiming();
            for (int tick = 0; tick < 11; ++tick)
                view.runTimerDuties();
            state.ResumeTiming();
            view.runTimerDuties();
        }
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_MainViewServicesTickWithUnchangedMidiPoll)->Unit(benchmark::kMicrosecond);
} // namespace
