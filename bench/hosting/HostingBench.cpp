// Plug-in hosting: the browser's repaint with 1,000 plug-ins, 32 instrument pads at 64-frame
// blocks, 20 bundles scanned by 4 scanner children, and a trial plus creation.
#ifdef OVRA_FIXTURE_PLUGINS
#include "hosting/CreationTrials.h"
#include "hosting/GuardedCreation.h"
#include "hosting/HostedInstrument.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanRunner.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"
#include "ui/plugins/PluginBrowserComponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
void BM_PluginBrowserRepaintThousandExpanded(benchmark::State& state)
{
    // Declared first, so the folder outlives the processor whose settings options point into it.
    ovra::test::TempFolder folder;
    auto options = ovra::settingsFileOptions();
    options.folderName = folder.path().getFullPathName();
    options.applicationName = "bench";
    ovra::PluginProcessor processor(&options);
    auto& known = processor.getPluginSettings().knownPlugins();
    // Fifty vendors get 20 plug-ins each, and every third entry, 334 in all, is an instrument. The
    // path and id differ for each entry because addType replaces an entry it takes for a duplicate
    // instead of adding a row.
    for (int i = 0; i < 1000; ++i)
    {
        juce::PluginDescription d;
        d.name = "Plugin " + juce::String(i);
        d.manufacturerName = "Vendor " + juce::String(i % 50);
        d.pluginFormatName = "VST3";
        d.isInstrument = i % 3 == 0;
        d.fileOrIdentifier = "/bench/" + juce::String(i) + ".vst3";
        d.uniqueId = i + 1;
        known.addType(d);
    }
    ovra::ui::PluginBrowserComponent browser(processor.getPluginSettings(), processor.getScanController(),
                                         processor.isStandalone());
    browser.setSize(320, 900);
    browser.setAllExpanded(true);
    // The whole panel at 1x, as the screen repaints it: the list shows through its viewport.
    juce::Image image(juce::Image::ARGB, browser.getWidth(), browser.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        browser.paintEntireComponent(g, false);
        // Nothing reads the image afterwards, so this makes the compiler treat the painted pixels
        // as used.
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = (double)browser.model().rows().size();
}
BENCHMARK(BM_PluginBrowserRepaintThousandExpanded)->Unit(benchmark::kMillisecond);

// One iteration renders one block on all 32 pads in turn, so its time compares directly with the
// block's period.
void BM_ThirtyTwoInstrumentPadsAt64Frames(benchmark::State& state)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    const auto synth = ovra::test::describeSafeFixture(ovra::test::synthFixture());
    settings.knownPlugins().addType(synth);
    // All the pads load from this one description tree.
    juce::ValueTree node(ovra::ids::padInstrument);
    ovra::hosted::writeDescriptionToTree(node, synth, 1);
    std::vector<std::unique_ptr<ovra::HostedInstrument>> pads;
    for (int pad = 0; pad < 32; ++pad)
    {
        auto instrument = std::make_unique<ovra::HostedInstrument>();
        // The host context and the block format are set before loading starts. Loading then
        // completes while messages are pumped, which is why the wait comes after the loop and the
        // instruments can load side by side.
        instrument->setHostContext(settings.hostContext());
        instrument->prepare(64, 48000.0);
        instrument->loadFromTree(node);
        pads.push_back(std::move(instrument));
    }
    ovra::test::pumpMessagesUntil(
        [&] { return std::all_of(pads.begin(), pads.end(), [](auto& p) { return p->isLoaded(); }); }, 60.0);
    juce::AudioBuffer<float> buffer(2, 64);
    // A note-on without a matching note-off, queued once before timing, so the synths are given a
    // note to hold while they are measured.
    for (auto& pad : pads)
        pad->queueMidi(0x90, 60, 100);
    for (auto _ : state)
        for (auto& pad : pads)
            pad->render(buffer, 64);
    // 48 frames last one millisecond at 48 kHz, so 64 frames give 1.33 ms. The benchmark itself
    // reports microseconds, so the limit to compare with is 1333.
    state.counters["period_ms"] = 64.0 / 48.0;
}
BENCHMARK(BM_ThirtyTwoInstrumentPadsAt64Frames)->Unit(benchmark::kMicrosecond);

void BM_TwentyBundlesByFourChildren(benchmark::State& state)
{
    ovra::test::TempFolder bundles;
    ovra::ScanWork work{"VST3", {}};
    // Each copy has its own path, so the scan gets 20 separate items from a single fixture.
    // Copying happens before the timed loop.
    for (int i = 0; i < 20; ++i)
    {
        const auto copy = bundles.file("Gain" + juce::String(i) + ".vst3");
        ovra::test::gainFixture().copyDirectoryTo(copy);
        work.items.add(copy.getFullPathName());
    }
    for (auto _ : state)
    {
        // A new folder and new settings for each pass mean that the scan starts without results
        // from an earlier one. Setting them up is part of the measured time.
        ovra::test::TempFolder folder;
        ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
        ovra::ScanRunner runner(settings);
        ovra::test::ProgramTransports transports(4);
        const auto result = runner.runWork({work}, transports.pointers, 30000, 5, {});
        benchmark::DoNotOptimize(result.found);
    }
}
// A single pass, so the benchmark library does not repeat the scan to find a stable iteration
// count.
BENCHMARK(BM_TwentyBundlesByFourChildren)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TrialPlusCreation(benchmark::State& state)
{
    ovra::test::TempFolder folder;
    const auto gain = ovra::test::describeSafeFixture(ovra::test::gainFixture());
    for (auto _ : state)
    {
        ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
        // The transport factory must be in place before the guarded creation below, which reaches
        // these trials through the host context.
        settings.creationTrials().setTransportFactory(
            [](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
            { return ovra::test::programTransport(cancel); });
        auto alive = std::make_shared<std::atomic<bool>>(true);
        bool done = false;
        // The call returns before the instance exists, and the callback sets done through a
        // reference to this iteration's local. The pump below keeps the iteration open until then,
        // for up to 30 s, so the measured time spans both the trial and the creation.
        ovra::hosted::createInstanceAsyncGuarded(
            settings.hostContext(), gain, 48000.0, 512, false, {}, alive,
            [&done](std::unique_ptr<juce::AudioPluginInstance>, const juce::String&) { done = true; });
        ovra::test::pumpMessagesUntil([&] { return done; }, 30.0);
    }
}
// Each repetition runs the function again with its own temporary folder, so a trial's stored
// result cannot carry over through the settings file. Only the statistics over the ten runs are
// reported.
BENCHMARK(BM_TrialPlusCreation)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
} // namespace
#endif
