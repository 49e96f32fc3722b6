// The settings screen's costs: each page's full repaint, a tab switch to its first paint, a
// slider step with its settings write, a large picture's import and the idle load of each tab.
// Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Settings
#include "ui/RunMessageLoop.h"
#include "ui/editor/PluginEditor.h"

#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ScriptedInputDeviceType.h"
#include "support/TempFolder.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/MachineView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/StandaloneAudioDevices.h"

#include <benchmark/benchmark.h>

namespace
{
using ovra::ui::SettingsView;
using Tab = SettingsView::Tab;

// The program's editor at the default window size with the settings screen open, over a
// scripted sound card of eight outputs.
struct SettingsScreen
{
    SettingsScreen()
        : owner(folder.path(), "SettingsBench", juce::AudioProcessor::wrapperType_Standalone)
    {
        ovra::ui::MachineAssets::ensureLoaded();
        std::vector<ovra::test::ScriptedInputDeviceSpec> inputs(1);
        inputs[0].name = "Interface In";
        auto type = std::make_unique<ovra::test::ScriptedInputDeviceType>(
            "Scripted", inputs, std::vector<ovra::test::TestOutputDeviceSpec>{{"Interface Out", 8}}, 0);
        devices.addAudioDeviceType(std::move(type));
        devices.initialise(0, 8, nullptr, false, "Interface Out", nullptr);
        ovra::ui::setStandaloneDeviceManagerAccessor([this] { return &devices; });
        editor = std::make_unique<ovra::ui::PluginEditor>(*owner.processor);
        editor->setSize(894, 671);
        view().showSettings();
    }
    ~SettingsScreen()
    {
        if (editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
        ovra::ui::setStandaloneDeviceManagerAccessor({});
        devices.closeAudioDevice();
        ovra::ui::MachineAssets::releaseAll();
    }
    ovra::ui::mainview::MachineView& view() { return *editor->machineView(); }
    SettingsView& settings() { return view().settingsView(); }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner;
    juce::AudioDeviceManager devices;
    std::unique_ptr<ovra::ui::PluginEditor> editor;
};

// Each page's full repaint at 1x and 2x (target: under 8 ms at 1x).
void BM_SettingsPageRepaint(benchmark::State& state)
{
    SettingsScreen screen;
    const auto entries = SettingsView::tabEntries(true);
    const auto entry = entries[static_cast<size_t>(state.range(0))];
    const auto scale = static_cast<float>(state.range(1));
    screen.settings().selectTab(entry.id);
    auto& settings = screen.settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.createComponentSnapshot(settings.getLocalBounds(), true, scale));
    state.SetLabel(entry.label.toStdString() + " x" + std::to_string(state.range(1)));
}
BENCHMARK(BM_SettingsPageRepaint)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {1, 2}})
    ->Unit(benchmark::kMillisecond);

// From a click on a tab to the page's first paint (targets: engine 30 ms, appearance with its
// machine snapshot 100 ms, audio 100 ms).
void BM_SettingsTabSwitchToFirstPaint(benchmark::State& state)
{
    SettingsScreen screen;
    const auto tab = static_cast<Tab>(state.range(0));
    auto& settings = screen.settings();
    for (auto _ : state)
    {
        settings.selectTab(tab == Tab::metronome ? Tab::turntable : Tab::metronome);
        settings.selectTab(tab);
        benchmark::DoNotOptimize(settings.createComponentSnapshot(settings.getLocalBounds(), true, 1.0f));
    }
    state.SetLabel(tab == Tab::engine ? "engine" : (tab == Tab::appearance ? "appearance" : "audio"));
}
BENCHMARK(BM_SettingsTabSwitchToFirstPaint)
    ->Arg(static_cast<int>(Tab::engine))
    ->Arg(static_cast<int>(Tab::appearance))
    ->Arg(static_cast<int>(Tab::audio))
    ->Unit(benchmark::kMillisecond);

// One step of a level slider with the settings file write it causes (target: 4 ms).
void BM_SettingsSliderStepWithFileWrite(benchmark::State& state)
{
    SettingsScreen screen;
    auto& settings = screen.settings();
    settings.selectTab(Tab::metronome);
    juce::Slider* gain = nullptr;
    for (int i = 0; i < settings.rowCount(); ++i)
        if (settings.rowControl(i)->getComponentID() == "setting.metronomeGain")
            gain = dynamic_cast<juce::Slider*>(settings.rowControl(i));
    auto& store = screen.owner.processor->getSettingsStore();
    double value = 0.0;
    for (auto _ : state)
    {
        value = value >= 0.99 ? 0.0 : value + 0.01;
        gain->setValue(value, juce::sendNotificationSync);
        store.flush();
    }
}
BENCHMARK(BM_SettingsSliderStepWithFileWrite)->Unit(benchmark::kMillisecond);

// A 5000 x 3000 picture imported into the backgrounds (target: 1.5 s).
void BM_SettingsImportLargePicture(benchmark::State& state)
{
    SettingsScreen screen;
    juce::Image image(juce::Image::RGB, 5000, 3000, false);
    {
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(juce::Colours::navy, 0, 0, juce::Colours::orange, 5000, 3000, false));
        g.fillAll();
    }
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(image, png);
    auto& catalogue = *screen.view().backgroundsCatalogue();
    for (auto _ : state)
    {
        juce::MemoryInputStream in(png.getData(), png.getDataSize(), false);
        const auto result = catalogue.importImage(in, "Large");
        state.PauseTiming();
        catalogue.removeCustomEntry(result.id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsImportLargePicture)->Unit(benchmark::kMillisecond)->Iterations(3);

// The share of one core the open window takes over 10 s on each tab (target: under 2 %).
void BM_SettingsIdleLoad(benchmark::State& state)
{
    SettingsScreen screen;
    const auto entry = SettingsView::tabEntries(true)[static_cast<size_t>(state.range(0))];
    screen.editor->addToDesktop(0);
    screen.editor->setVisible(true);
    screen.settings().selectTab(entry.id);
    ovra::bench::runMessageLoopFor(1000);
    for (auto _ : state)
        state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
    state.SetLabel(entry.label.toStdString());
}
BENCHMARK(BM_SettingsIdleLoad)->DenseRange(0, 9, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same window with the settings screen closed: what the screen itself adds is the difference
// (the scripted sound card's thread runs in both).
void BM_SettingsIdleLoadClosed(benchmark::State& state)
{
    SettingsScreen screen;
    screen.editor->addToDesktop(0);
    screen.editor->setVisible(true);
    screen.settings().close();
    ovra::bench::runMessageLoopFor(1000);
    for (auto _ : state)
        state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
}
BENCHMARK(BM_SettingsIdleLoadClosed)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
