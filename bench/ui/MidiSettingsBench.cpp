// The MIDI settings on the message thread: the view model's rebuild over a full table, a burst of
// control registrations heard by three view models, an exclusive learn that displaces two
// bindings and saves the device's map, the panel's full repaint with 200 mapped controls, and the
// panel's idle load with the settings screen's 125 ms tick.
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=MidiSettings
#include "midi/MidiLearnController.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "processor/PluginProcessor.h"
#include "support/ScriptedMidiDevices.h"
#include "support/TestControlTargets.h"
#include "ui/RunMessageLoop.h"
#include "ui/face/FaceRig.h"
#include "ui/midi/MidiSettingsPanel.h"
#include "ui/mainview/PanelServices.h"
#include "ui/midi/MidiSettingsViewModel.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

namespace
{
// A processor with a scripted controller in slot 1 and controls to bind.
struct MidiSettingsScene
{
    explicit MidiSettingsScene(int controls)
    {
        ovra::MidiMappingStore::mappingsFolder().deleteRecursively();
        controllers.plug("Bench Pad", "40-0");
        values.resize(static_cast<size_t>(controls));
        for (int i = 0; i < controls; ++i)
            processor().getControlRegistry().registerControl(ovra::test::testTargetOn(
                values[static_cast<size_t>(i)], "app", "benchControl" + juce::String(i)));
    }
    ovra::PluginProcessor& processor() { return face.processor(); }
    // Binds n control changes (channel by channel, 128 numbers each) of the slot to the controls.
    void bindMany(int slot, int n)
    {
        ovra::MidiRouter::TableEdit edit;
        auto& registry = processor().getControlRegistry();
        for (int i = 0; i < n; ++i)
        {
            const auto id = registry.internAddress(ovra::ControlAddress::stable(
                "app", "benchControl" + juce::String(i % std::max<size_t>(1, values.size()))));
            edit.bindings.push_back(
                {slot, static_cast<uint8_t>(ovra::BindingClass::controlChange), 1 + i / 128, i % 128,
                 ovra::CompiledBindingTable::packEntry(id, ovra::BindingMode::absolute7Bit,
                                                       ovra::RelativeEncoding::twosComplement, 0)});
        }
        processor().getMidiRouter().editTable(edit);
    }

    ovra::test::FaceRig face;
    ovra::test::ScriptedControllers controllers{processor().getMidiRouter().getDeviceManager()};
    std::deque<float> values;
};

// Target: under 2 ms for 1,000 bindings.
void BM_MidiSettingsRebuild(benchmark::State& state)
{
    MidiSettingsScene scene(100);
    scene.bindMany(1, 1000);
    ovra::ui::MidiSettingsViewModel model(ovra::ui::mainview::midiSettingsServices(scene.processor()));
    for (auto _ : state)
        model.rebuild();
    state.counters["rows"] = static_cast<double>(model.bindingRows(1).size());
}
BENCHMARK(BM_MidiSettingsRebuild)->Unit(benchmark::kMillisecond);

// A view opening registers a burst of controls (the turntable's are about 30 a deck, each with
// its positional twin) while the main view's and the settings screen's models listen, with
// 200 bindings to label. Target: under 10 ms for the burst.
void BM_MidiSettingsRegistrationBurst(benchmark::State& state)
{
    MidiSettingsScene scene(100);
    scene.bindMany(1, 200);
    ovra::ui::MidiSettingsViewModel first(ovra::ui::mainview::midiSettingsServices(scene.processor()));
    ovra::ui::MidiSettingsViewModel second(ovra::ui::mainview::midiSettingsServices(scene.processor()));
    ovra::ui::MidiSettingsViewModel third(ovra::ui::mainview::midiSettingsServices(scene.processor()));
    auto& registry = scene.processor().getControlRegistry();
    float value = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < 60; ++i)
            registry.registerControl(ovra::test::testTargetOn(value, "deck", "burst" + juce::String(i)));
        state.PauseTiming();
        for (int i = 0; i < 60; ++i)
            registry.unregisterControl(ovra::ControlAddress::stable("deck", "burst" + juce::String(i)));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MidiSettingsRegistrationBurst)->Unit(benchmark::kMillisecond);

