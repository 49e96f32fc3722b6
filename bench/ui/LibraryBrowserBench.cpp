// The library browser over the library benchmarks' 100,000-row library (its thumbnails made
// valid), in a standalone processor of its own. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=LibraryBrowser
// - a scroll by 20 rows of the open All Samples, repainted, at 1x and 2x (targets: 8 ms, 16 ms);
// - the search's pause ending to the painted list of about 1,000 matches (target: 30 ms);
// - All Samples opened, 100,000 rows listed and painted (target: 150 ms);
// - one thumbnail tick, six pictures from stored thumbnails (target: 2 ms);
// - the shown panel at rest: the share of a core over 10 s beyond the processor's own, and no
//   timer of its own (target: under 0.5 %).
#include "ui/LibraryBrowserBenchRig.h"
#include "ui/RunMessageLoop.h"

#include "library/LibraryStore.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_LibraryBrowserScrollRepaintOfTwentyRows(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    // A list tall enough for 20 rows of 44 pixels.
    ovra::bench::LibraryBrowserBenchRig rig(420, 170 + 20 * 44 + 8);
    rig.toggle("All Samples");
    auto& list = rig.browser->list();
    auto* viewport = list.getViewport();
    const int first = 40 * 44;
    const int second = 60 * 44;
    for (const int y : {first, second})
    {
        viewport->setViewPosition(0, y);
        rig.paintAndServeThumbnails();
    }
    bool atFirst = true;
    for (auto _ : state)
    {
        atFirst = !atFirst;
        viewport->setViewPosition(0, atFirst ? first : second);
        benchmark::DoNotOptimize(list.createComponentSnapshot(list.getLocalBounds(), true, scale));
    }
    state.counters["rows"] = static_cast<double>(list.getHeight() / 44);
}
BENCHMARK(BM_LibraryBrowserScrollRepaintOfTwentyRows)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LibraryBrowserSearchPauseToPaintedList(benchmark::State& state)
{
    ovra::bench::LibraryBrowserBenchRig rig(420, 900);
    const juce::String texts[] = {"kick 9", "kick 8"};
    int next = 0;
    size_t rows = 0;
    for (auto _ : state)
    {
        rig.browser->searchBox().setText(texts[next], false);
        next = 1 - next;
        rig.browser->applySearchText(); // the pause's end
        benchmark::DoNotOptimize(rig.browser->createComponentSnapshot(rig.browser->getLocalBounds()));
        rows = rig.browser->viewModel().rows().size();
    }
    state.counters["matches"] = static_cast<double>(rows);
    // Of which the store's one query.
    ovra::library::LibraryStore::Query query;
    query.search = texts[0];
    const auto start = juce::Time::getMillisecondCounterHiRes();
    benchmark::DoNotOptimize(rig.processor->getLibraryStore()->queryRecords(query).size());
    state.counters["queryMs"] = juce::Time::getMillisecondCounterHiRes() - start;
}
BENCHMARK(BM_LibraryBrowserSearchPauseToPaintedList)->Unit(benchmark::kMillisecond);

void BM_LibraryBrowserAllSamplesOpened(benchmark::State& state)
{
    ovra::bench::LibraryBrowserBenchRig rig(420, 900);
    size_t rows = 0;
    double rebuild = 0.0;
    for (auto _ : state)
    {
        const auto begin = juce::Time::getMillisecondCounterHiRes();
        rig.toggle("All Samples");
        rebuild += juce::Time::getMillisecondCounterHiRes() - begin;
        benchmark::DoNotOptimize(rig.browser->createComponentSnapshot(rig.browser->getLocalBounds()));
        rows = rig.browser->viewModel().rows().size();
        state.PauseTiming();
        rig.toggle("All Samples");
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rebuildMs"] = rebuild / static_cast<double>(state.iterations());
    // Of which the store's one query (every row, the list's order).
    const auto start = juce::Time::getMillisecondCounterHiRes();
    benchmark::DoNotOptimize(rig.processor->getLibraryStore()->queryRecords({}).size());
    state.counters["queryMs"] = juce::Time::getMillisecondCounterHiRes() - start;
}
BENCHMARK(BM_LibraryBrowserAllSamplesOpened)->Unit(benchmark::kMillisecond);

void BM_LibraryBrowserThumbnailTick(benchmark::State& state)
{
    ovra::bench::LibraryBrowserBenchRig rig(420, 900);
    ovra::library::LibraryStore::Query hats;
    hats.search = "hat ";
    hats.limit = 600;
    const auto records = rig.processor->getLibraryStore()->queryRecords(hats);
    size_t next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<int64_t> ids;
        for (int i = 0; i < ovra::ui::LibraryBrowserComponent::thumbnailsPerTick; ++i)
            ids.push_back(records[next++ % records.size()].id);
        rig.browser->thumbnailsChanged(ids);
        for (const auto id : ids)
            rig.browser->requestThumbnail(id);
        state.ResumeTiming();
        rig.browser->thumbPollTick();
    }
}
BENCHMARK(BM_LibraryBrowserThumbnailTick)->Unit(benchmark::kMicrosecond);

void BM_LibraryBrowserIdleLoad(benchmark::State& state)
{
    ovra::bench::LibraryBrowserBenchRig rig(420, 900);
    // First the processor (its own timers and threads) with a plain window of the panel's size
    // (the windowing's own share), then the panel in its place.
    double processorAlone = 0.0;
    {
        struct PlainWindow : juce::Component
        {
            void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
        } plain;
        plain.setSize(420, 900);
        plain.addToDesktop(0);
        plain.setVisible(true);
        ovra::bench::runMessageLoopFor(1000);
        processorAlone = ovra::bench::idleCoreShare(10000);
        plain.removeFromDesktop();
    }
    rig.toggle("All Samples");
    rig.browser->addToDesktop(0);
    rig.browser->setVisible(true);
    // The first paints and their pictures, then nothing is going on.
    ovra::bench::runMessageLoopFor(2000);
    for (auto _ : state)
    {
        const double withPanel = ovra::bench::idleCoreShare(10000);
        state.counters["corePercent"] = 100.0 * withPanel;
        state.counters["plainWindowPercent"] = 100.0 * processorAlone;
        state.counters["panelPercent"] = 100.0 * (withPanel - processorAlone);
        const bool timers = rig.browser->isTimerRunning() || rig.browser->isThumbnailPollRunning() ||
                            rig.browser->isPreviewPollRunning() || rig.browser->isDebouncing() ||
                            rig.browser->isLongPressArmed();
        state.counters["browserTimers"] = timers ? 1.0 : 0.0;
    }
    rig.browser->removeFromDesktop();
}
BENCHMARK(BM_LibraryBrowserIdleLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
