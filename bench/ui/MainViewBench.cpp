// The main view's own costs: start to first paint, the memory readout's tick in SP-1200 mode
// and the view's idle load, alone and with the mixer desk open. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=MainView
#include "ui/RunMessageLoop.h"
#include "ui/editor/PluginEditor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/face/FaceRig.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/MachineView.h"
#include "ui/mixer/MixerDeskComponent.h"

#include <benchmark/benchmark.h>

namespace
{
// From nothing to the first picture of the whole screen: processor, editor, main view and one
// paint (target: under 1.5 s).
void BM_MainViewStartToFirstPaint(benchmark::State& state)
{
    for (auto _ : state)
    {
        ovra::test::TempFolder folder;
        ovra::test::ProcessorWithOwnSettings owner(folder.path(), "MainViewBench",
                                                   juce::AudioProcessor::wrapperType_Standalone);
        ovra::ui::PluginEditor editor(*owner.processor);
        benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds()));
    }
}
BENCHMARK(BM_MainViewStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// Twelve ticks of the SP-1200 memory readout over 100 segments with events and 20 songs: one
// tick measures the sequence region, eleven reuse it (targets: 1 ms a tick, 5 ms measuring).
void BM_MainViewReadoutTwelveTicks(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::FaceRig rig;
        auto& processor = rig.processor();
        for (int segment = 0; segment < 100; ++segment)
            for (int hit = 0; hit < 16; ++hit)
                rig.addHit(segment, hit % 32, hit * 24);
        auto songs = processor.getProjectState().getOrCreateChildWithName(ovra::ids::songs, nullptr);
        for (int song = 0; song < 20; ++song)
        {
            juce::ValueTree node(ovra::ids::song);
            juce::ValueTree steps(ovra::ids::steps);
            for (int step = 0; step < 8; ++step)
                steps.appendChild(
                    juce::ValueTree(ovra::ids::step).setProperty(ovra::ids::segment, step, nullptr), nullptr);
            node.appendChild(steps, nullptr);
            songs.appendChild(node, nullptr);
        }
        ovra::ui::PluginEditor editor(processor);
        auto& view = *editor.machineView();
        processor.getSettingsStore().set(ovra::ids::sp1200Mode, 2);
        ovra::test::deliverQueuedMessages();
        for (auto _ : state)
            for (int tick = 0; tick < 12; ++tick)
                view.updateRemReadout();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_MainViewReadoutTwelveTicks)->Unit(benchmark::kMillisecond);

// The share of one core the idle screen takes over 10 s with its timers running (target:
// under 2 %).
void BM_MainViewIdleLoad(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::TempFolder folder;
        ovra::test::ProcessorWithOwnSettings owner(folder.path(), "MainViewIdle",
                                                   juce::AudioProcessor::wrapperType_Standalone);
        ovra::ui::PluginEditor editor(*owner.processor);
        editor.addToDesktop(0);
        editor.setVisible(true);
        ovra::bench::runMessageLoopFor(1000); // first paints of the window
        for (auto _ : state)
            state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
        editor.removeFromDesktop();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_MainViewIdleLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the mixer desk open over the stock kit's 32 pads, with a stored mix to compare,
// at rest (no device, nothing playing): the desk's timer, its header and its 33 meters
// (target: under 0.5 %).
void BM_MainViewMixerDeskAtRest(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::TempFolder folder;
        ovra::test::ProcessorWithOwnSettings owner(folder.path(), "MainViewMixerDesk",
                                                   juce::AudioProcessor::wrapperType_Standalone);
        auto& processor = *owner.processor;
        for (int pad = 0; pad < 32; ++pad)
            processor.getPadManager().padParameters(pad).resetSampleInfo("bench:pad" + juce::String(pad));
        ovra::ui::PluginEditor editor(processor);
        editor.addToDesktop(0);
        editor.setVisible(true);
        auto& view = *editor.machineView();
        view.openView(ovra::ui::ViewId::mixerDesk);
        view.mixCompare().saveMixerMix();
        ovra::bench::runMessageLoopFor(1000); // first paints of the window and the desk
        auto* desk = view.mixerDesk();
        const int paintsBefore = desk != nullptr ? desk->paintCount() : 0;
        for (auto _ : state)
            state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
        state.counters["deskShowing"] = desk != nullptr && desk->isShowing() ? 1 : 0;
        state.counters["deskPaints"] = desk != nullptr ? desk->paintCount() - paintsBefore : 0;
        editor.removeFromDesktop();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_MainViewMixerDeskAtRest)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
