// Organising and importing in the library browser over the 100,000-row library, All Samples
// open, on the real store and import thread. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=LibraryOrganisation
// - a star click to the repainted row (target: 8 ms);
// - one completion's refresh: the list read again and painted (target: 150 ms);
// - 50 favourites in a burst: refreshes per message-loop turn (at most one) and the stored state
//   at the end;
// - the sample menu opened and painted (target: 16 ms);
// - one import poll tick while an import runs (target: 0.5 ms);
// - the panel hidden while an import runs: no browser timer, the share of a core over 10 s.
#include "ui/LibraryBrowserBenchRig.h"
#include "ui/RunMessageLoop.h"

#include "support/ImportUnitGate.h"
#include "support/SampleLibraryCorpus.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
using ovra::bench::LibraryBrowserBenchRig;

// All Samples open, and the row of the first sample in it.
int openAllSamples(LibraryBrowserBenchRig& rig)
{
    rig.toggle("All Samples");
    const auto& rows = rig.browser->viewModel().rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == ovra::ui::libraryui::LibraryBrowserViewModel::RowKind::Sample)
            return static_cast<int>(i);
    return -1;
}

// Runs the message loop until the flag is set.
void deliverUntil(const bool& done)
{
    while (!done)
    {
        ovra::test::deliverQueuedMessages();
        juce::Thread::sleep(1);
    }
}

