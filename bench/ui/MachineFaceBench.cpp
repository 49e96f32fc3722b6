// The whole drawn machine's costs. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Machine
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceTextureRenderer.h"

#include "processor/PluginProcessor.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/face/MachineAssets.h"

#include <benchmark/benchmark.h>

namespace
{
struct MachineAssetsLoaded
{
    MachineAssetsLoaded() { ovra::MachineAssets::ensureLoaded(); }
    ~MachineAssetsLoaded() { ovra::MachineAssets::releaseAll(); }
};

// A full repaint of the editor at its default size with every cache warm (target: under 8 ms
// at 1x).
void BM_MachineEditorRepaint(benchmark::State& state)
{
    MachineAssetsLoaded assets;
    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner(folder.path(), "MachineBench",
                                               juce::AudioProcessor::wrapperType_Standalone);
    PluginEditor editor(*owner.processor);
    const float scale = static_cast<float>(state.range(0));
    benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
}
BENCHMARK(BM_MachineEditorRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Preparing a 1920 x 1080 face texture with the strongest blur (target: under 50 ms).
void BM_MachineTextureRebuild(benchmark::State& state)
{
    juce::Image source(juce::Image::ARGB, 1280, 720, false, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xFF000000u));
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::FaceTextureRenderer::prepare(source, 1920, 1080, 1.0f, 0, 0.8f, 1.0f));
}
BENCHMARK(BM_MachineTextureRebuild)->Unit(benchmark::kMillisecond);
} // namespace
