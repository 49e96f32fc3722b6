// The main menus panel and the sampling meter. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter='MainMenus|SamplingMeter|OpenMenu'
#include "performance/PerformanceModeManager.h"
#include "support/ProjectModel.h"
#include "ui/CpuTime.h"
#include "ui/RunMessageLoop.h"
#include "ui/frontpanel/MainMenusComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/MachineAssets.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"

#include <benchmark/benchmark.h>

namespace
{
// The two panels of the upper face on one window, on the same menu model.
struct MenusScene
{
    MenusScene()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        panel.setMenuNavigationManager(&menus);
        panel.setScreenModeManager(&screen);
        panel.setPerformanceModeManager(&performance);
        panel.setPadManager(&project.pads);
        panel.setSequencerState(&project.sequencer);
        panel.setEditHistory(&project.history);
        menusPanel.setMenuNavigationManager(&menus);
        host.setBounds(0, 0, 1190, 640);
        panel.setBounds(0, 0, 400, 640);
        menusPanel.setBounds(410, 0, 780, 400);
        host.addAndMakeVisible(panel);
        host.addAndMakeVisible(menusPanel);
        panel.refreshLcd();
    }
    ~MenusScene() { ovra::ui::MachineAssets::releaseAll(); }

    // Ten seconds on a window: the share of one core the whole process used.
    double cpuPercentOverTenSeconds()
    {
        host.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        host.setVisible(true);
        ovra::bench::runMessageLoopFor(500);
        const double before = ovra::bench::cpuSecondsOf();
        ovra::bench::runMessageLoopFor(10000);
        const double used = ovra::bench::cpuSecondsOf() - before;
        host.removeFromDesktop();
        return 100.0 * used / 10.0;
    }

    ProjectModel project;
    ovra::frontpanel::MenuNavigationManager menus;
    ovra::frontpanel::ScreenModeManager screen;
    ovra::performance::PerformanceModeManager performance{project.pads};
    juce::Component host;
    ovra::ui::MasterControlComponent panel;
    ovra::ui::MainMenusComponent menusPanel;
};

// The menus panel's whole paint at 1x and 2x (target: under 3 ms at 1x).
void BM_MainMenusPaint(benchmark::State& state)
{
    MenusScene scene;
    scene.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    const float scale = (float)state.range(0);
    auto& menus = scene.menusPanel;
    for (auto _ : state)
        benchmark::DoNotOptimize(menus.createComponentSnapshot(menus.getLocalBounds(), true, scale));
}
BENCHMARK(BM_MainMenusPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Sampling mode on the record page with a moving input level: the 33 ms meter for 10 s
// (target: under 3 % of one core).
void BM_SamplingMeterCpu(benchmark::State& state)
{
    // An open input whose level moves, never recording.
    struct MovingInput final : ovra::ui::PanelSamplingServices
    {
        int openSamplingInput() override { return 0; }
        bool isSamplingInputActive() override { return true; }
        float getInputLevel() override { return 0.02f + 0.01f * (float)(++tick % 10); }
        int tick = 0;
        // The rest answers as a panel with nobody attached: the bench measures the meter.
        void setSamplingThreshold(float /*level*/) override {}
        void setMaxSampleLength(float /*seconds*/) override {}
        void setSamplingArmed(bool /*on*/) override {}
        bool isSamplingArmed() override { return false; }
        void setSamplingTargetPad(int /*pad*/) override {}
        void startLiveRecording() override {}
        bool isLiveRecording() override { return false; }
        bool hasLiveTake() override { return false; }
        bool commitLiveTake() override { return false; }
        void discardLiveTake() override {}
        void stopLiveSampling() override {}
        juce::String getInputDeviceName() override { return {}; }
        bool cycleInputDevice(int /*direction*/) override { return true; }
        void setInputGain(float /*gain*/) override {}
        void setInputMonitoring(bool /*on*/) override {}
        bool isInputMonitoring() override { return false; }
        void enterSamplingMode() override {}
        bool prepareFileSampling() override { return false; }
        void startFileSampling(const juce::File& /*file*/, double /*speed*/,
                               std::function<void(bool, juce::String)> /*done*/) override
        {
        }
        bool isFileSamplingBusy() override { return false; }
    };
    MovingInput input;
    MenusScene scene;
    scene.panel.services.sampling.attach(&input);
    scene.panel.openSamplingPage(ovra::frontpanel::SamplingPage::selectPad, true,
                                 ovra::frontpanel::SamplingSource::input);
    scene.panel.onNumpadDigit(9); // the pad is confirmed: the record page with its meter
    for (auto _ : state)
        state.counters["process_cpu_percent"] = scene.cpuPercentOverTenSeconds();
}
BENCHMARK(BM_SamplingMeterCpu)->Iterations(1)->Unit(benchmark::kSecond);

// An open menu at rest for 10 s (target: under 2 % of one core).
void BM_OpenMenuIdleCpu(benchmark::State& state)
{
    MenusScene scene;
    scene.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    for (auto _ : state)
        state.counters["process_cpu_percent"] = scene.cpuPercentOverTenSeconds();
}
BENCHMARK(BM_OpenMenuIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
