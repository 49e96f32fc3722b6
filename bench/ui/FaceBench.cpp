// The machine face's drawing costs. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Face
#include "support/FaceGallery.h"
#include "ui/RunMessageLoop.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace
{
// Resident memory in bytes, from /proc/self/statm.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double)resident * (double)sysconf(_SC_PAGESIZE);
}

struct LoadedAssets
{
    LoadedAssets() { ovra::ui::MachineAssets::ensureLoaded(); }
    ~LoadedAssets() { ovra::ui::MachineAssets::releaseAll(); }
};

// A full repaint of the gallery with every cache warm (target: under 8 ms at 1x).
void BM_FaceGalleryRepaintWarm(benchmark::State& state)
{
    LoadedAssets assets;
    ovra::test::FaceGallery gallery;
    const float scale = (float)state.range(0);
    benchmark::DoNotOptimize(gallery.createComponentSnapshot(gallery.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(gallery.createComponentSnapshot(gallery.getLocalBounds(), true, scale));
}
BENCHMARK(BM_FaceGalleryRepaintWarm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The first repaint of a new gallery: shadows and resampled pictures made afresh.
void BM_FaceGalleryRepaintCold(benchmark::State& state)
{
    LoadedAssets assets;
    const float scale = (float)state.range(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto gallery = std::make_unique<ovra::test::FaceGallery>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(gallery->createComponentSnapshot(gallery->getLocalBounds(), true, scale));
        state.PauseTiming();
        gallery.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FaceGalleryRepaintCold)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One paint of the LCD after a hue change: the whole picture is recoloured.
void BM_FaceLcdRecolourOnHueChange(benchmark::State& state)
{
    LoadedAssets assets;
    ovra::ui::LCDDisplayComponent lcd;
    lcd.setSize(440, 145);
    float hue = 0.5f;
    lcd.setBackgroundHueProvider([&hue] { return hue; });
    juce::Image target(juce::Image::ARGB, 440, 145, true);
    for (auto _ : state)
    {
        hue = hue > 0.55f ? 0.5f : 0.6f;
        juce::Graphics g(target);
        lcd.paintEntireComponent(g, false);
    }
    state.counters["recolours"] = (double)lcd.recolourCount();
}
BENCHMARK(BM_FaceLcdRecolourOnHueChange)->Unit(benchmark::kMillisecond);

// Decoding every face image and typeface, and the memory it keeps.
void BM_FaceEnsureLoaded(benchmark::State& state)
{
    double grown = 0.0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        ovra::ui::MachineAssets::ensureLoaded();
        state.PauseTiming();
        grown = std::max(grown, residentBytes() - before); // the first load; later ones reuse freed memory
        ovra::ui::MachineAssets::releaseAll();
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = grown / (1024.0 * 1024.0);
}
BENCHMARK(BM_FaceEnsureLoaded)->Unit(benchmark::kMillisecond)->Iterations(5);

// The gallery idle in a window for ten seconds with the LCD cursor blinking: the share of one
// core the process uses (target: under 2 %).
void BM_FaceGalleryIdleCpu(benchmark::State& state)
{
    LoadedAssets assets;
    ovra::test::FaceGallery gallery;
    gallery.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    gallery.setVisible(true);
    gallery.lcd.setBlinking(true);
    double share = 0.0;
    for (auto _ : state)
        share = ovra::bench::idleCoreShare(10000);
    gallery.removeFromDesktop();
    state.counters["cpu_percent_of_one_core"] = share * 100.0;
}
BENCHMARK(BM_FaceGalleryIdleCpu)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
