// The master control panel's costs. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=MasterControl
#include "performance/PerformanceModeManager.h"
#include "support/ProjectModel.h"
#include "ui/CpuTime.h"
#include "ui/RunMessageLoop.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/MachineAssets.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"

#include <benchmark/benchmark.h>

namespace
{
// Counts its own paints; the panel inside it is not opaque, so any repaint of the panel's area
// (the LCD's included) paints this host too.
class PaintCountingHost : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::black);
    }
    int paints = 0;
};

// The panel with the front-panel models over a project model, as the face wires it.
struct PanelBench
{
    PanelBench()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        panel.setMenuNavigationManager(&menus);
        panel.setScreenModeManager(&screen);
        panel.setPerformanceModeManager(&performance);
        panel.setPadManager(&project.pads);
        panel.setSequencerState(&project.sequencer);
        panel.setEditHistory(&project.history);
        panel.setBounds(0, 0, 400, 640);
        panel.refreshLcd();
    }
    ~PanelBench() { ovra::ui::MachineAssets::releaseAll(); }

    ProjectModel project;
    ovra::frontpanel::MenuNavigationManager menus;
    ovra::frontpanel::ScreenModeManager screen;
    ovra::performance::PerformanceModeManager performance{project.pads};
    ovra::ui::MasterControlComponent panel;
};

// The panel's whole paint (target: under 4 ms at 1x).
void BM_MasterControlPaint(benchmark::State& state)
{
    PanelBench bench;
    const float scale = (float)state.range(0);
    benchmark::DoNotOptimize(bench.panel.createComponentSnapshot(bench.panel.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench.panel.createComponentSnapshot(bench.panel.getLocalBounds(), true, scale));
}
BENCHMARK(BM_MasterControlPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A tempo change redraws the home page, then the LCD paints what changed (target: under 0.5 ms).
void BM_MasterControlRefreshLcdWithRepaint(benchmark::State& state)
{
    PanelBench bench;
    auto& lcd = bench.panel.lcd();
    double tempo = 90.0;
    for (auto _ : state)
    {
        tempo = tempo > 100.0 ? 90.0 : tempo + 1.0;
        bench.screen.setTempo(tempo); // the panel's refreshLcd
        benchmark::DoNotOptimize(lcd.createComponentSnapshot(lcd.getLocalBounds(), true, 1.0f));
    }
}
BENCHMARK(BM_MasterControlRefreshLcdWithRepaint)->Unit(benchmark::kMicrosecond);

// The home page at rest for 10 s on a window, with the face's 33 ms song follow running
// (target: no repaint, under 2 % of one core): the host's paints and the CPU share of the whole
// process.
void BM_MasterControlHomePageIdle(benchmark::State& state)
{
    PanelBench bench;
    PaintCountingHost host;
    host.setBounds(0, 0, 400, 640);
    host.addAndMakeVisible(bench.panel);
    host.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    host.setVisible(true);
    auto& panel = bench.panel;
    struct Follow : juce::Timer
    {
        explicit Follow(ovra::ui::MasterControlComponent& p)
            : mPanel(p)
        {
        }
        void timerCallback() override
        {
            if (mPanel.canFollowSong())
            {
                mPanel.followSongPosition();
                mPanel.drawSongTime();
            }
        }
        ovra::ui::MasterControlComponent& mPanel;
    } follow(panel);
    ovra::bench::runMessageLoopFor(500); // first paints of the window
    for (auto _ : state)
    {
        host.paints = 0;
        if (state.range(0) != 0)
            follow.startTimer(33);
        const double processBefore = ovra::bench::cpuSecondsOf(RUSAGE_SELF);
        const double threadBefore = ovra::bench::cpuSecondsOf(RUSAGE_THREAD);
        ovra::bench::runMessageLoopFor(10000);
        const double process = ovra::bench::cpuSecondsOf(RUSAGE_SELF) - processBefore;
        const double thread = ovra::bench::cpuSecondsOf(RUSAGE_THREAD) - threadBefore;
        follow.stopTimer();
        state.counters["process_cpu_percent"] = 100.0 * process / 10.0;
        state.counters["message_thread_cpu_percent"] = 100.0 * thread / 10.0;
        state.counters["paints"] = host.paints;
    }
    host.removeFromDesktop();
}
// Arg 0 runs the same window without the song follow: the cost of the loop and the display.
BENCHMARK(BM_MasterControlHomePageIdle)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