void BM_LibraryOrganisationStarClickToRepaintedRow(benchmark::State& state)
{
    LibraryBrowserBenchRig rig(420, 900);
    const int row = openAllSamples(rig);
    auto& list = rig.browser->list();
    const auto rowBounds = list.getRowPosition(row, true);
    for (auto _ : state)
    {
        const auto& record = rig.browser->viewModel().rows()[static_cast<size_t>(row)].record;
        bool done = false;
        // What the star's click does: the write with its completion, the row changed in place.
        rig.browser->viewModel().toggleFavorite(record.id, record.favorite != 0,
                                                [c = rig.browser->makeOrgWriteCompletion(), &done]
                                                {
                                                    c();
                                                    done = true;
                                                });
        benchmark::DoNotOptimize(list.createComponentSnapshot(rowBounds));
        state.PauseTiming();
        deliverUntil(done);
        while (rig.browser->isOrgRefreshPending())
            ovra::test::deliverQueuedMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryOrganisationStarClickToRepaintedRow)->Unit(benchmark::kMillisecond);

void BM_LibraryOrganisationCompletionRefresh(benchmark::State& state)
{
    LibraryBrowserBenchRig rig(420, 900);
    openAllSamples(rig);
    for (auto _ : state)
    {
        rig.browser->viewModel().refresh();
        benchmark::DoNotOptimize(rig.browser->createComponentSnapshot(rig.browser->getLocalBounds()));
    }
    state.counters["rows"] = static_cast<double>(rig.browser->viewModel().rows().size());
}
BENCHMARK(BM_LibraryOrganisationCompletionRefresh)->Unit(benchmark::kMillisecond);

// Counts the list's rebuilds.
struct RowsChangedCounter : ovra::ui::libraryui::LibraryBrowserViewModel::Listener
{
    void libraryRowsChanged() override { ++count; }
    int count = 0;
};

void BM_LibraryOrganisationFiftyFavouritesInABurst(benchmark::State& state)
{
    LibraryBrowserBenchRig rig(420, 900);
    const int first = openAllSamples(rig);
    RowsChangedCounter counter;
    rig.browser->viewModel().addListener(&counter);
    int maxPerTurn = 0;
    int refreshes = 0;
    int turns = 0;
    bool stored = true;
    for (auto _ : state)
    {
        std::vector<int64_t> ids;
        int completed = 0;
        const int before = counter.count;
        for (int i = 0; i < 50; ++i)
        {
            const auto& record = rig.browser->viewModel().rows()[static_cast<size_t>(first + i)].record;
            ids.push_back(record.id);
            rig.browser->viewModel().toggleFavorite(record.id, record.favorite != 0,
                                                    [c = rig.browser->makeOrgWriteCompletion(), &completed]
                                                    {
                                                        c();
                                                        ++completed;
                                                    });
        }
        // One message-loop turn at a time, until the last completion's refresh has run.
        while (completed < 50 || rig.browser->isOrgRefreshPending())
        {
            const int atStart = counter.count;
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(1);
            else
                ++turns;
            maxPerTurn = std::max(maxPerTurn, counter.count - atStart);
        }
        refreshes += counter.count - before;
        state.PauseTiming();
        // The stored state: every one of the 50 flipped the same way as its row.
        for (const auto id : ids)
        {
            const auto record = rig.processor->getLibraryStore()->getRecord(id);
            const auto& rows = rig.browser->viewModel().rows();
            const auto shown = std::find_if(rows.begin(), rows.end(),
                                            [id](const auto& r) { return r.record.id == id; });
            stored = stored && record && shown != rows.end() && record->favorite == shown->record.favorite;
        }
        state.ResumeTiming();
    }
    rig.browser->viewModel().removeListener(&counter);
    state.counters["maxRefreshesPerTurn"] = maxPerTurn;
    state.counters["refreshesPerBurst"] = static_cast<double>(refreshes) / static_cast<double>(state.iterations());
    state.counters["storedAsShown"] = stored ? 1.0 : 0.0;
}
BENCHMARK(BM_LibraryOrganisationFiftyFavouritesInABurst)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_LibraryOrganisationSampleMenuOpened(benchmark::State& state)
{
    LibraryBrowserBenchRig rig(420, 900);
    const int row = openAllSamples(rig);
    rig.browser->addToDesktop(0);
    rig.browser->setVisible(true);
    ovra::bench::runMessageLoopFor(500);
    const auto at = rig.browser->list().localPointToGlobal(rig.browser->list().getRowPosition(row, true).getCentre());
    for (auto _ : state)
    {
        auto& desktop = juce::Desktop::getInstance();
        const int windows = desktop.getNumComponents();
        rig.browser->showSampleContextMenu(row, at);
        if (desktop.getNumComponents() > windows)
        {
            auto* menu = desktop.getComponent(desktop.getNumComponents() - 1);
            benchmark::DoNotOptimize(menu->createComponentSnapshot(menu->getLocalBounds()));
        }
        state.PauseTiming();
        juce::PopupMenu::dismissAllActiveMenus();
        ovra::bench::runMessageLoopFor(30);
        state.ResumeTiming();
    }
    rig.browser->removeFromDesktop();
}
BENCHMARK(BM_LibraryOrganisationSampleMenuOpened)->Unit(benchmark::kMillisecond);

// An import of a small folder held at its first analysis, so that it runs for as long as the
// benchmark needs; let go (and cancelled) at the end.
struct HeldImport
{
    explicit HeldImport(LibraryBrowserBenchRig& rig)
        : gate(*rig.processor->getLibraryImportService(), ovra::library::LibraryImportService::WorkUnit::Analysis)
        , service(*rig.processor->getLibraryImportService())
    {
        for (int i = 0; i < 4; ++i)
            ovra::test::writeSoundFile(folder.path().getChildFile("held_" + juce::String(i) + ".wav"), "wav",
                                       ovra::test::makeDistinctSound(700000 + i, 4000, 1, 44100.0), 44100.0);
        rig.browser->importFolder(folder.path().getFullPathName());
        gate.waitUntilHeld();
    }
    ~HeldImport()
    {
        service.cancelImport();
        gate.release();
        while (service.isImporting())
            juce::Thread::sleep(5);
    }
    ovra::test::TempFolder folder;
    ovra::test::ImportUnitGate gate;
    ovra::library::LibraryImportService& service;
};

void BM_LibraryOrganisationImportPollTick(benchmark::State& state)
{
    LibraryBrowserBenchRig rig(420, 900);
    openAllSamples(rig);
    HeldImport import(rig);
    auto& poll = static_cast<juce::Timer&>(*rig.browser);
    for (auto _ : state)
        poll.timerCallback();
    state.counters["importing"] = rig.processor->getLibraryImportService()->isImporting() ? 1.0 : 0.0;
}
BENCHMARK(BM_LibraryOrganisationImportPollTick)->Unit(benchmark::kMicrosecond);

void BM_LibraryOrganisationHiddenDuringImport(benchmark::State& state)
{
    LibraryBrowserBenchRig rig(420, 900);
    openAllSamples(rig);
    rig.browser->addToDesktop(0);
    rig.browser->setVisible(true);
    ovra::bench::runMessageLoopFor(1000);
    HeldImport import(rig);
    rig.browser->setVisible(false);
    rig.browser->onHidden();
    ovra::bench::runMessageLoopFor(500);
    for (auto _ : state)
    {
        state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
        const bool timers = rig.browser->isTimerRunning() || rig.browser->isThumbnailPollRunning() ||
                            rig.browser->isPreviewPollRunning() || rig.browser->isDebouncing() ||
                            rig.browser->isLongPressArmed();
        state.counters["browserTimers"] = timers ? 1.0 : 0.0;
        state.counters["importing"] = import.service.isImporting() ? 1.0 : 0.0;
    }
    rig.browser->removeFromDesktop();
}
BENCHMARK(BM_LibraryOrganisationHiddenDuringImport)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