// An exclusive learn on slot 1 over a control bound twice: the learn, two clears, each step
// saving the device's map. Target: under 16 ms.
void BM_MidiSettingsExclusiveLearnWithAutoSave(benchmark::State& state)
{
    MidiSettingsScene scene(4);
    auto& learn = scene.processor().getMidiLearn();
    const auto target = ovra::ControlAddress::stable("app", "benchControl0");
    int number = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.bindMany(1, 1);
        ovra::MidiRouter::TableEdit edit;
        const auto id = scene.processor().getControlRegistry().internAddress(target);
        edit.bindings.push_back(
            {1, static_cast<uint8_t>(ovra::BindingClass::note), 1, 60,
             ovra::CompiledBindingTable::packEntry(id, ovra::BindingMode::momentary,
                                                   ovra::RelativeEncoding::twosComplement, 0)});
        scene.processor().getMidiRouter().editTable(edit);
        number = number == 100 ? 20 : number + 1;
        learn.arm(target, 1);
        state.ResumeTiming();
        learn.offer({1, ovra::BindingClass::controlChange, 2, number, false, 100});
    }
    state.counters["savedMap"] =
        scene.processor().getMidiMappingStore().fileForDevice("Bench Pad").existsAsFile() ? 1.0 : 0.0;
}
BENCHMARK(BM_MidiSettingsExclusiveLearnWithAutoSave)->Unit(benchmark::kMillisecond);

// Target: under 8 ms at 1x with 200 mapped controls on the page.
void BM_MidiSettingsPanelRepaint(benchmark::State& state)
{
    MidiSettingsScene scene(100);
    scene.bindMany(1, 200);
    ovra::ui::MidiSettingsPanel panel(ovra::ui::mainview::midiSettingsServices(scene.processor()));
    panel.setSize(700, 900);
    panel.setVisible(true);
    for (auto _ : state)
    {
        auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
    state.counters["bindingRows"] = static_cast<double>(panel.bindingRowCount());
}
BENCHMARK(BM_MidiSettingsPanelRepaint)->Unit(benchmark::kMillisecond);

// The panel on screen with the settings screen's 125 ms tick and nothing arriving, against the
// same window without it. Target: under 2 % of a core.
void BM_MidiSettingsPanelIdleLoad(benchmark::State& state)
{
    MidiSettingsScene scene(20);
    scene.bindMany(1, 20);
    double plainShare = 0.0;
    {
        struct Plain final : juce::Component
        {
            void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
        } plain;
        plain.setSize(700, 900);
        plain.addToDesktop(0);
        plain.setVisible(true);
        ovra::bench::runMessageLoopFor(1000);
        plainShare = ovra::bench::idleCoreShare(10000);
        plain.removeFromDesktop();
    }
    ovra::ui::MidiSettingsPanel panel(ovra::ui::mainview::midiSettingsServices(scene.processor()));
    panel.setSize(700, 900);
    panel.addToDesktop(0);
    panel.setVisible(true);
    struct Tick final : juce::Timer
    {
        explicit Tick(ovra::ui::MidiSettingsPanel& p)
            : panel(p)
        {
        }
        void timerCallback() override { panel.tick(); }
        ovra::ui::MidiSettingsPanel& panel;
    } tick(panel);
    tick.startTimer(125);
    ovra::bench::runMessageLoopFor(1000);
    for (auto _ : state)
    {
        const double withPanel = ovra::bench::idleCoreShare(10000);
        state.counters["corePercent"] = 100.0 * withPanel;
        state.counters["plainWindowPercent"] = 100.0 * plainShare;
        state.counters["panelPercent"] = 100.0 * (withPanel - plainShare);
        state.counters["refreshes"] = static_cast<double>(panel.refreshCount());
    }
    tick.stopTimer();
    panel.removeFromDesktop();
}
BENCHMARK(BM_MidiSettingsPanelIdleLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
